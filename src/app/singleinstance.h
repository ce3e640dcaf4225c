#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// Keeps one copy of the program per user. The first copy holds a lock file named after the
// executable and, once its main window is showing, listens on a local socket of the same name.
// A later copy first tries that socket: when it answers, it asks the first copy to show its
// window and ends; when nobody answers but the lock is held, the first copy is still loading and
// the later copy ends silently.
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

    // key: the upper-case executable name ("TASKS"); folder: where lock and socket live.
    SingleInstance(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user folder for the lock and the socket: $XDG_RUNTIME_DIR, else a private folder
    // in the system temp folder.
    static QString defaultFolder();

    Outcome acquire();
    // Start answering later copies (call when the main window shows).
    bool listen();

    QString lockPath() const;
    QString socketPath() const;

signals:
    // A later copy asked this one to show its window.
    void showRequested();

private:
    bool askRunningCopyToShow();

    QString m_key;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
