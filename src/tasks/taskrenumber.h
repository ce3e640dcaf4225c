#pragma once

#include <QString>

class TaskDatabase;

// Task ids are 16-bit and each new task takes the highest id in use + 1, so a long-used or imported
// table reaches the last id while most ids below it are free. Renumbering gives the tasks the ids
// 1, 2, 3, … in list order (position, then id) and the positions the same numbers, so the list keeps
// its order and new tasks go where they went before.

// Whether the highest id in use has reached 95 % of the id range: time to warn.
bool TaskIdsNearCeiling(int highestId);
// The warning for that case, naming the command that helps.
QString TaskIdsNearCeilingText(int highestId);

struct RenumberResult
{
    int tasks = 0;
    int highestIdBefore = 0;
    int highestIdAfter = 0;
    // The copy of the database taken first.
    QString backupPath;
};

// Copy the database beside itself ("tasks.mdb.before-renumber-<time>"), then renumber every task
// (deleted ones too) and move the rows that point at tasks (due dates, sync state) with them, in one
// transaction: all or nothing. Raises AppError (nothing changed) when the copy or the change fails.
// The caller clears the undo history (its steps name the old ids) and reloads the list.
RenumberResult RenumberTasks(TaskDatabase& database);
