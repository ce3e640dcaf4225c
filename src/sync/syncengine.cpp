/*
 * Runs one two-way sync of the database's tasks with a CalDAV task list and reports on it.
 * SyncEngine::run makes an Impl and a CalDavClient, runs Impl::run, turns a SyncFailure or
 * AppError into the report's failure, and records the last sync. Impl::run finds or reuses the
 * collection and lists the server's changes since the stored token. It reads changed tasks or the
 * whole table, fetches the server copies it needs, and settles deletions and merges. It matches
 * new server tasks by UID, sends merges, removals and new tasks, and moves the token on only when
 * all was taken.
 */
#include "syncengine.h"

#include "common/clock.h"
#include "common/dates.h"
#include "fieldmerge.h"
#include "syncaccount.h"
#include "syncengine_p.h"
#include "syncstate.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/taskoperations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>

#include <iterator>

namespace {
// Up to this many tasks changed on either side, a sync reads only those; beyond, it reads the whole table.
constexpr qsizetype kFewChanges = 500;

// A time the clock skipped (stored before such times were resolved at entry) goes as the clock shows it,
// never as no date.
QDateTime fromDay(const std::optional<double>& day)
{
    // No day gives an invalid time. Otherwise the stored day number is split into a date and
    // milliseconds of the day, read as this machine's wall clock.
    if (!day) {
        return {};
    }
    const DayNumberParts parts = SplitDayNumber(*day);
    return ToFieldTime(ResolveWallClock(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay)));
}
} // namespace

QString SyncReport::countsText() const
{
    QStringList parts;
    // "Received" adds the three kinds of change taken here; "sent" adds changes and deletions.
    // E.g. added 2, updated 1 and sent 4 read "3 received, 4 sent".
    parts << QCoreApplication::translate("SyncReport", "%n received", nullptr, added + updated + removed)
          << QCoreApplication::translate("SyncReport", "%n sent", nullptr, sent + deleted);
    if (conflictCopies > 0) {
        parts << QCoreApplication::translate("SyncReport", "%n conflicting descriptions kept as \"(conflict)\" tasks",
                                             nullptr, conflictCopies);
    }
    if (postponed > 0) {
        parts << QCoreApplication::translate("SyncReport", "%n changed on the server meanwhile (merged next time)",
                                             nullptr, postponed);
    }
    // The problem counts show with the locale's digit grouping, not as plural forms.
    if (notTaken > 0) {
        parts << QCoreApplication::translate("SyncReport", "%L1 not taken").arg(notTaken);
    }
    if (takenInPart > 0) {
        parts << QCoreApplication::translate("SyncReport", "%L1 taken in part").arg(takenInPart);
    }
    return parts.join(QStringLiteral(", "));
}

QString SyncReport::summary() const
{
    // A failed sync's summary is its failure message, with no counts.
    if (failure) {
        return failure->message;
    }
    return QCoreApplication::translate("SyncReport", "Tasks synced: %1.").arg(countsText());
}

QString SyncReport::countsKey() const
{
    QStringList numbers;
    // The order is fixed and matches FromCountsKey; e.g. added 2 and sent 1 give "2 0 0 1 0 0 0 0
    // 0".
    for (const int n : {added, updated, removed, sent, deleted, conflictCopies, postponed, notTaken, takenInPart}) {
        numbers << QString::number(n);
    }
    return numbers.join(u' ');
}

std::optional<SyncReport> SyncReport::FromCountsKey(const QString& key)
{
    const QStringList numbers = key.split(u' ');
    SyncReport report;
    int* const counts[] = {&report.added,     &report.updated,  &report.removed,
                           &report.sent,      &report.deleted,  &report.conflictCopies,
                           &report.postponed, &report.notTaken, &report.takenInPart};
    // A key with more or fewer than nine numbers is refused, an empty key too (it splits into one
    // empty part).
    if (numbers.size() != qsizetype(std::size(counts))) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        *counts[i] = numbers.at(i).toInt(&ok);
        // One non-number or negative count refuses the whole key, so no part-filled report comes
        // back.
        if (!ok || *counts[i] < 0) {
            return std::nullopt;
        }
    }
    return report;
}

void SyncReport::addProblem(const QString& line, bool taken)
{
    ++(taken ? takenInPart : notTaken);
    const int count = notTaken + takenInPart;
    const QString header =
        (takenInPart == 0
             ? QCoreApplication::translate("SyncReport", "%L1 tasks of the server not taken; the first %2:")
         : notTaken == 0
             ? QCoreApplication::translate("SyncReport", "%L1 tasks of the server taken in part; the first %2:")
             : QCoreApplication::translate("SyncReport", "%L1 tasks of the server not taken or taken in "
                                                         "part; the first %2:"))
            .arg(count)
            .arg(kShownProblems);
    if (count <= kShownProblems) {
        problems << line;
    } else if (count == kShownProblems + 1) {
        problems.prepend(header);
    } else {
        problems.first() = header;
    }
}

void SyncEngine::Impl::step(const QString& text)
{
    // Progress is reported only when the engine has a progress callback.
    if (engine.progress) {
        engine.progress(text);
    }
}

LocalTask SyncEngine::Impl::readLocal(const SqlStatement& q, const TaskExtras& extras)
{
    LocalTask t;
    // Columns of kLocalSelect: id, category, description, created, completed, sort order.
    t.id = static_cast<int>(q.int64Value(0));
    t.extras = extras;
    SyncFields& f = t.fields;
    f.category = q.textValue(1).trimmed();
    // A blank or empty category reads as kGeneralCategory.
    if (f.category.isEmpty()) {
        f.category = kGeneralCategory;
    }
    f.description = q.textValue(2);
    f.created = ToFieldTime(q.value(3).toDateTime());
    f.completed = ToFieldTime(q.value(4).toDateTime());
    // A null sort order leaves the field unset.
    if (!q.isNull(5)) {
        f.sortOrder = static_cast<int>(q.int64Value(5));
    }
    f.due = fromDay(t.extras.due);
    // All-day counts only when there is a due day.
    f.dueAllDay = t.extras.due && t.extras.dueAllDay;
    f.remind = fromDay(t.extras.remindAt);
    // The words of an older row go as the RRULE they name.
    f.repeat = RecurrenceOf(t.extras.repeat, f.due.date());
    return t;
}

QHash<int, LocalTask> SyncEngine::Impl::loadLocal()
{
    // Extras are loaded once for all tasks and matched by id; a task without any gets default
    // extras.
    const auto extras = LoadAllTaskExtras(db().handle());
    QHash<int, LocalTask> tasks;
    SqlStatement q = db().prepare(QString::fromLatin1(kLocalSelect));
    while (q.step()) {
        const auto found = extras.find(static_cast<int>(q.int64Value(0)));
        const LocalTask t = readLocal(q, found != extras.end() ? found->second : TaskExtras());
        tasks.insert(t.id, t);
    }
    return tasks;
}

void SyncEngine::Impl::loadLocal(QHash<int, LocalTask>& tasks, const QSet<int>& ids)
{
    // kLocalSelect ends in a where clause, and the id condition is added to it. The statement is
    // reset and rebound for each id, and an id with no row is left out.
    SqlStatement q = db().prepare(QString::fromLatin1(kLocalSelect) + QStringLiteral(" and id = ?"));
    for (const int id : ids) {
        q.reset();
        q.bind(1, id);
        if (q.step()) {
            const LocalTask t = readLocal(q, LoadTaskExtras(db().handle(), id));
            tasks.insert(t.id, t);
        }
    }
}

void SyncEngine::Impl::run(CalDavClient& client)
{
    // The account key joins address and collection with a line break. While it matches the stored
    // key and a collection is known, the collection is not looked for again.
    const QString accountKey = engine.m_account.url.toString() + u'\n' + engine.m_account.collection;
    if (state.meta(QStringLiteral("account")) == accountKey && !state.meta(QStringLiteral("collection")).isEmpty()) {
        collection = QUrl(state.meta(QStringLiteral("collection")));
    } else {
        step(QCoreApplication::translate("SyncEngine", "Looking for the task list"));
        collection = client.findCollection();
        SqlTransaction transaction(db());
        // Only a different collection drops the synced state and the token; finding the same one
        // again under a new account key keeps them.
        if (state.meta(QStringLiteral("collection")) != collection.toString()) {
            // Another task list: what was synced with the old one means nothing there.
            state.forgetTaskList();
            state.setMeta(QStringLiteral("token"), QString());
        }
        state.setMeta(QStringLiteral("account"), accountKey);
        state.setMeta(QStringLiteral("collection"), collection.toString());
        transaction.commit();
    }

    state.takeChanges();
    state.loadSkipped();
    step(QCoreApplication::translate("SyncEngine", "Asking the server for changes"));
    // A task list new here: every member is wanted, so the listing brings them where the server can.
    const QString token = state.meta(QStringLiteral("token"));
    // No token and no synced items means the list is new here, so the listing may bring every
    // member's data with it.
    const bool newList = token.isEmpty() && !state.hasItems();
    const DavListing listing = client.list(collection, token, newList);
    // Each refused or unreadable address counts as one task not taken.
    for (const QString& href : listing.refused) {
        report.addProblem(QCoreApplication::translate(
                              "SyncEngine", "The server's task list names %1, which is not one of its tasks (it "
                                            "leads out of the list or to another server); it was left alone.")
                              .arg(href));
    }
    for (const QString& href : listing.unreadable) {
        report.addProblem(QCoreApplication::translate(
                              "SyncEngine", "The server's task list names a task by an address holding bytes no "
                                            "address has (%1); it was left alone.")
                              .arg(href));
    }
    // An incomplete listing adds a plain problem line, counted neither as taken nor as not taken.
    if (!listing.complete) {
        report.problems << QCoreApplication::translate(
            "SyncEngine",
            "The server sent only part of the task list, so no task was deleted here for missing from it; the "
            "rest is asked for at the next sync.");
    }
    QHash<QString, SyncedItem> items;
    QHash<int, LocalTask>& local = localTasks;
    // A partial read happens only for an incremental listing with few changes. E.g. 120 tasks
    // changed here plus 30 listed (150) read only those; 480 plus 40 (520) read the whole table.
    if (listing.incremental && state.changedHere.size() + listing.items.size() <= kFewChanges) {
        // Only the tasks changed on either side since the last sync.
        QVariantList hrefs;
        for (const DavResource& r : listing.items) {
            hrefs << r.href;
        }
        state.loadItemsWhere(items, QStringLiteral("href"), hrefs);
        QVariantList ids;
        for (const int id : std::as_const(state.changedHere)) {
            ids << id;
        }
        state.loadItemsWhere(items, QStringLiteral("task_id"), ids);
        // The local tasks read are those changed here, plus the task of every synced item loaded
        // by href or by task id.
        QSet<int> wantedHere = state.changedHere;
        for (const SyncedItem& item : std::as_const(items)) {
            wantedHere.insert(item.taskId);
        }
        loadLocal(local, wantedHere);
    } else {
        items = state.loadItems();
        local = loadLocal();
    }

    // Members present on the server that changed or are new, and those gone. A listing that is not
    // known to be whole says nothing of the members it leaves out.
    QSet<QString> gone;
    QSet<QString> present;
    for (const DavResource& r : listing.items) {
        // Status 404 in a listing marks a member deleted on the server; every other member's etag
        // is kept for the checks below.
        if (r.status == 404) {
            gone.insert(r.href);
        } else {
            present.insert(r.href);
            serverEtags.insert(r.href, r.etag);
        }
    }
    // Only a complete listing that is not incremental makes a synced item missing from it count as
    // gone.
    const bool wholeListing = !listing.incremental && listing.complete;
    if (wholeListing) {
        for (const SyncedItem& item : std::as_const(items)) {
            if (!present.contains(item.href)) {
                gone.insert(item.href);
            }
        }
    }
    // A synced task still here: the same id with the same uid.
    auto localOf = [&](const SyncedItem& item) -> LocalTask* {
        // A task id now used by a task with another uid counts as no longer here.
        auto it = local.find(item.taskId);
        return it != local.end() && it->extras.uid == item.uid ? &*it : nullptr;
    };

    QStringList wanted;
    QSet<QString> asked;
    for (auto it = serverEtags.cbegin(); it != serverEtags.cend(); ++it) {
        const auto known = items.constFind(it.key());
        // A task is asked for when unknown, with a changed etag or with none, unless it was
        // skipped before with this same etag.
        if ((known == items.cend() || known->etag != it.value() || it.value().isEmpty()) &&
            !state.isSkipped(it.key(), it.value())) {
            wanted << it.key();
            asked.insert(it.key());
        }
    }
    for (const SyncedItem& item : std::as_const(items)) {
        LocalTask* t = localOf(item);
        // A task changed here is fetched too, unless gone, already asked for, skipped, or named by
        // an href for which collectionUrl gives no valid address.
        if (t && !gone.contains(item.href) && !asked.contains(item.href) && !state.skipped.contains(item.href) &&
            collectionUrl(item.href).isValid() && t->fields.differences(item.base) != 0) {
            wanted << item.href; // changed here: its server text is rewritten
            asked.insert(item.href);
        }
    }
    // Sorted so the requests name the tasks in a fixed order.
    std::sort(wanted.begin(), wanted.end());
    bool everythingTaken = true;
    QHash<QString, DavResource> fetched;
    // Those the listing brought with their data are not asked for again; without them, a task list new here
    // comes in one calendar-query where the server answers it (some servers take seconds a hundred tasks by
    // calendar-multiget and a fraction of that for all of them by calendar-query).
    auto take = [&](const QList<DavResource>& resources) {
        for (const DavResource& r : resources) {
            // Only answers with status 200 and data, for a task asked for, are kept, and only the
            // first copy of an href. What is kept leaves the wanted list.
            if (r.status == 200 && !r.data.isEmpty() && asked.contains(r.href) && !fetched.contains(r.href)) {
                fetched.insert(r.href, r);
            }
        }
        wanted.removeIf([&](const QString& href) { return fetched.contains(href); });
    };
    take(listing.items);
    // Only a list new here tries a query first; what the query misses is still fetched below.
    if (newList && !wanted.isEmpty()) {
        take(client.query(collection, wanted.size()));
    }
    if (!wanted.isEmpty()) {
        step(QCoreApplication::translate("SyncEngine", "Receiving %1 tasks").arg(wanted.size()));
        for (const DavResource& r : client.fetch(collection, wanted)) {
            if (!asked.contains(r.href)) {
                continue; // only what was asked for
            }
            // A 404 on fetch means the server deleted the task after listing it.
            if (r.status == 404) {
                gone.insert(r.href);
            } else if (r.status == 200) {
                fetched.insert(r.href, r);
            } else {
                report.addProblem(QCoreApplication::translate(
                                      "SyncEngine", "The server did not send its task %1 (answer %2); it is asked for "
                                                    "again at the next sync.")
                                      .arg(r.href.left(200), QString::number(r.status)));
                // One task not received keeps the stored sync token from moving on at the end of
                // the run.
                everythingTaken = false;
            }
        }
    }

    // The tasks synced before.
    QSet<int> linked;
    step(QCoreApplication::translate("SyncEngine", "Merging changes"));
    QList<SyncedItem> synced = items.values();
    // Sorted by href, so merges and sends happen in a fixed order.
    std::sort(synced.begin(), synced.end(), [](const SyncedItem& a, const SyncedItem& b) { return a.href < b.href; });
    for (const SyncedItem& item : std::as_const(synced)) {
        LocalTask* t = localOf(item);
        if (t) {
            linked.insert(t->id);
        }
        const bool onServer = !gone.contains(item.href);
        const auto serverCopy = fetched.constFind(item.href);
        // Changed on the server only when a copy was fetched and its etag differs from the synced
        // one.
        bool serverChanged = serverCopy != fetched.cend() && serverCopy->etag != item.etag;
        QString etag = item.etag;
        if (serverChanged && item.etag.isEmpty()) {
            // The server gave no ETag when it stored our copy: its copy is changed only when it reads
            // differently from what was sent.
            const ParsedTodo parsed = ParseTodo(serverCopy->data);
            serverChanged = !parsed.problem.isEmpty() || parsed.fields.differences(item.base) != 0;
            etag = serverCopy->etag;
        }
        if (!t || !onServer) {
            // Deleted here means no local task; deleted there means gone from the server. E.g. a
            // task deleted here whose server copy changed gives RestoreHere.
            switch (ResolveDeletion(!t, !onServer, t && t->fields.differences(item.base) != 0, serverChanged)) {
            case DeletionOutcome::Forget:
                state.dropItem(item.href);
                break;
            case DeletionOutcome::DeleteThere: {
                // The removal carries the etag last known, which is the fetched copy's when the
                // synced one was empty.
                SyncedItem removal = item;
                removal.etag = etag;
                pendingRemovals << removal;
                break;
            }
            case DeletionOutcome::RestoreHere: {
                // RestoreHere needs serverChanged, which is true only with a fetched copy, so
                // serverCopy points at one.
                const ParsedTodo parsed = readServerTask(*serverCopy);
                if (parsed.problem.isEmpty()) {
                    // addLocal's result joins everythingTaken, so a failed add keeps the token
                    // from moving on.
                    everythingTaken =
                        addLocal({Arrival{item.href, serverCopy->etag, item.uid, parsed.fields}}) && everythingTaken;
                } else {
                    skip(*serverCopy, parsed);
                }
                break;
            }
            case DeletionOutcome::DeleteHere:
                removeLocal(item, *t);
                break;
            case DeletionOutcome::RestoreThere:
                state.dropItem(item.href);
                // The old synced entry is dropped, and the task is sent again under its old href.
                sendNew(client, {t}, {item.href});
                break;
            }
        } else if (serverCopy != fetched.cend()) {
            merge(item, *t, *serverCopy, serverChanged);
        }
    }

    // Tasks new on the server, or stored there by a sync that stopped before it could note them.
    QHash<QString, int> byUid;
    // Unlinked local tasks with a uid, for matching server tasks that no synced item knows.
    for (const LocalTask& t : std::as_const(local)) {
        if (!t.extras.uid.isEmpty() && !linked.contains(t.id)) {
            byUid.insert(t.extras.uid, t.id);
        }
    }
    QList<DavResource> news;
    for (const DavResource& r : std::as_const(fetched)) {
        if (!items.contains(r.href)) {
            news << r;
        }
    }
    // Sorted by href, so of two new tasks with the same uid, the one with the lower href is taken.
    std::sort(news.begin(), news.end(), [](const DavResource& a, const DavResource& b) { return a.href < b.href; });
    QList<Arrival> arrivals;
    QHash<QString, QString> arriving; // uid -> href
    for (const DavResource& r : std::as_const(news)) {
        ParsedTodo parsed = readServerTask(r);
        if (!parsed.problem.isEmpty()) {
            skip(r, parsed);
            continue;
        }
        // A task without UID is matched by its href instead.
        const QString uid = parsed.uid.isEmpty() ? r.href : parsed.uid;
        if (const auto first = arriving.constFind(uid); first != arriving.cend()) {
            parsed.problem =
                QCoreApplication::translate("SyncEngine", "its UID is the one of %1").arg(first->left(200));
            skip(r, parsed);
            continue;
        }
        auto same = byUid.constFind(uid);
        if (same == byUid.cend()) {
            // A uid not among the tasks read may still belong to a task in the database.
            if (const std::optional<int> owner = FindTaskByUid(db().handle(), uid)) {
                // A task of this side has the uid: the same task when no other member holds it.
                const QString other = state.hrefOfUid(uid);
                if (!other.isEmpty() && other != r.href) {
                    parsed.problem =
                        QCoreApplication::translate("SyncEngine", "its UID is the one of %1").arg(other.left(200));
                    skip(r, parsed);
                    continue;
                }
                // The owner is read on demand; an owner that cannot be read, or is linked already,
                // is refused.
                if (!local.contains(*owner)) {
                    loadLocal(local, {*owner});
                }
                if (!local.contains(*owner) || linked.contains(*owner)) {
                    parsed.problem = QCoreApplication::translate("SyncEngine", "its UID belongs to another task here");
                    skip(r, parsed);
                    continue;
                }
                same = byUid.insert(uid, *owner);
            }
        }
        arriving.insert(uid, r.href);
        if (same != byUid.cend()) {
            // A match by uid links the task. It is merged with the server's fields as the synced
            // base, and the local created time is kept when the server sent none.
            LocalTask& t = local[*same];
            linked.insert(t.id);
            byUid.remove(uid);
            if (!parsed.fields.created.isValid()) {
                parsed.fields.created = t.fields.created;
            }
            merge(SyncedItem{uid, t.id, r.href, r.etag, parsed.fields}, t, r, false);
            continue;
        }
        // The rest become new local tasks, added together below.
        arrivals << Arrival{r.href, r.etag, uid, parsed.fields};
    }
    if (!arrivals.isEmpty()) {
        everythingTaken = addLocal(arrivals) && everythingTaken;
    }

    // Changes and deletions of tasks the server has.
    sendMerges(client);
    sendRemovals(client);

    // Tasks new here.
    QList<int> fresh;
    // Every local task read and not linked to a server task counts as new here.
    for (const LocalTask& t : std::as_const(local)) {
        if (!linked.contains(t.id)) {
            fresh << t.id;
        }
    }
    // Conflict copies made above are new here too.
    if (!conflictCopies.isEmpty()) {
        QHash<int, LocalTask> copies;
        loadLocal(copies, conflictCopies);
        for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
            local.insert(it.key(), it.value());
            fresh << it.key();
        }
    }
    std::sort(fresh.begin(), fresh.end());
    if (!fresh.isEmpty()) {
        step(QCoreApplication::translate("SyncEngine", "Sending %1 tasks").arg(fresh.size()));
        QList<LocalTask*> tasks;
        tasks.reserve(fresh.size());
        for (const int id : std::as_const(fresh)) {
            tasks << &local[id];
        }
        sendNew(client, tasks);
    }

    // What is remembered of skipped tasks: forgotten once taken, gone, or missing from a whole listing.
    QSet<QString> settled = gone;
    for (auto it = fetched.cbegin(); it != fetched.cend(); ++it) {
        settled.insert(it.key());
    }
    if (wholeListing) {
        for (auto it = state.skipped.cbegin(); it != state.skipped.cend(); ++it) {
            if (!present.contains(it.key())) {
                settled.insert(it.key());
            }
        }
    }
    state.saveSkipped(settled);
    // Lines of tasks taken in part are counted only now, after the not-taken ones.
    for (const QString& line : std::as_const(takenInPart)) {
        report.addProblem(line, true);
    }

    // The token moves on only when every task was taken, no merge is left open, and the server
    // gave a different token. Otherwise the next sync starts again from the old one.
    if (everythingTaken && !mergeNotSettled && listing.syncToken != state.meta(QStringLiteral("token"))) {
        state.setMeta(QStringLiteral("token"), listing.syncToken);
    }
    state.clearChanges();
}

SyncEngine::SyncEngine(TaskDatabase& database, const SyncAccount& account) : m_database(database), m_account(account)
{}

SyncReport SyncEngine::run()
{
    // A new Impl for each run, so nothing of an earlier run's state is carried over.
    Impl impl(m_database, *this);
    CalDavClient client(m_account, cancel, limits);
    try {
        // Read before this run writes anything: the database file's last change, against which a
        // server change counts as newer for MergeFields' remoteNewer.
        impl.localWritten = QFileInfo(m_database.path()).lastModified();
        EnsureChangeRecord(m_database);
        impl.run(client);
    } catch (const SyncFailure& failure) {
        impl.report.failure = failure;
        // An authentication failure gets authHint appended when there is one.
        if (failure.kind == SyncFailure::Auth && !authHint.isEmpty()) {
            impl.report.failure->message += u' ' + authHint;
        }
    } catch (const AppError& e) {
        // Any AppError becomes a data failure with its message.
        impl.report.failure = SyncFailure{SyncFailure::Data, e.message()};
    }
    // Counted after either outcome, so a failed sync reports its requests too.
    impl.report.requests = client.requestCount();
    try {
        // The last sync is recorded even when it failed. A write error here is dropped, so the
        // report is still returned.
        SaveLastSync(m_database, appClock().now(), impl.report);
    } catch (const AppError&) {
        // (A database that cannot be written has said so in the report.)
    }
    return impl.report;
}
