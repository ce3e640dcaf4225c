#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// A date (and perhaps a time of day) as the user typed it in a due date or reminder box.
struct ParsedWhen
{
    QDate date;
    // No time: an all-day date.
    std::optional<QTime> time;
    // Why the text was refused, in words for the user; empty when it was understood or empty.
    QString error;
    // Refused as no date phrase at all (rather than a date that cannot be stored or a bad time).
    bool unknownWords = false;

    bool isValid() const { return date.isValid() && error.isEmpty(); }
    // The stored form (a local wall-clock day number, sqldates.h): midnight for an all-day date.
    double dayNumber() const;
};

// The years a due date or reminder may have (the day numbers of the table cover them all, and
// anything outside is a typing slip).
constexpr int kFirstWhenYear = 1900;
constexpr int kLastWhenYear = 9999;

// Understands, in any letter case:
//   today, yesterday, tomorrow
//   a weekday name or its abbreviation ("fri", "thurs", "Monday"): the next such day after today; "next fri"
//     is the same day
//   "+3d", "+2w", "+1m", "+1y" (and "-" for the past): counted from today; months keep the day or
//     take the month's last day
//   "2027-01-15"; any of these followed by a time: "2027-01-15 9:00", "tomorrow 14:30", "fri 9am",
//     "tomorrow at 18:00"
//   a time alone, "9:00", "9:30pm": today at that time
// now is read as local time. An empty text gives an invalid date and no error. A year before 1900
// or after 9999 is refused with a message.
ParsedWhen ParseWhen(const QString& text, const QDateTime& now);

// The text a box shows for a stored value: "2027-01-15", or "2027-01-15 09:00" with a time.
QString WhenText(double dayNumber, bool allDay);
