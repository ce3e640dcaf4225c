/*
 * Reads and updates reminder state kept in task_extras, joined to tasks so that completed or
 * deleted tasks never count, and drives ReminderScheduler on top of it. check() finds due
 * reminders, claims them in one transaction, records the claimed ones in m_showing and passes them
 * to the notifier. scheduleNext() then re-arms the single-shot timer from msToNextCheck().
 * refresh() withdraws notifications whose database state no longer matches m_showing and then
 * re-arms the timer; snooze() writes a new reminder time and calls refresh(). All times are day
 * numbers converted with ToDayNumber and FromDayNumber.
 */
#include "reminders.h"

#include "common/clock.h"
#include "common/dates.h"
#include "datephrases.h"
#include "sqlengine.h"
#include "taskdatabase.h"
#include "taskextras.h"

#include <QCoreApplication>

#include <algorithm>

QList<DueReminder> DueReminders(sqlite3* db, double now, int limit)
{
    QList<DueReminder> due;
    // Without the side table no task can hold a reminder, so nothing is due.
    if (!HasTaskExtrasTable(db)) {
        return due;
    }
    // The index on (remind_done, remind_at) finds them without reading the table.
    SqlStatement s(db, QStringLiteral("select e.task_id, e.remind_at, e.due, t.category, t.description\n"
                                      "  from task_extras e join tasks t on t.id = e.task_id\n"
                                      " where e.remind_done = 0 and e.remind_at <= ?\n"
                                      "   and t.completion_date is null and t.deletion_date is null\n"
                                      " order by e.remind_at limit ?"));
    s.bind(1, now);
    s.bind(2, limit);
    while (s.step()) {
        DueReminder r;
        r.id = static_cast<int>(s.int64Value(0));
        r.remindAt = s.doubleValue(1);
        // A NULL due stays an empty optional.
        if (!s.isNull(2)) {
            r.due = s.doubleValue(2);
        }
        r.category = s.textValue(3);
        r.description = s.textValue(4);
        due << r;
    }
    return due;
}

bool ClaimReminder(sqlite3* db, int id)
{
    // The remind_done = 0 condition makes a second claim change no row, so only the caller whose
    // update changes exactly one row gets to show the reminder.
    SqlStatement s(db, QStringLiteral("update task_extras set remind_done = 1 where task_id = ? and remind_done = 0"));
    s.bind(1, id);
    return s.execute() == 1;
}

std::optional<double> NextReminderTime(sqlite3* db)
{
    if (!HasTaskExtrasTable(db)) {
        return std::nullopt;
    }
    SqlStatement s(db, QStringLiteral("select min(e.remind_at)\n"
                                      "  from task_extras e join tasks t on t.id = e.task_id\n"
                                      " where e.remind_done = 0 and e.remind_at is not null\n"
                                      "   and t.completion_date is null and t.deletion_date is null"));
    // min() over no rows still yields one row holding NULL, which is read as no reminder; overdue
    // unclaimed reminders count too and give a time in the past.
    if (!s.step() || s.isNull(0)) {
        return std::nullopt;
    }
    return s.doubleValue(0);
}

std::optional<ReminderState> CurrentReminderState(sqlite3* db, int id)
{
    if (!HasTaskExtrasTable(db)) {
        return std::nullopt;
    }
    SqlStatement s(db, QStringLiteral("select e.remind_at, e.remind_done, e.due\n"
                                      "  from task_extras e join tasks t on t.id = e.task_id\n"
                                      " where e.task_id = ? and e.remind_at is not null\n"
                                      "   and t.completion_date is null and t.deletion_date is null"));
    s.bind(1, id);
    // No row: the task has no reminder, is closed or is gone.
    if (!s.step()) {
        return std::nullopt;
    }
    ReminderState state;
    state.remindAt = s.doubleValue(0);
    state.remindDone = s.int64Value(1) != 0;
    if (!s.isNull(2)) {
        state.due = s.doubleValue(2);
    }
    return state;
}

QString ReminderTitle(const QList<DueReminder>& reminders, bool missed)
{
    // One reminder gets a plain title; any other count, zero included, goes through the %n plural
    // form.
    if (reminders.size() == 1) {
        return missed ? QCoreApplication::translate("Reminders", "Missed reminder")
                      : QCoreApplication::translate("Reminders", "Reminder");
    }
    const int count = int(reminders.size());
    return missed ? QCoreApplication::translate("Reminders", "%n missed reminders", nullptr, count)
                  : QCoreApplication::translate("Reminders", "%n reminders", nullptr, count);
}

QString ReminderBody(const QList<DueReminder>& reminders)
{
    QStringList lines;
    for (const DueReminder& r : reminders) {
        // Whitespace is collapsed and the text cut to 120 characters; with several reminders each
        // line becomes '<reminder time> - <text> (due <date>)'.
        QString line = r.description.simplified().left(120);
        if (r.due) {
            line = QCoreApplication::translate("Reminders", "%1 (due %2)").arg(line, WhenText(*r.due, true));
        }
        if (reminders.size() > 1) {
            line = QStringLiteral("%1 - ").arg(WhenText(r.remindAt, false)) + line;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

ReminderScheduler::ReminderScheduler(TaskDatabase& db, ReminderNotifier& notifier, QObject* parent)
    : QObject(parent), m_db(db), m_notifier(notifier)
{
    // Single shot: each timeout runs check() and then arms the next wait, so the interval is
    // computed anew every time.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        check();
        scheduleNext();
    });
}

void ReminderScheduler::start()
{
    // The first check after start reports its batch as missed.
    m_firstCheck = true;
    check();
    scheduleNext();
}

void ReminderScheduler::stop()
{
    m_timer.stop();
}

int ReminderScheduler::msToNextCheck() const
{
    std::optional<double> next;
    try {
        // A database error counts as no reminder and falls back to the one-minute wait.
        next = NextReminderTime(m_db.db().handle());
    } catch (const AppError&) {
        // The database is busy or gone for now: the safety net tries again.
    }
    if (!next) {
        return kLongestWaitMs;
    }
    const QDateTime when = FromDayNumber(*next);
    if (!when.isValid()) {
        return kLongestWaitMs;
    }
    // A few ms past the reminder's time, so it is due when the look runs; one due already (the database
    // was busy at the last look) is looked at again soon, not at once in a loop.
    const qint64 ms = appClock().now().msecsTo(when) + 5;
    return static_cast<int>(std::clamp<qint64>(ms, 20, kLongestWaitMs));
}

void ReminderScheduler::scheduleNext()
{
    m_timer.start(msToNextCheck());
}

void ReminderScheduler::refresh()
{
    withdrawChanged();
    // While stopped, only the withdrawal happens and the timer is not restarted.
    if (isRunning()) {
        scheduleNext();
    }
}

void ReminderScheduler::withdrawChanged()
{
    if (m_showing.isEmpty()) {
        return;
    }
    QList<int> gone;
    try {
        sqlite3* h = m_db.db().handle();
        for (auto it = m_showing.cbegin(); it != m_showing.cend(); ++it) {
            const std::optional<ReminderState> now = CurrentReminderState(h, it.key());
            // A shown reminder stands only while it is still claimed with the same time and due
            // date; a snooze clears remindDone, so its notification is withdrawn. Ids are
            // collected first and removed after the loop, so the hash is not changed while it is
            // iterated.
            if (!now || !now->remindDone || now->remindAt != it->remindAt || now->due != it->due) {
                gone << it.key();
            }
        }
    } catch (const AppError&) {
        return; // looked at again after the next change
    }
    for (int id : gone) {
        m_showing.remove(id);
        m_notifier.withdraw(id);
    }
}

int ReminderScheduler::check()
{
    // Read and cleared before any early return, so only the first check reports missed, even when
    // that check finds nothing.
    const bool missed = m_firstCheck;
    m_firstCheck = false;
    QList<DueReminder> claimed;
    try {
        sqlite3* h = m_db.db().handle();
        // At most 100 per look by DueReminders' default limit; the rest are still unclaimed and
        // overdue, so msToNextCheck gives 20 ms for the next look.
        const QList<DueReminder> due = DueReminders(h, ToDayNumber(appClock().now()));
        if (due.isEmpty()) {
            return 0;
        }
        // Marked shown before they are shown, in one transaction: a crash in between loses a notification
        // rather than showing it twice at every start.
        SqlTransaction transaction(m_db.db());
        for (const DueReminder& r : due) {
            // A reminder claimed meanwhile by another check or program is skipped.
            if (ClaimReminder(h, r.id)) {
                claimed << r;
            }
        }
        transaction.commit();
    } catch (const AppError&) {
        // The database is busy or gone for now: the next minute tries again.
        return 0;
    }
    if (claimed.isEmpty()) {
        return 0;
    }
    for (const DueReminder& r : claimed) {
        // What the database now holds for it (a snooze compares against this).
        m_showing.insert(r.id, ReminderState{r.remindAt, true, r.due});
    }
    // The start-up batch, or more than three at once, goes out as one summary; otherwise each
    // reminder gets its own notification.
    if (missed || claimed.size() > kMaxSingleNotifications) {
        m_notifier.show(claimed, missed);
    } else {
        for (const DueReminder& r : claimed) {
            m_notifier.show({r}, false);
        }
    }
    emit shown(static_cast<int>(claimed.size()));
    return static_cast<int>(claimed.size());
}

void ReminderScheduler::checkNow()
{
    if (!isRunning()) {
        return;
    }
    check();
    scheduleNext();
}

void ReminderScheduler::snooze(int id)
{
    sqlite3* h = m_db.db().handle();
    TaskExtras extras = LoadTaskExtras(h, id);
    // A snoozed reminder is a new one ten minutes from now.
    extras.remindAt = ToDayNumber(appClock().now().addSecs(kSnoozeMinutes * 60));
    extras.remindDone = false;
    SqlTransaction transaction(m_db.db());
    SaveTaskExtras(h, id, extras);
    transaction.commit();
    // refresh() sees remindDone cleared, withdraws the shown notification and re-arms the timer
    // for the new time.
    refresh();
}
