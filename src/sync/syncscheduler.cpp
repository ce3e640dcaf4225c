/*
 * Decides when a background sync runs and keeps the status bar's text. Two single-shot timers, one
 * for the interval and one for after a change, call syncNow only while syncs are automatic.
 * syncNow allows one sync at a time: a request that arrives while one runs sets m_pending, and
 * done() turns that into exactly one more sync. begin() starts the worker with the known password,
 * or asks the secret store first. done() records the result, forgets a refused password and
 * restarts the interval, unless shutdown() has closed the scheduler.
 */
#include "syncscheduler.h"

#include "common/apperror.h"
#include "tasks/taskdatabase.h"

#include <QLocale>

SyncScheduler::SyncScheduler(QObject* parent) : QObject(parent)
{
    m_interval.setObjectName(QStringLiteral("timerSyncInterval"));
    // Single-shot and restarted by restartInterval after every sync, so the interval counts from
    // the end of the last one.
    m_interval.setSingleShot(true);
    connect(&m_interval, &QTimer::timeout, this, [this] {
        // Checked again when the timer fires, because the settings may have changed since it was
        // started.
        if (automatic()) {
            syncNow();
        }
    });
    m_afterChange.setObjectName(QStringLiteral("timerSyncAfterChange"));
    m_afterChange.setSingleShot(true);
    // localChange restarts this timer on every change, so a burst of changes leads to one sync
    // kAfterChangeMs after the last of them.
    m_afterChange.setInterval(kAfterChangeMs);
    connect(&m_afterChange, &QTimer::timeout, this, [this] {
        if (automatic()) {
            syncNow();
        }
    });
    connect(&m_worker, &SyncWorker::progress, this, [this](const QString& text) {
        m_step = text;
        emit progress(text);
        emit statusChanged(statusText());
    });
    connect(&m_worker, &SyncWorker::finished, this, &SyncScheduler::done);
}

SyncScheduler::~SyncScheduler()
{
    shutdown();
}

void SyncScheduler::setSettings(const SyncSettings& settings)
{
    // A new address or user forgets the password, and the next sync asks the store again.
    if (settings.url != m_settings.url || settings.user != m_settings.user) {
        m_password.clear();
        m_passwordKnown = false;
    }
    m_settings = settings;
    // The stored last sync is taken only when this session has not synced yet, so a session's own
    // result is never overwritten.
    if (!m_lastTime.isValid() && settings.lastTime.isValid()) {
        m_lastTime = settings.lastTime;
        m_lastFailed = settings.lastFailed;
        m_lastResult = settings.lastResult;
        // Counts are read only for a sync that worked.
        m_lastCounts = m_lastFailed ? std::nullopt : SyncReport::FromCountsKey(settings.lastCounts);
    }
    restartInterval();
    emit statusChanged(statusText());
}

void SyncScheduler::setPassword(const QString& password)
{
    m_password = password;
    // An empty password counts as unknown, so begin() asks the secret store.
    m_passwordKnown = !password.isEmpty();
}

bool SyncScheduler::configured() const
{
    return m_settings.configured() && !m_settings.user.isEmpty();
}

bool SyncScheduler::automatic() const
{
    return configured() && m_settings.intervalMinutes > 0;
}

void SyncScheduler::syncNow()
{
    if (m_closed || !configured()) {
        return;
    }
    if (running()) {
        // The request is remembered; done() starts it once the running sync ends.
        m_pending = true;
        return;
    }
    begin();
}

void SyncScheduler::syncOnStart()
{
    if (automatic()) {
        syncNow();
    }
}

void SyncScheduler::localChange()
{
    if (automatic() && !m_closed) {
        m_afterChange.start();
    }
}

void SyncScheduler::cancel()
{
    // Clearing the pending request keeps a cancelled sync from being followed by another.
    m_pending = false;
    m_worker.cancel();
}

void SyncScheduler::shutdown()
{
    m_closed = true;
    m_pending = false;
    m_interval.stop();
    m_afterChange.stop();
    m_worker.cancel();
    // Waits for the worker only after asking it to stop, so closing does not sit through a whole
    // sync.
    m_worker.wait();
}

QString SyncScheduler::statusText() const
{
    if (running()) {
        return m_step.isEmpty() ? tr("Syncing...") : tr("Syncing: %1").arg(m_step);
    }
    if (!m_lastTime.isValid()) {
        return {};
    }
    // The day too when it was not today (the last sync of an earlier session).
    const QString time = m_lastTime.date() == QDate::currentDate()
                             ? QLocale().toString(m_lastTime.time(), QLocale::ShortFormat)
                             : QLocale().toString(m_lastTime, QLocale::ShortFormat);
    if (m_lastFailed) {
        return tr("Sync failed at %1: %2").arg(time, QString(m_lastResult).replace(u'\n', u' '));
    }
    if (m_lastCounts) {
        return tr("Synced at %1: %2.").arg(time, m_lastCounts->countsText());
    }
    // A result stored without its counts (by an earlier version): shown as it was written.
    QString result = QString(m_lastResult).replace(u'\n', u' ').remove(QStringLiteral("Tasks synced: "));
    if (result.endsWith(u'.')) {
        result.chop(1);
    }
    return tr("Synced at %1: %2.").arg(time, result);
}

void SyncScheduler::begin()
{
    // Both timers stop during the sync; done() restarts the interval.
    m_afterChange.stop();
    m_interval.stop();
    m_step.clear();
    emit started();
    if (m_passwordKnown) {
        startWorker(m_password);
        return;
    }
    // Waiting for the store counts as running, so a syncNow meanwhile only sets m_pending.
    m_askingSecret = true;
    emit statusChanged(statusText());
    ReadSyncPasswordLater(m_settings.url, m_settings.user, this, [this](const SecretResult& secret) {
        m_askingSecret = false;
        // After shutdown the answer is dropped: nothing is started and done() is not called.
        if (m_closed) {
            return;
        }
        if (!secret.problem.isEmpty()) {
            SyncReport report;
            // An Auth failure, so done() also forgets the password and the next sync asks the
            // store again.
            report.failure =
                SyncFailure{SyncFailure::Auth, tr("No password: %1. Enter it in Options, Sync.").arg(secret.problem)};
            try {
                TaskDatabase database(m_dataFolder);
                SaveLastSync(database, QDateTime::currentDateTime(), report);
            } catch (const AppError&) {
                // Shown all the same; only not kept for the next start.
            }
            done(report);
            return;
        }
        m_password = secret.password;
        m_passwordKnown = true;
        startWorker(m_password);
    });
}

void SyncScheduler::startWorker(const QString& password)
{
    SyncAccount account;
    account.url = QUrl(m_settings.url.trimmed());
    account.user = m_settings.user;
    account.password = password;
    account.collection = m_settings.collection;
    if (!m_worker.start(m_dataFolder, account)) {
        // The request is kept as pending, and done() acts on it after the current sync.
        m_pending = true;
        return;
    }
    emit statusChanged(statusText());
}

void SyncScheduler::done(const SyncReport& report)
{
    m_lastTime = QDateTime::currentDateTime();
    m_lastReport = report;
    m_lastFailed = !report.ok();
    m_lastResult = report.ok() ? report.summary() : report.failure->message;
    m_lastCounts = report.ok() ? std::optional<SyncReport>(report) : std::nullopt;
    m_step.clear();
    if (report.failure && report.failure->kind == SyncFailure::Auth) {
        // Refused: the next sync asks the secret store again (or waits for the Sync page).
        m_password.clear();
        m_passwordKnown = false;
    }
    emit finished(report);
    emit statusChanged(statusText());
    // A closed scheduler restarts neither the interval nor a pending sync.
    if (m_closed) {
        return;
    }
    restartInterval();
    if (m_pending) {
        m_pending = false;
        // Started from the event loop, after the handlers of finished have run, rather than inside
        // done().
        QTimer::singleShot(0, this, &SyncScheduler::syncNow);
    }
}

void SyncScheduler::restartInterval()
{
    if (automatic() && !m_closed) {
        // Minutes to milliseconds; for example, 15 gives 900000.
        m_interval.start(m_settings.intervalMinutes * 60 * 1000);
    } else {
        m_interval.stop();
    }
}
