#pragma once

#include "tasks/taskextras.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <unordered_map>

class TaskDatabase;

namespace cli {

struct Arguments;

// --due WHEN, --remind WHEN and --repeat RULE applied to a task's fields; false when none was given.
// WHEN is what the window's boxes understand ("fri", "+3d", "2027-01-15 9:00"); "none" or an empty
// value clears the field. A reminder given as a time alone is on the due day. Throws UserError with
// the reason for a value that is not understood or cannot be stored.
bool ApplyDateOptions(const Arguments& args, TaskExtras& extras, const QDateTime& now);

// The side-table fields of every task that has any.
std::unordered_map<int, TaskExtras> AllTaskExtras(TaskDatabase& db);

// "2027-01-15" or "2027-01-15 09:00"; empty for none.
QString DueText(const TaskExtras& extras);
QString RemindText(const TaskExtras& extras);

// The due day of the task; invalid for none.
QDate DueDay(const TaskExtras& extras);

} // namespace cli
