#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The fields of a task that travel to a CalDAV task list, and how each maps onto a VTODO. Dates are
// local times to the second; an invalid date stands for none.
struct SyncFields
{
    enum Field
    {
        Description = 1 << 0, // SUMMARY
        Category = 1 << 1,    // the first value of CATEGORIES (">>general" when there is none)
        Created = 1 << 2,     // CREATED
        Completed = 1 << 3,   // COMPLETED with STATUS:COMPLETED (NEEDS-ACTION when open)
        SortOrder = 1 << 4,   // the priority, as X-APPLE-SORT-ORDER (the top of the list first)
        Due = 1 << 5,         // DUE (VALUE=DATE for an all-day date)
        Remind = 1 << 6,      // one VALARM with an absolute trigger
        Repeat = 1 << 7,      // RRULE
    };
    static constexpr int kAll = (1 << 8) - 1;

    QString description;
    QString category;
    QDateTime created;
    QDateTime completed;
    // The task's priority; none when the server gives no order this program can hold.
    std::optional<int> sortOrder;
    QDateTime due;
    bool dueAllDay = false;
    QDateTime remind;
    // The RRULE text, as the server wrote it ("FREQ=WEEKLY;BYDAY=MO,WE"); "" for none.
    QString repeat;

    // The fields whose values differ (a missing sort order on either side counts as no difference).
    int differences(const SyncFields& other) const;
    // Copies the fields of the mask from the other.
    void take(const SyncFields& other, int mask);

    QJsonObject toJson() const;
    static SyncFields fromJson(const QJsonObject& json);
};

// A time as the synced fields hold it: local time, whole seconds (invalid stays invalid).
QDateTime ToFieldTime(const QDateTime& t);

// The sort order a priority is written as, and back; nullopt when the number is no priority.
qint64 SortOrderOfPriority(int priority);
std::optional<int> PriorityOfSortOrder(qint64 sortOrder);

struct ParsedTodo
{
    QString uid;
    SyncFields fields;
    // When the task was last changed there (LAST-MODIFIED, else DTSTAMP); invalid when it does not say.
    QDateTime changed;
    // Empty when the text holds a usable VTODO; otherwise why not, in plain words.
    QString problem;
    // What was read but not kept as it stood (bytes that are no text, a date out of range, a line too
    // long, more tasks than one), in plain words; the task itself is usable.
    QStringList warnings;
    // The VTODOs the text holds; only the first is read.
    int todoCount = 0;
};

// Reads the first VTODO of a calendar object resource (standing on its own or directly in its
// calendar), in time linear in the text. Never raises.
ParsedTodo ParseTodo(const QByteArray& ics);

// Where the task ParseTodo reads lies in a text: the bytes from its BEGIN line to the end of its END
// line (or to the line of an outer component's END that closed it, or to the end of the text); -1 when
// the text holds none. Well formed when every END closes the component it names and nothing is left
// open.
struct TodoPlace
{
    qsizetype begin = -1;
    qsizetype end = -1;
    bool wellFormed = true;
};
TodoPlace FindTodo(const QByteArray& ics);

// A new calendar object resource holding one VTODO with the fields.
QByteArray NewTodo(const QString& uid, const SyncFields& fields, const QDateTime& now);

// The server's resource with the fields of the mask rewritten in the task ParseTodo reads (and
// LAST-MODIFIED, DTSTAMP set to now); a DTSTART moves as far as the due date moved; every other line of
// the text, other components included, is kept byte for byte. A text that is not well nested is written back well
// nested: an END that closes components left open inside its own is preceded by theirs, a stray END is dropped, and
// components left open at the end are closed there.
QByteArray UpdateTodo(const QByteArray& ics, const SyncFields& fields, int mask, const QDateTime& now);
