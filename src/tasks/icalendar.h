#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Tasks in iCalendar files (VTODO components, RFC 5545) as calendar programs exchange them, read
// and written with libical. Only the fields this program keeps are looked at; everything else of a
// file is ignored.
// Its code: icalendar.cpp (reading), icalendarprepare.cpp (the text handed to the library before it
// reads), icalendarwrite.cpp (writing).

// One VTODO as this program sees it. Dates are local times; an invalid date stands for none.
struct CalendarTask
{
    QString uid;
    QString summary;     // SUMMARY (line breaks and tabs kept, other control characters become spaces)
    QString notes;       // DESCRIPTION, as written
    QString category;    // the first CATEGORIES value
    QDateTime created;   // CREATED
    QDateTime completed; // COMPLETED (or STATUS:COMPLETED, then the last change)
    QDateTime due;       // DUE; for an all-day date the time is 00:00
    bool dueAllDay = false;
    QDateTime remind; // the first VALARM's trigger as a moment
    // The RRULE value as it was written, whether or not this program can read it (repeatrule.h); empty
    // for none. Written back byte for byte (a rule in words of an older row as the RRULE it names).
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
    // Fields of tasks read without a value this program cannot hold (a date out of its years, an overlong
    // repeat rule), each named with its task in problems.
    int fieldsLeftOut = 0;
};

// How the BEGIN and END lines of calendar text make components, the same for every reader of such
// text in this program (the calendar reader, the sync's reader and its rewrite of a server's task),
// so that they agree on which lines belong to which component: an END closes the innermost open
// component of its name and, with it, the components opened inside that one and left open; an END
// naming no open component closes nothing and is dropped; components still open at the end of the
// text are closed there.
class ComponentNesting
{
public:
    // The component a BEGIN or END line names (the line unfolded, without its line ending): its
    // value, trimmed and upper case. A line too long for any name names an unreadable component.
    static QByteArray name(QByteArrayView line);
    // The name as it is handed to the calendar library: the components read here by their names,
    // every other one as one name the library takes for no component it knows.
    static QByteArray plainName(const QByteArray& name);

    void begin(const QByteArray& name);
    // How many components an END of this name closes, the named one and those open inside it; 0 when
    // it names no open component.
    int closes(const QByteArray& name) const;
    // Closes the innermost open component.
    void closeInnermost();
    // The open components, outermost first.
    const QList<QByteArray>& open() const { return m_open; }

private:
    QList<QByteArray> m_open;
    QHash<QByteArray, int> m_openCount;
};

// Files larger than this are refused unread.
constexpr qsizetype kMaxCalendarFileSize = 16 * 1024 * 1024;

// Reads the VTODOs of an iCalendar file. Never raises: a file that is no calendar gives no tasks
// and a problem saying so.
CalendarRead ReadCalendar(const QByteArray& bytes);

// The last year libical writes a date of; a later date is left out of a written file.
constexpr int kLastCalendarYear = 3000;

// A VCALENDAR holding one VTODO per task. DTSTAMP is now; tasks without a uid get none written
// (give them one first, so that a later import recognises them). Dates that cannot be written are
// left out, each named in leftOut.
QByteArray WriteCalendar(const QList<CalendarTask>& tasks, const QDateTime& now, QStringList* leftOut = nullptr);

// The RRULE text of a stored rule: RRULE text as it stands, words of an older row as the rule they name
// ("every 2 weeks" -> "FREQ=WEEKLY;INTERVAL=2"; the due date gives the day a monthly rule keeps to); empty
// for none.
QString RepeatRuleToRecurrence(const QString& rule, const QDate& due = {});
