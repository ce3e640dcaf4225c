#pragma once

#include "tasks/sqlengine.h"
#include "vtodo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

// What the last sync left of a task.
struct SyncedItem
{
    QString uid;
    int taskId = 0;
    QString href;
    QString etag;
    SyncFields base;
};

// The sync's bookkeeping in the task database: what the last sync left of each task (caldav_items), the
// account, task list and sync token it synced with (caldav_meta), the server's tasks that could not be
// taken (caldav_skipped) and the record of the tasks written since (caldav_changes, kept by triggers;
// the tables and triggers are made by SyncEngine::EnsureChangeRecord, in syncstate.cpp).
class SyncState
{
public:
    explicit SyncState(SqlDatabase& database) : m_db(database) {}

    QString meta(const QString& key);
    void setMeta(const QString& key, const QString& value);

    QHash<QString, SyncedItem> loadItems();
    // Whether any task was synced with the task list.
    bool hasItems();
    // Adds the items whose column (href or task_id) holds one of the keys.
    void loadItemsWhere(QHash<QString, SyncedItem>& items, const QString& column, const QVariantList& keys);
    void saveItem(const SyncedItem& item);
    void dropItem(const QString& href);
    // The address of the synced task with the uid; empty for none.
    QString hrefOfUid(const QString& uid);
    // Forgets what was synced and skipped: it means nothing to another task list.
    void forgetTaskList();

    // ---- changes of this side
    // Every write to a task's shared fields, by this program or any other, leaves the task's id in
    // caldav_changes (triggers); seq grows with every write. A sync takes the ids up to the highest seq
    // when it starts, and clears those at its end: a write made while it runs stays for the next one.
    qint64 changesUpTo = 0;
    QSet<int> changedHere;
    // Tasks whose change did not go (the server's copy changed meanwhile): they stay for the next sync.
    QSet<int> keepChanged;

    void takeChanges();
    void clearChanges();

    // A write of the sync's own to a task (inside the caller's transaction): not a change to send. The
    // task's record is left as it was, so a change made by the user meanwhile stays recorded.
    template <typename Write> void ownWrite(int id, Write&& write)
    {
        const QVariant before = db().scalar(QStringLiteral("select seq from caldav_changes where task_id = ?"), {id});
        write();
        if (before.isValid() && !before.isNull()) {
            db().execute(QStringLiteral("update caldav_changes set seq = ? where task_id = ?"), {before, id});
        } else {
            db().execute(QStringLiteral("delete from caldav_changes where task_id = ?"), {id});
        }
    }

    // ---- tasks of the server that cannot be taken
    // Remembered by href with the ETag they had: asked for again only once they changed there.
    QHash<QString, QString> skipped;
    QHash<QString, QString> skippedNow;

    void loadSkipped();
    bool isSkipped(const QString& href, const QString& etag) const;
    // Records what the sync learned: the resources skipped now, and those taken or gone since.
    void saveSkipped(const QSet<QString>& settled);

private:
    static constexpr const char* kItemSelect = "select uid, task_id, href, etag, synced from caldav_items";
    static SyncedItem readItem(const SqlStatement& q);

    SqlDatabase& db() { return m_db; }
    SqlDatabase& m_db;
};
