/*
 * Takes the server's tasks into the local task table. New arrivals are inserted, tasks changed on
 * both sides are merged field by field, and tasks removed on the server are deleted here. merge()
 * reads the server copy and merges it against the last synced base. When nothing has to go to the
 * server it settles the result at once; otherwise it queues it in pendingMerges until the server
 * answers. settleMerges writes each merge in its own savepoint inside one transaction, and told()
 * informs listeners only after that commit. A server task that cannot be read or stored goes
 * through skip(), and its local task stays in keepChanged.
 */
#include "common/dates.h"
#include "fieldmerge.h"
#include "syncengine.h"
#include "syncengine_p.h"
#include "tasks/sqldates.h"
#include "tasks/taskoperations.h"
#include "tasks/taskundo.h"

#include <QCoreApplication>

namespace {
// An invalid time becomes an empty QVariant; a valid one is passed on as it is.
QVariant nullableDate(const QDateTime& t)
{
    return t.isValid() ? QVariant(t) : QVariant();
}

// A savepoint around the writes of one task, so that one the database refuses leaves the others of its
// transaction in place.
class ItemSavepoint
{
public:
    // The savepoint opens at construction and uses the same name each time; the callers shown
    // create one per task, inside a loop, and end it before the next.
    explicit ItemSavepoint(SqlDatabase& db) : m_db(db) { m_db.execute(QStringLiteral("savepoint sync_item")); }
    // Rolls back only when neither release() nor rollback() ran. That happens when the scope is
    // left another way, such as addLocal's continue or an exception that is not an AppError.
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
        // Cleared before the statement runs, so that a failing release leaves the destructor with
        // nothing to undo.
        m_active = false;
        m_db.execute(QStringLiteral("release sync_item"));
    }
    void rollback()
    {
        m_active = false;
        // "rollback to" undoes the writes but leaves the savepoint open; the release that follows
        // takes it off the stack.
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
    // The three free-text fields are checked first, and the first NUL found decides.
    for (const QString* text : {&f.description, &f.category, &f.repeat}) {
        if (text->contains(QChar(0))) {
            return QCoreApplication::translate("SyncEngine", "its text holds a NUL character");
        }
    }
    // Builds the extras as writeLocalFields and insertLocal would store them, with times as day
    // numbers, so that TaskExtrasProblem judges exactly what would be written.
    TaskExtras extras;
    extras.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
    extras.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
    extras.repeat = f.repeat;
    QString problem = TaskExtrasProblem(extras);
    // The trailing period is dropped because skip() and readServerTask put this text inside a
    // longer sentence that ends with its own period.
    if (problem.endsWith(u'.')) {
        problem.chop(1);
    }
    return problem;
}
} // namespace

void SyncEngine::Impl::writeLocal(LocalTask& task, const SyncFields& f, int mask)
{
    // The whole masked write runs inside state.ownWrite under the task's id.
    state.ownWrite(task.id, [&] { writeLocalFields(task, f, mask); });
}

// Writes only the fields whose bits are set in mask. Because task.fields takes them last, a write
// that throws leaves the in-memory copy unchanged.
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
    // A missing sortOrder leaves priority as it is, even when its bit is set.
    if ((mask & SyncFields::SortOrder) && f.sortOrder) {
        database.setField(task.id, QStringLiteral("priority"), *f.sortOrder);
    }
    // Due, remind and repeat share one extras record. It is saved once after the task's in-memory
    // extras are updated, and unmasked parts keep their current values.
    if (mask & (SyncFields::Due | SyncFields::Remind | SyncFields::Repeat)) {
        TaskExtras& e = task.extras;
        if (mask & SyncFields::Due) {
            e.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
            e.dueAllDay = f.dueAllDay;
        }
        if (mask & SyncFields::Remind) {
            e.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
            // Any reminder taken from the server starts as not done.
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
    // The new id is one above the current highest. For example, ids 1, 2 and 7 give 8, and an
    // empty table gives 1.
    const int id = db().scalar(QStringLiteral("select coalesce(max(id), 0) from tasks")).toInt() + 1;
    // Past the limit nothing is written and nullopt is returned; addLocal then returns false.
    if (id > TaskDatabase::kMaxTaskId) {
        report.addProblem(QCoreApplication::translate(
                              "SyncEngine", "\"%1\" was not added: the task table holds ids up to %2. Delete old "
                                            "tasks, then sync again.")
                              .arg(f.description.left(60), QString::number(TaskDatabase::kMaxTaskId)));
        return std::nullopt;
    }
    TaskRecord record;
    record.id = id;
    record.category = f.category;
    record.description = f.description;
    // A missing creation time takes the sync's current time.
    record.inputDate = f.created.isValid() ? f.created : now;
    record.completionDate = f.completed;
    // Without a sort order the priority is the id itself, so id 8 gets priority 8.
    record.priority = f.sortOrder.value_or(id);
    TaskExtras extras;
    extras.uid = uid;
    extras.due = f.due.isValid() ? std::optional<double>(ToDayNumber(f.due)) : std::nullopt;
    extras.dueAllDay = f.dueAllDay;
    extras.remindAt = f.remind.isValid() ? std::optional<double>(ToDayNumber(f.remind)) : std::nullopt;
    extras.repeat = f.repeat;
    // The lambda exists so the same writes can run either directly or inside ownWrite.
    auto write = [&] {
        database.insertTask(record);
        // An extras row is written only when it holds something.
        if (!extras.IsEmpty()) {
            SaveTaskExtras(db().handle(), id, extras, ReminderMove::AsGiven);
        }
    };
    // A conflict copy, which settleMerge inserts with an empty uid, is written directly. A task
    // tied to a server uid goes through ownWrite.
    if (uid.isEmpty()) {
        write();
    } else {
        state.ownWrite(id, write);
    }
    return id;
}

void SyncEngine::Impl::told(int id, const QString& category)
{
    // Both callbacks are optional. An empty category means no category is announced.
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
        // The base's creation time is set to the local one, so neither side shows a change of it.
        item.base.created = local.fields.created;
    }
    SyncFields serverFields = item.base;
    QDateTime serverTime;
    // When the server copy did not change, serverFields stays equal to the base, so the merge sees
    // no server-side change.
    if (serverChanged) {
        const ParsedTodo parsed = readServerTask(server);
        // An unreadable or unstorable server copy is not merged. The local task stays in
        // keepChanged, so its own change is still pending at the next sync.
        if (!parsed.problem.isEmpty()) {
            skip(server, parsed);
            state.keepChanged.insert(local.id);
            return;
        }
        serverFields = parsed.fields;
        serverTime = parsed.changed;
        // A server copy without a creation time takes the base's, so that field counts as
        // unchanged.
        if (!serverFields.created.isValid()) {
            serverFields.created = item.base.created;
        }
    }
    // True only when both times are known and the server's is strictly later. Without a server
    // change, serverTime is invalid, so the value is false.
    const bool serverNewer = serverTime.isValid() && localWritten.isValid() && serverTime > localWritten;
    // (serverFields is the base when the server's copy did not change.)
    const FieldMerge fields = MergeFields(item.base, local.fields, serverFields, serverNewer);
    Merge m;
    m.merged = fields.merged;
    m.descriptionConflict = fields.conflictCopy;
    // A bitmask of the fields where the merged result differs from the server's copy. Text to send
    // is built only when this is non-zero.
    const int toServer = m.merged.differences(serverFields);
    // The new etag when the server copy changed, otherwise the stored one.
    m.etag = serverChanged ? server.etag : item.etag;
    if (toServer != 0) {
        m.text = UpdateTodo(server.data, m.merged, toServer, now);
    }
    m.item = std::move(item);
    m.taskId = local.id;
    m.serverFields = std::move(serverFields);
    // With nothing to send, the merge is settled now on its own. Otherwise it waits for
    // sendMerges, which settles it with the etag the server answers.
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
    // One transaction for the whole list, so each savepoint below is nested inside it.
    SqlTransaction transaction(db());
    for (const Merge& m : merges) {
        ItemSavepoint savepoint(db());
        try {
            settleMerge(m, changed);
            savepoint.release();
        } catch (const AppError& e) {
            // Only this merge's writes are undone; the others in the list are kept and committed.
            savepoint.rollback();
            state.keepChanged.insert(m.taskId);
            mergeNotSettled = true;
            report.addProblem(
                QCoreApplication::translate("SyncEngine", "The server's task \"%1\" (%2) was not taken: %3")
                    .arg(m.serverFields.description.left(60), m.item.href.left(200), e.message()));
        }
    }
    transaction.commit();
    // Listeners are informed only after the commit, so they read committed rows.
    for (const auto& [id, category] : std::as_const(changed)) {
        told(id, category);
    }
}

void SyncEngine::Impl::settleMerge(const Merge& m, QList<std::pair<int, QString>>& changed)
{
    {
        LocalTask& local = localTasks[m.taskId];
        // Bits for the fields where the merged result differs from the local task. Only those
        // fields are written, and report.updated counts tasks, not fields.
        const int toLocal = m.merged.differences(local.fields);
        if (toLocal != 0) {
            writeLocal(local, m.merged, toLocal);
            ++report.updated;
            // A category is passed on only when it was one of the fields written.
            changed.append({local.id, (toLocal & SyncFields::Category) ? m.merged.category : QString()});
        }
        if (m.descriptionConflict) {
            SyncFields other = m.serverFields;
            // The server's text is cut so that, with kConflictMark added, it fits
            // kMaxDescriptionLength. For example, with a limit of 100 and a 10-character mark, at
            // most 90 characters are kept.
            other.description =
                other.description.left(TaskDatabase::kMaxDescriptionLength - kConflictMark.size()) + kConflictMark;
            // Clearing the sort order makes insertLocal use the copy's new id as its priority.
            other.sortOrder.reset();
            // The empty uid leaves the copy unlinked to any server item. A refused insert (id
            // limit) adds no copy, but the merge itself is still saved.
            if (const std::optional<int> copy = insertLocal(other, QString())) {
                ++report.conflictCopies;
                conflictCopies.insert(*copy);
                changed.append({*copy, other.category});
            }
        }
        SyncedItem item = m.item;
        item.taskId = local.id;
        item.etag = m.etag;
        // The merged result becomes the new base; for a sent merge, m.etag is the one the server
        // answered with.
        item.base = m.merged;
        state.saveItem(item);
    }
}

ParsedTodo SyncEngine::Impl::readServerTask(const DavResource& r)
{
    ParsedTodo parsed = ParseTodo(r.data);
    if (parsed.problem.isEmpty()) {
        // Storage limits are checked only when parsing succeeded, so a parse problem is never
        // overwritten.
        parsed.problem = storeProblem(parsed.fields);
    }
    if (r.mended) {
        parsed.warnings << QCoreApplication::translate(
            "SyncEngine", "the server's answer held bytes that are no XML text; they were read "
                          "as \ufffd");
    }
    // The "taken in part" note is made only for a task that is actually taken and has warnings. A
    // later note for the same href replaces the earlier one.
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
            summary.isEmpty()
                ? QCoreApplication::translate("SyncEngine", "The server's task %1 was taken without what could not "
                                                            "be read: %2.")
                      .arg(r.href.left(200), why.join(QStringLiteral("; ")))
                : QCoreApplication::translate("SyncEngine", "The server's task \"%1\" (%2) was taken without what "
                                                            "could not be read: %3.")
                      .arg(summary, r.href.left(200), why.join(QStringLiteral("; "))));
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
    report.addProblem(summary.isEmpty()
                          ? QCoreApplication::translate("SyncEngine", "The server's task %1 was not taken: %2. It is "
                                                                      "left as it is until it changes there.")
                                .arg(r.href.left(200), why)
                          : QCoreApplication::translate("SyncEngine", "The server's task \"%1\" (%2) was not taken: "
                                                                      "%3. It is left as it is until it changes there.")
                                .arg(summary, r.href.left(200), why));
    // When the resource carries no etag (as from addLocal's failure path), the one known from
    // serverEtags is used. Because isSkipped compares etags, the task is tried again once its etag
    // changes.
    state.skippedNow.insert(r.href, r.etag.isEmpty() ? serverEtags.value(r.href) : r.etag);
    // A skipped task was not taken, so any "taken in part" note for it is dropped.
    takenInPart.remove(r.href);
}

// Works in batches of kNoteBatch arrivals, with one transaction per batch. Returns false only when
// some insert was refused at the id limit; arrivals failing with an AppError are skipped instead.
bool SyncEngine::Impl::addLocal(const QList<Arrival>& arrivals)
{
    bool all = true;
    for (qsizetype start = 0; start < arrivals.size(); start += kNoteBatch) {
        QList<std::pair<int, QString>> added;
        SqlTransaction transaction(db());
        // Each arrival is copied because its creation time may be filled in below.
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
                // The link to the server item is saved inside the same savepoint as the insert, so
                // both stay or both go.
                state.saveItem(SyncedItem{a.uid, *id, a.href, a.etag, a.fields});
                savepoint.release();
                added.append({*id, a.fields.category});
            } catch (const AppError& e) {
                savepoint.rollback();
                ParsedTodo bad;
                bad.fields = a.fields;
                bad.problem = e.message();
                // A resource with empty data is built only so the failure can be reported and
                // recorded through skip().
                skip(DavResource{a.href, a.etag, {}, 200}, bad);
            }
        }
        transaction.commit();
        // Counted after the commit, so only inserts that were kept are added.
        report.added += static_cast<int>(added.size());
        for (const auto& [id, category] : std::as_const(added)) {
            told(id, category);
        }
    }
    return all;
}

void SyncEngine::Impl::removeLocal(const SyncedItem& item, const LocalTask& t)
{
    std::optional<TaskUndo::Step> undoStep;
    if (engine.undo) {
        // The undo step begins before the delete and is committed only after the transaction
        // commits. A delete that throws leaves the step uncommitted.
        undoStep = engine.undo->begin(TaskUndo::kDelete, {t.id});
    }
    SqlTransaction transaction(db());
    // The task's deletion and the removal of its server link share one transaction.
    state.ownWrite(t.id, [&] { database.deleteTask(t.id); });
    state.dropItem(item.href);
    transaction.commit();
    if (undoStep) {
        engine.undo->commit(*undoStep);
    }
    ++report.removed;
    told(t.id, QString());
}
