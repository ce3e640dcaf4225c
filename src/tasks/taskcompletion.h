#pragma once

#include <QDateTime>

class TaskDatabase;

// What completing a task did.
struct CompletedTask
{
    // False: the task was completed already (or is deleted or gone) and nothing was written.
    bool completed = false;
    // The next occurrence added for a repeating task (0: none).
    int nextId = 0;
};

// Marks the task completed at `when`, the one way the window and tasks-cli do it. When the task repeats,
// its next occurrence is added in the same transaction: same category and description, the next due date
// by the rule (counted from the due date, or from the day of `when` without one), the reminder moved by
// as many days, and the rule moved to it, so a crash leaves both changes or neither. The task is read
// inside the write transaction: two programs completing it at once add one next occurrence, not two.
// Raises AppError with nothing written when the next occurrence cannot be added (no id left, a date past
// the last year that can be stored), SqlError when the database refuses.
CompletedTask CompleteTask(TaskDatabase& db, int id, const QDateTime& when);
