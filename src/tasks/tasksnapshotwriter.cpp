#include "tasksnapshotwriter.h"

#include "common/apperror.h"
#include "common/clock.h"

#include <QCoreApplication>
#include <QMetaObject>

TaskSnapshotWriter::TaskSnapshotWriter(TaskDatabase& db, QObject* parent) : QObject(parent), m_db(db)
{
    // One thread: the files are written in the order they were asked for.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("TaskSnapshotWriter"));
}

TaskSnapshotWriter::~TaskSnapshotWriter()
{
    m_pool.waitForDone();
}

void TaskSnapshotWriter::write()
{
    write(m_db.readBackupSnapshot());
}

void TaskSnapshotWriter::write(BackupSnapshot snapshot)
{
    const QDateTime started = snapshot.taken.isValid() ? snapshot.taken : appClock().now();
    ++m_pending;
    m_pool.start([this, started, snapshot = std::move(snapshot)] {
        BackupSnapshotResult result;
        result.path = snapshot.path;
        QString error;
        try {
            result.records = TaskDatabase::SaveBackupSnapshot(snapshot);
        } catch (const AppError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // Delivered on this object's thread; dropped with the object (whose destructor waits for us).
        QMetaObject::invokeMethod(
            this, [this, result, started, error] { report(result, started, error); }, Qt::QueuedConnection);
    });
}

void TaskSnapshotWriter::report(const BackupSnapshotResult& written, const QDateTime& started, const QString& error)
{
    --m_pending;
    if (!error.isEmpty()) {
        emit failed(written.path, error);
        return;
    }
    BackupSnapshotResult result = written;
    result.elapsedMs = started.msecsTo(appClock().now());
    emit this->written(result);
}

void TaskSnapshotWriter::finish()
{
    m_pool.waitForDone();
    // Every report is posted to this object by now: deliver them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
