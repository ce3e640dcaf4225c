// Reminders: shown once at the wall-clock time they were set for, across daylight-saving changes, clock
// jumps, snoozes and restarts; never for completed or deleted tasks; through the desktop's notification
// service (a fake one on a private session bus) or the program's own notice.
#include "common/dates.h"
#include "support/fakeclock.h"
#include "support/privatebus.h"
#include "support/testenv.h"
#include "tasks/dbusnotifier.h"
#include "tasks/reminders.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/wakewatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

QDateTime at(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

class RecordingNotifier : public ReminderNotifier
{
public:
    struct Shown
    {
        QList<int> ids;
        bool missed;
    };
    void show(const QList<DueReminder>& reminders, bool missed) override
    {
        Shown s{{}, missed};
        for (const DueReminder& r : reminders) {
            s.ids << r.id;
        }
        shown << s;
    }
    void withdraw(int taskId) override { withdrawn << taskId; }
    QList<int> allIds() const
    {
        QList<int> ids;
        for (const Shown& s : shown) {
            ids << s.ids;
        }
        return ids;
    }
    QList<Shown> shown;
    QList<int> withdrawn;
};

// The freedesktop Notifications service as the test's own object on its own bus connection.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> calls;
    QList<uint> closed;
    uint nextId = 40;

public slots:
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        calls << Call{appName, icon, summary, body, actions, hints};
        return ++nextId;
    }
    void CloseNotification(uint id) { closed << id; }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// Counts a marker signal: everything sent before it on the same connection has been handled.
class Marker : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public slots:
    void mark() { ++count; }
};

QDBusMessage sleepSignal(bool goingToSleep)
{
    QDBusMessage message = QDBusMessage::createSignal(WakeWatcher::kPath, WakeWatcher::kInterface, "PrepareForSleep");
    message << goingToSleep;
    return message;
}

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TaskDatabase> m_db;

    // Tasks 1..n, each with a reminder at the given time.
    void fill(const QList<QDateTime>& reminders)
    {
        m_db = std::make_unique<TaskDatabase>(m_env->resetDataFolder());
        m_db->createIfMissing();
        for (int i = 0; i < reminders.size(); ++i) {
            const int id = m_db->addTask("work", QStringLiteral("task %1").arg(i + 1), m_clock->now());
            TaskExtras e;
            e.remindAt = ToDayNumber(reminders.at(i));
            SaveTaskExtras(m_db->db().handle(), id, e);
        }
    }

    static bool privateBus() { return qEnvironmentVariableIsSet("RIZOZ_TEST_PRIVATE_BUS"); }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_clock = std::make_unique<FakeClock>();
    }
    void cleanup() { m_db.reset(); }

    // Each step sets the wall clock and looks; the ids shown at that look.
    void wallClockTimes_data()
    {
        QTest::addColumn<QDateTime>("reminder");
        QTest::addColumn<QList<QDateTime>>("clock");
        QTest::addColumn<QList<int>>("shownAt"); // index into clock of the one look that shows it

        // On 2027-03-28 Berlin's clocks go from 2:00 to 3:00: a reminder set for 2:30 is stored as the clock
        // reads that time, 3:30, and comes then.
        QTest::newRow("time skipped by spring forward")
            << at(2027, 3, 28, 2, 30)
            << QList{at(2027, 3, 28, 1, 59), at(2027, 3, 28, 3, 0), at(2027, 3, 28, 3, 29), at(2027, 3, 28, 3, 30)}
            << QList{3};
        // On 2027-10-31 2:00-3:00 comes twice: the reminder at 2:30 comes once.
        QTest::newRow("hour repeated by fall back")
            << at(2027, 10, 31, 2, 30)
            << QList{at(2027, 10, 31, 2, 29), at(2027, 10, 31, 2, 30), at(2027, 10, 31, 2, 59),
                     at(2027, 10, 31, 2, 0),  at(2027, 10, 31, 2, 30), at(2027, 10, 31, 3, 0)}
            << QList{1};
        // A suspend of hours: the first look after the wake shows it; a clock set back does not repeat it.
        QTest::newRow("clock jumps forward, then back")
            << at(2027, 5, 3, 9, 0)
            << QList{at(2027, 5, 3, 8, 0), at(2027, 5, 3, 13, 0), at(2027, 5, 3, 8, 30), at(2027, 5, 3, 9, 0)}
            << QList{1};
        QTest::newRow("not before its minute")
            << at(2027, 5, 3, 9, 0) << QList{at(2027, 5, 3, 8, 59).addSecs(59), at(2027, 5, 3, 9, 0)} << QList{1};
    }
    void wallClockTimes()
    {
        QFETCH(QDateTime, reminder);
        QFETCH(QList<QDateTime>, clock);
        QFETCH(QList<int>, shownAt);
        m_clock->set(clock.first().addDays(-1));
        fill({reminder});
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start(); // nothing due at start
        QList<int> looks;
        for (int i = 0; i < clock.size(); ++i) {
            m_clock->set(clock.at(i));
            if (scheduler.check() > 0) {
                looks << i;
            }
        }
        QCOMPARE(looks, shownAt);
        QCOMPARE(notifier.allIds(), QList<int>{1});
        QCOMPARE(notifier.shown.first().missed, false);
    }

    // What came due while the program was not running is one summary at the start; a restart after it
    // shows nothing again.
    void missedAtStartAndRestart()
    {
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0), at(2027, 6, 1, 10, 0), at(2027, 6, 1, 11, 0), at(2027, 6, 2, 9, 0)});
        m_clock->set(at(2027, 6, 1, 12, 0));
        {
            RecordingNotifier notifier;
            ReminderScheduler scheduler(*m_db, notifier);
            scheduler.start();
            QCOMPARE(notifier.shown.size(), 1);
            QCOMPARE(notifier.shown.first().ids, (QList<int>{1, 2, 3}));
            QVERIFY(notifier.shown.first().missed);
            QVERIFY(scheduler.isRunning());
        }
        m_db->close();
        m_db = std::make_unique<TaskDatabase>(m_db->dataFolder());
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start();
        QVERIFY(notifier.shown.isEmpty());
        m_clock->set(at(2027, 6, 2, 9, 0));
        QCOMPARE(scheduler.check(), 1);
        QCOMPARE(notifier.allIds(), QList<int>{4});
    }

    void completedDeletedAndSnoozed()
    {
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0), at(2027, 6, 1, 9, 0), at(2027, 6, 1, 9, 0)});
        m_db->setField(1, "completion_date", m_clock->now());
        m_db->setField(2, "deletion_date", m_clock->now());
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start();
        m_clock->set(at(2027, 6, 1, 9, 0));
        QCOMPARE(scheduler.check(), 1);
        QCOMPARE(notifier.allIds(), QList<int>{3});

        scheduler.snooze(3);
        m_clock->set(at(2027, 6, 1, 9, 9));
        QCOMPARE(scheduler.check(), 0);
        m_clock->set(at(2027, 6, 1, 9, 10));
        QCOMPARE(scheduler.check(), 1);
        m_clock->set(at(2027, 6, 1, 9, 30));
        QCOMPARE(scheduler.check(), 0);
        QCOMPARE(notifier.allIds(), (QList<int>{3, 3}));

        // A task deleted from the table takes its reminder along.
        TaskExtras e;
        e.remindAt = ToDayNumber(at(2027, 6, 1, 10, 0));
        SaveTaskExtras(m_db->db().handle(), 3, e);
        m_db->deleteTask(3);
        m_clock->set(at(2027, 6, 1, 11, 0));
        QCOMPARE(scheduler.check(), 0);
    }

    // The timer runs to the next reminder, not to a full minute; at most a minute (the safety net for clock
    // jumps). Values: the ms until the next look.
    void nextLookAtTheReminder_data()
    {
        QTest::addColumn<QList<QDateTime>>("reminders");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("wait");
        const QDateTime nine = at(2027, 6, 1, 9, 0);
        QTest::newRow("half a minute away") << QList{nine.addSecs(30)} << nine << 30005;
        QTest::newRow("in the same second") << QList{nine.addMSecs(250)} << nine << 255;
        QTest::newRow("earliest of several") << QList{nine.addSecs(50), nine.addSecs(20)} << nine << 20005;
        QTest::newRow("hours away: the safety net") << QList{nine.addSecs(3 * 3600)} << nine << 60000;
        QTest::newRow("none") << QList<QDateTime>{} << nine << 60000;
        QTest::newRow("due already: soon, not at once") << QList{nine.addSecs(-5)} << nine << 20;
    }
    void nextLookAtTheReminder()
    {
        QFETCH(QList<QDateTime>, reminders);
        QFETCH(QDateTime, now);
        QFETCH(int, wait);
        m_clock->set(now.addDays(-1));
        fill(reminders);
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        m_clock->set(now);
        QCOMPARE(scheduler.msToNextCheck(), wait);
    }

    // A snooze at 9:00:17 shows again at 9:10:17, not at the next full minute after it.
    void snoozeShowsOnTime()
    {
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0)});
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start();
        m_clock->set(at(2027, 6, 1, 9, 0).addMSecs(17500));
        QCOMPARE(scheduler.check(), 1);
        scheduler.snooze(1);
        m_clock->set(at(2027, 6, 1, 9, 10));
        QCOMPARE(scheduler.msToNextCheck(), 17505);
        m_clock->advanceMs(17505);
        QCOMPARE(scheduler.check(), 1);
    }

    // A notification on screen is withdrawn when its task changes, whoever changed it; kept otherwise.
    void withdrawnWhenTheTaskChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("withdrawn");
        QTest::newRow("nothing") << "none" << QList<int>{};
        QTest::newRow("the other task completed") << "other" << QList<int>{2};
        QTest::newRow("completed") << "complete" << QList<int>{1};
        QTest::newRow("marked deleted") << "delete" << QList<int>{1};
        QTest::newRow("removed from the table") << "remove" << QList<int>{1};
        QTest::newRow("snoozed") << "snooze" << QList<int>{1};
        QTest::newRow("reminder moved") << "remind" << QList<int>{1};
        QTest::newRow("reminder cleared") << "clear" << QList<int>{1};
        QTest::newRow("due date changed") << "due" << QList<int>{1};
    }
    void withdrawnWhenTheTaskChanges()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, withdrawn);
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0), at(2027, 6, 1, 9, 0)});
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start();
        m_clock->set(at(2027, 6, 1, 9, 0));
        QCOMPARE(scheduler.check(), 2);
        sqlite3* h = m_db->db().handle();
        TaskExtras e = LoadTaskExtras(h, 1);
        if (change == "other") {
            m_db->setField(2, "completion_date", m_clock->now());
        } else if (change == "complete") {
            m_db->setField(1, "completion_date", m_clock->now());
        } else if (change == "delete") {
            m_db->setField(1, "deletion_date", m_clock->now());
        } else if (change == "remove") {
            m_db->deleteTask(1);
        } else if (change == "snooze") {
            scheduler.snooze(1);
        } else if (change == "remind" || change == "clear" || change == "due") {
            if (change == "remind") {
                e.remindAt = ToDayNumber(at(2027, 6, 2, 9, 0));
                e.remindDone = false;
            } else if (change == "clear") {
                e.remindAt.reset();
            } else {
                e.due = ToDayNumber(at(2027, 6, 3, 0, 0));
            }
            SaveTaskExtras(h, 1, e);
        }
        scheduler.refresh();
        QCOMPARE(notifier.withdrawn, withdrawn);
        // Withdrawn once: a later refresh does not repeat it.
        scheduler.refresh();
        QCOMPARE(notifier.withdrawn, withdrawn);
    }

    // Two windows (or a window and another copy) looking at the same file show a reminder once.
    void twoSchedulersShowItOnce()
    {
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0)});
        TaskDatabase other(m_db->dataFolder());
        RecordingNotifier first;
        RecordingNotifier second;
        ReminderScheduler a(*m_db, first);
        ReminderScheduler b(other, second);
        a.start();
        b.start();
        m_clock->set(at(2027, 6, 1, 9, 0));
        QCOMPARE(a.check() + b.check(), 1);
    }

    void notificationThroughTheService()
    {
        if (!privateBus()) {
            QSKIP("dbus-run-session is not installed: no private session bus for the fake notification service");
        }
        QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-service");
        QVERIFY(serviceBus.isConnected());
        FakeNotificationService service;
        QVERIFY(serviceBus.registerObject(DBusReminderNotifier::kPath, &service, QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(DBusReminderNotifier::kService));

        DBusReminderNotifier notifier;
        QStringList fallback;
        notifier.fallback = [&fallback](const QString& title, const QString&) { fallback << title; };
        QSignalSpy actions(&notifier, &ReminderNotifier::actionInvoked);
        DueReminder r;
        r.id = 7;
        r.remindAt = ToDayNumber(at(2027, 6, 1, 9, 0));
        r.description = "Call <Bob> & Alice";
        notifier.show({r}, false);
        QTRY_COMPARE(service.calls.size(), 1);
        QCOMPARE(service.calls.first().appName, QString("Rizoz Manager"));
        QCOMPARE(service.calls.first().icon, QString("tovana-rizoz-manager"));
        QCOMPARE(service.calls.first().hints.value("desktop-entry").toString(), QString("tovana-rizoz-manager"));
        QVERIFY(!service.calls.first().hints.value("category").toString().isEmpty());
        QCOMPARE(service.calls.first().summary, QString("Reminder"));
        QCOMPARE(service.calls.first().body, QString("Call &lt;Bob&gt; &amp; Alice"));
        QCOMPARE(service.calls.first().actions,
                 (QStringList{"complete", "Mark completed", "snooze", "Snooze 10 min", "default", "Open"}));

        // The user presses "Snooze 10 min": the service says so by a signal with its notification id.
        QDBusMessage invoked =
            QDBusMessage::createSignal(DBusReminderNotifier::kPath, DBusReminderNotifier::kService, "ActionInvoked");
        invoked << service.nextId << QString("snooze");
        // Another program's notification first: ignored.
        QDBusMessage foreign =
            QDBusMessage::createSignal(DBusReminderNotifier::kPath, DBusReminderNotifier::kService, "ActionInvoked");
        foreign << uint(3) << QString("complete");
        QTest::qWait(50); // the reply with the notification id arrives first
        serviceBus.send(foreign);
        serviceBus.send(invoked);
        QTRY_COMPARE(actions.size(), 1);
        QCOMPARE(actions.first().at(0).toInt(), 7);
        QCOMPARE(actions.first().at(1).toString(), QString("snooze"));
        // Answered: closed, the other program's notification left alone.
        QTRY_COMPARE(service.closed, QList<uint>{service.nextId});
        QVERIFY(fallback.isEmpty());

        // Withdrawn: a single task's notification at once; a summary once none of its tasks stands; one
        // withdrawn before the service gave its id, as soon as the id comes.
        DueReminder r2 = r;
        r2.id = 8;
        notifier.show({r}, false);
        QTRY_COMPARE(service.calls.size(), 2);
        const uint single = service.nextId;
        notifier.show({r, r2}, true);
        QTRY_COMPARE(service.calls.size(), 3);
        const uint summary = service.nextId;
        QTest::qWait(50); // the replies with the ids arrive
        notifier.withdraw(7);
        QTRY_COMPARE(service.closed, (QList<uint>{single - 1, single}));
        notifier.withdraw(8);
        QTRY_COMPARE(service.closed, (QList<uint>{single - 1, single, summary}));
        notifier.show({r2}, false);
        notifier.withdraw(8);
        QTRY_COMPARE(service.closed.size(), 4);
        QCOMPARE(service.closed.last(), service.nextId);

        // Without the service the program's own notice shows it.
        serviceBus.unregisterService(DBusReminderNotifier::kService);
        notifier.show({r, r}, true);
        QTRY_COMPARE(fallback, QStringList{"2 missed reminders"});
        QCOMPARE(service.calls.size(), 4);
        QDBusConnection::disconnectFromBus("fake-service");
    }

    // logind's PrepareForSleep(false) makes the scheduler look at once: a reminder that came due during
    // the suspend shows on the wake. The signal sent before the suspend, and the wake signal from a
    // program that is not logind, do nothing.
    void wakeFromSuspendLooksAtOnce()
    {
        if (!privateBus()) {
            QSKIP("dbus-run-session is not installed: no private bus for the fake logind");
        }
        QDBusConnection login = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-login1");
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "not-login1");
        QVERIFY(login.registerService(WakeWatcher::kService));
        m_clock->set(at(2027, 6, 1, 8, 0));
        fill({at(2027, 6, 1, 9, 0)});
        RecordingNotifier notifier;
        ReminderScheduler scheduler(*m_db, notifier);
        scheduler.start();
        WakeWatcher watcher(QDBusConnection::sessionBus());
        QVERIFY(watcher.isListening());
        connect(&watcher, &WakeWatcher::woke, &scheduler, &ReminderScheduler::checkNow);
        QSignalSpy woke(&watcher, &WakeWatcher::woke);
        Marker marker;
        QVERIFY(QDBusConnection::sessionBus().connect(WakeWatcher::kService, "/marker", "test.Marker", "Mark", &marker,
                                                      SLOT(mark())));
        // A call answered on the watcher's connection: the bus has its match rules before any signal.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(WakeWatcher::kService));

        // Asleep from 8:00 to 13:00.
        m_clock->set(at(2027, 6, 1, 13, 0));
        QVERIFY(login.send(sleepSignal(true)));
        QVERIFY(other.send(sleepSignal(false)));
        // Answered once the bus has passed the signal on: it reaches the watcher before the real wake.
        QVERIFY(other.interface()->isServiceRegistered(WakeWatcher::kService));
        QVERIFY(login.send(sleepSignal(false)));
        QVERIFY(login.send(QDBusMessage::createSignal("/marker", "test.Marker", "Mark")));
        QTRY_COMPARE(marker.count, 1);
        QCOMPARE(woke.size(), 1);
        QCOMPARE(notifier.allIds(), QList<int>{1});
        QVERIFY(scheduler.isRunning());
        QDBusConnection::disconnectFromBus("fake-login1");
        QDBusConnection::disconnectFromBus("not-login1");
    }

    // Without a system bus (or logind) the watcher says nothing, not even a warning.
    void wakeWatcherSilentWithoutBus()
    {
        QTest::failOnWarning(QRegularExpression("."));
        WakeWatcher watcher;
        QVERIFY(!watcher.isListening());
    }
};

int main(int argc, char** argv)
{
    // The notification test needs a session bus of its own, never the desktop's.
    RunOnPrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    TestReminders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reminders.moc"
