#include "categories.h"
#include "common/apperror.h"
#include "common/dates.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskextraswriter.h"
#include "tasktransfer.h"
#include "tasktransferformats.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

// What an import plan would do to the table, and its writing to the table.
using namespace transfer;

namespace {
// An import refused before anything was written, with a message that says so already.
class ImportRefused : public AppError
{
public:
    using AppError::AppError;
};

// The value a date column stores.
QVariant storedDate(const QDateTime& time, const std::optional<double>& day)
{
    if (time.isValid()) {
        return time;
    }
    return day ? QVariant(*day) : QVariant();
}

// A task as the table holds it, to compare with a row of a file that names it.
struct TaskHere
{
    QString category;
    QString description;
    bool entered = false;
    bool completed = false;
    TaskExtras extras;
};

// A batch's statement changes more pages than SQLite keeps of its statement journal in memory before it
// spills it to a temporary file (tens of thousands of writes for an import): while this lives the
// connection keeps temporary data in memory. Made before the transaction begins, when SQLite reads the
// setting; the connection's own setting comes back afterwards. (Changing it drops the connection's temporary
// tables: none lives across an import.)
class StatementJournalInMemory
{
public:
    explicit StatementJournalInMemory(SqlDatabase& db) : m_db(db)
    {
        try {
            m_before = db.scalar(QStringLiteral("pragma temp_store")).toInt();
            if (m_before != kMemory) {
                db.execute(QStringLiteral("pragma temp_store = memory"));
            }
        } catch (const SqlError&) {
            m_before = kMemory; // left as it is
        }
    }
    ~StatementJournalInMemory()
    {
        if (m_before == kMemory) {
            return;
        }
        try {
            m_db.execute(QStringLiteral("pragma temp_store = %1").arg(m_before));
        } catch (const SqlError&) {
        }
    }
    StatementJournalInMemory(const StatementJournalInMemory&) = delete;
    StatementJournalInMemory& operator=(const StatementJournalInMemory&) = delete;

private:
    static constexpr int kMemory = 2;
    SqlDatabase& m_db;
    int m_before = kMemory;
};

const QString kInsertTask = QStringLiteral(
    "insert into tasks (id, category, description, input_date, completion_date, deletion_date, priority) values ");

// Appends the values of kInsertTask for a task.
void appendInsertValues(QVariantList& values, const TaskRecord& t)
{
    values.emplaceBack(t.id);
    values.emplaceBack(t.category);
    values.emplaceBack(t.description);
    values.emplaceBack(storedDate(t.inputDate, t.inputDay));
    values.emplaceBack(storedDate(t.completionDate, t.completionDay));
    values.emplaceBack(storedDate(t.deletionDate, t.deletionDay));
    values.emplaceBack(t.priority ? QVariant(*t.priority) : QVariant());
}

QVariantList insertValues(const TaskRecord& t)
{
    QVariantList values;
    appendInsertValues(values, t);
    return values;
}

const QString kReadTask =
    QStringLiteral("select category, description, input_date, completion_date from tasks where id = ?");

std::optional<TaskHere> readTaskHere(SqlStatement& read, TaskExtrasWriter& extras, int id)
{
    read.reset();
    read.bind(1, id);
    if (!read.step()) {
        return std::nullopt;
    }
    TaskHere here;
    here.category = read.textValue(0);
    here.description = read.textValue(1);
    here.entered = !read.isNull(2);
    here.completed = !read.isNull(3);
    here.extras = extras.load(id);
    return here;
}

// The file's occurrence of a series was completed here (once or more) since the file was written: the task here
// is due later, on an occurrence the file's rule leads to from the file's, and carries the rule as stepping there
// leaves it (a COUNT counted down).
bool movedOnHere(const TaskExtras& here, const TaskExtras& file)
{
    if (!here.due || !file.due || here.repeat.isEmpty() || file.repeat.isEmpty() || here.dueAllDay != file.dueAllDay ||
        *here.due <= *file.due) {
        return false;
    }
    const DayNumberParts from = SplitDayNumber(*file.due);
    const QDate to = SplitDayNumber(*here.due).date;
    const RuleStep step = StepRule(file.repeat, from.date, QTime::fromMSecsSinceStartOfDay(from.msecsOfDay),
                                   file.dueAllDay, to.addDays(-1));
    if (step.outcome != RuleStep::Outcome::Next || step.day != to || step.rule != here.repeat) {
        return false;
    }
    // Within a second: both are day numbers of the same wall-clock time.
    return file.dueAllDay || std::abs(ToDayNumber(step.next) - *here.due) < 1.0 / 86400;
}

// The side-table fields an update writes: the file's, but for what happened here since the file was written. A
// reminder already shown stays shown when the file brings the same time. A series completed here since stays where
// it moved on to (due date, reminder, rule): the file's occurrence is done here, and setting the task back to it
// would have it done twice.
TaskExtras extrasOver(const TaskExtras& here, const TaskExtras& file)
{
    TaskExtras written = file;
    // Rules are stored as recurrence text anchored at the due day.
    if (RepeatRule::Parse(written.repeat)) {
        written.repeat = RecurrenceOf(written.repeat, written.due ? SplitDayNumber(*written.due).date : QDate());
    }
    if (movedOnHere(here, written)) {
        written.due = here.due;
        written.dueAllDay = here.dueAllDay;
        written.remindAt = here.remindAt;
        written.remindDone = here.remindDone;
        written.repeat = here.repeat;
    }
    if (here.remindAt == written.remindAt) {
        written.remindDone = written.remindDone || here.remindDone;
    }
    return written;
}

// The fields an update changes (ImportPreview::changes); none when the task already reads as the row does.
QStringList changedFields(const TaskHere& here, const TaskRecord& row, const TaskExtras& written)
{
    QStringList fields;
    const auto note = [&fields](bool changed, const char* name) {
        if (changed) {
            fields << QLatin1String(name);
        }
    };
    note(here.category != row.category, "category");
    note(here.description != row.description, "description");
    // The time a task was entered here and a completion made here stay; a file fills them only when missing.
    note(!here.entered && (row.inputDate.isValid() || row.inputDay), "entered");
    note(!here.completed && (row.completionDate.isValid() || row.completionDay), "completed");
    const TaskExtras& e = here.extras;
    note(e.due != written.due || (written.due && e.dueAllDay != written.dueAllDay), "due");
    note(e.remindAt != written.remindAt || e.remindDone != written.remindDone, "reminder");
    note(e.repeat != written.repeat, "repeat");
    note(e.priority != written.priority, "priority");
    note(e.annotations != written.annotations, "notes");
    return fields;
}
} // namespace

ImportPreview PreviewImport(TaskDatabase& db, const ImportPlan& plan)
{
    ImportPreview preview;
    preview.actions.fill(ImportAction::Add, plan.tasks.size());
    preview.changes.resize(plan.tasks.size());
    TaskExtrasWriter extras(db.db().handle());
    // A table's own export keeps its ids and never updates; only rows with a uid can match a task.
    const bool matches = !plan.keepIds && extras.anyUid();
    SqlStatement read = db.db().prepare(kReadTask);
    for (qsizetype i = 0; matches && i < plan.tasks.size() && i < plan.extras.size(); ++i) {
        const TaskExtras& planned = plan.extras.at(i);
        if (planned.uid.isEmpty()) {
            continue;
        }
        const std::optional<int> id = extras.findByUid(planned.uid);
        if (!id) {
            continue;
        }
        // As ApplyImport writes it.
        if (const std::optional<TaskHere> here = readTaskHere(read, extras, *id)) {
            preview.changes[i] = changedFields(*here, plan.tasks.at(i), extrasOver(here->extras, planned));
        }
        preview.actions[i] = preview.changes.at(i).isEmpty() ? ImportAction::Unchanged : ImportAction::Update;
    }
    for (const ImportAction action : preview.actions) {
        ++(action == ImportAction::Add      ? preview.toAdd
           : action == ImportAction::Update ? preview.toUpdate
                                            : preview.unchanged);
    }
    return preview;
}

ImportPlan WithoutUnchanged(const ImportPlan& plan, const ImportPreview& preview)
{
    ImportPlan kept = plan;
    kept.tasks.clear();
    kept.extras.clear();
    for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
        if (i < preview.actions.size() && preview.actions.at(i) == ImportAction::Unchanged) {
            continue;
        }
        kept.tasks.append(plan.tasks.at(i));
        if (i < plan.extras.size()) {
            kept.extras.append(plan.extras.at(i));
        }
    }
    return kept;
}

ImportResult ApplyImport(TaskDatabase& db, CategoryList& categories, const ImportPlan& plan)
{
    ImportResult result;
    if (plan.tasks.isEmpty()) {
        return result;
    }
    // Rows whose uid names a task here.
    qsizetype matched = 0;
    try {
        const StatementJournalInMemory journal(db.db());
        // The ids are taken inside the write transaction: another writer (tasks-cli, the window) waits.
        SqlTransaction transaction(db.db());
        db.readHighestId();
        if (plan.keepIds) {
            SqlStatement taken = db.db().prepare(QStringLiteral("select 1 from tasks where id = ?"));
            for (const TaskRecord& t : plan.tasks) {
                taken.reset();
                taken.bind(1, t.id);
                if (taken.step()) {
                    throw ImportRefused(QCoreApplication::translate(
                                            "TaskTransfer",
                                            "Nothing was imported: the task table already holds a task with id %1. "
                                            "Import the export into an empty task table, or use CSV to add the tasks "
                                            "with new ids.")
                                            .arg(t.id));
                }
            }
        }
        // Rows whose uid names a task (imported earlier) update it; a table without uids has none to name.
        // Thousands of rows: the side table's statements are prepared once.
        TaskExtrasWriter extras(db.db().handle());
        QList<std::optional<int>> existing(plan.tasks.size());
        // The task each of them names, read with the match in one look-up (none when the uid's task is gone); sized
        // only when there is a uid to match (megabytes for thousands of rows).
        QList<std::optional<TaskHere>> found;
        if (!plan.keepIds && extras.anyUid()) {
            found.resize(plan.tasks.size());
            SqlStatement match = db.db().prepare(
                QStringLiteral("select e.task_id, t.id, t.category, t.description, t.input_date, t.completion_date, ") +
                TaskExtrasColumns(QStringLiteral("e")) +
                QStringLiteral(" from task_extras e left join tasks t on t.id = e.task_id where e.uid = ?"));
            for (qsizetype i = 0; i < plan.extras.size() && i < plan.tasks.size(); ++i) {
                if (plan.extras.at(i).uid.isEmpty()) {
                    continue;
                }
                match.reset();
                match.bind(1, plan.extras.at(i).uid);
                if (!match.step()) {
                    continue;
                }
                existing[i] = int(match.int64Value(0));
                ++matched;
                if (!match.isNull(1)) {
                    TaskHere here;
                    here.category = match.textValue(2);
                    here.description = match.textValue(3);
                    here.entered = !match.isNull(4);
                    here.completed = !match.isNull(5);
                    here.extras = ReadTaskExtrasColumns(match, 6);
                    found[i] = here;
                }
            }
            match.reset();
        }
        // Tasks this import has updated: a later row naming one again reads it anew.
        QSet<int> updated;
        const qsizetype adding = plan.tasks.size() - matched;
        if (!plan.keepIds && qint64(db.highestId()) + adding > TaskDatabase::kMaxTaskId) {
            throw ImportRefused(QCoreApplication::translate(
                                    "TaskTransfer",
                                    "Nothing was imported: the task table holds ids up to %1; the table's highest id "
                                    "is %2 and the %3 tasks would need ids up to %4.")
                                    .arg(TaskDatabase::kMaxTaskId)
                                    .arg(db.highestId())
                                    .arg(adding)
                                    .arg(qint64(db.highestId()) + adding));
        }
        // New tasks by the thousand: the side table's insert trigger, a statement for each of them, is set aside
        // while they are written (the new ids are above the highest).
        constexpr qsizetype kSetTriggerAsideAt = 64;
        if (!plan.keepIds && adding >= kSetTriggerAsideAt) {
            extras.setAsideInsertTrigger(db.highestId());
        }
        SqlStatement insert = db.db().prepare(kInsertTask + QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
        // An update keeps the task's place in the list (its priority) and its deletion date, the time it was
        // entered here, and a completion made here since: a file read again never reopens a task.
        SqlStatement update = db.db().prepare(
            QStringLiteral("update tasks set category = ?, description = ?, input_date = coalesce(input_date, ?), "
                           "completion_date = coalesce(completion_date, ?) where id = ?"));
        SqlStatement read = db.db().prepare(kReadTask);
        const auto insertOne = [&](const TaskRecord& t, qsizetype i) {
            insert.reset();
            insert.bindAll(insertValues(t));
            insert.execute();
            if (i < plan.extras.size() && !plan.extras.at(i).IsEmpty()) {
                // Any row of an earlier task with this id went with the insert (or before, with the insert trigger
                // set aside).
                extras.saveNewTask(t.id, plan.extras.at(i));
            }
        };
        // New tasks are written batchRows at a time: one statement for their rows and one for their side-table
        // rows, where a statement for each cost most of an import's time. A batch that fails is taken out again
        // and written task by task, which stops at the task, and with the message, an import always gave (and
        // then the whole import is undone). A batch is as large as the statements' parameters allow, up to 1,024
        // tasks: each statement keeps a copy of every page it changes until it ends (to undo itself alone), and
        // the side table's uids land on pages all over their index, so that 64 tasks a statement copied the same
        // pages again and again.
        const qsizetype batchRows = std::clamp<qsizetype>(
            sqlite3_limit(db.db().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) / TaskExtrasWriter::kRowParameters, 1,
            1024);
        QList<std::pair<TaskRecord, qsizetype>> batch; // the task and its row of the plan
        SqlStatement batchInsert;
        qsizetype batchInsertRows = 0;
        SqlStatement takeOut = db.db().prepare(QStringLiteral("delete from tasks where id = ?"));
        QVariantList values; // a batch's, kept for the next one
        const auto flush = [&] {
            if (batch.isEmpty()) {
                return;
            }
            if (batchInsertRows != batch.size()) {
                const QStringList tuples(batch.size(), QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
                batchInsert = db.db().prepare(kInsertTask + tuples.join(QStringLiteral(", ")));
                batchInsertRows = batch.size();
            }
            values.clear();
            values.reserve(batch.size() * 7);
            QList<std::pair<int, TaskExtras>> rows;
            rows.reserve(batch.size());
            for (const auto& [t, i] : std::as_const(batch)) {
                appendInsertValues(values, t);
                if (i < plan.extras.size() && !plan.extras.at(i).IsEmpty()) {
                    rows.append({t.id, plan.extras.at(i)});
                }
            }
            bool tasksIn = false;
            try {
                batchInsert.reset();
                batchInsert.bindAll(values);
                batchInsert.execute();
                tasksIn = true;
                extras.saveNewTasks(rows);
            } catch (const AppError&) {
                // A statement that fails leaves nothing behind; the batch's tasks, when they went in, are taken
                // out (with nothing of theirs in the side table).
                for (qsizetype k = 0; tasksIn && k < batch.size(); ++k) {
                    takeOut.reset();
                    takeOut.bind(1, batch.at(k).first.id);
                    takeOut.execute();
                }
                for (const auto& [t, i] : std::as_const(batch)) {
                    insertOne(t, i);
                }
            }
            batch.clear();
        };
        int nextId = db.highestId();
        for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
            TaskRecord t = plan.tasks.at(i);
            if (existing.at(i)) {
                flush();
                t.id = *existing.at(i);
                const std::optional<TaskHere> here =
                    updated.contains(t.id) ? readTaskHere(read, extras, t.id) : found.at(i);
                const TaskExtras written = extrasOver(here ? here->extras : TaskExtras(), plan.extras.at(i));
                const QStringList fields = here ? changedFields(*here, t, written) : QStringList();
                if (fields.isEmpty()) {
                    // The task already reads as the row does: nothing to write.
                    ++result.unchanged;
                    continue;
                }
                update.reset();
                update.bindAll({t.category, t.description, storedDate(t.inputDate, t.inputDay),
                                storedDate(t.completionDate, t.completionDay), t.id});
                update.execute();
                updated.insert(t.id);
                // Written as compared: the reminder is the one worked out, not moved again with the due date.
                extras.save(t.id, written, ReminderMove::AsGiven);
                result.updates.append({t.id, t.description, fields});
                continue;
            }
            if (!plan.keepIds) {
                t.id = ++nextId;
                if (!t.priority) {
                    t.priority = t.id;
                }
            }
            batch.append({std::move(t), i});
            if (batch.size() == batchRows) {
                flush();
            }
        }
        flush();
        extras.restoreInsertTrigger();
        transaction.commit();
    } catch (const SqlError& e) {
        // The transaction was rolled back: the table is as it was.
        throw AppError(e.message().contains(db.path())
                           ? QCoreApplication::translate("TaskTransfer", "Nothing was imported.\n%1").arg(e.message())
                           : QCoreApplication::translate("TaskTransfer", "Nothing was imported: %1 (%2)")
                                 .arg(e.message(), db.path()));
    } catch (const ImportRefused&) {
        // The checks of the ids above say this themselves.
        throw;
    } catch (const AppError& e) {
        // Side-table fields the table refuses.
        throw AppError(QCoreApplication::translate("TaskTransfer", "Nothing was imported: %1").arg(e.message()));
    }
    db.readHighestId();
    result.updated = int(result.updates.size());
    result.added = int(plan.tasks.size() - matched);
    QStringList seen;
    // Thousands of rows name a handful of categories: each text is looked up once.
    QSet<QString> looked;
    for (const TaskRecord& t : plan.tasks) {
        const qsizetype lookedBefore = looked.size();
        looked.insert(t.category);
        if (looked.size() == lookedBefore) {
            continue;
        }
        if (!categories.find(t.category) && !seen.contains(t.category, Qt::CaseInsensitive)) {
            seen.append(t.category);
            result.newCategories.append(t.category);
            categories.findOrAdd(t.category);
        }
    }
    if (!result.newCategories.isEmpty()) {
        try {
            categories.save();
        } catch (const AppError& e) {
            result.categoriesProblem = e.message();
        }
    }
    return result;
}
