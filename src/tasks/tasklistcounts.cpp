/*
 * Keeps the list's counts of open tasks that are overdue or due today. The due dates of loaded,
 * uncompleted lines are held in two sorted vectors, one for all-day dates and one for timed dates.
 * buildCountedDues builds them, and keepCounted then patches them for each changed task by
 * swapping its old counted due for its current one. dueCounts rebuilds the vectors whenever they
 * are marked stale or the loaded line count has moved, and answers each query with binary
 * searches.
 */
#include "listview/tdblistmodel.h"
#include "tasklist.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How many of the sorted dates lie before the limit.
int CountBefore(const std::vector<double>& sorted, double limit)
{
    // lower_bound finds the first date not below the limit, so a date equal to the limit is not
    // counted: for {1, 2, 2, 3} and limit 2 the result is 1.
    return int(std::lower_bound(sorted.begin(), sorted.end(), limit) - sorted.begin());
}

} // namespace

bool TaskList::hasDueDates() const
{
    if (m_dues.empty()) {
        return false;
    }
    // Returns true as soon as one of the model's keys has a due date; a map holding only other
    // tasks' dates gives false.
    for (const qint32 key : m_model.primaryKeys()) {
        if (m_dues.count(key)) {
            return true;
        }
    }
    return false;
}

bool TaskList::isOverdue(const TLineData& line, const DueClock& clock) const
{
    const auto due = m_dues.find(line.key());
    return due != m_dues.end() && IsDueIn(DueWindow::Overdue, due->second.day, due->second.allDay, clock) &&
           line.GetValueXY_bydata(QStringLiteral("completion_date")).isEmpty();
}

TaskList::DueCounts TaskList::dueCounts(const QDateTime& now) const
{
    if (!m_countedBuilt || m_countedLines != m_model.loadedCount()) {
        buildCountedDues();
    }
    // The windows' bounds as IsDueIn draws them: an all-day date is overdue before today's midnight and
    // due today up to the next one; a date with a time is overdue before now.
    const DueClock clock(now);
    DueCounts counts;
    const int allDayOverdue = CountBefore(m_countedAllDay, clock.today);
    const int timedOverdue = CountBefore(m_countedTimed, clock.now);
    counts.overdue = allDayOverdue + timedOverdue;
    // With all-day {10, 11, 12}, today 11, timed {11.2, 11.8, 12.5} and now 11.5: overdue is 1 + 1
    // = 2, and today is (2 - 1) + (2 - 1) = 2. The max(0, ...) keeps the timed part from going
    // negative when now lies past the next midnight.
    counts.today = CountBefore(m_countedAllDay, clock.today + 1) - allDayOverdue +
                   std::max(0, CountBefore(m_countedTimed, clock.today + 1) - timedOverdue);
    return counts;
}

void TaskList::buildCountedDues() const
{
    m_countedAllDay.clear();
    m_countedTimed.clear();
    const int completion = m_model.GetDataColumnIdx(QStringLiteral("completion_date"));
    const QList<qint32>& keys = m_model.primaryKeys();
    // An empty due map ends the walk at once and leaves both vectors empty.
    for (int index = 0; index < m_model.loadedCount() && index < keys.size() && !m_dues.empty(); ++index) {
        const auto due = m_dues.find(keys.at(index));
        // Non-finite days are left out, which keeps the sort and the binary searches well defined.
        if (due == m_dues.end() || !std::isfinite(due->second.day) ||
            (completion >= 0 && !m_model.cellView(index, completion).isEmpty())) {
            continue;
        }
        (due->second.allDay ? m_countedAllDay : m_countedTimed).push_back(due->second.day);
    }
    std::sort(m_countedAllDay.begin(), m_countedAllDay.end());
    std::sort(m_countedTimed.begin(), m_countedTimed.end());
    m_countedBuilt = true;
    // The line total is recorded so that dueCounts can tell when lines were loaded or dropped
    // since the build.
    m_countedLines = m_model.loadedCount();
}

std::optional<ListDueDate> TaskList::countedDue(int id, const TLineData* line) const
{
    const auto due = m_dues.find(id);
    if (due == m_dues.end() || !std::isfinite(due->second.day)) {
        return std::nullopt;
    }
    if (!line || !line->GetValueXY_bydata(QStringLiteral("completion_date")).isEmpty()) {
        return std::nullopt;
    }
    return due->second;
}

void TaskList::removeCountedDue(const std::optional<ListDueDate>& due)
{
    if (!due) {
        return;
    }
    std::vector<double>& dates = due->allDay ? m_countedAllDay : m_countedTimed;
    const auto at = std::lower_bound(dates.begin(), dates.end(), due->day);
    // Only one equal date is erased. If none is found, the caches no longer match the lines, so
    // the next dueCounts rebuilds them.
    if (at != dates.end() && *at == due->day) {
        dates.erase(at);
    } else {
        m_countedBuilt = false;
    }
}

void TaskList::addCountedDue(const std::optional<ListDueDate>& due)
{
    if (!due) {
        return;
    }
    std::vector<double>& dates = due->allDay ? m_countedAllDay : m_countedTimed;
    // upper_bound places the date after any equal ones, keeping the vector sorted.
    dates.insert(std::upper_bound(dates.begin(), dates.end(), due->day), due->day);
}

QString TaskList::DueCountsText(const DueCounts& counts)
{
    QStringList parts;
    if (counts.overdue > 0) {
        parts << tr("%n overdue", nullptr, counts.overdue);
    }
    if (counts.today > 0) {
        parts << tr("%n due today", nullptr, counts.today);
    }
    // The result is empty when both counts are zero; otherwise the parts are joined with a middle
    // dot.
    return parts.join(QStringLiteral(" \u00B7 "));
}

void TaskList::keepCounted(bool counted, const std::optional<ListDueDate>& before, int id, const TLineData* line)
{
    if (!counted) {
        return;
    }
    // This is set before removeCountedDue, which may clear it again when the old date is not
    // found.
    m_countedBuilt = true;
    removeCountedDue(before);
    addCountedDue(countedDue(id, line));
    m_countedLines = m_model.loadedCount();
}
