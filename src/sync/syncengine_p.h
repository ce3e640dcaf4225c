#pragma once

// The sync engine's own parts, shared by its files: syncengine.cpp (the run of a sync, this side's tasks
// read, the report), syncenginedownload.cpp (the server's tasks taken here) and syncengineupload.cpp
// (changes and new tasks sent to the server). Not for use outside them.

#include "common/clock.h"
#include "syncengine.h"
#include "syncstate.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>

// Answers of the server noted in one transaction.
constexpr qsizetype kNoteBatch = 200;
// The progress text changes at most this often while tasks go.
constexpr qint64 kProgressEveryMs = 250;

// A task of this side with the fields it shares with the server.
struct LocalTask
{
    int id = 0;
    TaskExtras extras;
    SyncFields fields;
};

struct SyncEngine::Impl
{
    Impl(TaskDatabase& d, SyncEngine& e) : database(d), engine(e) {}

    TaskDatabase& database;
    SyncEngine& engine;
    SyncReport report;
    QUrl collection;
    QDateTime now = appClock().now();
    // The last write to the database here before this sync: a server change after it is the newer one.
    QDateTime localWritten;

    SqlDatabase& db() { return database.db(); }
    // The sync's own tables: what was synced, the changes of this side, the tasks not taken.
    SyncState state{database.db()};

    // Writes what the server confirmed so far in one transaction and empties the list: a batch at a
    // time, so no transaction stays open while the server is waited for.
    template <typename T, typename Write> void writeBatch(QList<T>& confirmed, Write write)
    {
        if (confirmed.isEmpty()) {
            return;
        }
        SqlTransaction transaction(db());
        for (const T& entry : std::as_const(confirmed)) {
            write(entry);
        }
        transaction.commit();
        confirmed.clear();
    }

    void step(const QString& text);

    static constexpr const char* kLocalSelect = "select id, category, description, input_date, completion_date, "
                                                "priority from tasks where deletion_date is null";

    static LocalTask readLocal(const SqlStatement& q, const TaskExtras& extras);

    // Every task of this side.
    QHash<int, LocalTask> loadLocal();

    // The tasks of this side with these ids (those that exist).
    void loadLocal(QHash<int, LocalTask>& tasks, const QSet<int>& ids);

    // The tasks of this side the sync read.
    QHash<int, LocalTask> localTasks;
    // Tasks made here for descriptions changed on both sides: sent in the same sync.
    QSet<int> conflictCopies;

    // Writes the fields of the mask to the task (inside the caller's transaction).
    void writeLocal(LocalTask& task, const SyncFields& f, int mask);
    void writeLocalFields(LocalTask& task, const SyncFields& f, int mask);

    // A new task of this side from the server's fields; nullopt (and a problem noted) when the table is full.
    // A task the server has (uid given) is no change of this side; one without is still to be sent.
    std::optional<int> insertLocal(const SyncFields& f, const QString& uid);

    void told(int id, const QString& category);

    // A task the server has and this side has too: merges both changes since the last sync.
    // A task both sides have, merged: what goes to the server (text, sent with If-Match etag) and what is
    // written here once the server took it.
    struct Merge
    {
        SyncedItem item;
        int taskId = 0;
        SyncFields merged;
        SyncFields serverFields;
        bool descriptionConflict = false;
        QString etag;    // the ETag of the server's copy, then of the copy written
        QByteArray text; // empty: nothing goes to the server
    };
    // Merges waiting for their write to the server.
    QList<Merge> pendingMerges;
    // A server change that could not be written here (its task was deleted meanwhile, say): the sync token
    // stays where it was, so that the next listing brings the change again and it is settled then.
    bool mergeNotSettled = false;
    // Tasks deleted here, waiting for their deletion on the server.
    QList<SyncedItem> pendingRemovals;

    // A task the server has and this side has too: merges both changes since the last sync. What changes
    // only here is written at once; a write to the server waits in pendingMerges (sendMerges).
    void merge(SyncedItem item, LocalTask& local, const DavResource& server, bool serverChanged);

    // Writes the merges here (those sent were taken by the server), in one transaction.
    void settleMerges(const QList<Merge>& merges);

    void settleMerge(const Merge& m, QList<std::pair<int, QString>>& changed);

    // The merges' writes to the server, several at a time; each is noted here as its answer arrives (in
    // batches), so a failure half way keeps what the server confirmed.
    void sendMerges(CalDavClient& client);

    // The deletions of tasks deleted here, several at a time (If-Match: a task changed there meanwhile
    // stays); each is noted as its answer arrives.
    void sendRemovals(CalDavClient& client);

    // A task noted by an earlier sync under an address outside the task list: never written or deleted there.
    void refuseStored(const QString& href, int taskId);

    // "<what>: n of m" for the status bar while a batch of requests goes, at most every kProgressEveryMs.
    struct Progress
    {
        Progress(Impl& owner, QString text, qsizetype count) : m_impl(owner), m_what(std::move(text)), m_total(count)
        {
            m_since.start();
        }
        void answered()
        {
            ++m_count;
            if (m_total > 1 && m_since.elapsed() >= kProgressEveryMs) {
                m_since.restart();
                m_impl.step(QCoreApplication::translate("SyncEngine", "%1: %2 of %3")
                                .arg(m_what, QString::number(m_count), QString::number(m_total)));
            }
        }
        Impl& m_impl;
        QString m_what;
        qsizetype m_total;
        qsizetype m_count = 0;
        QElapsedTimer m_since;
    };

    // The address of a member, from its href as the server wrote it (never decoded and encoded again);
    // invalid for one that is not directly inside the task list.
    QUrl collectionUrl(const QString& href) const { return CalDavClient::MemberUrl(collection, href); }

    // The ETags of the listing, for resources whose answer gave none.
    QHash<QString, QString> serverEtags;

    // The server's task, read; problem set when it cannot be taken. What the reading left out or mended
    // is said once the task is taken (see takenInPart).
    ParsedTodo readServerTask(const DavResource& r);
    // Tasks of the server taken with parts left out, by href: said at the end of the sync.
    QMap<QString, QString> takenInPart;

    // A task of the server not taken: named once in the report, and left alone until it changes there.
    void skip(const DavResource& r, const ParsedTodo& parsed);

    // A task of the server this side does not have (any longer).
    struct Arrival
    {
        QString href;
        QString etag;
        QString uid;
        SyncFields fields;
    };
    // Adds them here, a batch per transaction; false when one was not taken (a problem noted).
    bool addLocal(const QList<Arrival>& arrivals);

    // Tasks of this side the server does not have: stored there, several requests at a time. existingHrefs
    // (when given, one per task) keeps the address a task had there; else a new one is made from its uid.
    void sendNew(CalDavClient& client, const QList<LocalTask*>& tasks, const QStringList& existingHrefs = {});

    void run(CalDavClient& client);

    void removeLocal(const SyncedItem& item, const LocalTask& t);
};
