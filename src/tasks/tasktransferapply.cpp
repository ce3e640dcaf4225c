#include "categories.h"
#include "common/apperror.h"
#include "common/dates.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "tasktransfer.h"
#include "tasktransferformats.h"

// What an import plan would do to the table, and its writing to the table.
using namespace transfer;

namespace {
// The value a date column stores.
QVariant storedDate(const QDateTime& time, const std::optional<double>& day)
{
    if (time.isValid()) {
        return time;
    }
    return day ? QVariant(*day) : QVariant();
}
} // namespace

ImportPreview PreviewImport(TaskDatabase& db, const ImportPlan& plan)
{
    ImportPreview preview;
    preview.actions.fill(ImportAction::Add, plan.tasks.size());
    sqlite3* handle = db.db().handle();
    // A table's own export keeps its ids and never updates; only rows with a uid can match a task.
    const bool matches = !plan.keepIds && HasTaskExtrasTable(handle);
    SqlStatement read = db.db().prepare(
        QStringLiteral("select category, description, input_date, completion_date from tasks where id = ?"));
    const auto dateText = [&read](int column) {
        if (read.isNull(column)) {
            return QString();
        }
        const double stored = read.doubleValue(column);
        return IsCalendarDayNumber(stored) ? exportDateText(FromDayNumber(stored), std::nullopt)
                                           : exportDateText(QDateTime(), stored);
    };
    for (qsizetype i = 0; matches && i < plan.tasks.size() && i < plan.extras.size(); ++i) {
        const TaskExtras& planned = plan.extras.at(i);
        if (planned.uid.isEmpty()) {
            continue;
        }
        const std::optional<int> id = FindTaskByUid(handle, planned.uid);
        if (!id) {
            continue;
        }
        const TaskRecord& t = plan.tasks.at(i);
        read.reset();
        read.bind(1, *id);
        bool same = read.step() && read.textValue(0) == t.category && read.textValue(1) == t.description &&
                    dateText(2) == exportDateText(t.inputDate, t.inputDay) &&
                    dateText(3) == exportDateText(t.completionDate, t.completionDay);
        if (same) {
            // As the import writes them: a reminder already shown stays shown when the time is the same.
            const TaskExtras stored = LoadTaskExtras(handle, *id);
            TaskExtras written = planned;
            // Rules are stored as recurrence text anchored at the due day.
            if (RepeatRule::Parse(written.repeat)) {
                written.repeat =
                    RecurrenceOf(written.repeat, written.due ? SplitDayNumber(*written.due).date : QDate());
            }
            if (stored.remindAt == written.remindAt) {
                written.remindDone = written.remindDone || stored.remindDone;
            }
            same = written == stored;
        }
        preview.actions[i] = same ? ImportAction::Unchanged : ImportAction::Update;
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
    try {
        // The ids are taken inside the write transaction: another writer (tasks-cli, the window) waits.
        SqlTransaction transaction(db.db());
        db.readHighestId();
        if (plan.keepIds) {
            SqlStatement taken = db.db().prepare(QStringLiteral("select 1 from tasks where id = ?"));
            for (const TaskRecord& t : plan.tasks) {
                taken.reset();
                taken.bind(1, t.id);
                if (taken.step()) {
                    throw AppError(
                        QStringLiteral("Nothing was imported: the task table already holds a task with id %1. "
                                       "Import the export into an empty task table, or use CSV to add the tasks "
                                       "with new ids.")
                            .arg(t.id));
                }
            }
        }
        // Rows whose uid names a task (imported earlier) update it.
        sqlite3* handle = db.db().handle();
        QList<std::optional<int>> existing(plan.tasks.size());
        if (!plan.keepIds) {
            for (qsizetype i = 0; i < plan.extras.size() && i < plan.tasks.size(); ++i) {
                if (!plan.extras.at(i).uid.isEmpty()) {
                    existing[i] = FindTaskByUid(handle, plan.extras.at(i).uid);
                    result.updated += existing[i] ? 1 : 0;
                }
            }
        }
        const qsizetype adding = plan.tasks.size() - result.updated;
        if (!plan.keepIds && qint64(db.highestId()) + adding > TaskDatabase::kMaxTaskId) {
            throw AppError(
                QStringLiteral("Nothing was imported: the task table holds ids up to %1; the table's highest id "
                               "is %2 and the %3 tasks would need ids up to %4.")
                    .arg(TaskDatabase::kMaxTaskId)
                    .arg(db.highestId())
                    .arg(adding)
                    .arg(qint64(db.highestId()) + adding));
        }
        SqlStatement insert = db.db().prepare(QStringLiteral(
            "insert into tasks (id, category, description, input_date, completion_date, deletion_date, priority) "
            "values (?, ?, ?, ?, ?, ?, ?)"));
        // An update keeps the task's place in the list (its priority) and its deletion date, the time it was
        // entered here, and a completion made here since: a file read again never reopens a task.
        SqlStatement update = db.db().prepare(
            QStringLiteral("update tasks set category = ?, description = ?, input_date = coalesce(input_date, ?), "
                           "completion_date = coalesce(completion_date, ?) where id = ?"));
        int nextId = db.highestId();
        for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
            TaskRecord t = plan.tasks.at(i);
            if (existing.at(i)) {
                t.id = *existing.at(i);
                update.reset();
                update.bindAll({t.category, t.description, storedDate(t.inputDate, t.inputDay),
                                storedDate(t.completionDate, t.completionDay), t.id});
                update.execute();
            } else {
                if (!plan.keepIds) {
                    t.id = ++nextId;
                    if (!t.priority) {
                        t.priority = t.id;
                    }
                }
                insert.reset();
                insert.bindAll({t.id, t.category, t.description, storedDate(t.inputDate, t.inputDay),
                                storedDate(t.completionDate, t.completionDay),
                                storedDate(t.deletionDate, t.deletionDay),
                                t.priority ? QVariant(*t.priority) : QVariant()});
                insert.execute();
            }
            if (i < plan.extras.size()) {
                TaskExtras extras = plan.extras.at(i);
                if (existing.at(i)) {
                    // A reminder already shown stays shown when the import brings the same time.
                    const TaskExtras before = LoadTaskExtras(handle, t.id);
                    if (before.remindAt == extras.remindAt) {
                        extras.remindDone = extras.remindDone || before.remindDone;
                    }
                }
                if (existing.at(i) || !extras.IsEmpty()) {
                    SaveTaskExtras(handle, t.id, extras);
                }
            }
        }
        transaction.commit();
    } catch (const SqlError& e) {
        // The transaction was rolled back: the table is as it was.
        throw AppError(e.message().contains(db.path())
                           ? QStringLiteral("Nothing was imported.\n") + e.message()
                           : QStringLiteral("Nothing was imported: %1 (%2)").arg(e.message(), db.path()));
    } catch (const AppError& e) {
        // Side-table fields the table refuses; the checks of the ids above say this themselves.
        if (e.message().startsWith(QStringLiteral("Nothing was imported"))) {
            throw;
        }
        throw AppError(QStringLiteral("Nothing was imported: ") + e.message());
    }
    db.readHighestId();
    result.added = int(plan.tasks.size()) - result.updated;
    QStringList seen;
    for (const TaskRecord& t : plan.tasks) {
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
