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
#include "tasks/taskundo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QUuid>

namespace {
// Up to this many tasks changed on either side, a sync reads only those; beyond, it reads the whole table.
constexpr qsizetype kFewChanges = 500;

// A time the clock skipped (stored before such times were resolved at entry) goes as the clock shows it,
// never as no date.
QDateTime fromDay(const std::optional<double>& day)
{
    if (!day) {
        return {};
    }
    const DayNumberParts parts = SplitDayNumber(*day);
    return ToFieldTime(ResolveWallClock(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay)));
}

QVariant nullableDate(const QDateTime& t)
{
    return t.isValid() ? QVariant(t) : QVariant();
}

// A savepoint around the writes of one task, so that one the database refuses leaves the others of its
// transaction in place.
class ItemSavepoint
{
public:
    explicit ItemSavepoint(SqlDatabase& db) : m_db(db) { m_db.execute(QStringLiteral("savepoint sync_item")); }
    ~ItemSavepoint()
    {
        if (m_active) {
            try {
                rollback();
            } catch (const AppError&) {
                // (The enclosing transaction is rolled back with the failure that brought us here.)
            }
        }
    }
    ItemSavepoint(const ItemSavepoint&) = delete;
    ItemSavepoint& operator=(const ItemSavepoint&) = delete;
    void release()
    {
        m_active = false;
        m_db.execute(QStringLiteral("release sync_item"));
    }
    void rollback()
    {
        m_active = false;
        m_db.execute(QStringLiteral("rollback to sync_item"));
        m_db.execute(QStringLiteral("release sync_item"));
    }

private:
    SqlDatabase& m_db;
    bool m_active = true;
};

// Why the fields cannot be stored here ("" when they can): a date or repeat rule the task table cannot
// hold, a NUL character.
QString storeProblem(const SyncFields& f)
{
    for (const QString* text : {&f.description, &f.category, &f.repeat}) {
        if (text->contains(QChar(0))) {
            return QStringLiteral("its text holds a NUL character");
        }
    }
    TaskExtras extras;
    extras.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
    extras.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
    extras.repeat = f.repeat;
    QString problem = TaskExtrasProblem(extras);
    if (problem.endsWith(u'.')) {
        problem.chop(1);
    }
    return problem;
}

// The server's bytes may name any file: keep the file name of a new resource to safe characters.
QString resourceName(const QString& uid)
{
    QString name;
    for (const QChar c : uid) {
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : u'_';
    }
    return name.left(200) + QStringLiteral(".ics");
}
} // namespace

QString SyncReport::summary() const
{
    if (failure) {
        return failure->message;
    }
    QStringList parts;
    parts << QStringLiteral("%1 received").arg(added + updated + removed)
          << QStringLiteral("%1 sent").arg(sent + deleted);
    if (conflictCopies > 0) {
        parts << QStringLiteral("%1 conflicting descriptions kept as \"(conflict)\" tasks").arg(conflictCopies);
    }
    if (postponed > 0) {
        parts << QStringLiteral("%1 changed on the server meanwhile (merged next time)").arg(postponed);
    }
    if (notTaken > 0) {
        parts << QStringLiteral("%1 not taken").arg(QLocale(QLocale::English).toString(notTaken));
    }
    if (takenInPart > 0) {
        parts << QStringLiteral("%1 taken in part").arg(QLocale(QLocale::English).toString(takenInPart));
    }
    return QStringLiteral("Tasks synced: ") + parts.join(QStringLiteral(", ")) + u'.';
}

void SyncReport::addProblem(const QString& line, bool taken)
{
    ++(taken ? takenInPart : notTaken);
    const int count = notTaken + takenInPart;
    const QString header = QStringLiteral("%1 tasks of the server %2; the first %3:")
                               .arg(QLocale(QLocale::English).toString(count),
                                    takenInPart == 0 ? QStringLiteral("not taken")
                                    : notTaken == 0  ? QStringLiteral("taken in part")
                                                     : QStringLiteral("not taken or taken in part"))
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
    if (engine.progress) {
        engine.progress(text);
    }
}

LocalTask SyncEngine::Impl::readLocal(const SqlStatement& q, const TaskExtras& extras)
{
    LocalTask t;
    t.id = static_cast<int>(q.int64Value(0));
    t.extras = extras;
    SyncFields& f = t.fields;
    f.category = q.textValue(1).trimmed();
    if (f.category.isEmpty()) {
        f.category = kGeneralCategory;
    }
    f.description = q.textValue(2);
    f.created = ToFieldTime(q.value(3).toDateTime());
    f.completed = ToFieldTime(q.value(4).toDateTime());
    if (!q.isNull(5)) {
        f.sortOrder = static_cast<int>(q.int64Value(5));
    }
    f.due = fromDay(t.extras.due);
    f.dueAllDay = t.extras.due && t.extras.dueAllDay;
    f.remind = fromDay(t.extras.remindAt);
    // The words of an older row go as the RRULE they name.
    f.repeat = RecurrenceOf(t.extras.repeat, f.due.date());
    return t;
}

QHash<int, LocalTask> SyncEngine::Impl::loadLocal()
{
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

void SyncEngine::Impl::writeLocal(LocalTask& task, const SyncFields& f, int mask)
{
    state.ownWrite(task.id, [&] { writeLocalFields(task, f, mask); });
}

void SyncEngine::Impl::writeLocalFields(LocalTask& task, const SyncFields& f, int mask)
{
    if (mask & SyncFields::Description) {
        database.setField(task.id, QStringLiteral("description"), f.description);
    }
    if (mask & SyncFields::Category) {
        database.setField(task.id, QStringLiteral("category"), f.category);
    }
    if (mask & SyncFields::Created) {
        database.setField(task.id, QStringLiteral("input_date"), nullableDate(f.created));
    }
    if (mask & SyncFields::Completed) {
        database.setField(task.id, QStringLiteral("completion_date"), nullableDate(f.completed));
    }
    if ((mask & SyncFields::SortOrder) && f.sortOrder) {
        database.setField(task.id, QStringLiteral("priority"), *f.sortOrder);
    }
    if (mask & (SyncFields::Due | SyncFields::Remind | SyncFields::Repeat)) {
        TaskExtras& e = task.extras;
        if (mask & SyncFields::Due) {
            e.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
            e.dueAllDay = f.dueAllDay;
        }
        if (mask & SyncFields::Remind) {
            e.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
            e.remindDone = false;
        }
        if (mask & SyncFields::Repeat) {
            e.repeat = f.repeat;
        }
        SaveTaskExtras(db().handle(), task.id, e, ReminderMove::AsGiven);
    }
    task.fields.take(f, mask);
}

std::optional<int> SyncEngine::Impl::insertLocal(const SyncFields& f, const QString& uid)
{
    const int id = db().scalar(QStringLiteral("select coalesce(max(id), 0) from tasks")).toInt() + 1;
    if (id > TaskDatabase::kMaxTaskId) {
        report.addProblem(QStringLiteral("\"%1\" was not added: the task table holds ids up to %2. Delete old "
                                         "tasks, then sync again.")
                              .arg(f.description.left(60))
                              .arg(TaskDatabase::kMaxTaskId));
        return std::nullopt;
    }
    TaskRecord record;
    record.id = id;
    record.category = f.category;
    record.description = f.description;
    record.inputDate = f.created.isValid() ? f.created : now;
    record.completionDate = f.completed;
    record.priority = f.sortOrder.value_or(id);
    TaskExtras extras;
    extras.uid = uid;
    extras.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
    extras.dueAllDay = f.dueAllDay;
    extras.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
    extras.repeat = f.repeat;
    auto write = [&] {
        database.insertTask(record);
        if (!extras.IsEmpty()) {
            SaveTaskExtras(db().handle(), id, extras, ReminderMove::AsGiven);
        }
    };
    if (uid.isEmpty()) {
        write();
    } else {
        state.ownWrite(id, write);
    }
    return id;
}

void SyncEngine::Impl::told(int id, const QString& category)
{
    if (engine.taskChanged) {
        engine.taskChanged(id);
    }
    if (engine.categoryAdded && !category.isEmpty()) {
        engine.categoryAdded(category);
    }
}

void SyncEngine::Impl::merge(SyncedItem item, LocalTask& local, const DavResource& server, bool serverChanged)
{
    // A creation time the last sync did not know (an older version, a server without CREATED) is this
    // side's: no change of either side.
    if (!item.base.created.isValid()) {
        item.base.created = local.fields.created;
    }
    SyncFields serverFields = item.base;
    QDateTime serverTime;
    if (serverChanged) {
        const ParsedTodo parsed = readServerTask(server);
        if (!parsed.problem.isEmpty()) {
            skip(server, parsed);
            state.keepChanged.insert(local.id);
            return;
        }
        serverFields = parsed.fields;
        serverTime = parsed.changed;
        if (!serverFields.created.isValid()) {
            serverFields.created = item.base.created;
        }
    }
    const bool serverNewer = serverTime.isValid() && localWritten.isValid() && serverTime > localWritten;
    // (serverFields is the base when the server's copy did not change.)
    const FieldMerge fields = MergeFields(item.base, local.fields, serverFields, serverNewer);
    Merge m;
    m.merged = fields.merged;
    m.descriptionConflict = fields.conflictCopy;
    const int toServer = m.merged.differences(serverFields);
    m.etag = serverChanged ? server.etag : item.etag;
    if (toServer != 0) {
        m.text = UpdateTodo(server.data, m.merged, toServer, now);
    }
    m.item = std::move(item);
    m.taskId = local.id;
    m.serverFields = std::move(serverFields);
    if (m.text.isEmpty()) {
        settleMerges({m});
    } else {
        pendingMerges << m;
    }
}

void SyncEngine::Impl::settleMerges(const QList<Merge>& merges)
{
    if (merges.isEmpty()) {
        return;
    }
    QList<std::pair<int, QString>> changed;
    SqlTransaction transaction(db());
    for (const Merge& m : merges) {
        ItemSavepoint savepoint(db());
        try {
            settleMerge(m, changed);
            savepoint.release();
        } catch (const AppError& e) {
            savepoint.rollback();
            state.keepChanged.insert(m.taskId);
            report.addProblem(QStringLiteral("The server's task \"%1\" (%2) was not taken: %3")
                                  .arg(m.serverFields.description.left(60), m.item.href.left(200), e.message()));
        }
    }
    transaction.commit();
    for (const auto& [id, category] : std::as_const(changed)) {
        told(id, category);
    }
}

void SyncEngine::Impl::settleMerge(const Merge& m, QList<std::pair<int, QString>>& changed)
{
    {
        LocalTask& local = localTasks[m.taskId];
        const int toLocal = m.merged.differences(local.fields);
        if (toLocal != 0) {
            writeLocal(local, m.merged, toLocal);
            ++report.updated;
            changed.append({local.id, (toLocal & SyncFields::Category) ? m.merged.category : QString()});
        }
        if (m.descriptionConflict) {
            SyncFields other = m.serverFields;
            other.description =
                other.description.left(TaskDatabase::kMaxDescriptionLength - kConflictMark.size()) + kConflictMark;
            other.sortOrder.reset();
            if (const std::optional<int> copy = insertLocal(other, QString())) {
                ++report.conflictCopies;
                conflictCopies.insert(*copy);
                changed.append({*copy, other.category});
            }
        }
        SyncedItem item = m.item;
        item.taskId = local.id;
        item.etag = m.etag;
        item.base = m.merged;
        state.saveItem(item);
    }
}

void SyncEngine::Impl::sendMerges(CalDavClient& client)
{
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
        writes << CalDavClient::Write{url, m.text, m.etag};
    }
    QList<Merge> confirmed;
    Progress sending(*this, QStringLiteral("Sending changed tasks"), merges.size());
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
            confirmed.last().etag = written.etag;
            if (confirmed.size() >= kNoteBatch) {
                settleMerges(std::exchange(confirmed, {}));
            }
        });
    } catch (...) {
        settleMerges(confirmed);
        throw;
    }
    settleMerges(confirmed);
}

void SyncEngine::Impl::sendRemovals(CalDavClient& client)
{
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
    auto note = [&] { writeBatch(done, [this](const QString& href) { state.dropItem(href); }); };
    Progress deleting(*this, QStringLiteral("Deleting tasks"), removals.size());
    try {
        client.removeAll(requests, [&](qsizetype i, int status) {
            deleting.answered();
            if (status == 412) {
                ++report.postponed;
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
    report.addProblem(QStringLiteral("The task noted at %1 is not inside the task list, so it was neither "
                                     "written nor deleted there.")
                          .arg(href.left(200)));
    state.keepChanged.insert(taskId);
}

ParsedTodo SyncEngine::Impl::readServerTask(const DavResource& r)
{
    ParsedTodo parsed = ParseTodo(r.data);
    if (parsed.problem.isEmpty()) {
        parsed.problem = storeProblem(parsed.fields);
    }
    if (r.mended) {
        parsed.warnings << QStringLiteral("the server's answer held bytes that are no XML text; they were read "
                                          "as \ufffd");
    }
    if (parsed.problem.isEmpty() && !parsed.warnings.isEmpty()) {
        QStringList why;
        for (QString w : std::as_const(parsed.warnings)) {
            if (w.endsWith(u'.')) {
                w.chop(1);
            }
            why << w;
        }
        const QString summary = parsed.fields.description.left(60);
        takenInPart.insert(
            r.href,
            (summary.isEmpty() ? QStringLiteral("The server's task %1").arg(r.href.left(200))
                               : QStringLiteral("The server's task \"%1\" (%2)").arg(summary, r.href.left(200))) +
                QStringLiteral(" was taken without what could not be read: %1.").arg(why.join(QStringLiteral("; "))));
    }
    return parsed;
}

void SyncEngine::Impl::skip(const DavResource& r, const ParsedTodo& parsed)
{
    QString why = parsed.problem;
    if (why.endsWith(u'.')) {
        why.chop(1);
    }
    const QString summary = parsed.fields.description.left(60);
    report.addProblem((summary.isEmpty()
                           ? QStringLiteral("The server's task %1").arg(r.href.left(200))
                           : QStringLiteral("The server's task \"%1\" (%2)").arg(summary, r.href.left(200))) +
                      QStringLiteral(" was not taken: %1. It is left as it is until it changes there.").arg(why));
    state.skippedNow.insert(r.href, r.etag.isEmpty() ? serverEtags.value(r.href) : r.etag);
    takenInPart.remove(r.href);
}

bool SyncEngine::Impl::addLocal(const QList<Arrival>& arrivals)
{
    bool all = true;
    for (qsizetype start = 0; start < arrivals.size(); start += kNoteBatch) {
        QList<std::pair<int, QString>> added;
        SqlTransaction transaction(db());
        for (Arrival a : arrivals.mid(start, kNoteBatch)) {
            // The server gave no creation time: the one given here is no change of either side.
            if (!a.fields.created.isValid()) {
                a.fields.created = ToFieldTime(now);
            }
            ItemSavepoint savepoint(db());
            try {
                const std::optional<int> id = insertLocal(a.fields, a.uid);
                if (!id) {
                    all = false;
                    continue;
                }
                state.saveItem(SyncedItem{a.uid, *id, a.href, a.etag, a.fields});
                savepoint.release();
                added.append({*id, a.fields.category});
            } catch (const AppError& e) {
                savepoint.rollback();
                ParsedTodo bad;
                bad.fields = a.fields;
                bad.problem = e.message();
                skip(DavResource{a.href, a.etag, {}, 200}, bad);
            }
        }
        transaction.commit();
        report.added += static_cast<int>(added.size());
        for (const auto& [id, category] : std::as_const(added)) {
            told(id, category);
        }
    }
    return all;
}

void SyncEngine::Impl::sendNew(CalDavClient& client, const QList<LocalTask*>& tasks, const QStringList& existingHrefs)
{
    {
        // Every task needs its uid before it goes: all given at once.
        SqlTransaction transaction(db());
        bool any = false;
        for (LocalTask* local : tasks) {
            if (local->extras.uid.isEmpty()) {
                local->extras.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                state.ownWrite(local->id,
                               [&] { SaveTaskExtras(db().handle(), local->id, local->extras, ReminderMove::AsGiven); });
                any = true;
            }
        }
        if (any) {
            transaction.commit();
        }
    }
    QString folder = collection.path(QUrl::FullyEncoded);
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    QList<CalDavClient::Write> writes;
    QStringList hrefs;
    writes.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const LocalTask* local = tasks.at(i);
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
                stored << SyncedItem{local->extras.uid, local->id, hrefs.at(i), written.etag, local->fields};
                ++report.sent;
            }
            if (stored.size() >= kNoteBatch) {
                note();
            }
            if (tasks.size() > 1 && sinceProgress.elapsed() >= kProgressEveryMs) {
                sinceProgress.restart();
                step(QStringLiteral("Sending tasks: %1 of %2").arg(answered).arg(tasks.size()));
            }
        });
    } catch (...) {
        // The writes the server confirmed before the failure stay noted.
        note();
        throw;
    }
    note();
}

void SyncEngine::Impl::run(CalDavClient& client)
{
    const QString accountKey = engine.m_account.url.toString() + u'\n' + engine.m_account.collection;
    if (state.meta(QStringLiteral("account")) == accountKey && !state.meta(QStringLiteral("collection")).isEmpty()) {
        collection = QUrl(state.meta(QStringLiteral("collection")));
    } else {
        step(QStringLiteral("Looking for the task list"));
        collection = client.findCollection();
        SqlTransaction transaction(db());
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
    step(QStringLiteral("Asking the server for changes"));
    const DavListing listing = client.list(collection, state.meta(QStringLiteral("token")));
    for (const QString& href : listing.refused) {
        report.addProblem(QStringLiteral("The server's task list names %1, which is not one of its tasks (it "
                                         "leads out of the list or to another server); it was left alone.")
                              .arg(href));
    }
    for (const QString& href : listing.unreadable) {
        report.addProblem(QStringLiteral("The server's task list names a task by an address holding bytes no "
                                         "address has (%1); it was left alone.")
                              .arg(href));
    }
    if (!listing.complete) {
        report.problems << QStringLiteral(
            "The server sent only part of the task list, so no task was deleted here for missing from it; the "
            "rest is asked for at the next sync.");
    }
    QHash<QString, SyncedItem> items;
    QHash<int, LocalTask>& local = localTasks;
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
        if (r.status == 404) {
            gone.insert(r.href);
        } else {
            present.insert(r.href);
            serverEtags.insert(r.href, r.etag);
        }
    }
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
        auto it = local.find(item.taskId);
        return it != local.end() && it->extras.uid == item.uid ? &*it : nullptr;
    };

    QStringList wanted;
    QSet<QString> asked;
    for (auto it = serverEtags.cbegin(); it != serverEtags.cend(); ++it) {
        const auto known = items.constFind(it.key());
        if ((known == items.cend() || known->etag != it.value() || it.value().isEmpty()) &&
            !state.isSkipped(it.key(), it.value())) {
            wanted << it.key();
            asked.insert(it.key());
        }
    }
    for (const SyncedItem& item : std::as_const(items)) {
        LocalTask* t = localOf(item);
        if (t && !gone.contains(item.href) && !asked.contains(item.href) && !state.skipped.contains(item.href) &&
            collectionUrl(item.href).isValid() && t->fields.differences(item.base) != 0) {
            wanted << item.href; // changed here: its server text is rewritten
            asked.insert(item.href);
        }
    }
    std::sort(wanted.begin(), wanted.end());
    bool everythingTaken = true;
    QHash<QString, DavResource> fetched;
    if (!wanted.isEmpty()) {
        step(QStringLiteral("Receiving %1 tasks").arg(wanted.size()));
        for (const DavResource& r : client.fetch(collection, wanted)) {
            if (!asked.contains(r.href)) {
                continue; // only what was asked for
            }
            if (r.status == 404) {
                gone.insert(r.href);
            } else if (r.status == 200) {
                fetched.insert(r.href, r);
            } else {
                report.addProblem(QStringLiteral("The server did not send its task %1 (answer %2); it is asked for "
                                                 "again at the next sync.")
                                      .arg(r.href.left(200))
                                      .arg(r.status));
                everythingTaken = false;
            }
        }
    }

    // The tasks synced before.
    QSet<int> linked;
    step(QStringLiteral("Merging changes"));
    QList<SyncedItem> synced = items.values();
    std::sort(synced.begin(), synced.end(), [](const SyncedItem& a, const SyncedItem& b) { return a.href < b.href; });
    for (const SyncedItem& item : std::as_const(synced)) {
        LocalTask* t = localOf(item);
        if (t) {
            linked.insert(t->id);
        }
        const bool onServer = !gone.contains(item.href);
        const auto serverCopy = fetched.constFind(item.href);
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
            switch (ResolveDeletion(!t, !onServer, t && t->fields.differences(item.base) != 0, serverChanged)) {
            case DeletionOutcome::Forget:
                state.dropItem(item.href);
                break;
            case DeletionOutcome::DeleteThere: {
                SyncedItem removal = item;
                removal.etag = etag;
                pendingRemovals << removal;
                break;
            }
            case DeletionOutcome::RestoreHere: {
                const ParsedTodo parsed = readServerTask(*serverCopy);
                if (parsed.problem.isEmpty()) {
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
                sendNew(client, {t}, {item.href});
                break;
            }
        } else if (serverCopy != fetched.cend()) {
            merge(item, *t, *serverCopy, serverChanged);
        }
    }

    // Tasks new on the server, or stored there by a sync that stopped before it could note them.
    QHash<QString, int> byUid;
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
    std::sort(news.begin(), news.end(), [](const DavResource& a, const DavResource& b) { return a.href < b.href; });
    QList<Arrival> arrivals;
    QHash<QString, QString> arriving; // uid -> href
    for (const DavResource& r : std::as_const(news)) {
        ParsedTodo parsed = readServerTask(r);
        if (!parsed.problem.isEmpty()) {
            skip(r, parsed);
            continue;
        }
        const QString uid = parsed.uid.isEmpty() ? r.href : parsed.uid;
        if (const auto first = arriving.constFind(uid); first != arriving.cend()) {
            parsed.problem = QStringLiteral("its UID is the one of %1").arg(first->left(200));
            skip(r, parsed);
            continue;
        }
        auto same = byUid.constFind(uid);
        if (same == byUid.cend()) {
            if (const std::optional<int> owner = FindTaskByUid(db().handle(), uid)) {
                // A task of this side has the uid: the same task when no other member holds it.
                const QString other = state.hrefOfUid(uid);
                if (!other.isEmpty() && other != r.href) {
                    parsed.problem = QStringLiteral("its UID is the one of %1").arg(other.left(200));
                    skip(r, parsed);
                    continue;
                }
                if (!local.contains(*owner)) {
                    loadLocal(local, {*owner});
                }
                if (!local.contains(*owner) || linked.contains(*owner)) {
                    parsed.problem = QStringLiteral("its UID belongs to another task here");
                    skip(r, parsed);
                    continue;
                }
                same = byUid.insert(uid, *owner);
            }
        }
        arriving.insert(uid, r.href);
        if (same != byUid.cend()) {
            LocalTask& t = local[*same];
            linked.insert(t.id);
            byUid.remove(uid);
            if (!parsed.fields.created.isValid()) {
                parsed.fields.created = t.fields.created;
            }
            merge(SyncedItem{uid, t.id, r.href, r.etag, parsed.fields}, t, r, false);
            continue;
        }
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
        step(QStringLiteral("Sending %1 tasks").arg(fresh.size()));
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
    for (const QString& line : std::as_const(takenInPart)) {
        report.addProblem(line, true);
    }

    if (everythingTaken && listing.syncToken != state.meta(QStringLiteral("token"))) {
        state.setMeta(QStringLiteral("token"), listing.syncToken);
    }
    state.clearChanges();
}

void SyncEngine::Impl::removeLocal(const SyncedItem& item, const LocalTask& t)
{
    std::optional<TaskUndo::Step> undoStep;
    if (engine.undo) {
        undoStep = engine.undo->begin(TaskUndo::kDelete, {t.id});
    }
    SqlTransaction transaction(db());
    state.ownWrite(t.id, [&] { database.deleteTask(t.id); });
    state.dropItem(item.href);
    transaction.commit();
    if (undoStep) {
        engine.undo->commit(*undoStep);
    }
    ++report.removed;
    told(t.id, QString());
}

SyncEngine::SyncEngine(TaskDatabase& database, const SyncAccount& account) : m_database(database), m_account(account)
{}

SyncReport SyncEngine::run()
{
    Impl impl(m_database, *this);
    CalDavClient client(m_account, cancel, limits);
    try {
        impl.localWritten = QFileInfo(m_database.path()).lastModified();
        EnsureChangeRecord(m_database);
        impl.run(client);
    } catch (const SyncFailure& failure) {
        impl.report.failure = failure;
        if (failure.kind == SyncFailure::Auth && !authHint.isEmpty()) {
            impl.report.failure->message += u' ' + authHint;
        }
    } catch (const AppError& e) {
        impl.report.failure = SyncFailure{SyncFailure::Data, e.message()};
    }
    impl.report.requests = client.requestCount();
    try {
        SaveLastSync(m_database, appClock().now(), impl.report);
    } catch (const AppError&) {
        // (A database that cannot be written has said so in the report.)
    }
    return impl.report;
}
