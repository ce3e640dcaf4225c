#pragma once

#include "syncengine.h"
#include "tasks/taskundo.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <utility>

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
    // The tasks the last sync deleted here because the server deleted them, as steps of the undo history
    // (the window puts them on its own); taken once.
    QList<TaskUndo::Step> takeUndoSteps() { return std::exchange(m_undoSteps, {}); }
    // Categories of tasks that arrived from the server, for the category list; taken once.
    QStringList takeNewCategories() { return std::exchange(m_newCategories, {}); }

signals:
    void progress(const QString& text);
    void finished(const SyncReport& report);

private:
    QThread* m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    QList<TaskUndo::Step> m_undoSteps;
    QStringList m_newCategories;
};
