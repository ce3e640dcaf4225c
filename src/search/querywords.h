#pragma once

#include "tasks/duewindow.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The words of a search box text that narrow a search the way people think of their tasks:
//   cat:Work  category:"Work stuff"      the task's category (compared as the category filter compares)
//   status:open|done|both|overdue        done also reads "completed" and "closed"
//   due:today|tomorrow|week|month|overdue|next7|none|any, due:2026-11-03, due:2026-11, due:a..b
//   completed:  the same date forms (not overdue or next7)
//   prio:2  priority:>2  prio:<=3  prio:none
//   repeat:any|none|daily|weekly|monthly|yearly
//   note:  task:                         search only the notes (and the draft pad), or only the tasks
//   "exact phrase"                       a text of its own, query words inside it are text
//   -word                                negation, for any of the above (-cat:Home, -milk, -"two words")
// Every other word is text. Text words typed next to each other are one text, looked for as typed (the
// way the search box always searched), so a text without query words searches exactly as before.

// Where a query looks.
enum class QueryScope
{
    All,
    // The notes and the draft pad.
    Notes,
    Tasks
};

// A date condition of due: or completed:.
struct QueryDate
{
    enum class Kind
    {
        // One of the task list's due-date windows (duewindow.h), decided at the time of the search.
        Window,
        // No date.
        None,
        // Any date.
        Any,
        // From one day to another, both included; an invalid day leaves that end open.
        Days
    };
    Kind kind = Kind::Days;
    DueWindow window = DueWindow::Today;
    QDate from;
    QDate to;
    bool operator==(const QueryDate&) const = default;
};

enum class QueryStatus
{
    Open,
    Done,
    Both,
    Overdue
};

struct QueryPriority
{
    enum class Compare
    {
        Equal,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        // The task has no priority.
        None
    };
    Compare compare = Compare::Equal;
    int value = 0;
    bool fits(std::optional<int> priority) const;
    bool operator==(const QueryPriority&) const = default;
};

enum class QueryRepeat
{
    Any,
    None,
    Daily,
    Weekly,
    Monthly,
    Yearly
};

struct QueryWord
{
    enum class Kind
    {
        Text,
        Category,
        Status,
        Due,
        Completed,
        Priority,
        Repeat
    };
    Kind kind = Kind::Text;
    bool negated = false;
    // Text: what is looked for; Category: the name.
    QString text;
    QueryStatus status = QueryStatus::Open;
    QueryDate date;
    QueryPriority priority;
    QueryRepeat repeat = QueryRepeat::Any;
    bool operator==(const QueryWord&) const = default;
};

struct QueryWords
{
    QList<QueryWord> words;
    QueryScope scope = QueryScope::All;
    // What could not be read, one line each ("due:fortnight is not a date — searched as text").
    QStringList problems;
    // Nothing but text (problems aside): the box text is searched as it is, as before query words.
    bool plainText = true;

    // A status: or completed: word: the query decides between open and completed tasks itself.
    bool decidesStatus() const;
    // The texts to find, in order (not the negated ones).
    QStringList texts() const;
    // The notes (and the draft pad) are searched: the scope allows it and there is a text to find.
    bool searchesNotes() const;
    bool searchesTasks() const { return scope != QueryScope::Notes; }
};

// Reads a search box text. now gives the days of today, week and month, and of dates typed as phrases
// ("fri", "+3d"); the due-date windows are left to the time of the search.
QueryWords ReadQueryWords(const QString& text, const QDateTime& now);

// The names of the query words as typed ("cat:", "status:", ...), for completion in the search box.
const QStringList& QueryWordNames();
// The values a word takes, for completion after its name ("status:" gives "status:open", ...); the
// categories are the caller's.
QStringList QueryWordValues(const QString& name);
// A short help of the words, one line each.
QString QueryWordsHelp();
