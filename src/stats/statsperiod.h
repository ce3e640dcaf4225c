#pragma once

#include "tasks/taskfilter.h"

#include <QDateTime>
#include <QString>

// The period and category of the statistics, and the range slider's scale.

// The slider runs from 0 to this; its position counts back from today.
constexpr int kSliderMaximum = 100;
constexpr int kSliderInitialPosition = 50;

// Days back from now for a slider position: the last 31 steps are one day each, every step below
// them ten days (position 68 is 40 days, 50 is 220 days, 0 is 720 days).
int SliderPositionToDays(int position, int maximum = kSliderMaximum);
// now minus SliderPositionToDays calendar days, time of day kept.
QDateTime SliderPositionToDate(int position, int maximum, const QDateTime& now);
// The first position whose date is not earlier than x (coarse steps of 10 from 90, then single steps).
int DateToSliderPosition(const QDateTime& x, const QDateTime& now);
// The whole calendar days from the from-date's day to today: "220d", "0d", "<expired>".
QString RangeText(const QDateTime& from, const QDateTime& now);

struct StatsPeriod
{
    QDateTime from;
    QDateTime to;
    // "All" or a category name; only the period reports and the cumulative chart use it.
    QString category = "All";

    bool allCategories() const { return category == "All"; }
    // Days are calendar dates: the period runs from the start of the first day up to, not including,
    // the start of the day after the last one. The time of day of the two boxes plays no part.
    QDate firstDay() const { return from.date(); }
    QDate dayAfterLast() const { return to.date().addDays(1); }
};

// The tasks behind a number of the reports, as a filter of the task list: each lists exactly the
// tasks its number counts (deleted tasks are neither counted nor listed).
// A month's row or bar: the tasks of the period's category entered (dateColumn "input_date") or
// completed ("completion_date") in that month, as far as the month lies within the period.
TaskFilter MonthTasksFilter(const StatsPeriod& period, const QDate& month, const QString& dateColumn);
// A category's open tasks, whenever entered (the open-tasks reports have no period).
TaskFilter OpenTasksFilter(const QString& category);
// A summary row: the category's tasks entered in the period, open or not.
TaskFilter PeriodTasksFilter(const StatsPeriod& period, const QString& category);

// The period that the first show sets: up to now, from the same moment a year earlier.
StatsPeriod DefaultStatsPeriod(const QDateTime& now);
