#pragma once

#include "quickcapture.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// Keeps one copy of the program per data folder. The first copy holds a lock file in the data folder
// itself, so any two processes on one data folder meet, whatever their environment; copies on
// different data folders run side by side. Once its main window is showing, the first copy listens on
// a local socket in the per-user folder, named after the executable and the data folder, and notes
// that socket's path beside the lock. A later copy first tries that socket: when it answers, it hands
// its request over (show the window, or open a quick capture window) and ends; when nobody answers but
// the lock is held, the first copy is still loading and the later copy ends silently.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Primary,
        HandedOver,
        OtherStillLoading
    };

    // key: the upper-case executable name ("TASKS"); dataFolder: the folder the copy works on (holds
    // the lock); folder: the per-user folder of the socket.
    SingleInstance(const QString& key, const QString& dataFolder, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user folder for the lock and the socket: $XDG_RUNTIME_DIR, else a private folder
    // "rizoz-<uid>" in the system temp folder. That one is created 0700; when it already exists
    // and is not a folder of this user's alone (another user could have made it to keep the program
    // from starting), it is not used: problem receives why, and a private folder below the cache
    // folder takes its place.
    static QString defaultFolder(QString* problem = nullptr);
    // The same decision with every input given (for tests).
    static QString chooseFolder(const QString& runtimeDir, const QString& tempDir, const QString& fallback,
                                QString* problem);
    // folder is (or is now created as) a folder owned by this user with no access for anyone else;
    // otherwise false, and why says what is wrong.
    static bool ensurePrivateFolder(const QString& folder, QString* why);

    // request: what the first copy is asked to do when one answers.
    Outcome acquire(CaptureRequest request = CaptureRequest::Show);
    // Start answering later copies (call when the main window shows).
    bool listen();
    // Lets go of the lock now (the process is ending without unwinding, as when the display is lost).
    void release();

    QString lockPath() const;
    QString socketPath() const;
    // The file beside the lock that names the socket of the copy holding it.
    QString socketNotePath() const;

signals:
    // A later copy asked this one to show its window.
    void showRequested();
    // A later copy asked for a quick capture window (NewTask or AppendDraft).
    void captureRequested(CaptureRequest request);

private:
    bool handOver(CaptureRequest request);

    QString m_key;
    QString m_dataFolder;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
