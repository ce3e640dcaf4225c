#pragma once

#include <QObject>

#include <functional>

class DBusReminderNotifier;
class ReminderScheduler;
class TaskDatabase;
class TasksPage;

// Reminders of the task database in the window: the scheduler, the desktop notification (with the
// program's own notice, and the tray message as fallback), and what the notification's actions do.
class TaskReminders : public QObject
{
    Q_OBJECT

public:
    TaskReminders(TaskDatabase& db, TasksPage& page, QObject* parent = nullptr);

    // Shows a reminder at the tray icon too when the desktop has no notifications (and the icon shows).
    std::function<void(const QString& title, const QString& body)> trayMessage;
    // The main window comes to the front (a notification's default action).
    std::function<void()> bringToFront;

    // Starts the scheduler once the task database is loaded; a second call does nothing.
    void start();

private:
    void action(int taskId, const QString& action);

    TaskDatabase& m_db;
    TasksPage& m_page;
    DBusReminderNotifier* m_notifier = nullptr;
    ReminderScheduler* m_scheduler = nullptr;
};
