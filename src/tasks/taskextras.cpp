#include "taskextras.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "datephrases.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"

#include <QDateTime>

namespace {
const QString kColumns = QStringLiteral("due, due_all_day, remind_at, remind_done, repeat, uid, priority, annotations");

QVariant text(const QString& value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QVariant number(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<double> readNumber(const SqlStatement& s, int column)
{
    return s.isNull(column) ? std::nullopt : std::optional<double>(s.doubleValue(column));
}

// Reads the columns of kColumns starting at first.
TaskExtras readExtras(const SqlStatement& s, int first)
{
    TaskExtras e;
    e.due = readNumber(s, first);
    e.dueAllDay = s.isNull(first + 1) || s.int64Value(first + 1) != 0;
    e.remindAt = readNumber(s, first + 2);
    e.remindDone = !s.isNull(first + 3) && s.int64Value(first + 3) != 0;
    e.repeat = s.textValue(first + 4);
    e.uid = s.textValue(first + 5);
    e.priority = s.textValue(first + 6);
    e.annotations = s.textValue(first + 7);
    return e;
}

bool inStoredYears(double day)
{
    const QDate date = SplitDayNumber(day).date;
    return date.isValid() && date.year() >= kFirstWhenYear && date.year() <= kLastWhenYear;
}
} // namespace

bool TaskExtras::IsEmpty() const
{
    return !due && !remindAt && repeat.isEmpty() && uid.isEmpty() && priority.isEmpty() && annotations.isEmpty();
}

bool HasTaskExtrasTable(sqlite3* db)
{
    SqlStatement s(db, QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'task_extras'"));
    return s.step();
}

void EnsureTaskExtrasTable(sqlite3* db)
{
    // A savepoint works inside the caller's transaction and as a transaction of its own without one.
    SqlStatement(db, QStringLiteral("savepoint ensure_task_extras")).execute();
    try {
        const QStringList script = {
            QStringLiteral("create table if not exists rizoz_meta (name text primary key, value)"),
            QStringLiteral("create table if not exists task_extras (\n"
                           "  task_id integer primary key,\n"
                           "  due real, due_all_day integer, remind_at real, remind_done integer,\n"
                           "  repeat text, uid text unique, priority text, annotations text)"),
            QStringLiteral("create index if not exists task_extras_remind on task_extras (remind_done, remind_at)"),
            QStringLiteral("create index if not exists task_extras_due on task_extras (due)"),
            // A task deleted by any means takes its extras with it, in the same transaction.
            QStringLiteral("create trigger if not exists task_extras_follow_delete after delete on tasks begin\n"
                           "  delete from task_extras where task_id = old.id;\n"
                           "end"),
            QStringLiteral("delete from task_extras where task_id not in (select id from tasks)"),
        };
        for (const QString& sql : script) {
            SqlStatement(db, sql).execute();
        }
        SqlStatement version(db, QStringLiteral("insert into rizoz_meta (name, value) values ('task_extras', ?) "
                                                "on conflict(name) do update set value = excluded.value "
                                                "where value < excluded.value"));
        version.bind(1, kTaskExtrasVersion);
        version.execute();
    } catch (const SqlError&) {
        SqlStatement(db, QStringLiteral("rollback to ensure_task_extras")).execute();
        SqlStatement(db, QStringLiteral("release ensure_task_extras")).execute();
        throw;
    }
    SqlStatement(db, QStringLiteral("release ensure_task_extras")).execute();
}

TaskExtras LoadTaskExtras(sqlite3* db, int id)
{
    if (!HasTaskExtrasTable(db)) {
        return {};
    }
    SqlStatement s(db, QStringLiteral("select ") + kColumns + QStringLiteral(" from task_extras where task_id = ?"));
    s.bind(1, id);
    return s.step() ? readExtras(s, 0) : TaskExtras();
}

std::unordered_map<int, TaskExtras> LoadAllTaskExtras(sqlite3* db)
{
    std::unordered_map<int, TaskExtras> all;
    if (!HasTaskExtrasTable(db)) {
        return all;
    }
    SqlStatement s(db, QStringLiteral("select task_id, ") + kColumns + QStringLiteral(" from task_extras"));
    while (s.step()) {
        all.emplace(static_cast<int>(s.int64Value(0)), readExtras(s, 1));
    }
    return all;
}

QString TaskExtrasProblem(const TaskExtras& extras)
{
    if ((extras.due && !inStoredYears(*extras.due)) || (extras.remindAt && !inStoredYears(*extras.remindAt))) {
        return QStringLiteral("The date cannot be stored: dates from %1 to %2 can be used.")
            .arg(kFirstWhenYear)
            .arg(kLastWhenYear);
    }
    if (const std::optional<RepeatRule> rule = RepeatRule::Parse(extras.repeat); !rule) {
        return QStringLiteral("\"%1\" is not a repeat rule. ").arg(extras.repeat.left(40)) + RepeatRuleHelp();
    }
    if (!extras.priority.isEmpty() && extras.priority != u"H" && extras.priority != u"M" && extras.priority != u"L") {
        return QStringLiteral("The priority \"%1\" is not one of H, M and L.").arg(extras.priority.left(10));
    }
    return {};
}

void SaveTaskExtras(sqlite3* db, int id, const TaskExtras& extras)
{
    if (extras.IsEmpty()) {
        DeleteTaskExtras(db, id);
        return;
    }
    if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
        throw AppError(problem);
    }
    SqlStatement exists(db, QStringLiteral("select 1 from tasks where id = ?"));
    exists.bind(1, id);
    if (!exists.step()) {
        throw AppError(QStringLiteral("There is no task with id %1").arg(id));
    }
    SqlStatement s(db, QStringLiteral("insert into task_extras (task_id, ") + kColumns +
                           QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
                                          "on conflict(task_id) do update set due = excluded.due, "
                                          "due_all_day = excluded.due_all_day, remind_at = excluded.remind_at, "
                                          "remind_done = excluded.remind_done, repeat = excluded.repeat, "
                                          "uid = excluded.uid, priority = excluded.priority, "
                                          "annotations = excluded.annotations"));
    s.bindAll({id, number(extras.due), extras.dueAllDay ? 1 : 0, number(extras.remindAt), extras.remindDone ? 1 : 0,
               text(extras.repeat), text(extras.uid), text(extras.priority), text(extras.annotations)});
    s.execute();
}

void DeleteTaskExtras(sqlite3* db, int id)
{
    if (!HasTaskExtrasTable(db)) {
        return;
    }
    SqlStatement s(db, QStringLiteral("delete from task_extras where task_id = ?"));
    s.bind(1, id);
    s.execute();
}

std::optional<int> FindTaskByUid(sqlite3* db, const QString& uid)
{
    if (uid.isEmpty() || !HasTaskExtrasTable(db)) {
        return std::nullopt;
    }
    SqlStatement s(db, QStringLiteral("select task_id from task_extras where uid = ?"));
    s.bind(1, uid);
    if (!s.step()) {
        return std::nullopt;
    }
    return static_cast<int>(s.int64Value(0));
}

void MarkReminderDone(sqlite3* db, int id)
{
    SqlStatement s(db, QStringLiteral("update task_extras set remind_done = 1 where task_id = ?"));
    s.bind(1, id);
    s.execute();
}
