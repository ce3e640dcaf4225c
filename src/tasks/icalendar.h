#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Tasks in iCalendar files (VTODO components, RFC 5545) as calendar programs exchange them, read
// and written with libical. Only the fields this program keeps are looked at; everything else of a
// file is ignored.

// One VTODO as this program sees it. Dates are local times; an invalid date stands for none.
struct CalendarTask
{
    QString uid;
    QString summary;     // SUMMARY (line breaks and control characters become spaces)
    QString notes;       // DESCRIPTION, as written
    QString category;    // the first CATEGORIES value
    QDateTime created;   // CREATED
    QDateTime completed; // COMPLETED (or STATUS:COMPLETED, then the last change)
    QDateTime due;       // DUE; for an all-day date the time is 00:00
    bool dueAllDay = false;
    QDateTime remind; // the first VALARM's trigger as a moment
    // RRULE as one of "daily", "weekdays", "weekly", "monthly", "yearly", "every N days",
    // "every N weeks"; empty for none or a rule this program cannot repeat by.
    QString repeat;
    int priority = 0; // PRIORITY: 1 (highest) to 9, 0 for none
};

struct CalendarRead
{
    QList<CalendarTask> tasks;
    // What could not be read or was left out, in plain words, one per line.
    QStringList problems;
    // Components that are no tasks (events, journal entries) and cancelled tasks, left out.
    int otherComponents = 0;
    int cancelled = 0;
};

// Files larger than this are refused unread.
constexpr qsizetype kMaxCalendarFileSize = 16 * 1024 * 1024;

// Reads the VTODOs of an iCalendar file. Never raises: a file that is no calendar gives no tasks
// and a problem saying so.
CalendarRead ReadCalendar(const QByteArray& bytes);

// A VCALENDAR holding one VTODO per task. DTSTAMP is now; tasks without a uid get none written
// (give them one first, so that a later import recognises them).
QByteArray WriteCalendar(const QList<CalendarTask>& tasks, const QDateTime& now);

// The RRULE text for one of the repeat rules above ("FREQ=WEEKLY;INTERVAL=2"); empty for a text
// that is none of them.
QString RepeatRuleToRecurrence(const QString& rule);
