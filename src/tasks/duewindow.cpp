/*
 * Decides whether a due day number falls in a due window by comparing it with the day numbers of a
 * DueClock built from the current time, and maps the window words typed elsewhere to DueWindow
 * values.
 */
#include "duewindow.h"

#include "common/dates.h"
#include "taskextras.h"

#include <QLocale>

#include <cmath>

DueClock::DueClock(const QDateTime& clockNow) : DueClock(clockNow, QLocale().firstDayOfWeek())
{}

DueClock::DueClock(const QDateTime& clockNow, Qt::DayOfWeek firstDayOfWeek)
    : now(ToDayNumber(clockNow)), today(std::floor(now))
{
    // Days from today to the next first day of a week: 7 when today is one (the week has just begun).
    const int weekday = clockNow.date().dayOfWeek();
    // The +7 keeps the operand non-negative before %; e.g. Monday (1) first, Wednesday (3) today:
    // (1-3+7)%7 = 5, so weekEnd is next Monday's midnight.
    const int left = (static_cast<int>(firstDayOfWeek) - weekday + 7) % 7;
    weekEnd = today + (left == 0 ? 7 : left);
}

bool IsDueIn(DueWindow window, double due, bool allDay, const DueClock& clock)
{
    // A NaN or infinite due date belongs to no window.
    if (!std::isfinite(due)) {
        return false;
    }
    // All-day dates compare with today's midnight, so a date of today stays not overdue all day.
    const bool overdue = allDay ? due < clock.today : due < clock.now;
    switch (window) {
    case DueWindow::Overdue:
        return overdue;
    case DueWindow::Today:
        return !overdue && due < clock.today + 1;
    case DueWindow::Week:
        return !overdue && due < clock.weekEnd;
    case DueWindow::Next7Days:
        // Starts at tomorrow's midnight, so today's and overdue dates never fall in it.
        return due >= clock.today + 1 && due < clock.today + 8;
    }
    return false;
}

bool IsDueIn(DueWindow window, const TaskExtras& extras, const QDateTime& now)
{
    // Builds a new DueClock per call; a task without a due date is in no window.
    return extras.due && IsDueIn(window, *extras.due, extras.dueAllDay, DueClock(now));
}

std::optional<DueWindow> DueWindowFromWord(const QString& word)
{
    if (word.compare(QLatin1String("overdue"), Qt::CaseInsensitive) == 0) {
        return DueWindow::Overdue;
    }
    if (word.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0) {
        return DueWindow::Today;
    }
    if (word.compare(QLatin1String("week"), Qt::CaseInsensitive) == 0) {
        return DueWindow::Week;
    }
    if (word.compare(QLatin1String("next7"), Qt::CaseInsensitive) == 0) {
        return DueWindow::Next7Days;
    }
    return std::nullopt;
}
