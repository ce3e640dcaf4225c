// Reminders in the main window: the scheduler on the task database, the desktop notification with the
// program's own notice and the tray message as fallback, and the notification's actions.
#include "common/alerts.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "tasks/dbusnotifier.h"
#include "tasks/reminders.h"
#include "tasks/ui/taskspage.h"
#include "tasks/wakewatcher.h"

#include <QSystemTrayIcon>

void TFormTasks::startReminders()
{
    if (m_reminders) {
        return;
    }
    m_reminderNotifier = new DBusReminderNotifier(this);
    m_reminderNotifier->fallback = [this](const QString& title, const QString& body) {
        ShowAlert(title + QStringLiteral(": ") + body);
        if (m_tray && m_tray->isVisible()) {
            m_tray->showMessage(title, body, QSystemTrayIcon::Information);
        }
    };
    connect(m_reminderNotifier, &ReminderNotifier::actionInvoked, this, &TFormTasks::reminderAction);
    m_reminders = new ReminderScheduler(database(), *m_reminderNotifier, this);
    m_reminders->start();
    // Every change to the tasks ends in a run of the filter: by then the database holds it, so the
    // scheduler withdraws the notifications of changed tasks and times the next reminder anew.
    connect(m_tasksPage, &TasksPage::countsChanged, m_reminders, &ReminderScheduler::refresh);
    // A reminder that came due during a suspend shows on the wake, not up to a minute later.
    auto* wake = new WakeWatcher(this);
    connect(wake, &WakeWatcher::woke, m_reminders, &ReminderScheduler::checkNow);
}

void TFormTasks::reminderAction(int taskId, const QString& action)
{
    if (action == u"snooze") {
        try {
            m_reminders->snooze(taskId);
        } catch (const AppError& error) {
            ShowError(QStringLiteral("The reminder could not be snoozed.\n") + error.message());
        }
        return;
    }
    if (action == u"complete") {
        m_tasksPage->completeTask(taskId);
        return;
    }
    bringToFront();
    if (taskId > 0) {
        m_tasksPage->revealTask(taskId);
    }
}
