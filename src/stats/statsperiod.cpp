/*
 * Maps positions of the period slider to dates back from now and back again, formats the span as
 * whole days, and builds task-list filters that match the statistics' counts.
 */
#include "stats/statsperiod.h"

#include "common/dates.h"

#include <QCoreApplication>

int SliderPositionToDays(int position, int maximum)
{
    // d = 32, the first coarse step, gives (32-31+3)*10 = 40, so the scale jumps from 31 to 40
    // days.
    const int d = maximum - position;
    if (d <= 31) {
        return d;
    }
    return (d - 31 + 3) * 10;
}

QDateTime SliderPositionToDate(int position, int maximum, const QDateTime& now)
{
    // Calendar days, so a daylight-saving change in between does not shift the time of day.
    return now.addDays(-SliderPositionToDays(position, maximum));
}

int DateToSliderPosition(const QDateTime& x, const QDateTime& now)
{
    int position = 90;
    // Coarse pass from 90 down while the position's date is not earlier than x, stopping at 0 at
    // worst.
    while (position >= 10 && !(SliderPositionToDate(position, kSliderMaximum, now) < x)) {
        position -= 10;
    }
    // At most ten single steps up: for x five days back, 90 (10 days) is earlier, and the steps
    // reach 95, whose date equals x.
    for (int step = 0; step < 10 && SliderPositionToDate(position, kSliderMaximum, now) < x; ++step) {
        ++position;
    }
    return position;
}

QString RangeText(const QDateTime& from, const QDateTime& now)
{
    // Whole calendar days: a span over a daylight-saving change is still "220d", not "219d 23h".
    const qint64 days = from.date().daysTo(now.date());
    // Negative when the from-day lies after today.
    if (days < 0) {
        return QCoreApplication::translate("StatsPeriod", "<expired>");
    }
    return QCoreApplication::translate("StatsPeriod", "%1d", "a number of days").arg(days);
}

StatsPeriod DefaultStatsPeriod(const QDateTime& now)
{
    StatsPeriod period;
    period.to = now;
    period.from = AddMonths(now, 0, -1);
    return period;
}

namespace {
QString dayText(const QDate& day)
{
    return day.toString(Qt::ISODate);
}
} // namespace

TaskFilter MonthTasksFilter(const StatsPeriod& period, const QDate& month, const QString& dateColumn)
{
    const QDate first(month.year(), month.month(), 1);
    TaskFilter filter;
    filter.category = period.category;
    filter.status = TaskStatus::Both;
    filter.dateColumn = dateColumn;
    // Clips the month to the period: for a period from 15 Mar to 10 Apr and the month April,
    // dateFrom is 1 Apr and dateBefore 11 Apr.
    filter.dateFrom = dayText(std::max(first, period.firstDay()));
    filter.dateBefore = dayText(std::min(first.addMonths(1), period.dayAfterLast()));
    return filter;
}

TaskFilter OpenTasksFilter(const QString& category)
{
    TaskFilter filter;
    filter.category = category;
    filter.status = TaskStatus::Open;
    return filter;
}

TaskFilter PeriodTasksFilter(const StatsPeriod& period, const QString& category)
{
    TaskFilter filter;
    filter.category = category;
    filter.status = TaskStatus::Both;
    filter.dateColumn = QStringLiteral("input_date");
    filter.dateFrom = dayText(period.firstDay());
    filter.dateBefore = dayText(period.dayAfterLast());
    return filter;
}
