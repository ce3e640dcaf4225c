/*
 * Maps the task status filter to its stored texts and its translated drop-down texts, and tests
 * one task's category, completion state, keyword, due date and date cell against a TaskFilter.
 * Both text lookups index kStatusTexts by the enum's integer value, so the order of that array and
 * of TaskStatus must stay in step. matchesCategoryAndStatus is the shared core. matches adds the
 * keyword, matchesDue adds the due-date window, and matchesQuery lets a query that decides status
 * replace both the status and the due checks.
 */
#include "taskfilter.h"

#include "categories.h"
#include "common/textsearch.h"

#include <QCoreApplication>

namespace {
// QT_TRANSLATE_NOOP only marks these texts for translation; the array holds them untranslated,
// ordered exactly as the TaskStatus values.
const char* const kStatusTexts[] = {
    QT_TRANSLATE_NOOP("TaskFilter", "Open"),      QT_TRANSLATE_NOOP("TaskFilter", "Closed"),
    QT_TRANSLATE_NOOP("TaskFilter", "Both"),      QT_TRANSLATE_NOOP("TaskFilter", "Overdue"),
    QT_TRANSLATE_NOOP("TaskFilter", "Due today"), QT_TRANSLATE_NOOP("TaskFilter", "Due this week"),
};
} // namespace

const QStringList& TaskStatusTexts()
{
    // Built once, on the first call, from the untranslated texts, so the stored values do not
    // depend on the window's language.
    static const QStringList texts = [] {
        QStringList all;
        for (const char* text : kStatusTexts) {
            all << QString::fromLatin1(text);
        }
        return all;
    }();
    return texts;
}

QString TaskStatusShownText(TaskStatus status)
{
    return QCoreApplication::translate("TaskFilter", kStatusTexts[static_cast<int>(status)]);
}

QString TaskStatusText(TaskStatus status)
{
    return TaskStatusTexts().at(static_cast<int>(status));
}

TaskStatus TaskStatusFromText(const QString& text)
{
    // This searches the six texts in order. Any text that matches none, the empty text included,
    // falls back to Both.
    for (int status = 0; status < TaskStatusTexts().size(); ++status) {
        if (text == TaskStatusTexts().at(status)) {
            return static_cast<TaskStatus>(status);
        }
    }
    return TaskStatus::Both;
}

std::optional<DueWindow> DueWindowOf(TaskStatus status)
{
    switch (status) {
    case TaskStatus::Overdue:
        return DueWindow::Overdue;
    case TaskStatus::DueToday:
        return DueWindow::Today;
    case TaskStatus::DueThisWeek:
        return DueWindow::Week;
    case TaskStatus::Open:
    case TaskStatus::Closed:
    case TaskStatus::Both:
        break;
    }
    return std::nullopt;
}

bool TaskFilter::showsEveryCategory() const
{
    return category == kAllCategories;
}

bool TaskFilter::matchesCategoryAndStatus(QStringView taskCategory, QStringView completionDate) const
{
    // A filter category other than the "All" entry must be the same category as the task's, by
    // SameCategory.
    if (!showsEveryCategory() && !SameCategory(taskCategory, category)) {
        return false;
    }
    // Open and the three due-date statuses reject a task with a completion date, so an Overdue
    // filter never shows a completed task.
    if (status != TaskStatus::Closed && status != TaskStatus::Both && !completionDate.isEmpty()) {
        return false;
    }
    // Closed passes only completed tasks. Every other status that got this far passes, because any
    // completed task it should reject was already turned away above.
    return status != TaskStatus::Closed || !completionDate.isEmpty();
}

bool TaskFilter::matches(QStringView taskCategory, QStringView completionDate, QStringView description) const
{
    return matchesCategoryAndStatus(taskCategory, completionDate) &&
           (keyword.isEmpty() || ContainsIgnoringCase(description, keyword));
}

bool TaskFilter::matchesDue(std::optional<double> due, bool allDay, const DueClock& clock) const
{
    const std::optional<DueWindow> window = DueWindowOf(status);
    // Under Open, Closed and Both there is no window, so this is true. Under a due-date status, a
    // task without a due date fails.
    return !window || (due && IsDueIn(*window, *due, allDay, clock));
}

bool TaskFilter::matchesDate(QStringView dateCell) const
{
    // This compares the first ten characters ("yyyy-MM-dd") as text, which orders fixed-width
    // dates by day. A month's range runs from the first of the month up to, but not including, the
    // first of the next month.
    if (dateCell.size() < 10) {
        return false;
    }
    const QStringView day = dateCell.left(10);
    return day.compare(dateFrom) >= 0 && day.compare(dateBefore) < 0;
}

bool TaskFilter::matchesQuery(const TaskValues& task, const TaskQuery& query, const DueClock* clock) const
{
    // A query that decides status leaves only the category test. The due window is skipped too,
    // since it belongs to the filter's status.
    if (query.decidesStatus()) {
        if (!showsEveryCategory() && !SameCategory(task.category, category)) {
            return false;
        }
    } else if (!matchesCategoryAndStatus(task.category, task.completionDate) ||
               (clock && !matchesDue(task.due, task.dueAllDay, *clock))) {
        return false;
    }
    return query.matches(task);
}
