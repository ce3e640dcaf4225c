#pragma once

#include "reminders.h"

#include <QDBusConnection>
#include <QHash>

#include <functional>

// Reminders as desktop notifications through the freedesktop Notifications service on the session bus,
// with the actions "Mark completed", "Snooze 10 min" and "Open" for a single task. They carry the
// program's name and icon, and are closed when they are answered or withdrawn (they have no timeout of
// their own, so servers that keep them would let them pile up). When no service
// answers (none installed, no session bus), the notification goes to fallback instead (the program's
// own notice and the tray message). Calls are asynchronous: a hung service never blocks the window.
class DBusReminderNotifier : public ReminderNotifier
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    // The name and icon the desktop shows with each notification (the icon and desktop entry of the
    // installed program).
    static inline const QString kAppName = QStringLiteral("Rizoz Manager");
    static inline const QString kDesktopEntry = QStringLiteral("tovana-rizoz-manager");

    explicit DBusReminderNotifier(QObject* parent = nullptr);

    void show(const QList<DueReminder>& reminders, bool missed) override;
    void withdraw(int taskId) override;

    // Shows title and body another way.
    std::function<void(const QString& title, const QString& body)> fallback;

private slots:
    void onActionInvoked(uint notificationId, const QString& actionKey);
    void onClosed(uint notificationId, uint reason);

private:
    void showFallback(const QString& title, const QString& body);
    // Listens for the actions, once, at the first notification (not before: a program that shows no
    // reminder never touches the bus).
    void listen(QDBusConnection& bus);
    void close(uint notificationId);

    struct Shown
    {
        // The task of the actions (0 for a summary).
        int actionTask = 0;
        // The tasks it tells of that still stand.
        QList<int> tasks;
        // The service's id, once its answer came (0 before).
        uint notificationId = 0;
        // Withdrawn before the service answered: closed as soon as the id is known.
        bool closeWhenKnown = false;
    };
    // By the program's own serial number, given at show().
    QHash<quint64, Shown> m_shown;
    quint64 m_nextSerial = 1;
    bool m_connected = false;
};
