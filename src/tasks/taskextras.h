#pragma once

#include <QString>

#include <optional>
#include <unordered_map>

struct sqlite3;

// A task's fields beyond the table "tasks": they live in the side table "task_extras" of the same
// database, one row per task id, so the table "tasks" and every copy made of it stay as they are.
struct TaskExtras
{
    // Day number (sqldates.h); a whole number with dueAllDay is an all-day date.
    std::optional<double> due;
    bool dueAllDay = true;
    // Day number: the local wall-clock time the user set.
    std::optional<double> remindAt;
    // The reminder was shown (or dismissed as missed): it never fires again until it is set anew.
    bool remindDone = false;
    // The rule as iCalendar RRULE text (repeatrule.h), as another program wrote it when it came from one;
    // words in rows written before ("monthly"); "" = no repetition.
    QString repeat;
    // External id (Taskwarrior uuid, iCalendar UID); unique among tasks when set.
    QString uid;
    // "H", "M", "L" or "".
    QString priority;
    // Text kept whole; "" = none.
    QString annotations;

    // Nothing to store: the task has no row in the side table.
    bool IsEmpty() const;
    bool operator==(const TaskExtras&) const = default;
};

// The schema version of the side table this program writes.
constexpr int kTaskExtrasVersion = 1;

// Creates the side table, its indexes and the trigger that drops a task's row with the task when they
// are missing, and records the version in the table "rizoz_meta"; drops rows whose task is gone
// (deleted by a program that does not know the table). Raises SqlError when the database refuses
// (read only); the table "tasks" is usable all the same.
void EnsureTaskExtrasTable(sqlite3* db);
bool HasTaskExtrasTable(sqlite3* db);

// The functions below bind every value and run in the caller's transaction, if any. Without the side
// table the loads give empty extras.
TaskExtras LoadTaskExtras(sqlite3* db, int id);
std::unordered_map<int, TaskExtras> LoadAllTaskExtras(sqlite3* db);
// Writes the row of the task, or deletes it when the extras are empty. A rule in words is stored as the
// RRULE it names, a due time or reminder the clock skips (a spring change) as the clock shows it, and when
// the due date moves while the reminder is left as it was, the reminder moves with it (unless told to stay:
// the sync takes a server's fields as they are). Raises AppError with a message for the user when a value
// cannot be stored (a date outside 1900-9999, text that is no repeat rule, a uid of another task, no such
// task), SqlError when the database refuses.
enum class ReminderMove
{
    FollowsDue,
    AsGiven
};
void SaveTaskExtras(sqlite3* db, int id, const TaskExtras& extras, ReminderMove reminder = ReminderMove::FollowsDue);
void DeleteTaskExtras(sqlite3* db, int id);
// The task with this external id.
std::optional<int> FindTaskByUid(sqlite3* db, const QString& uid);
// Records that the reminder of the task was shown.
void MarkReminderDone(sqlite3* db, int id);

// Why the extras cannot be stored, in words for the user; empty when they can.
QString TaskExtrasProblem(const TaskExtras& extras);
