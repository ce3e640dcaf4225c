/*
 * Turns the words read from a search box text into a filter for tasks. The constructor prepares a
 * text needle for each text word and the two day texts for each completed: word, in vectors
 * indexed like the words. matches() then checks every word against one task, and matchesStored()
 * builds that task from stored cell values first. ReadTaskQueryWords gives no query for plain
 * text, and MarkedTaskTexts gives the texts to mark in the task list.
 */
#include "taskquerywords.h"

#include "common/clock.h"
#include "common/dates.h"
#include "tasks/categories.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"

#include <cmath>

namespace taskquerywords_matching {
// Whole days since 1899-12-30, as the stored day numbers count them.
double dayNumberOf(const QDate& day)
{
    // The epoch itself gives 0 and the day after it gives 1, so these numbers compare directly
    // with stored due numbers.
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(day));
}

bool ruleHasFrequency(QStringView rule, QueryRepeat repeat)
{
    // A rule that cannot be read has no frequency, so no repeat:daily, weekly, monthly or yearly
    // word fits it.
    const std::optional<RuleParts> parts = PartsOfRule(RecurrenceOf(rule.toString()));
    if (!parts) {
        return false;
    }
    switch (repeat) {
    case QueryRepeat::Daily:
        return parts->frequency == RuleParts::Frequency::Daily;
    case QueryRepeat::Weekly:
        return parts->frequency == RuleParts::Frequency::Weekly;
    case QueryRepeat::Monthly:
        return parts->frequency == RuleParts::Frequency::Monthly;
    case QueryRepeat::Yearly:
        return parts->frequency == RuleParts::Frequency::Yearly;
    case QueryRepeat::Any:
    case QueryRepeat::None:
        // Any and None are decided in wordFits from the rule text alone and never reach here.
        break;
    }
    return false;
}
} // namespace taskquerywords_matching

TaskQueryWords::TaskQueryWords(QueryWords words, const QDateTime& now)
    : m_words(std::move(words)), m_clock(now), m_decidesStatus(m_words.decidesStatus())
{
    // Both vectors run parallel to the words. A text word's entry holds a needle and a completed:
    // word's entry holds day texts; every other entry stays empty.
    m_needles.resize(size_t(m_words.words.size()));
    m_dayTexts.resize(size_t(m_words.words.size()));
    for (qsizetype i = 0; i < m_words.words.size(); ++i) {
        const QueryWord& word = m_words.words.at(i);
        if (word.kind == QueryWord::Kind::Text) {
            // The needle keeps a view of the text, which m_words holds unchanged from here on.
            m_needles[size_t(i)].emplace(word.text);
        } else if (word.kind == QueryWord::Kind::Completed) {
            // An invalid day gives an empty string, which wordFits reads as an open end of the
            // range.
            m_dayTexts[size_t(i)] = {word.date.from.toString(Qt::ISODate), word.date.to.toString(Qt::ISODate)};
        }
    }
}

bool TaskQueryWords::matches(const TaskValues& task) const
{
    // A note: query (notes scope) matches no task at all.
    if (!m_words.searchesTasks()) {
        return false;
    }
    for (qsizetype i = 0; i < m_words.words.size(); ++i) {
        const QueryWord& word = m_words.words.at(i);
        // A word fails the task when its fit equals its negation. For example, -cat:Home on a task
        // in Home fits (true), equals negated (true), and rejects the task.
        if (wordFits(word, i, task) == word.negated) {
            return false;
        }
    }
    return true;
}

bool TaskQueryWords::matchesStored(const QString& description, const QString& category,
                                   std::optional<double> completion, std::optional<int> priority,
                                   const TaskExtras& extras) const
{
    // The stored numbers become the same texts a task row holds, so both paths share one wordFits.
    const QString completionText = completion ? DayNumberText(*completion) : QString();
    const QString priorityText = priority ? QString::number(*priority) : QString();
    TaskValues task;
    task.description = description;
    task.category = category;
    task.completionDate = completionText;
    task.priority = priorityText;
    task.due = extras.due;
    task.dueAllDay = extras.dueAllDay;
    task.repeat = extras.repeat;
    return matches(task);
}

bool TaskQueryWords::dateFits(const QueryDate& date, std::optional<double> day, bool allDay) const
{
    using namespace taskquerywords_matching;
    switch (date.kind) {
    case QueryDate::Kind::None:
        return !day;
    case QueryDate::Kind::Any:
        return day.has_value();
    case QueryDate::Kind::Window:
        return day && IsDueIn(date.window, *day, allDay, m_clock);
    case QueryDate::Kind::Days:
        if (!day) {
            return false;
        }
        // Flooring drops the time of day, so a due at 45000.75 counts as day 45000 and still falls
        // inside a range that ends that day.
        const double whole = std::floor(*day);
        return (!date.from.isValid() || whole >= dayNumberOf(date.from)) &&
               (!date.to.isValid() || whole <= dayNumberOf(date.to));
    }
    return false;
}

bool TaskQueryWords::wordFits(const QueryWord& word, qsizetype index, const TaskValues& task) const
{
    using namespace taskquerywords_matching;
    switch (word.kind) {
    case QueryWord::Kind::Text:
        return m_needles[size_t(index)]->foundIn(task.description);
    case QueryWord::Kind::Category:
        return SameCategory(task.category, word.text);
    case QueryWord::Kind::Status:
        switch (word.status) {
        case QueryStatus::Open:
            return task.completionDate.isEmpty();
        case QueryStatus::Done:
            return !task.completionDate.isEmpty();
        case QueryStatus::Both:
            return true;
        case QueryStatus::Overdue:
            return task.completionDate.isEmpty() && task.due &&
                   IsDueIn(DueWindow::Overdue, *task.due, task.dueAllDay, m_clock);
        }
        return false;
    case QueryWord::Kind::Due:
        return dateFits(word.date, task.due, task.dueAllDay);
    case QueryWord::Kind::Completed: {
        // The cell's first ten characters are its day, "yyyy-MM-dd".
        if (task.completionDate.size() < 10) {
            // A cell too short to hold a day counts as not completed, so only completed:none fits
            // it.
            return word.date.kind == QueryDate::Kind::None;
        }
        if (word.date.kind != QueryDate::Kind::Days) {
            // Only Any fits among the other kinds; the window forms are not read for completed:
            // words.
            return word.date.kind == QueryDate::Kind::Any;
        }
        const QStringView day = task.completionDate.first(10);
        const auto& [from, to] = m_dayTexts[size_t(index)];
        // Fixed-width yyyy-MM-dd texts compare in date order, so plain string comparison checks
        // the range.
        return (from.isEmpty() || day.compare(from) >= 0) && (to.isEmpty() || day.compare(to) <= 0);
    }
    case QueryWord::Kind::Priority: {
        bool ok = false;
        // Empty or unreadable priority text is passed on as no priority.
        const int value = task.priority.trimmed().toInt(&ok);
        return word.priority.fits(ok ? std::optional<int>(value) : std::nullopt);
    }
    case QueryWord::Kind::Repeat:
        switch (word.repeat) {
        case QueryRepeat::Any:
            return !task.repeat.trimmed().isEmpty();
        case QueryRepeat::None:
            return task.repeat.trimmed().isEmpty();
        // Daily, weekly, monthly and yearly are read from the rule's frequency.
        default:
            return ruleHasFrequency(task.repeat, word.repeat);
        }
    }
    return false;
}

std::shared_ptr<const TaskQuery> ReadTaskQueryWords(const QString& keyword, const QDateTime& now)
{
    QueryWords words = ReadQueryWords(keyword, now);
    // For plain text there is no query object, and the nullptr tells the caller so.
    if (words.plainText) {
        return nullptr;
    }
    return std::make_shared<const TaskQueryWords>(std::move(words), now);
}

QStringList MarkedTaskTexts(const QString& keyword)
{
    // An empty keyword marks nothing.
    if (keyword.isEmpty()) {
        return {};
    }
    const QueryWords words = ReadQueryWords(keyword, appClock().now());
    if (words.plainText) {
        // Plain text is marked whole, as typed.
        return {keyword};
    }
    // A notes-only query marks no task text, and negated texts are never marked.
    return words.searchesTasks() ? words.texts() : QStringList();
}
