#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct TaskExtras;

// The due-date views of the task list and of tasks-cli, decided by one rule so both show the same
// tasks. Due dates are wall-clock day numbers (sqldates.h), so every boundary is a local midnight
// whatever daylight saving does to the length of a day.
enum class DueWindow
{
    // An all-day date before today, a date with a time before now.
    Overdue,
    // Due on today's date (also earlier today: such a task is overdue as well).
    Today,
    // Due today or on one of the six days after: up to the end of the seventh day.
    Week,
};

// "now" as the day numbers the windows compare with, worked out once for a whole list.
struct DueClock
{
    explicit DueClock(const QDateTime& now);
    double now = 0;
    // Day number of today's midnight.
    double today = 0;
};

// Whether a task with this due date lies in the window. Only open tasks belong to a window: the
// caller leaves completed ones out.
bool IsDueIn(DueWindow window, double due, bool allDay, const DueClock& clock);
bool IsDueIn(DueWindow window, const TaskExtras& extras, const QDateTime& now);

// "overdue", "today", "week" (any case); nullopt for another word.
std::optional<DueWindow> DueWindowFromWord(const QString& word);
