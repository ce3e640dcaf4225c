#include "taskreminders.h"

#include "common/alerts.h"
#include "common/ui/reporterrors.h"
#include "tasks/dbusnotifier.h"
#include "tasks/reminders.h"
#include "tasks/ui/taskspage.h"
#include "tasks/wakewatcher.h"

TaskReminders::TaskReminders(TaskDatabase& db, TasksPage& page, QObject* parent)
    : QObject(parent), m_db(db), m_page(page)
{}

void TaskReminders::start()
{
    if (m_scheduler) {
        return;
    }
    m_notifier = new DBusReminderNotifier(this);
    m_notifier->fallback = [this](const QString& title, const QString& body) {
        ShowAlert(tr("%1: %2").arg(title, body));
        if (trayMessage) {
            trayMessage(title, body);
        }
    };
    connect(m_notifier, &ReminderNotifier::actionInvoked, this, &TaskReminders::action);
    m_scheduler = new ReminderScheduler(m_db, *m_notifier, this);
    m_scheduler->start();
    // Every change to the tasks ends in a run of the filter: by then the database holds it, so the
    // scheduler withdraws the notifications of changed tasks and times the next reminder anew.
    connect(&m_page, &TasksPage::countsChanged, m_scheduler, &ReminderScheduler::refresh);
    // A reminder that came due during a suspend shows on the wake, not up to a minute later.
    auto* wake = new WakeWatcher(this);
    connect(wake, &WakeWatcher::woke, m_scheduler, &ReminderScheduler::checkNow);
}

void TaskReminders::action(int taskId, const QString& action)
{
    if (action == u"snooze") {
        ReportErrors([this, taskId] { m_scheduler->snooze(taskId); }, tr("The reminder could not be snoozed."));
        return;
    }
    if (action == u"complete") {
        m_page.completeTask(taskId);
        return;
    }
    if (bringToFront) {
        bringToFront();
    }
    if (taskId > 0) {
        m_page.revealTask(taskId);
    }
}
