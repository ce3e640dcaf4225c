/*
 * Warns when task ids near their ceiling and renumbers them. TaskIdsNearCeiling and
 * TaskIdsNearCeilingText decide when to warn and what to say. RenumberTasks first makes a full
 * copy of the database with copyDatabase, outside any transaction, so a failed copy stops
 * everything before a row is touched. It then rewrites ids and priorities in one transaction
 * through temp tables, carrying task_extras and caldav_items rows along when those tables exist.
 */
#include "taskrenumber.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/files.h"
#include "sqlengine.h"
#include "taskdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <sqlite3.h>

namespace {
// The optional tables task_extras and caldav_items are looked up this way, so a database without
// them is still renumbered.
bool tableExists(SqlDatabase& db, const QString& name)
{
    return db.scalar(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = ?"), {name}).isValid();
}

// A consistent copy of the open database (whatever its journal holds), under a marked temporary name
// first so that a copy cut short is never taken for a whole one.
QString copyDatabase(TaskDatabase& database)
{
    // The copy is named after the app clock's time to the second (yyyyMMdd_hhmmss), passed through
    // UniqueFileName.
    const QString target = UniqueFileName(database.path() + QStringLiteral(".before-renumber-") +
                                          appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    QString why;
    const QString temporary = CreateTemporaryFileFor(target, &why);
    if (temporary.isEmpty()) {
        throw AppError(QCoreApplication::translate(
                           "TaskRenumber", "The tasks were not renumbered: a copy of %1 could not be made (%2).")
                           .arg(database.path(), why));
    }
    try {
        // SQLite's VACUUM INTO writes a consistent copy from the open connection, journal contents
        // included; it needs its target absent or empty, as the fresh temporary file is.
        database.db().execute(QStringLiteral("vacuum into ?"), {temporary});
    } catch (const SqlError& error) {
        QFile::remove(temporary);
        throw AppError(QCoreApplication::translate("TaskRenumber",
                                                   "The tasks were not renumbered: a copy of %1 could not be made.\n%2")
                           .arg(database.path(), error.message()));
    }
    // The copy takes its final name only once it is complete; on failure the temporary is removed,
    // so no partial copy remains under either name.
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw AppError(QCoreApplication::translate("TaskRenumber",
                                                   "The tasks were not renumbered: the copy %1 could not be written.")
                           .arg(target));
    }
    return target;
}
} // namespace

bool TaskIdsNearCeiling(int highestId)
{
    // Multiplying before dividing keeps integer division from losing the fraction: with a ceiling
    // of 1000, warning starts at 950.
    return highestId >= TaskDatabase::kMaxTaskId * 95 / 100;
}

QString TaskIdsNearCeilingText(int highestId)
{
    // The default locale formats both numbers with the user's digit grouping.
    const QLocale locale;
    return QCoreApplication::translate(
               "TaskRenumber", "Task numbers are nearly used up: the highest is %1 of %2, and each new task takes the "
                               "next one. \"Renumber tasks\" on the maintenance page (Ctrl+Shift+D) numbers the tasks "
                               "1, 2, 3, … again, keeping their order.")
        .arg(locale.toString(highestId), locale.toString(TaskDatabase::kMaxTaskId));
}

RenumberResult RenumberTasks(TaskDatabase& database)
{
    RenumberResult result;
    result.highestIdBefore = database.readHighestId();
    // A failed copy throws here, before the transaction opens, so the table is untouched.
    result.backupPath = copyDatabase(database);

    SqlDatabase& db = database.db();
    try {
        SqlTransaction transaction(db);
        // The new id of every task: its place in list order. The rows are copied out, renumbered in
        // the copy (which has no key to collide with) and put back; the rows that point at tasks move
        // with them. Deleting the tasks takes their due dates along (a trigger), so those are copied
        // out first and put back after the tasks.
        const QStringList script = {
            QStringLiteral("drop table if exists temp.renumber_map"),
            QStringLiteral("drop table if exists temp.renumber_tasks"),
            QStringLiteral("drop table if exists temp.renumber_extras"),
            QStringLiteral("create temp table renumber_map (old_id integer primary key, new_id integer not null)"),
            QStringLiteral("insert into temp.renumber_map (old_id, new_id) "
                           "select id, row_number() over (order by priority, id) from tasks"),
            QStringLiteral("create temp table renumber_tasks as select * from tasks"),
            QStringLiteral("update temp.renumber_tasks set "
                           "id = (select new_id from temp.renumber_map where old_id = id), "
                           "priority = case when priority is null then null "
                           "else (select new_id from temp.renumber_map where old_id = id) end"),
        };
        // Example: ids 300 and 12 with priorities 5 and 9 map to 1 and 2, and their priorities
        // become 1 and 2; SQLite sorts null priorities first and keeps them null.
        for (const QString& sql : script) {
            db.execute(sql);
        }
        const bool extras = tableExists(db, QStringLiteral("task_extras"));
        if (extras) {
            db.execute(QStringLiteral("create temp table renumber_extras as select * from task_extras"));
            db.execute(QStringLiteral("update temp.renumber_extras set "
                                      "task_id = (select new_id from temp.renumber_map where old_id = task_id)"));
        }
        // The delete's trigger removes task_extras rows too, which is why they were copied out
        // first.
        db.execute(QStringLiteral("delete from tasks"));
        result.tasks = db.execute(QStringLiteral("insert into tasks select * from temp.renumber_tasks order by id"));
        if (extras) {
            db.execute(QStringLiteral("delete from task_extras"));
            // An extras row whose task_id had no entry in the map got null from the subquery and
            // is dropped here.
            db.execute(QStringLiteral("insert into task_extras select * from temp.renumber_extras "
                                      "where task_id is not null"));
        }
        // Sync rows are updated in place, and only where their task_id is in the map; others keep
        // their value.
        if (tableExists(db, QStringLiteral("caldav_items"))) {
            db.execute(QStringLiteral("update caldav_items set "
                                      "task_id = (select new_id from temp.renumber_map where old_id = task_id) "
                                      "where task_id in (select old_id from temp.renumber_map)"));
        }
        // The temp tables are dropped inside the transaction, so a later run starts clean as well
        // as by its own "drop if exists".
        db.execute(QStringLiteral("drop table temp.renumber_map"));
        db.execute(QStringLiteral("drop table temp.renumber_tasks"));
        if (extras) {
            db.execute(QStringLiteral("drop table temp.renumber_extras"));
        }
        transaction.commit();
    } catch (const SqlError& error) {
        // The rows are not committed; the message gives the copy's path, which exists because the
        // copy succeeded before the transaction.
        throw AppError(
            QCoreApplication::translate(
                "TaskRenumber", "The tasks were not renumbered; nothing was changed.\n%1\nThe copy taken first is %2.")
                .arg(error.message(), result.backupPath));
    }
    result.highestIdAfter = database.readHighestId();
    return result;
}
