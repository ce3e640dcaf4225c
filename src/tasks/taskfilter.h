#pragma once

#include "duewindow.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// The status filter of the task list.
enum class TaskStatus
{
    Open,
    Closed,
    Both,
    // Open tasks in a due-date window (duewindow.h).
    Overdue,
    DueToday,
    DueThisWeek
};

// "Open", "Closed", "Both", "Overdue", "Due today", "Due this week": the statuses as the settings keep
// them (the values of the status drop-down's entries), in this order.
const QStringList& TaskStatusTexts();
QString TaskStatusText(TaskStatus status);
// The status a kept text stands for; an unknown text shows every task.
TaskStatus TaskStatusFromText(const QString& text);
// The status as the drop-down shows it, in the window's language.
QString TaskStatusShownText(TaskStatus status);
// The due-date window of a status; nullopt for Open, Closed and Both.
std::optional<DueWindow> DueWindowOf(TaskStatus status);

// One task's values as the list (or tasks-cli) holds them, for a keyword read as query words.
struct TaskValues
{
    QStringView description;
    QStringView category;
    // "yyyy-MM-dd hh:mm:ss..." as the list holds it; empty while the task is open.
    QStringView completionDate;
    // The priority as its text; empty for none.
    QStringView priority;
    // Day number (sqldates.h); none for a task without a due date.
    std::optional<double> due;
    bool dueAllDay = true;
    // The stored repeat rule; empty for none.
    QStringView repeat;
};

// A keyword read as query words (search/querywords.h: cat:Work due:week report): the test of one task,
// prepared once for a whole list.
class TaskQuery
{
public:
    virtual ~TaskQuery() = default;
    virtual bool matches(const TaskValues& task) const = 0;
    // The words name the status themselves (status:, completed:): the filter's own status does not count.
    virtual bool decidesStatus() const = 0;
};
// Reads a keyword as query words at the time now; null when it is a plain text (looked for as it is).
using TaskQueryReader = std::shared_ptr<const TaskQuery> (*)(const QString& keyword, const QDateTime& now);

// Which tasks the list shows: a category (the entry "All", exactly so, shows every category), a status
// and a keyword searched in the description. The view only asks matches() for each loaded line.
class TaskFilter
{
public:
    // The text of the category filter.
    QString category = QStringLiteral("All");
    TaskStatus status = TaskStatus::Open;
    // Found anywhere in the description, letter case ignored; empty matches every task.
    QString keyword;

    // A date range on one date column of the list ("input_date", "completion_date"): only tasks whose
    // date lies from dateFrom up to, not including, dateBefore ("yyyy-MM-dd"). No column, no range.
    // The statistics page sets it to show the tasks of one month; the keyword stays free.
    QString dateColumn;
    QString dateFrom;
    QString dateBefore;

    bool showsEveryCategory() const;
    bool operator==(const TaskFilter&) const = default;
    bool hasDateRange() const { return !dateColumn.isEmpty(); }
    // The date cell (fixed "yyyy-MM-dd hh:mm:ss.zzz" text) lies in the range; an empty cell does not.
    bool matchesDate(QStringView dateCell) const;

    // Category: SameCategory (a partly typed name matches nothing; kNoCategoryName lists the tasks
    // without a usable category). Status: a task is open while
    // its completion date is empty; the due-date statuses pass open tasks here and leave the due date
    // to matchesDue().
    bool matches(QStringView taskCategory, QStringView completionDate, QStringView description) const;
    // The same without the keyword, for a caller that looks for it with a needle prepared once.
    bool matchesCategoryAndStatus(QStringView taskCategory, QStringView completionDate) const;
    // The due date (none: nullopt) against a due-date status; true under the other statuses.
    bool matchesDue(std::optional<double> due, bool allDay, const DueClock& clock) const;
    // With the keyword read as query: the category, the status (with its due-date window, clock given
    // then) unless the query decides it, and the query in place of the keyword. Not the date range.
    bool matchesQuery(const TaskValues& task, const TaskQuery& query, const DueClock* clock) const;
};
