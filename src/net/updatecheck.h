#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TWinHttpX;

// The automatic update check: once per start, on its own thread, a while after the main window is
// up. It asks the vendor's server (nothing is sent when none is configured), and only when a
// higher build is offered does it reach the window, through onNewVersion run on the main thread
// while the thread waits. Every network error, time-out or oversized answer is swallowed, and only
// a whole answer is ever used.
class TThreadCheckUpdates : public QThread
{
    Q_OBJECT

public:
    explicit TThreadCheckUpdates(QObject* parent = nullptr);
    ~TThreadCheckUpdates() override;

    QString versionText;     // this build's version text
    QString syncResponseStr; // the answer handed to the main thread
    // The update service's URL with its query; empty: no server configured, nothing is sent.
    // Set before the start, or later by settingsArrived when the settings file is read after it.
    void setUrl(const QString& url);
    QString url() const;
    // Marks the settings as not read yet: the check then waits (up to 6 looks) for settingsArrived.
    void waitForSettings() { m_settingsLoaded = false; }
    void settingsArrived(const QString& url);
    // On the main thread when a higher build is offered (queued there; the check does not wait).
    std::function<void(const QString& answer)> onNewVersion;
    // On the main thread: the notice about a marked build number.
    std::function<void(const QString& text)> showInfo;
    int startDelayMs = 5000;
    int retryDelayMs = 2000;
    // How long the server may go without sending anything before the check gives up.
    int receiveTimeoutMs = 30000;
    // How many requests were sent (for a look from outside).
    std::atomic<int> requestsSent{0};

    // Ends a waiting check early (the program is closing).
    void cancel();

protected:
    void run() override;

private:
    bool pause(int ms); // false when cancelled or the program is closing
    QString ask(const QString& fullUrl);
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_settingsLoaded{true};
    mutable QMutex m_mutex;
    QString m_url;
    TWinHttpX* m_running = nullptr; // the request under way, guarded by m_mutex
};
