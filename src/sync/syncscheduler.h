#pragma once

#include "syncaccount.h"
#include "syncengine.h"
#include "syncworker.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

// When the window syncs: on demand, every few minutes, and a little while after the last change made
// here. One sync at a time, in the background (SyncWorker); a sync asked for while one runs follows it.
// The password comes from the desktop's secret store when it is needed, or from the Sync page for this
// session when the store cannot keep it.
class SyncScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAfterChangeMs = 10000;

    explicit SyncScheduler(QObject* parent = nullptr);
    ~SyncScheduler() override;

    // The data folder whose tasks are synced.
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }
    // The account; a new address or user forgets the password known so far. The last sync it names is
    // taken when this session has not synced yet.
    void setSettings(const SyncSettings& settings);
    const SyncSettings& settings() const { return m_settings; }
    // The password for this session (kept in memory only).
    void setPassword(const QString& password);
    // An address and a user name are set.
    bool configured() const;
    // Automatic syncs (on start, every N minutes, after a change) are on: configured, interval above 0.
    bool automatic() const;

    // Syncs now; while a sync runs, once more right after it.
    void syncNow();
    // The start's sync, when automatic.
    void syncOnStart();
    // A task was changed here: an automatic sync follows kAfterChangeMs after the last such change.
    void localChange();
    // Stops the running sync at its next request.
    void cancel();
    // Closing: cancels the running sync and waits for it; nothing starts afterwards.
    void shutdown();
    bool running() const { return m_worker.busy() || m_askingSecret; }

    // The status bar's text: the running sync's step, else the last sync's time and result.
    QString statusText() const;
    QDateTime lastTime() const { return m_lastTime; }
    // The last sync of this session.
    const SyncReport& lastReport() const { return m_lastReport; }

    // What the last sync leaves to the window; taken once.
    QList<TaskUndo::Step> takeUndoSteps() { return m_worker.takeUndoSteps(); }
    QStringList takeNewCategories() { return m_worker.takeNewCategories(); }

    // The delay after a change (tests shorten it).
    void setAfterChangeDelay(int ms) { m_afterChange.setInterval(ms); }
    QTimer& intervalTimer() { return m_interval; }

signals:
    void started();
    void progress(const QString& text);
    void finished(const SyncReport& report);
    // statusText() changed, or the account.
    void statusChanged(const QString& text);

private:
    void begin();
    void startWorker(const QString& password);
    void done(const SyncReport& report);
    void restartInterval();

    SyncWorker m_worker;
    QTimer m_interval;
    QTimer m_afterChange;
    SyncSettings m_settings;
    QString m_dataFolder;
    QString m_password;
    bool m_passwordKnown = false;
    bool m_askingSecret = false;
    bool m_pending = false;
    bool m_closed = false;
    QString m_step;
    QDateTime m_lastTime;
    bool m_lastFailed = false;
    QString m_lastResult;
    // The counts of the last sync that worked, shown in the window's language (a stored result may be
    // in another: tasks-cli's, or an earlier session's).
    std::optional<SyncReport> m_lastCounts;
    SyncReport m_lastReport;
};
