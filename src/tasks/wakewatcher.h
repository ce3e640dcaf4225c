#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Says when the computer wakes from suspend, from logind's PrepareForSleep(false) on the system bus, so
// that what runs by the wall clock (the reminders) can look again at once instead of at its next timer.
// Without a system bus or logind it stays silent; the callers' own periodic checks carry on.
class WakeWatcher : public QObject
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.login1");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

    // Listens on the system bus.
    explicit WakeWatcher(QObject* parent = nullptr);
    // Listens on the bus given (a test's private bus).
    explicit WakeWatcher(QDBusConnection bus, QObject* parent = nullptr);

    // Connected to a bus and listening (says nothing of whether logind is there).
    bool isListening() const { return m_listening; }

signals:
    void woke();

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    bool m_listening = false;
};
