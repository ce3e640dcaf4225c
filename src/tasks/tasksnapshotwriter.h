#pragma once

#include "taskdatabase.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>

// Backup snapshots written off the user-interface thread: the open tasks are read at once (the database
// belongs to this thread), the file is written by one worker thread, snapshots one after another in the
// order they were asked for. Each file is written atomically, so a write cut short (a full disk) leaves
// no file and replaces none; the outcome comes back to this thread as a signal.
class TaskSnapshotWriter : public QObject
{
    Q_OBJECT

public:
    explicit TaskSnapshotWriter(TaskDatabase& db, QObject* parent = nullptr);
    // Waits for the snapshots still being written.
    ~TaskSnapshotWriter() override;

    // Reads the open tasks now and queues their file. Raises AppError when the database cannot be read.
    void write();
    // Queues the file of open tasks taken elsewhere (the task list's lines, which mirror the table).
    void write(BackupSnapshot snapshot);
    // Blocks until every queued snapshot is written and its signal delivered (at exit).
    void finish();
    // Snapshots queued and not yet reported.
    int pending() const { return m_pending; }

signals:
    // elapsedMs runs from the read to the moment the file is known to be written, on the app clock.
    void written(const BackupSnapshotResult& result);
    // The file was not written (nothing is left under its name); reason says why and names the file.
    void failed(const QString& path, const QString& reason);

private:
    void report(const BackupSnapshotResult& result, const QDateTime& started, const QString& error);

    TaskDatabase& m_db;
    QThreadPool m_pool;
    int m_pending = 0;
};
