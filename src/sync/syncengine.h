#pragma once

#include "caldavclient.h"
#include "vtodo.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class TaskDatabase;
class TaskUndo;

// What one sync did.
struct SyncReport
{
    int added = 0;   // tasks that arrived from the server
    int updated = 0; // tasks changed here by the server's changes
    int removed = 0; // tasks deleted here because they were deleted there
    int sent = 0;    // tasks stored on the server (new or changed)
    int deleted = 0; // tasks deleted there because they were deleted here
    // Both sides changed a description: the server's text was kept as a new task marked "(conflict)".
    int conflictCopies = 0;
    // Changes the server made during the sync: they are merged by the next one.
    int postponed = 0;
    // What the user should know: tasks of the server that were not taken (a full task table, an unreadable
    // task, a member outside the task list), one line each for the first kShownProblems, led by a line
    // with their number when there are more; and a listing the server cut short.
    QStringList problems;
    // Tasks of the server not taken, and taken without a part that could not be read (a date out of range,
    // bytes that are no text), all of them.
    int notTaken = 0;
    int takenInPart = 0;
    static constexpr int kShownProblems = 5;
    // Notes a task not taken (or taken in part); only the first few are named.
    void addProblem(const QString& line, bool taken = false);
    std::optional<SyncFailure> failure;
    int requests = 0;

    bool ok() const { return !failure; }
    // "Tasks synced: 3 received, 1 sent, ..." or the failure.
    QString summary() const;
    // "3 received, 1 sent, ...": what a sync that worked did, in the language of the translation installed.
    QString countsText() const;
    // The counts as stored with the last sync ("3 0 0 1 ..."), so that they are shown again in the language
    // of the window that reads them; FromCountsKey gives them back, nothing for a key it cannot read.
    QString countsKey() const;
    static std::optional<SyncReport> FromCountsKey(const QString& key);
};

// Two-way sync of the tasks of a database with one CalDAV task list. What was last synced of each task
// (its server address, ETag and the values of the fields both sides share) lives in tables of our own in
// the same database; a local change is the difference against those values, so changes made offline
// simply go with the next sync. The database records which tasks were written since the last sync, so a
// sync reads only those and the ones the server reports changed. Writes to the server are conditional: a server copy
// changed meanwhile is never overwritten. When both sides changed a task, each field takes the side that changed it; a
// field changed on both sides takes the newer change: the server's when its task was changed after the last write to
// the database here, else this side's. For the description nothing is dropped: this side keeps its text and the
// server's is kept as a new task marked "(conflict)".
class SyncEngine
{
public:
    static inline const QString kConflictMark = QStringLiteral(" (conflict)");

    SyncEngine(TaskDatabase& database, const SyncAccount& account);

    // Optional: tasks deleted because the server deleted them go on this history, so undo brings them back.
    TaskUndo* undo = nullptr;
    // Optional: told about every task this side wrote (the list refreshes them), and new categories.
    std::function<void(int id)> taskChanged;
    std::function<void(const QString& category)> categoryAdded;
    // Optional: set to stop at the next request.
    const std::atomic_bool* cancel = nullptr;
    // Optional: "what is being done", for a status bar.
    std::function<void(const QString&)> progress;
    // How long the sync's requests may take.
    CalDavLimits limits;
    // Added to the message when the server refuses the user name or password: where to put them right.
    QString authHint = QCoreApplication::translate("SyncEngine", "Check them in the sync options.");

    SyncReport run();

    // Creates the sync tables when missing (done by run()). Besides what was synced, they remember the
    // server's tasks that could not be taken, by href and ETag, so that one is not asked for again until
    // it changes there.
    static void EnsureSyncTables(TaskDatabase& database);
    // Creates them with the record of the tasks changed since the last sync, which the first sync of a
    // database starts (done by run()).
    static void EnsureChangeRecord(TaskDatabase& database);

private:
    struct Impl;
    TaskDatabase& m_database;
    SyncAccount m_account;
};
