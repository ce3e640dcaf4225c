#pragma once

#include "syncengine.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Runs syncs in the background, one at a time, so the window never waits for the server: each sync
// opens its own connection to the data folder's database on a thread of its own and reports back through
// signals (queued to the thread that owns the worker). Cancellable between requests.
class SyncWorker : public QObject
{
    Q_OBJECT

public:
    explicit SyncWorker(QObject* parent = nullptr);
    ~SyncWorker() override;

    // Starts a sync of the data folder's tasks; false (nothing started) while one runs.
    bool start(const QString& dataFolder, const SyncAccount& account);
    bool busy() const { return m_thread != nullptr; }
    // Asks the running sync to stop at its next request; it then finishes with a "canceled" failure.
    void cancel() { m_cancel = true; }
    // Waits for the running sync (closing the window).
    void wait();

signals:
    void progress(const QString& text);
    void finished(const SyncReport& report);

private:
    QThread* m_thread = nullptr;
    std::atomic_bool m_cancel{false};
};
