#include "duewindow.h"

#include "common/dates.h"
#include "taskextras.h"

#include <cmath>

DueClock::DueClock(const QDateTime& clockNow) : now(ToDayNumber(clockNow)), today(std::floor(now))
{}

bool IsDueIn(DueWindow window, double due, bool allDay, const DueClock& clock)
{
    if (!std::isfinite(due)) {
        return false;
    }
    switch (window) {
    case DueWindow::Overdue:
        return allDay ? due < clock.today : due < clock.now;
    case DueWindow::Today:
        return due >= clock.today && due < clock.today + 1;
    case DueWindow::Week:
        return due >= clock.today && due < clock.today + 7;
    }
    return false;
}

bool IsDueIn(DueWindow window, const TaskExtras& extras, const QDateTime& now)
{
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
    return std::nullopt;
}
