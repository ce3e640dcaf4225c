/*
 * Keeps the sync's bookkeeping in SQLite tables. caldav_items links each task to its server href,
 * uid and etag, and holds the last synced fields as JSON. caldav_meta holds key/value pairs, and
 * caldav_skipped records the href and etag of server tasks not taken. caldav_changes is filled by
 * triggers with the ids of tasks changed since the last sync. takeChanges marks the highest
 * sequence number and clearChanges deletes only up to that mark, so changes made during a sync
 * survive it; ids in keepChanged are written back.
 */
#include "syncstate.h"

#include "syncengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QJsonDocument>

QString SyncState::meta(const QString& key)
{
    // A missing key gives an empty string.
    return db().scalar(QStringLiteral("select value from caldav_meta where key = ?"), {key}).toString();
}

void SyncState::setMeta(const QString& key, const QString& value)
{
    db().execute(QStringLiteral("insert or replace into caldav_meta (key, value) values (?, ?)"), {key, value});
}

SyncedItem SyncState::readItem(const SqlStatement& q)
{
    SyncedItem item;
    item.uid = q.textValue(0);
    item.taskId = static_cast<int>(q.int64Value(1));
    item.href = q.textValue(2);
    item.etag = q.textValue(3);
    // The base is read back from the compact JSON that saveItem writes.
    item.base = SyncFields::fromJson(QJsonDocument::fromJson(q.textValue(4).toUtf8()).object());
    return item;
}

QHash<QString, SyncedItem> SyncState::loadItems()
{
    QHash<QString, SyncedItem> items;
    SqlStatement q = db().prepare(QString::fromLatin1(kItemSelect));
    while (q.step()) {
        SyncedItem item = readItem(q);
        // Keyed by href, which the table holds unique.
        items.insert(item.href, item);
    }
    return items;
}

bool SyncState::hasItems()
{
    return db().scalar(QStringLiteral("select exists(select 1 from caldav_items)")).toBool();
}

void SyncState::loadItemsWhere(QHash<QString, SyncedItem>& items, const QString& column, const QVariantList& keys)
{
    // The column name is put into the statement text and the key is bound. The statement is
    // prepared once and reset for each key.
    SqlStatement q =
        db().prepare(QString::fromLatin1(kItemSelect) + QStringLiteral(" where ") + column + QStringLiteral(" = ?"));
    for (const QVariant& key : keys) {
        q.reset();
        q.bind(1, key);
        while (q.step()) {
            SyncedItem item = readItem(q);
            items.insert(item.href, item);
        }
    }
}

void SyncState::saveItem(const SyncedItem& item)
{
    // Both href and uid are unique, so any row sharing either one is removed first. A task that
    // moved to a new href, or an href now holding another uid, is replaced rather than refused.
    db().execute(QStringLiteral("delete from caldav_items where href = ? or uid = ?"), {item.href, item.uid});
    db().execute(QStringLiteral("insert into caldav_items (uid, task_id, href, etag, synced) values (?, ?, ?, ?, ?)"),
                 {item.uid, item.taskId, item.href, item.etag,
                  QString::fromUtf8(QJsonDocument(item.base.toJson()).toJson(QJsonDocument::Compact))});
}

void SyncState::dropItem(const QString& href)
{
    db().execute(QStringLiteral("delete from caldav_items where href = ?"), {href});
}

QString SyncState::hrefOfUid(const QString& uid)
{
    return db().scalar(QStringLiteral("select href from caldav_items where uid = ?"), {uid}).toString();
}

void SyncState::forgetTaskList()
{
    // Both the links and the skipped records go, so the next sync starts from scratch.
    db().execute(QStringLiteral("delete from caldav_items"));
    db().execute(QStringLiteral("delete from caldav_skipped"));
}

void SyncState::takeChanges()
{
    // The mark is the highest sequence number now present, or 0 for an empty table. Rows that
    // triggers add later get higher numbers, and clearChanges keeps them.
    changesUpTo = db().scalar(QStringLiteral("select coalesce(max(seq), 0) from caldav_changes")).toLongLong();
    SqlStatement q = db().prepare(QStringLiteral("select task_id from caldav_changes where seq <= ?"));
    q.bind(1, changesUpTo);
    while (q.step()) {
        changedHere.insert(static_cast<int>(q.int64Value(0)));
    }
}

void SyncState::clearChanges()
{
    SqlTransaction transaction(db());
    db().execute(QStringLiteral("delete from caldav_changes where seq <= ?"), {changesUpTo});
    for (const int id : std::as_const(keepChanged)) {
        // "insert or ignore" because task_id is unique: a row added by a change during the sync is
        // kept with its later number.
        db().execute(QStringLiteral("insert or ignore into caldav_changes (task_id) values (?)"), {id});
    }
    transaction.commit();
}

void SyncState::loadSkipped()
{
    SqlStatement q = db().prepare(QStringLiteral("select href, etag from caldav_skipped"));
    while (q.step()) {
        skipped.insert(q.textValue(0), q.textValue(1));
    }
}

bool SyncState::isSkipped(const QString& href, const QString& etag) const
{
    const auto it = skipped.constFind(href);
    // A skip holds only for the same etag; a new etag makes the task be tried again.
    return it != skipped.cend() && *it == etag;
}

void SyncState::saveSkipped(const QSet<QString>& settled)
{
    SqlTransaction transaction(db());
    for (const QString& href : settled) {
        // An href settled in this sync that was skipped before but not now has its record removed.
        if (skipped.contains(href) && !skippedNow.contains(href)) {
            db().execute(QStringLiteral("delete from caldav_skipped where href = ?"), {href});
        }
    }
    // Skips recorded now replace any older record of the same href with the current etag.
    for (auto it = skippedNow.cbegin(); it != skippedNow.cend(); ++it) {
        db().execute(QStringLiteral("insert or replace into caldav_skipped (href, etag) values (?, ?)"),
                     {it.key(), it.value()});
    }
    transaction.commit();
}

void SyncEngine::EnsureSyncTables(TaskDatabase& database)
{
    database.db().executeScript(
        QStringLiteral("create table if not exists caldav_items (uid text primary key, task_id integer not null, "
                       "href text not null unique, etag text not null default '', synced text not null);\n"
                       "create table if not exists caldav_meta (key text primary key, value text);\n"
                       "create table if not exists caldav_skipped (href text primary key, etag text not null);\n"));
}

void SyncEngine::EnsureChangeRecord(TaskDatabase& database)
{
    EnsureTaskExtrasTable(database.db().handle());
    EnsureSyncTables(database);
    SqlDatabase& db = database.db();
    // Checked before the table is created, to tell whether this is the first time.
    const bool tracked =
        db.scalar(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'caldav_changes'"))
            .isValid();
    // Which tasks changed since the last sync, kept by the database itself so that every writer (another
    // copy of the program, an older version, a script) is seen, and a sync reads only those tasks.
    // (Not "insert or replace": the conflict clause of the statement that fires a trigger overrides the one
    // of the trigger's own statements.)
    const QString record = QStringLiteral("delete from caldav_changes where task_id = %1.%2; "
                                          "insert into caldav_changes (task_id) values (%1.%2);");
    // Builds an after-trigger on the table. It records old.column when before is set and
    // new.column when after is set; updates record both, so moving a task from id 5 to 9 records 5
    // and 9. The record deletes and re-inserts the row, giving a task changed again a fresh,
    // higher sequence number that an earlier clearChanges mark does not reach.
    auto trigger = [&](const QString& name, const QString& event, const QString& table, const QString& column,
                       bool before, bool after) {
        QString body;
        if (before) {
            body += record.arg(QStringLiteral("old"), column);
        }
        if (after) {
            body += record.arg(QStringLiteral("new"), column);
        }
        return QStringLiteral("create trigger if not exists %1 after %2 on %3 begin %4 end;\n")
            .arg(name, event, table, body);
    };
    // The index, the table, the triggers and the first seeding are created together in one
    // transaction.
    SqlTransaction transaction(db);
    db.executeScript(
        QStringLiteral("create index if not exists caldav_items_task on caldav_items (task_id);\n"
                       "create table if not exists caldav_changes (seq integer primary key autoincrement, "
                       "task_id integer not null unique);\n") +
        trigger(QStringLiteral("caldav_changes_task_insert"), QStringLiteral("insert"), QStringLiteral("tasks"),
                QStringLiteral("id"), false, true) +
        trigger(QStringLiteral("caldav_changes_task_update"),
                QStringLiteral("update of id, category, description, input_date, completion_date, priority, "
                               "deletion_date"),
                QStringLiteral("tasks"), QStringLiteral("id"), true, true) +
        trigger(QStringLiteral("caldav_changes_task_delete"), QStringLiteral("delete"), QStringLiteral("tasks"),
                QStringLiteral("id"), true, false) +
        trigger(QStringLiteral("caldav_changes_extras_insert"), QStringLiteral("insert"), QStringLiteral("task_extras"),
                QStringLiteral("task_id"), false, true) +
        trigger(QStringLiteral("caldav_changes_extras_update"),
                QStringLiteral("update of task_id, due, due_all_day, remind_at, repeat, uid"),
                QStringLiteral("task_extras"), QStringLiteral("task_id"), true, true) +
        trigger(QStringLiteral("caldav_changes_extras_delete"), QStringLiteral("delete"), QStringLiteral("task_extras"),
                QStringLiteral("task_id"), true, false));
    if (!tracked) {
        // Changes made before the record existed are unknown: the first sync compares every task.
        db.execute(QStringLiteral("insert or ignore into caldav_changes (task_id) select id from tasks union "
                                  "select task_id from caldav_items"));
    }
    transaction.commit();
}
