#include "taskdatabase.h"

#include "common/files.h"
#include "common/paths.h"
#include "taskextras.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

namespace {
QVariant nullable(const QDateTime& t)
{
    return t.isValid() ? QVariant(t) : QVariant();
}

// Counting the tasks per category (at every recount) and the statistics (counts and dates per category and
// period) read this narrow index alone instead of the whole table with its descriptions.
QString countingIndexSql()
{
    return QStringLiteral("create index if not exists tasks_category_dates on tasks "
                          "(category, deletion_date, completion_date, input_date);\n");
}
} // namespace

TaskDatabase::TaskDatabase(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(IncludeTrailingSlash(dataFolder)), m_path(m_dataFolder + QLatin1String(kFileName))
{}

const QStringList& TaskDatabase::columnNames()
{
    // Made on first use: other files build their SQL from it while the program's globals are made,
    // in an order no file can rely on.
    static const QStringList columns = {
        QStringLiteral("id"),         QStringLiteral("category"),        QStringLiteral("description"),
        QStringLiteral("input_date"), QStringLiteral("completion_date"), QStringLiteral("deletion_date"),
        QStringLiteral("priority")};
    return columns;
}

QString TaskDatabase::createTableSql()
{
    // The integer columns hold 16-bit values and the text columns are limited in length, so a
    // value the table cannot hold fails here instead of being stored. Dates are day numbers
    // (sqldates.h); a text in a date column would break every comparison, so it is refused. (The
    // checks compare rather than test membership in a list: SQLite builds a temporary index for an
    // "in" list at every insert, which tripled the time of a bulk import.)
    // Categories compare without regard to case, as the statements on them expect.
    return QStringLiteral("create table tasks (\n"
                          "  id smallint not null primary key\n"
                          "    constraint id_16bit check (typeof(id) = 'integer' and id between %1 and %2),\n"
                          "  category varchar(%5) collate nocase\n"
                          "    constraint category_length check (length(category) <= %5),\n"
                          "  description varchar(%6)\n"
                          "    constraint description_length check (length(description) <= %6),\n"
                          "  input_date datetime\n"
                          "    constraint input_date_number check\n"
                          "      (typeof(input_date) <> 'text' and typeof(input_date) <> 'blob'),\n"
                          "  completion_date datetime\n"
                          "    constraint completion_date_number check\n"
                          "      (typeof(completion_date) <> 'text' and typeof(completion_date) <> 'blob'),\n"
                          "  deletion_date datetime\n"
                          "    constraint deletion_date_number check\n"
                          "      (typeof(deletion_date) <> 'text' and typeof(deletion_date) <> 'blob'),\n"
                          "  priority smallint\n"
                          "    constraint priority_16bit check (priority is null or\n"
                          "      (typeof(priority) = 'integer' and priority between %3 and %4))\n"
                          ");\n")
        .arg(kMinTaskId)
        .arg(kMaxTaskId)
        .arg(kMinPriority)
        .arg(kMaxPriority)
        .arg(kMaxCategoryLength)
        .arg(kMaxDescriptionLength);
}

void TaskDatabase::createIfMissing()
{
    if (QFileInfo::exists(m_path)) {
        return;
    }
    try {
        installDatabase();
    } catch (const AppError& e) {
        throw AppError(QCoreApplication::translate("TaskDatabase", "Could not install resource. %1").arg(e.message()));
    }
}

void TaskDatabase::installDatabase()
{
    if (!ForcePrivateFolders(m_dataFolder)) {
        throw AppError(QCoreApplication::translate("TaskDatabase", "Could not create folder: %1").arg(m_dataFolder));
    }
    QTemporaryFile reserved(TemporaryNameTemplate(m_path));
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        throw AppError(reserved.errorString() + QStringLiteral(": ") + m_path);
    }
    const QString temp = reserved.fileName();
    reserved.close();
    auto removeTemp = qScopeGuard([&temp] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    });
    {
        // The whole schema in one transaction, with the index and the side table that db() adds to an older
        // file (and then finds in place): every commit waits for the disk several times, and a new folder's
        // first command (an import into it) paid for three.
        SqlDatabase fresh;
        fresh.open(temp);
        SqlTransaction transaction(fresh);
        fresh.executeScript(createTableSql() + countingIndexSql() + QStringLiteral("pragma user_version = 1;\n"));
        EnsureTaskExtrasTable(fresh.handle());
        transaction.commit();
    }
    // rename() refuses to replace an existing file: if another instance created the database in
    // the meantime, theirs stays and ours is dropped.
    QFile file(temp);
    if (!file.rename(m_path)) {
        if (QFileInfo::exists(m_path)) {
            return;
        }
        throw AppError(file.errorString() + QStringLiteral(": ") + m_path);
    }
    removeTemp.dismiss();
}

SqlDatabase& TaskDatabase::db()
{
    if (!m_db.isOpen()) {
        SqlOpenOptions options;
        options.busyTimeoutMs = m_busyTimeoutMs;
        m_db.open(m_path, options);
        // The task list reads the whole table after every change: keep all of it in the page cache
        // (64 MB at most; a table of 32,767 short tasks needs a few) instead of reading it from the
        // file each time.
        m_db.executeScript(QStringLiteral("pragma cache_size = -65536;"));
        // An empty file is an empty database: give it the table rather than failing later.
        if (m_db.scalar(QStringLiteral("select count(*) from sqlite_master")).toInt() == 0) {
            m_db.executeScript(QStringLiteral("begin;\n") + createTableSql() +
                               QStringLiteral("pragma user_version = 1;\ncommit;\n"));
        }
        addCountingIndex();
        addExtrasTable();
    }
    return m_db;
}

void TaskDatabase::addCountingIndex()
{
    // The counting index (countingIndexSql) replaces an earlier index of the first two columns. A database
    // that cannot take it (read-only, locked) is still fully usable.
    try {
        m_db.executeScript(countingIndexSql() + QStringLiteral("drop index if exists tasks_category_count;"));
    } catch (const SqlError&) {
    }
}

void TaskDatabase::addExtrasTable()
{
    // Due dates, reminders and repeat rules. A database that cannot take the table (read-only) opens as
    // before and shows none.
    try {
        EnsureTaskExtrasTable(m_db.handle());
    } catch (const SqlError&) {
    }
}

void TaskDatabase::close()
{
    m_db.close();
}

int TaskDatabase::readHighestId()
{
    const QVariant value = db().scalar(QStringLiteral("select max(id) as max_id from tasks"));
    bool ok = false;
    const int id = value.toInt(&ok);
    m_highestId = ok ? id : 0;
    return m_highestId;
}

int TaskDatabase::addTask(const QString& category, const QString& description, const QDateTime& inputDate)
{
    return addTask(category, description, inputDate, TaskExtras());
}

int TaskDatabase::addTask(const QString& category, const QString& description, const QDateTime& inputDate,
                          const TaskExtras& extras)
{
    // The id is taken inside the write transaction: another writer (tasks-cli, a second window) waits
    // for it, so two adds never take the same id.
    SqlTransaction transaction(db());
    const int id = addTaskInTransaction(category, description, inputDate, extras);
    transaction.commit();
    return id;
}

int TaskDatabase::addTaskInTransaction(const QString& category, const QString& description, const QDateTime& inputDate,
                                       const TaskExtras& extras)
{
    // Never below an id this session already handed out: an undone add keeps its id for its redo.
    const int handedOut = m_highestId;
    const int id = std::max(readHighestId(), handedOut) + 1;
    m_highestId = handedOut;
    auto advance = qScopeGuard([this, id] { m_highestId = std::max(m_highestId, id); });
    if (id > kMaxTaskId) {
        throw AppError(QCoreApplication::translate("TaskDatabase", "The task was not added: the task table holds ids "
                                                                   "up to %1, and the next id would be %2.")
                           .arg(kMaxTaskId)
                           .arg(id));
    }
    TaskRecord task;
    task.id = id;
    task.category = category;
    task.description = description;
    task.inputDate = inputDate;
    task.priority = id;
    insertTask(task);
    if (!extras.IsEmpty()) {
        SaveTaskExtras(m_db.handle(), id, extras);
    }
    return id;
}

void TaskDatabase::insertTask(const TaskRecord& task)
{
    db().execute(QStringLiteral("insert into tasks (id, category, description, input_date, completion_date, "
                                "deletion_date, priority) values (?, ?, ?, ?, ?, ?, ?)"),
                 {task.id, task.category, task.description, nullable(task.inputDate), nullable(task.completionDate),
                  nullable(task.deletionDate), task.priority ? QVariant(*task.priority) : QVariant()});
}

QString TaskDatabase::canonicalColumn(const QString& column) const
{
    // Column names cannot be bound; only the table's own names ever reach the SQL text.
    for (const QString& name : columnNames()) {
        if (name.compare(column.trimmed(), Qt::CaseInsensitive) == 0) {
            return name;
        }
    }
    throw AppError(QStringLiteral("no such column: ") + column);
}

void TaskDatabase::setField(int id, const QString& column, const QVariant& value)
{
    const QString name = canonicalColumn(column);
    const int changed =
        db().execute(QStringLiteral("update tasks set ") + name + QStringLiteral(" = ? where id = ?"), {value, id});
    if (changed == 0) {
        throw AppError(QCoreApplication::translate("TaskDatabase", "There is no task with id %1").arg(id));
    }
}

void TaskDatabase::deleteTask(int id)
{
    if (db().execute(QStringLiteral("delete from tasks where id = ?"), {id}) == 0) {
        throw AppError(QCoreApplication::translate("TaskDatabase", "There is no task with id %1").arg(id));
    }
}

QString TaskDatabase::listQuerySql()
{
    return QStringLiteral("select id, category, description, input_date, completion_date, priority\n"
                          " from tasks\n"
                          "where deletion_date is null");
}

SqlQuery TaskDatabase::openListQuery()
{
    SqlQuery query;
    query.open(db(), listQuerySql());
    return query;
}

void TaskDatabase::postListField(int id, const QString& column, const QVariant& value)
{
    setField(id, column, value);
    emit afterPost();
}
