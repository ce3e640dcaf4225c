/*
 * Keeps each task's extra fields in the side table task_extras, one row per task id, and reads
 * them back. EnsureTaskExtrasTable creates the table, its indexes and the triggers that delete a
 * row with its task or clear it for a new task's id. The load functions return nothing when the
 * table is missing. Every write goes through TaskExtrasWriter: storedForm normalises the fields,
 * TaskExtrasProblem checks them, and then one row is upserted, or the row is deleted when nothing
 * is left to store. The writer prepares each statement on first use and resets it after every use.
 */
#include "taskextras.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "datephrases.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskextraswriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <sqlite3.h>

namespace {
// The trigger that keeps a new task from inheriting the side-table row of an earlier task with its id.
constexpr const char* kInsertTrigger = "task_extras_follow_insert";

// This order is the one readExtras reads and every insert binds. TaskExtrasColumns splits it on ",
// ", so that separator must stay.
const QString kExtrasColumns =
    QStringLiteral("due, due_all_day, remind_at, remind_done, repeat, uid, priority, annotations");

// Empty text is bound as SQL NULL, which is what the queries for a missing uid or repeat rule test
// for.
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

// Reads the columns of kExtrasColumns starting at first.
TaskExtras readExtras(const SqlStatement& s, int first)
{
    TaskExtras e;
    e.due = readNumber(s, first);
    // A NULL due_all_day reads as all-day, matching the struct default, whereas a NULL remind_done
    // reads as not done.
    e.dueAllDay = s.isNull(first + 1) || s.int64Value(first + 1) != 0;
    e.remindAt = readNumber(s, first + 2);
    e.remindDone = !s.isNull(first + 3) && s.int64Value(first + 3) != 0;
    e.repeat = s.textValue(first + 4);
    e.uid = s.textValue(first + 5);
    e.priority = s.textValue(first + 6);
    e.annotations = s.textValue(first + 7);
    return e;
}

// A time the clock skips at a spring change (02:30 on its day in Europe/Berlin) read as the clock shows it
// (03:30), so that every reader of the day number, the calendar file and the sync among them, finds a time
// that exists.
double resolvedTime(double day)
{
    const DayNumberParts parts = SplitDayNumber(day);
    // A day number that gives no valid date is returned unchanged.
    if (!parts.date.isValid()) {
        return day;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay);
    const QDateTime resolved = ResolveWallClock(parts.date, time);
    // The input is replaced only when ResolveWallClock moved the date or time; a time that exists
    // keeps its exact stored value.
    return resolved.isValid() && (resolved.date() != parts.date || resolved.time() != time) ? ToDayNumber(resolved)
                                                                                            : day;
}

// The extras as they are stored: a rule typed in words as the RRULE it names (the due date gives the day a
// monthly rule keeps to), times in a clock change's gap as the clock shows them, and a reminder that keeps its
// distance to a due date that moved while the reminder was left as it was.
TaskExtras storedForm(const TaskExtras& extras, const std::optional<TaskExtras>& before)
{
    TaskExtras e = extras;
    // Timed due dates are resolved for the clock's gap. Finite all-day dates are floored, and
    // non-finite ones are left as they are.
    if (e.due && !e.dueAllDay) {
        e.due = resolvedTime(*e.due);
    } else if (e.due && std::isfinite(*e.due)) {
        // An all-day date is the day itself, whatever time its start has (a day the clock starts at 01:00).
        e.due = std::floor(*e.due);
    }
    // The reminder is shifted only when the old row had both a due date and a reminder, the new
    // reminder equals the old one, and the due date changed. Example: old due 45000.5 and reminder
    // 45000.25, new due 45002.5 with the same reminder, give reminder 45002.25. remindDone is then
    // cleared so it can fire again.
    if (before && before->due && e.due && before->remindAt && e.remindAt == before->remindAt &&
        *before->due != *e.due) {
        e.remindAt = *e.remindAt + (*e.due - *before->due);
        e.remindDone = false;
    }
    // This runs after the shift, so a shifted reminder that lands in a clock gap is moved too.
    if (e.remindAt) {
        e.remindAt = resolvedTime(*e.remindAt);
    }
    // Only text that RepeatRule::Parse accepts is rewritten. Other text stays as it is, for
    // TaskExtrasProblem to judge. Without a due date, RecurrenceOf gets an invalid QDate.
    if (RepeatRule::Parse(e.repeat)) {
        e.repeat = RecurrenceOf(e.repeat, e.due ? SplitDayNumber(*e.due).date : QDate());
    }
    return e;
}

bool inStoredYears(double day)
{
    const QDate date = SplitDayNumber(day).date;
    // Both year bounds are inclusive.
    return date.isValid() && date.year() >= kFirstWhenYear && date.year() <= kLastWhenYear;
}
} // namespace

bool TaskExtras::IsEmpty() const
{
    // dueAllDay and remindDone are not looked at, so a row holding only those flags counts as
    // empty and save deletes it.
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
    // On SqlError the savepoint is rolled back and then released, so the caller's transaction
    // keeps none of the partial script. The error is then rethrown.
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
            // A new task never inherits the fields of an earlier one with its id.
            QStringLiteral("create trigger if not exists task_extras_follow_insert after insert on tasks begin\n"
                           "  delete from task_extras where task_id = new.id;\n"
                           "end"),
            QStringLiteral("delete from task_extras where task_id not in (select id from tasks)"),
        };
        // Statements run in order, so the orphan cleanup at the end runs only after the table and
        // its triggers exist.
        for (const QString& sql : script) {
            SqlStatement(db, sql).execute();
        }
        // The version only ever rises: the where clause leaves a higher stored version as it is.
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

std::unordered_map<int, TaskExtras> LoadAllTaskExtras(sqlite3* db)
{
    std::unordered_map<int, TaskExtras> all;
    if (!HasTaskExtrasTable(db)) {
        return all;
    }
    SqlStatement s(db, QStringLiteral("select task_id, ") + kExtrasColumns + QStringLiteral(" from task_extras"));
    while (s.step()) {
        // task_id is the primary key, so each id is emplaced once.
        all.emplace(static_cast<int>(s.int64Value(0)), readExtras(s, 1));
    }
    return all;
}

QString TaskExtrasColumns(const QString& alias)
{
    // Example: alias "x" gives "x.due, x.due_all_day, …" in the order readExtras expects.
    QStringList columns = kExtrasColumns.split(QStringLiteral(", "));
    for (QString& column : columns) {
        column.prepend(alias + u'.');
    }
    return columns.join(QStringLiteral(", "));
}

TaskExtras ReadTaskExtrasColumns(const SqlStatement& statement, int first)
{
    return readExtras(statement, first);
}

std::unordered_map<int, TaskExtras> LoadScheduleExtras(sqlite3* db)
{
    std::unordered_map<int, TaskExtras> rows;
    if (!HasTaskExtrasTable(db)) {
        return rows;
    }
    // Rows that hold only a uid, a priority or annotations are left out.
    SqlStatement s(db, QStringLiteral("select task_id, ") + kExtrasColumns +
                           QStringLiteral(" from task_extras where due is not null or remind_at is not null or "
                                          "repeat is not null"));
    while (s.step()) {
        rows.emplace(static_cast<int>(s.int64Value(0)), readExtras(s, 1));
    }
    return rows;
}

QString TaskExtrasProblem(const TaskExtras& extras)
{
    // Dates are checked first, so an out-of-range date is reported even when the rule is also bad.
    if ((extras.due && !inStoredYears(*extras.due)) || (extras.remindAt && !inStoredYears(*extras.remindAt))) {
        return QCoreApplication::translate("TaskExtras", "The date cannot be stored: dates from %1 to %2 can be used.")
            .arg(kFirstWhenYear)
            .arg(kLastWhenYear);
    }
    // Words of an older row, or an RRULE (kept as written when this program cannot read it).
    static const QRegularExpression rrule(QStringLiteral("^[A-Za-z0-9-]+=[^\\r\\n]*$"));
    // Text that Parse refuses is still accepted when IsStorableRule allows it and it is a single
    // KEY=value line.
    if (!RepeatRule::Parse(extras.repeat) &&
        (!IsStorableRule(extras.repeat) || !rrule.match(extras.repeat).hasMatch())) {
        return QCoreApplication::translate("TaskExtras", "\"%1\" is not a repeat rule. %2")
            .arg(extras.repeat.left(40), RepeatRuleHelp());
    }
    // The comparison is case-sensitive, so "h" is refused. The message quotes at most 10
    // characters.
    if (!extras.priority.isEmpty() && extras.priority != u"H" && extras.priority != u"M" && extras.priority != u"L") {
        return QCoreApplication::translate("TaskExtras", "The priority \"%1\" is not one of H, M and L.")
            .arg(extras.priority.left(10));
    }
    return {};
}

namespace {
AppError uidTaken(const QString& uid, int owner)
{
    return AppError(QCoreApplication::translate("TaskExtras", "The external id \"%1\" already belongs to task %2.")
                        .arg(uid.left(80), QString::number(owner)));
}

// Resets a statement of the writer when its use ends: none stays active (holding a read) between calls.
class ResetAfter
{
public:
    explicit ResetAfter(SqlStatement& statement) : m_statement(statement) {}
    // The reset runs in the destructor, so it also happens when bind or step throws.
    ~ResetAfter() { m_statement.reset(); }
    ResetAfter(const ResetAfter&) = delete;
    ResetAfter& operator=(const ResetAfter&) = delete;

private:
    SqlStatement& m_statement;
};
} // namespace

struct TaskExtrasWriter::Statements
{
    SqlStatement load;
    SqlStatement taskExists;
    SqlStatement byUid;
    SqlStatement upsert;
    SqlStatement remove;
    SqlStatement anyUid;
    SqlStatement several;
};

TaskExtrasWriter::TaskExtrasWriter(sqlite3* db)
    : m_db(db), m_hasTable(HasTaskExtrasTable(db)), m_statements(std::make_unique<Statements>())
{}

TaskExtrasWriter::~TaskExtrasWriter() = default;

// A statement is prepared only when it is not yet valid. saveNewTasks passes an empty sql because
// it has just prepared its own statement.
SqlStatement& TaskExtrasWriter::ready(SqlStatement& statement, const QString& sql)
{
    if (!statement.isValid()) {
        statement = SqlStatement(m_db, sql);
    }
    return statement;
}

TaskExtras TaskExtrasWriter::load(int id)
{
    if (!m_hasTable) {
        return {};
    }
    SqlStatement& s = ready(m_statements->load, QStringLiteral("select ") + kExtrasColumns +
                                                    QStringLiteral(" from task_extras where task_id = ?"));
    const ResetAfter done(s);
    s.bind(1, id);
    return s.step() ? readExtras(s, 0) : TaskExtras();
}

void TaskExtrasWriter::save(int id, const TaskExtras& given, ReminderMove reminder)
{
    // The old row is read only for FollowsDue when the table exists; AsGiven keeps the reminder
    // exactly as given.
    const TaskExtras extras = storedForm(
        given, reminder == ReminderMove::FollowsDue && m_hasTable ? std::optional<TaskExtras>(load(id)) : std::nullopt);
    // When nothing is left after normalising, the row is deleted with no checks, not even whether
    // the task exists.
    if (extras.IsEmpty()) {
        remove(id);
        return;
    }
    if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
        throw AppError(problem);
    }
    {
        // The block scope resets this statement before the uid lookup runs.
        SqlStatement& exists = ready(m_statements->taskExists, QStringLiteral("select 1 from tasks where id = ?"));
        const ResetAfter done(exists);
        exists.bind(1, id);
        if (!exists.step()) {
            throw AppError(QCoreApplication::translate("TaskExtras", "There is no task with id %1").arg(id));
        }
    }
    // Checking first gives an AppError that names the owner instead of a unique-constraint
    // SqlError. A task keeping its own uid passes.
    if (const std::optional<int> owner = findByUid(extras.uid); owner && *owner != id) {
        throw uidTaken(extras.uid, *owner);
    }
    write(id, extras);
}

void TaskExtrasWriter::saveNewTask(int id, const TaskExtras& given)
{
    // A new task has no row to move its reminder from, and it exists.
    const TaskExtras extras = storedForm(given, std::nullopt);
    if (extras.IsEmpty()) {
        remove(id);
        return;
    }
    if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
        throw AppError(problem);
    }
    try {
        // The existence and uid checks are skipped. A unique-key refusal is turned into save's
        // message only when another owner is found; otherwise the SqlError propagates.
        write(id, extras);
    } catch (const SqlError& e) {
        // The row's own id is free, so a unique key refused is the external id: said as save says it.
        if (e.code() != SQLITE_CONSTRAINT_UNIQUE) {
            throw;
        }
        if (const std::optional<int> owner = findByUid(extras.uid); owner && *owner != id) {
            throw uidTaken(extras.uid, *owner);
        }
        throw;
    }
}

void TaskExtrasWriter::saveNewTasks(const QList<std::pair<int, TaskExtras>>& rows)
{
    QVariantList values;
    qsizetype count = 0;
    for (const auto& [id, given] : rows) {
        const TaskExtras extras = storedForm(given, std::nullopt);
        if (extras.IsEmpty()) {
            continue; // a new task has no row to remove
        }
        if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
            throw AppError(problem);
        }
        // The id comes first, then the fields in kExtrasColumns order: nine values per row,
        // matching kRowParameters. Flags are bound as 0 or 1.
        values << id << number(extras.due) << (extras.dueAllDay ? 1 : 0) << number(extras.remindAt)
               << (extras.remindDone ? 1 : 0) << text(extras.repeat) << text(extras.uid) << text(extras.priority)
               << text(extras.annotations);
        ++count;
    }
    // When no row needs storing, no statement is prepared or run.
    if (count == 0) {
        return;
    }
    // The statement is rebuilt only when the row count changes. Example: batches of 500, 500 and
    // 120 prepare it twice.
    if (count != m_severalRows) {
        QStringList tuples(count, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_statements->several =
            SqlStatement(m_db, QStringLiteral("insert into task_extras (task_id, ") + kExtrasColumns +
                                   QStringLiteral(") values ") + tuples.join(QStringLiteral(", ")));
        m_severalRows = count;
    }
    // A single plain insert: one failing row, such as an id that already has a row, writes none of
    // them.
    SqlStatement& s = ready(m_statements->several, QString());
    const ResetAfter done(s);
    s.bindAll(values);
    s.execute();
}

void TaskExtrasWriter::write(int id, const TaskExtras& extras)
{
    SqlStatement& s = ready(m_statements->upsert,
                            QStringLiteral("insert into task_extras (task_id, ") + kExtrasColumns +
                                QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
                                               "on conflict(task_id) do update set due = excluded.due, "
                                               "due_all_day = excluded.due_all_day, remind_at = excluded.remind_at, "
                                               "remind_done = excluded.remind_done, repeat = excluded.repeat, "
                                               "uid = excluded.uid, priority = excluded.priority, "
                                               "annotations = excluded.annotations"));
    const ResetAfter done(s);
    // Values are bound in the column order of kExtrasColumns, after the task id.
    s.bindAll({id, number(extras.due), extras.dueAllDay ? 1 : 0, number(extras.remindAt), extras.remindDone ? 1 : 0,
               text(extras.repeat), text(extras.uid), text(extras.priority), text(extras.annotations)});
    s.execute();
}

void TaskExtrasWriter::remove(int id)
{
    if (!m_hasTable) {
        return;
    }
    SqlStatement& s = ready(m_statements->remove, QStringLiteral("delete from task_extras where task_id = ?"));
    const ResetAfter done(s);
    s.bind(1, id);
    s.execute();
}

void TaskExtrasWriter::setAsideInsertTrigger(int highestId)
{
    // Runs once: a second call while the trigger is set aside, or a call without the table, does
    // nothing.
    if (!m_hasTable || !m_insertTrigger.isEmpty()) {
        return;
    }
    {
        SqlStatement s(m_db, QStringLiteral("select sql from sqlite_master where type = 'trigger' and name = ?"));
        s.bind(1, QString::fromLatin1(kInsertTrigger));
        // Without the trigger, m_insertTrigger stays empty, so restoreInsertTrigger does nothing.
        if (!s.step() || s.isNull(0)) {
            return;
        }
        m_insertTrigger = s.textValue(0);
    }
    // The trigger's SQL is saved before the drop. One delete of every row above highestId then
    // does what the trigger would have done for each insert.
    SqlStatement(m_db, QStringLiteral("drop trigger ") + QLatin1String(kInsertTrigger)).execute();
    SqlStatement clear(m_db, QStringLiteral("delete from task_extras where task_id > ?"));
    clear.bind(1, highestId);
    clear.execute();
}

void TaskExtrasWriter::restoreInsertTrigger()
{
    if (m_insertTrigger.isEmpty()) {
        return;
    }
    // The trigger is recreated from its saved text, and the text is cleared so a later set-aside
    // can run again.
    SqlStatement(m_db, m_insertTrigger).execute();
    m_insertTrigger.clear();
}

bool TaskExtrasWriter::anyUid()
{
    if (!m_hasTable) {
        return false;
    }
    SqlStatement& s =
        ready(m_statements->anyUid, QStringLiteral("select 1 from task_extras where uid is not null limit 1"));
    const ResetAfter done(s);
    return s.step();
}

std::optional<int> TaskExtrasWriter::findByUid(const QString& uid)
{
    // An empty uid never matches, since an empty uid is stored as NULL.
    if (uid.isEmpty() || !m_hasTable) {
        return std::nullopt;
    }
    SqlStatement& s = ready(m_statements->byUid, QStringLiteral("select task_id from task_extras where uid = ?"));
    const ResetAfter done(s);
    s.bind(1, uid);
    if (!s.step()) {
        return std::nullopt;
    }
    return static_cast<int>(s.int64Value(0));
}

TaskExtras LoadTaskExtras(sqlite3* db, int id)
{
    // Each free function builds a fresh writer, which checks for the table and prepares its own
    // statement.
    return TaskExtrasWriter(db).load(id);
}

void SaveTaskExtras(sqlite3* db, int id, const TaskExtras& extras, ReminderMove reminder)
{
    TaskExtrasWriter(db).save(id, extras, reminder);
}

void DeleteTaskExtras(sqlite3* db, int id)
{
    TaskExtrasWriter(db).remove(id);
}

std::optional<int> FindTaskByUid(sqlite3* db, const QString& uid)
{
    if (uid.isEmpty()) {
        return std::nullopt;
    }
    return TaskExtrasWriter(db).findByUid(uid);
}

void MarkReminderDone(sqlite3* db, int id)
{
    // Only an existing row is updated; a task without a side-table row gains none.
    SqlStatement s(db, QStringLiteral("update task_extras set remind_done = 1 where task_id = ?"));
    s.bind(1, id);
    s.execute();
}
