#pragma once

#include <QDateTime>
#include <QString>

class TaskDatabase;

// What completing a task did.
struct CompletedTask
{
    // False: the task was completed already (or is deleted or gone) and nothing was written.
    bool completed = false;
    // The task the completion added (0: none): the next occurrence of a task known only here, or the
    // completed occurrence of a task with an external id (whose series goes on under its id).
    int nextId = 0;
    // The open next occurrence (0: the series ended or the task does not repeat).
    int openId = 0;
    // Why a repeating task has no next occurrence, in words for the user; empty otherwise.
    QString note;
};

// The external id of the completed occurrence of a series, the same on every machine that completes it:
// the series' uid and the day of the occurrence.
QString OccurrenceUid(const QString& seriesUid, const QDate& day);

// Marks the task completed at `when`, the one way the window and tasks-cli do it. When the task repeats,
// its next occurrence comes in the same transaction: the next date of its rule after the due date (after
// today for a task completed late: missed occurrences are passed over, never a task already overdue), the
// reminder as far before it as before, the rule with it (a COUNT less the occurrences used). A task known
// only here is completed and followed by a new task (same category and description). A task with an
// external id (from a server or a calendar file) keeps its id and uid and moves on to the next occurrence,
// as the programs on the other side move a repeating task on; the occurrence done is kept as a completed
// task of its own without a rule, its uid made from the series' uid and its day (OccurrenceUid), so that two
// machines completing it make the same one. A series that ended (COUNT, UNTIL) or a rule this program
// cannot step is completed without a next occurrence, and `note` says so. The task is read inside the
// write transaction: two programs completing it at once add one next occurrence, not two.
// Raises AppError with nothing written when the next occurrence cannot be added (no id left, a date past
// the last year that can be stored), SqlError when the database refuses.
CompletedTask CompleteTask(TaskDatabase& db, int id, const QDateTime& when);
