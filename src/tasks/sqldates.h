#pragma once

#include "common/dates.h"

#include <QDateTime>
#include <QString>

struct sqlite3;

// Dates in the task database are day numbers: whole days since 1899-12-30 plus the local time of
// day as a fraction (noon = .5). With that storage the statements keep their old meaning as they
// are: date subtraction and avg() give days, comparisons are numeric (a task at exactly midnight
// ending a period equals the literal for the next day), and min()/max()/order by sort in time.
//
// SQL functions registered on every connection:
//   now()                    the application clock as a day number (local time)
//   day(d), month(d), year(d) parts of a day number (or of a date text); NULL for NULL

// The stored value of a date-time is its day number (ToDayNumber, common/dates.h: local wall-clock
// time, to the millisecond); FromDayNumber turns it back.
// A date for SQL text, e.g. "input_date >= " + SqlDateLiteral(from). The number round-trips
// exactly, so it compares equal to the stored value of the same moment.
QString SqlDateLiteral(const QDateTime& t);
QString SqlDateLiteral(const QDate& d);

struct DayNumberParts
{
    QDate date;
    int msecsOfDay = 0;
};
// Date and time of day of a day number, rounded to the millisecond; an invalid date outside the
// calendar (IsCalendarDayNumber).
DayNumberParts SplitDayNumber(double days);

// "yyyy-MM-dd hh:mm:ss" of a day number without building a QDateTime (used for large exports); the
// number itself when it is outside the calendar.
QString DayNumberText(double days);

void RegisterSqlDateFunctions(sqlite3* db);
