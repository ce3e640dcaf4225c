#pragma once

#include <QDateTime>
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

signals:
    // action is "complete", "snooze" or "open".
    void actionInvoked(int taskId, const QString& action);
};

// Shows the reminders of the task database at the wall-clock time they were set for. It looks on every
// full minute of the wall clock, with a timer armed anew each time for at most a minute: no long timer
// that a change of the time, a daylight-saving change or a suspend would throw off (after a wake the
// next look comes within a minute; the window also calls checkNow() when the system says it woke). Each reminder is
// marked shown in the database before it is shown, so it appears once, also across a restart, a snooze or a clock
// change; a completed or deleted task's reminder never appears.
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

    // The next minute check, in ms from now: on the next full minute of the wall clock.
    int msToNextCheck() const;

signals:
    void shown(int count);

private:
    void scheduleNext();

    TaskDatabase& m_db;
    ReminderNotifier& m_notifier;
    QTimer m_timer;
    bool m_firstCheck = true;
};
