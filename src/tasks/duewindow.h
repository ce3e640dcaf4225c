#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct TaskExtras;

// The due-date views of the task list, its status-bar counts and tasks-cli, decided by one rule so they
// all show the same tasks. Due dates are wall-clock day numbers (sqldates.h), so every boundary is a local
// midnight whatever daylight saving does to the length of a day. Only open tasks belong to a window: the
// caller leaves completed ones out.
//
// Overdue, Today and Next7Days never overlap: a task due at 8:00 this morning is overdue at 10:00 and no
// longer due today.
enum class DueWindow
{
    // Due before now: an all-day date before today, a date with a time before this moment.
    Overdue,
    // Due later today: an all-day date of today, or a time from now to midnight.
    Today,
    // Due from now to the end of this calendar week (its last day is the one before the locale's first
    // day of the week): today's tasks that are not overdue, and the days after today up to that end.
    Week,
    // Due on one of the seven days after today (tomorrow up to the same weekday next week), all day long.
    Next7Days,
};

// "now" as the day numbers the windows compare with, worked out once for a whole list.
struct DueClock
{
    // The week starts on firstDayOfWeek; by default the one of the user's locale.
    explicit DueClock(const QDateTime& now);
    DueClock(const QDateTime& now, Qt::DayOfWeek firstDayOfWeek);
    double now = 0;
    // Day number of today's midnight.
    double today = 0;
    // Day number of the midnight that ends this week.
    double weekEnd = 0;
};

bool IsDueIn(DueWindow window, double due, bool allDay, const DueClock& clock);
bool IsDueIn(DueWindow window, const TaskExtras& extras, const QDateTime& now);

// "overdue", "today", "week", "next7" (any case); nullopt for another word.
std::optional<DueWindow> DueWindowFromWord(const QString& word);
