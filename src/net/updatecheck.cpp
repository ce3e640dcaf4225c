/*
 * Runs the automatic update check on its own thread. run() waits in cancelable pauses until
 * settingsArrived() has supplied the URL, asks the server, asks once more after retryDelayMs if
 * the answer is unusable, and reports a newer build to the main thread through queued calls. The
 * URL and the request in flight are shared with the main thread under m_mutex, and cancel()
 * reaches that request through m_running. The destructor cancels before it waits, so the request
 * in flight is told to stop before the thread is joined.
 */
#include "updatecheck.h"

#include "common/appstate.h"
#include "common/files.h"
#include "common/paths.h"
#include "net/twinhttpx.h"
#include "net/upgrade.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QScopeGuard>

Q_LOGGING_CATEGORY(lcUpdateCheck, "rizoz.net.updatecheck")

TThreadCheckUpdates::TThreadCheckUpdates(QObject* parent) : QThread(parent)
{}

TThreadCheckUpdates::~TThreadCheckUpdates()
{
    cancel();
    wait();
}

void TThreadCheckUpdates::cancel()
{
    // m_cancel is set before the lock is taken: either ask() sees it after registering its
    // request, or this function finds that request in m_running.
    m_cancel = true;
    QMutexLocker lock(&m_mutex);
    if (m_running) {
        m_running->SoftCanceled = true;
    }
}

void TThreadCheckUpdates::setUrl(const QString& url)
{
    QMutexLocker lock(&m_mutex);
    m_url = url;
}

QString TThreadCheckUpdates::url() const
{
    QMutexLocker lock(&m_mutex);
    return m_url;
}

void TThreadCheckUpdates::settingsArrived(const QString& url)
{
    setUrl(url);
    m_settingsLoaded = true;
}

// Sleeps in slices of at most 50 ms and at least 1 ms, so a cancel or program exit is noticed
// within about 50 ms; a 5000 ms pause is about 100 slices. Returns false when the wait was cut
// short, or when the stop came right at its end.
bool TThreadCheckUpdates::pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (m_cancel || ExitRequested()) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime()))));
    }
    return !(m_cancel || ExitRequested());
}

QString TThreadCheckUpdates::ask(const QString& fullUrl)
{
    try {
        TWinHttpX http;
        // A closing program must not wait for a server that answers slowly.
        http.FReceiveTimeout = receiveTimeoutMs;
        {
            QMutexLocker lock(&m_mutex);
            m_running = &http;
        }
        // Declared after http, so it runs first on every return and m_running never points at a
        // destroyed request.
        const auto forget = qScopeGuard([this] {
            QMutexLocker lock(&m_mutex);
            m_running = nullptr;
        });
        // Checked only after m_running is set: a cancel() before that point is caught here, and
        // one after it sets SoftCanceled on this request.
        if (m_cancel) {
            return {};
        }
        // Counts only the requests that were actually sent.
        ++requestsSent;
        http.Get(fullUrl);
        if (http.errorCode != 0) {
            // An error page is no answer, whatever it says.
            qCDebug(lcUpdateCheck) << "update check answered" << http.errorCode;
            return {};
        }
        return http.SoftCanceled ? QString() : http.ResponseText();
    } catch (const std::exception& e) {
        qCDebug(lcUpdateCheck) << "update check failed:" << e.what();
        return {};
    }
}

void TThreadCheckUpdates::run()
{
    // Waits startDelayMs up to six times for the settings: with startAutomaticCheck's default of
    // 5000 ms, the check gives up after 30 s without them.
    int looks = 0;
    for (;;) {
        if (!pause(startDelayMs)) {
            return;
        }
        if (m_settingsLoaded) {
            break;
        }
        if (++looks >= 6) {
            qCWarning(lcUpdateCheck) << "settings never became ready; no update check";
            return;
        }
    }
    const QString checkUrl = url();
    if (checkUrl.isEmpty()) {
        return; // no server configured: nothing is sent
    }
    // Queued to this object, which lives on the main thread: a call still pending when the
    // object goes away is dropped, and the main thread never waits for this thread while it
    // waits for the main thread.
    auto onMainThread = [this](const std::function<void()>& call) {
        QMetaObject::invokeMethod(
            this,
            [this, call] {
                if (!m_cancel && !ExitRequested()) {
                    call();
                }
            },
            Qt::QueuedConnection);
    };
    // The token is built from the program's file name, the system's product name and the machine
    // description, and it travels in the check URL.
    const QString token =
        UsageToken(QFileInfo(ExePath()).fileName(), QSysInfo::prettyProductName(), MachineDescription());
    if (versionText.contains(QStringLiteral("34076")) && showInfo) {
        onMainThread([this] { showInfo(tr("Build number 34076 found in the program file.")); });
    }
    const QString fullUrl = AutomaticCheckUrl(checkUrl, versionText, token);
    QString answer = ask(fullUrl);
    if (!IsUsableUpgradeAnswer(answer)) {
        if (!pause(retryDelayMs)) {
            return;
        }
        answer = ask(fullUrl);
        if (!IsUsableUpgradeAnswer(answer)) {
            return;
        }
    }
    const UpgradeAnswer parsed = ParseUpgradeAnswer(answer);
    // Only a strictly newer build is reported, and not once a cancel or exit has begun; the answer
    // is also kept in syncResponseStr.
    if (CompareBuilds(versionText, parsed.latestVersion) == BuildComparison::NewVersion && !m_cancel &&
        !ExitRequested()) {
        syncResponseStr = answer;
        if (onNewVersion) {
            onMainThread([this, answer] { onNewVersion(answer); });
        }
    }
}
