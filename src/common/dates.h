#pragma once

#include <QDateTime>
#include <QString>

// Date texts of the program. Date-times in lists and settings carry milliseconds.

// "yyyy-MM-dd hh:mm:ss"
QString DateTimeText(const QDateTime& t);
// "yyyy-MM-dd hh:mm:ss.zzz"
QString DateTimeTextMs(const QDateTime& t);
// "yyyyMMdd_hhmmss_zzz"
QString TimeStampText(const QDateTime& t);
// A "T" becomes a space; accepts "yyyy-MM-dd", "yyyy-MM-dd hh:mm", "... hh:mm:ss" and "... .zzz".
// Invalid QDateTime when the text is none of these.
QDateTime ParseDateTime(const QString& s);
// name (with "_" added unless it ends with one) + the clock's time stamp + extension (from the
// last "." of the file name).
QString TimeStampedName(const QString& path);
// Add years and months, clamping the day to the month's length, then days; keeps the time of day.
QDateTime AddMonths(const QDateTime& t, int months, int years = 0, int days = 0);

// The "zero date" of the old date representation: day 0 = 1899-12-30 00:00:00.
QDateTime ZeroDate();
// Days since the zero date, with the time of day as fraction, and back.
double ToDayNumber(const QDateTime& t);
// Invalid QDateTime for a day number outside the calendar (see IsCalendarDayNumber).
QDateTime FromDayNumber(double days);
// A finite day number from 0001-01-01 to the end of 9999-12-31. Another program can store any double
// in a date column; outside this range no conversion to days or milliseconds is attempted.
bool IsCalendarDayNumber(double days);
