#pragma once

#include "sqlengine.h"
#include "sqlquery.h"
#include "taskextras.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// One row of the table "tasks". An invalid date stands for NULL.
struct TaskRecord
{
    int id = 0;
    QString category;
    QString description;
    QDateTime inputDate;
    QDateTime completionDate;
    QDateTime deletionDate;
    std::optional<int> priority;
    // Another program can store any number in a date column. A number outside the calendar has no
    // QDateTime (the date above is then invalid) and is carried here as stored, so that exports and
    // imports keep it.
    std::optional<double> inputDay{};
    std::optional<double> completionDay{};
    std::optional<double> deletionDay{};
};

// The open tasks as a backup snapshot holds them, taken at one moment, and the file they go to. The
// lines are made from what was taken by lines(), which may run on another thread.
struct BackupSnapshot
{
    // When it was taken (on the app clock), and its file.
    QDateTime taken;
    QString path;
    std::function<QStringList()> lines;
};

struct BackupSnapshotResult
{
    QString path;
    qint64 elapsedMs = 0;
    int records = 0;
};

struct TableExportResult
{
    QString path;
    qint64 elapsedMs = 0;
    int records = 0;
};

// The task database "tasks.mdb" of the data folder: the file and its table, the one connection of
// the process (opened on first use), the highest-id counter, the writes the task operations make,
// the list query, and the two text copies of the table (backup snapshot and export).
class TaskDatabase : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kFileName = "tasks.mdb";
    static constexpr const char* kBackupFolder = "RecycledTasks";
    // The limits of the table's columns (createTableSql checks them; older versions store ids and
    // priorities in 16-bit columns). Every reader that fills the table keeps to them.
    static constexpr int kMinTaskId = -32768;
    static constexpr int kMaxTaskId = 32767;
    static constexpr int kMinPriority = -32768;
    static constexpr int kMaxPriority = 32767;
    static constexpr int kMaxCategoryLength = 100;
    static constexpr int kMaxDescriptionLength = 255;

    // dataFolder holds "tasks.mdb", the backup folder and the exports.
    explicit TaskDatabase(const QString& dataFolder, QObject* parent = nullptr);

    const QString& dataFolder() const { return m_dataFolder; }
    const QString& path() const { return m_path; }

    // Creates the database with an empty table when no file is there; an existing file is never
    // touched. Built beside the target and moved into place, so a half-written database never
    // appears under the real name. Raises AppError("Could not install resource. " + reason).
    void createIfMissing();

    // The connection, opened on first use. Raises when the file is missing, not a database or
    // locked; such a file is left as it is.
    SqlDatabase& db();
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    // Lock wait of the connection (before the first use).
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }

    // ---- highest-id counter
    // Reads "max(id)" into the counter: 0 for an empty table or a value that is not a number.
    // Query errors (the database cannot be opened) are raised.
    int readHighestId();
    int highestId() const { return m_highestId; }
    // The id (and priority) of the next new task.
    int nextId() const { return m_highestId + 1; }

    // ---- writes through the work query (no after-post notification)
    // Inserts a new task with id = priority = the table's highest id + 1 (never below a failed id of this
    // session), read inside the write transaction, so concurrent writers never collide; returns the id.
    // Raises AppError past kMaxTaskId, SqlError when the database refuses.
    int addTask(const QString& category, const QString& description, const QDateTime& inputDate);
    // The same with the task's due date, reminder and repeat rule, stored in the same transaction (none
    // when the extras are empty).
    int addTask(const QString& category, const QString& description, const QDateTime& inputDate,
                const TaskExtras& extras);
    // The same inside the caller's write transaction.
    int addTaskInTransaction(const QString& category, const QString& description, const QDateTime& inputDate,
                             const TaskExtras& extras = {});
    // Inserts a complete row as given.
    void insertTask(const TaskRecord& task);
    // Sets one column of the task with this id; raises when there is no such task.
    void setField(int id, const QString& column, const QVariant& value);
    // Removes the task with this id from the table; raises when there is no such task.
    void deleteTask(int id);

    // ---- the list query
    // The three lines of the list's select: every task without a deletion date.
    static QString listQuerySql();
    SqlQuery openListQuery();
    // A write made through the list query: sets one column, then emits afterPost().
    void postListField(int id, const QString& column, const QVariant& value);

    // ---- text copies
    // Writes "RecycledTasks/tasks_<time stamp>.txt" with the open tasks when enabled (the option
    // "cb_InsaneBackup_Tasks"); nothing and no result otherwise.
    std::optional<BackupSnapshotResult> writeBackupSnapshot(bool enabled);
    // The two halves of it: the rows read now (the database is only used on its own thread), and the
    // file written from them, atomically (any thread); returns the number of tasks written. A write that
    // fails raises AppError naming the file and leaves no file behind.
    BackupSnapshot readBackupSnapshot();
    static int SaveBackupSnapshot(const BackupSnapshot& snapshot);
    // "RecycledTasks/tasks_<time stamp>.txt", and the snapshot's header line.
    QString newBackupSnapshotPath() const;
    static QString BackupSnapshotHeader();
    // Writes every row of the table to "tasks_<time stamp>.tsv" in the data folder.
    TableExportResult exportEntireTable();
    // Those lines: id, category, description, the three dates, priority, tab-separated; a tab, line
    // break or backslash in a text is written \t, \n, \r or \\.
    QStringList exportLines();

    static QString createTableSql();
    // The column names of "tasks" in table order.
    static const QStringList& columnNames();

signals:
    // Raised after each write made through the list query (the backup snapshot hangs on it).
    void afterPost();

private:
    void installDatabase();
    void addCountingIndex();
    void addExtrasTable();
    QString canonicalColumn(const QString& column) const;

    QString m_dataFolder;
    QString m_path;
    SqlDatabase m_db;
    int m_busyTimeoutMs = 5000;
    int m_highestId = 0;
};
