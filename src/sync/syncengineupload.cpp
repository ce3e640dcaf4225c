/*
 * Sends this side's changes to the server: merged texts queued by merge(), removals queued in
 * pendingRemovals, and tasks new here. Each function first takes the queued entries and refuses
 * those whose href lies outside the collection through refuseStored. It sends the rest with one
 * client call and notes the answers in batches of kNoteBatch, so each database transaction stays
 * short. A 412 answer is counted as postponed and its task stays in keepChanged. On any exception,
 * what the server confirmed so far is noted before the exception goes on.
 */
#include "syncengine.h"
#include "syncengine_p.h"
#include "tasks/taskoperations.h"

#include <QCoreApplication>
#include <QUuid>

namespace {
// The server's bytes may name any file: keep the file name of a new resource to safe characters.
QString resourceName(const QString& uid)
{
    QString name;
    for (const QChar c : uid) {
        // Each character that is not an ASCII letter or digit, '-', '_' or '.' becomes '_'. For
        // example, "ab c/é" becomes "ab_c__".
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : u'_';
    }
    // The name is cut to 200 characters before ".ics" is added.
    return name.left(200) + QStringLiteral(".ics");
}
} // namespace

void SyncEngine::Impl::sendMerges(CalDavClient& client)
{
    // The queue is emptied first, so a failure part-way never sends these merges a second time.
    const QList<Merge> all = std::exchange(pendingMerges, {});
    if (all.isEmpty()) {
        return;
    }
    QList<Merge> merges;
    QList<CalDavClient::Write> writes;
    writes.reserve(all.size());
    for (const Merge& m : all) {
        const QUrl url = collectionUrl(m.item.href);
        if (!url.isValid()) {
            refuseStored(m.item.href, m.taskId);
            continue;
        }
        merges << m;
        // Merges and writes are appended together, so an index from putAll refers to both lists.
        writes << CalDavClient::Write{url, m.text, m.etag};
    }
    QList<Merge> confirmed;
    Progress sending(*this, QCoreApplication::translate("SyncEngine", "Sending changed tasks"), merges.size());
    try {
        client.putAll(writes, [&](qsizetype i, const CalDavClient::WriteResult& written) {
            sending.answered();
            if (written.status == 412) {
                // Changed there meanwhile: merged by the next sync.
                ++report.postponed;
                state.keepChanged.insert(merges.at(i).taskId);
                return;
            }
            ++report.sent;
            confirmed << merges.at(i);
            // The etag the server answered replaces the one the merge was sent with, so the stored
            // item matches the server.
            confirmed.last().etag = written.etag;
            // Settles each full batch while the remaining answers are still arriving.
            if (confirmed.size() >= kNoteBatch) {
                settleMerges(std::exchange(confirmed, {}));
            }
        });
    } catch (...) {
        // Merges already confirmed are stored before the failure is passed on.
        settleMerges(confirmed);
        throw;
    }
    settleMerges(confirmed);
}

void SyncEngine::Impl::sendRemovals(CalDavClient& client)
{
    // Like sendMerges, the queue is taken and emptied before anything is sent.
    const QList<SyncedItem> all = std::exchange(pendingRemovals, {});
    if (all.isEmpty()) {
        return;
    }
    QList<SyncedItem> removals;
    QList<CalDavClient::Removal> requests;
    requests.reserve(all.size());
    for (const SyncedItem& item : all) {
        const QUrl url = collectionUrl(item.href);
        if (!url.isValid()) {
            refuseStored(item.href, item.taskId);
            continue;
        }
        removals << item;
        requests << CalDavClient::Removal{url, item.etag};
    }
    QStringList done;
    // Hands the accumulated hrefs to writeBatch, which drops each one's stored item.
    auto note = [&] { writeBatch(done, [this](const QString& href) { state.dropItem(href); }); };
    Progress deleting(*this, QCoreApplication::translate("SyncEngine", "Deleting tasks"), removals.size());
    try {
        client.removeAll(requests, [&](qsizetype i, int status) {
            deleting.answered();
            if (status == 412) {
                ++report.postponed;
                // Not deleted there; the task stays changed so the next sync looks at it again.
                state.keepChanged.insert(removals.at(i).taskId);
                return;
            }
            ++report.deleted;
            done << removals.at(i).href;
            if (done.size() >= kNoteBatch) {
                note();
            }
        });
    } catch (...) {
        note();
        throw;
    }
    note();
}

void SyncEngine::Impl::refuseStored(const QString& href, int taskId)
{
    report.addProblem(QCoreApplication::translate("SyncEngine",
                                                  "The task noted at %1 is not inside the task list, so it was neither "
                                                  "written nor deleted there.")
                          .arg(href.left(200)));
    // The task stays changed, so it is tried again at each sync.
    state.keepChanged.insert(taskId);
}

void SyncEngine::Impl::sendNew(CalDavClient& client, const QList<LocalTask*>& given, const QStringList& givenHrefs)
{
    QList<LocalTask*> tasks;
    QStringList existingHrefs;
    {
        // Every task needs its uid before it goes: all given at once. A task deleted here since it was read
        // (the window works while the sync runs) is not sent; its deletion is this side's next change.
        SqlTransaction transaction(db());
        SqlStatement exists = db().prepare(QStringLiteral("select 1 from tasks where id = ?"));
        // givenHrefs is aligned by index with given. Hrefs are appended together with the tasks
        // that still exist, so the two lists stay aligned when some tasks are dropped.
        for (qsizetype i = 0; i < given.size(); ++i) {
            exists.reset();
            exists.bind(1, given.at(i)->id);
            if (exists.step()) {
                tasks << given.at(i);
                if (i < givenHrefs.size()) {
                    existingHrefs << givenHrefs.at(i);
                }
            }
        }
        bool any = false;
        for (LocalTask* local : tasks) {
            if (local->extras.uid.isEmpty()) {
                // A fresh UUID, without braces, serves as the task's uid on the server.
                local->extras.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                state.ownWrite(local->id,
                               [&] { SaveTaskExtras(db().handle(), local->id, local->extras, ReminderMove::AsGiven); });
                any = true;
            }
        }
        // The commit runs only when a uid was written; the existence checks alone need none.
        if (any) {
            transaction.commit();
        }
    }
    // A trailing slash is added so a resource name can be appended directly.
    QString folder = collection.path(QUrl::FullyEncoded);
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    QList<CalDavClient::Write> writes;
    QStringList hrefs;
    writes.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const LocalTask* local = tasks.at(i);
        // A known href inside the collection is reused; otherwise the href is built from the uid.
        const QString href = i < existingHrefs.size() && collectionUrl(existingHrefs.at(i)).isValid()
                                 ? existingHrefs.at(i)
                                 : folder + resourceName(local->extras.uid);
        hrefs << href;
        writes << CalDavClient::Write{collectionUrl(href), NewTodo(local->extras.uid, local->fields, now), {}};
    }
    // What the server stored is noted in batches: one transaction per batch, and never held open
    // while waiting for the server longer than a batch takes.
    QList<SyncedItem> stored;
    auto note = [&] { writeBatch(stored, [this](const SyncedItem& item) { state.saveItem(item); }); };
    qsizetype answered = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    try {
        client.putAll(writes, [&](qsizetype i, const CalDavClient::WriteResult& written) {
            ++answered;
            if (written.status == 412) {
                // Stored there already (a sync that stopped before it could note it): linked by the next
                // listing.
                ++report.postponed;
                state.keepChanged.insert(tasks.at(i)->id);
            } else {
                const LocalTask* local = tasks.at(i);
                // The fields as sent become the task's base.
                stored << SyncedItem{local->extras.uid, local->id, hrefs.at(i), written.etag, local->fields};
                ++report.sent;
            }
            if (stored.size() >= kNoteBatch) {
                note();
            }
            // Progress is reported only for more than one task, and at most once every
            // kProgressEveryMs.
            if (tasks.size() > 1 && sinceProgress.elapsed() >= kProgressEveryMs) {
                sinceProgress.restart();
                step(QCoreApplication::translate("SyncEngine", "Sending tasks: %1 of %2")
                         .arg(answered)
                         .arg(tasks.size()));
            }
        });
    } catch (...) {
        // The writes the server confirmed before the failure stay noted.
        note();
        throw;
    }
    note();
}
