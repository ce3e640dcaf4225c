#pragma once

#include "reminders.h"

#include <QDBusConnection>
#include <QHash>

#include <functional>

// Reminders as desktop notifications through the freedesktop Notifications service on the session bus,
// with the actions "Mark completed", "Snooze 10 min" and "Open" for a single task. When no service
// answers (none installed, no session bus), the notification goes to fallback instead (the program's
// own notice and the tray message). Calls are asynchronous: a hung service never blocks the window.
class DBusReminderNotifier : public ReminderNotifier
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    explicit DBusReminderNotifier(QObject* parent = nullptr);

    void show(const QList<DueReminder>& reminders, bool missed) override;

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

    // Notification id -> task id, for the actions.
    QHash<uint, int> m_tasks;
    bool m_connected = false;
};
