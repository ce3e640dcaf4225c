#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class TaskDatabase;
struct sqlite3;

// A reminder whose time has come.
struct DueReminder
{
    int id = 0;
    // Day numbers (local wall-clock time).
    double remindAt = 0;
    std::optional<double> due;
    QString category;
    QString description;
};

// The reminders of open tasks whose time is at or before now (a day number) and that were not shown,
// oldest first, at most limit. Without the side table: none.
QList<DueReminder> DueReminders(sqlite3* db, double now, int limit = 100);
// Marks it shown; false when it was shown already (by another check or another program), so a reminder
// is handed out once.
bool ClaimReminder(sqlite3* db, int id);
// The earliest reminder still to be shown of an open task (a day number), if any.
std::optional<double> NextReminderTime(sqlite3* db);
// The reminder and due date of a task as they are now; nothing when the task is completed, deleted or gone
// (or has no reminder).
struct ReminderState
{
    double remindAt = 0;
    bool remindDone = false;
    std::optional<double> due;
};
std::optional<ReminderState> CurrentReminderState(sqlite3* db, int id);

// The title and text of a notification: one reminder, or a summary of several.
QString ReminderTitle(const QList<DueReminder>& reminders, bool missed);
QString ReminderBody(const QList<DueReminder>& reminders);

// Where reminders are shown: the desktop's notification service, else the program's own notice and the
// tray. Actions come back through actionInvoked.
class ReminderNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // One notification for the reminders (several: a summary). With one task the actions are offered.
    virtual void show(const QList<DueReminder>& reminders, bool missed) = 0;
    // The task's reminder no longer stands (completed, deleted, snoozed, its time or due date changed): its
    // notification goes away. A summary goes away when none of its tasks stands.
    virtual void withdraw(int taskId) = 0;

signals:
    // action is "complete", "snooze" or "open".
    void actionInvoked(int taskId, const QString& action);
};

// Shows the reminders of the task database at the wall-clock time they were set for. A single-shot timer
// runs to the next reminder and is armed anew after every look and every change (refresh()); it never
// runs longer than a minute, so a change of the time, a daylight-saving change or a suspend cannot throw
// it off for longer than that (the window also calls checkNow() when the system says it woke). Each
// reminder is marked shown in the database before it is shown, so it appears once, also across a
// restart, a snooze or a clock change; a completed or deleted task's reminder never appears, and the
// notification of one that was shown is withdrawn when the task changes.
class ReminderScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSnoozeMinutes = 10;
    // More than this many in one look are shown as one summary.
    static constexpr int kMaxSingleNotifications = 3;

    ReminderScheduler(TaskDatabase& db, ReminderNotifier& notifier, QObject* parent = nullptr);

    // The first look (what came due while the program was not running is shown as one summary when
    // several), then the minute checks.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Looks now and shows what is due; returns how many reminders were shown.
    int check();
    // After a wake from suspend: looks at once and sets the minute check anew (its timer stood still
    // while the computer slept). Nothing while the scheduler is stopped.
    void checkNow();
    // Sets the task's reminder to now + kSnoozeMinutes, to be shown again.
    void snooze(int id);
    // After any change to the tasks (by this window, a sync or another program): withdraws the
    // notifications whose task changed and arms the timer for the next reminder.
    void refresh();

    // The longest the timer runs: the safety net for clock changes and suspends.
    static constexpr int kLongestWaitMs = 60 * 1000;
    // The next look, in ms from now: when the next reminder is due, at most kLongestWaitMs.
    int msToNextCheck() const;

signals:
    void shown(int count);

private:
    void scheduleNext();
    void withdrawChanged();

    TaskDatabase& m_db;
    ReminderNotifier& m_notifier;
    QTimer m_timer;
    bool m_firstCheck = true;
    // The reminders on screen: task id -> the reminder as it was shown.
    QHash<int, ReminderState> m_showing;
};
