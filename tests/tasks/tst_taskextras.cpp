#include "common/dates.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QTest>

#include <ctime>

class TestTaskExtras : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

    static TaskExtras full()
    {
        TaskExtras e;
        e.due = ToDayNumber(QDateTime(QDate(2027, 1, 15), QTime(9, 30)));
        e.dueAllDay = false;
        e.remindAt = ToDayNumber(QDateTime(QDate(2027, 1, 15), QTime(9, 0)));
        e.remindDone = true;
        e.repeat = "FREQ=MONTHLY;BYMONTHDAY=-1";
        e.uid = "2b7c1e0a-0000-4000-8000-000000000001";
        e.priority = "H";
        e.annotations = QString(600, u'x') + " / the whole note";
        return e;
    }

    // A database as an older version left it: the table "tasks" alone.
    QString oldDatabase(const QStringList& inserts = {})
    {
        const QString folder = m_env->resetDataFolder();
        SqlDatabase raw;
        raw.open(folder + TaskDatabase::kFileName, {.create = true});
        raw.executeScript(TaskDatabase::createTableSql() + "pragma user_version = 1;");
        for (const QString& sql : inserts) {
            raw.executeScript(sql);
        }
        return folder;
    }

    static QString tasksSchema(SqlDatabase& db)
    {
        return db
            .scalar("select group_concat(sql, ';') from sqlite_master where tbl_name = 'tasks' and "
                    "type in ('table', 'index') order by name")
            .toString();
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void roundTripAndEmptyRowGoes()
    {
        TaskDatabase db(oldDatabase({"insert into tasks (id, description) values (1, 'a'), (2, 'b');"}));
        sqlite3* h = db.db().handle();
        SaveTaskExtras(h, 1, full());
        QCOMPARE(LoadTaskExtras(h, 1), full());
        QCOMPARE(LoadTaskExtras(h, 2), TaskExtras());
        QCOMPARE(FindTaskByUid(h, full().uid), std::optional<int>(1));
        QCOMPARE(FindTaskByUid(h, ""), std::nullopt);

        TaskExtras dueOnly;
        dueOnly.due = ToDayNumber(QDateTime(QDate(2027, 2, 1), QTime(0, 0)));
        SaveTaskExtras(h, 2, dueOnly);
        const auto all = LoadAllTaskExtras(h);
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(all.at(2), dueOnly);

        // A uid belongs to one task; an empty one to none (stored as NULL, so many tasks have none).
        TaskExtras sameUid;
        sameUid.uid = full().uid;
        QVERIFY_THROWS_EXCEPTION(AppError, SaveTaskExtras(h, 2, sameUid));
        QCOMPARE(LoadTaskExtras(h, 2), dueOnly);

        SaveTaskExtras(h, 1, TaskExtras());
        QCOMPARE(db.db().scalar("select count(*) from task_extras where task_id = 1").toInt(), 0);
        // No row for a task that is not there.
        QVERIFY_THROWS_EXCEPTION(AppError, SaveTaskExtras(h, 99, dueOnly));
    }

    void refusedValues_data()
    {
        QTest::addColumn<QVariant>("due");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("priority");
        QTest::newRow("due in 1899") << QVariant(ToDayNumber(QDateTime(QDate(1899, 12, 31), QTime()))) << ""
                                     << "";
        QTest::newRow("due past 9999") << QVariant(3.0e6) << ""
                                       << "";
        QTest::newRow("due not a number") << QVariant(std::nan("")) << ""
                                          << "";
        QTest::newRow("unknown rule") << QVariant() << "every blue moon"
                                      << "";
        QTest::newRow("unknown priority") << QVariant() << ""
                                          << "urgent";
    }
    void refusedValues()
    {
        QFETCH(QVariant, due);
        QFETCH(QString, repeat);
        QFETCH(QString, priority);
        TaskDatabase db(oldDatabase({"insert into tasks (id) values (1);"}));
        TaskExtras e;
        if (due.isValid()) {
            e.due = due.toDouble();
        }
        e.repeat = repeat;
        e.priority = priority;
        e.annotations = "kept";
        QVERIFY(!TaskExtrasProblem(e).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, SaveTaskExtras(db.db().handle(), 1, e));
        QCOMPARE(db.db().scalar("select count(*) from task_extras").toInt(), 0);
    }

    // What a write stores of what it was given, and what an older row holding words reads as.
    void storedForm_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("stored");
        QTest::newRow("words") << "every 2 weeks" << QDate(2027, 1, 15) << "FREQ=WEEKLY;INTERVAL=2";
        QTest::newRow("monthly from the 31st") << "monthly" << QDate(2027, 1, 31) << "FREQ=MONTHLY;BYMONTHDAY=-1";
        QTest::newRow("older anchored words")
            << "monthly on day 31" << QDate(2027, 2, 28) << "FREQ=MONTHLY;BYMONTHDAY=-1";
        QTest::newRow("yearly from a leap day")
            << "yearly" << QDate(2028, 2, 29) << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1";
        QTest::newRow("another program's rule")
            << "FREQ=WEEKLY;BYDAY=MO,WE;WKST=SU" << QDate(2027, 1, 15) << "FREQ=WEEKLY;BYDAY=MO,WE;WKST=SU";
        QTest::newRow("a rule read nowhere, kept byte for byte")
            << "FREQ=LUNAR;X-PHASE=full moon;ÿ" << QDate(2027, 1, 15) << "FREQ=LUNAR;X-PHASE=full moon;ÿ";
    }
    void storedForm()
    {
        QFETCH(QString, given);
        QFETCH(QDate, due);
        QFETCH(QString, stored);
        TaskDatabase db(oldDatabase({"insert into tasks (id) values (1), (2);"}));
        sqlite3* h = db.db().handle();
        TaskExtras e;
        e.due = ToDayNumber(QDateTime(due, QTime(0, 0)));
        e.repeat = given;
        SaveTaskExtras(h, 1, e);
        QCOMPARE(LoadTaskExtras(h, 1).repeat, stored);
        // A row written before rules were stored as RRULE text reads as it is, until it is written.
        db.db().execute("insert into task_extras (task_id, repeat) values (2, ?)", {given});
        QCOMPARE(LoadTaskExtras(h, 2).repeat, given);
    }

    // A due time the clock skips is stored as the clock shows it, in every zone the same way; a reminder
    // left as it was moves with its due date, unless the writer takes the fields as they are (the sync).
    void timesAsTheClockShowsThem()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        TaskDatabase db(oldDatabase({"insert into tasks (id) values (1), (2);"}));
        sqlite3* h = db.db().handle();
        TaskExtras e;
        e.dueAllDay = false;
        e.due = ToDayNumber(QDateTime(QDate(2027, 3, 27), QTime(2, 30)));
        e.due = *e.due + 1; // 2027-03-28 02:30, a time that day has not
        e.remindAt = *e.due - 1.0 / 24;
        SaveTaskExtras(h, 1, e);
        const TaskExtras stored = LoadTaskExtras(h, 1);
        QCOMPARE(FromDayNumber(*stored.due), QDateTime(QDate(2027, 3, 28), QTime(3, 30)));
        QCOMPARE(FromDayNumber(*stored.remindAt), QDateTime(QDate(2027, 3, 28), QTime(1, 30)));

        // The due date moves three days: so does the reminder, which fires anew.
        TaskExtras moved = stored;
        moved.remindDone = true;
        SaveTaskExtras(h, 1, moved);
        moved.due = *stored.due + 3;
        SaveTaskExtras(h, 1, moved);
        QCOMPARE(FromDayNumber(*LoadTaskExtras(h, 1).remindAt), QDateTime(QDate(2027, 3, 31), QTime(1, 30)));
        QVERIFY(!LoadTaskExtras(h, 1).remindDone);
        // A reminder set anew with the due date is taken as given.
        TaskExtras both = LoadTaskExtras(h, 1);
        both.due = *both.due + 1;
        both.remindAt = *both.due - 2;
        SaveTaskExtras(h, 1, both);
        QCOMPARE(LoadTaskExtras(h, 1).remindAt, both.remindAt);
        // The sync's writes keep the reminder where the server has it.
        TaskExtras server = LoadTaskExtras(h, 1);
        server.due = *server.due + 7;
        SaveTaskExtras(h, 1, server, ReminderMove::AsGiven);
        QCOMPARE(LoadTaskExtras(h, 1).remindAt, both.remindAt);
    }

    // An older database opens with its table "tasks" untouched and gains the side table; rows of tasks
    // that another program deleted meanwhile are dropped, and a delete by any program takes the row.
    void olderDatabaseOpensAndStaysConsistent()
    {
        const QString folder = oldDatabase({"insert into tasks (id, description) values (1, 'a'), (2, 'b');"});
        QString schemaBefore;
        {
            SqlDatabase raw;
            raw.open(folder + TaskDatabase::kFileName);
            schemaBefore = tasksSchema(raw);
        }
        {
            TaskDatabase db(folder);
            QCOMPARE(db.readHighestId(), 2);
            QCOMPARE(db.db().scalar("select value from rizoz_meta where name = 'task_extras'").toInt(),
                     kTaskExtrasVersion);
            QCOMPARE(db.db().scalar("pragma user_version").toInt(), 1);
            TaskExtras e;
            e.priority = "L";
            SaveTaskExtras(db.db().handle(), 1, e);
            SaveTaskExtras(db.db().handle(), 2, e);
        }
        {
            // Another program deletes task 1 on a connection that bypasses the trigger (it dropped it),
            // then task 2 in the ordinary way.
            SqlDatabase raw;
            raw.open(folder + TaskDatabase::kFileName);
            raw.executeScript("drop trigger task_extras_follow_delete; delete from tasks where id = 1;");
            QCOMPARE(raw.scalar("select count(*) from task_extras").toInt(), 2);
        }
        TaskDatabase db(folder);
        QCOMPARE(db.db().scalar("select group_concat(task_id) from task_extras").toString(), QString("2"));
        db.db().execute("delete from tasks where id = 2");
        QCOMPARE(db.db().scalar("select count(*) from task_extras").toInt(), 0);
        // A new task that takes a freed id starts without the old one's fields.
        db.addTask("General", "new", QDateTime::currentDateTime());
        QCOMPARE(LoadTaskExtras(db.db().handle(), 1), TaskExtras());
        QCOMPARE(tasksSchema(db.db()).startsWith(schemaBefore.section(';', 0, 0)), true);
    }

    // A database that cannot take the table now (another program holds the write lock; a read-only
    // file behaves alike) opens as before and shows no extras.
    void databaseThatRefusesTheTable()
    {
        const QString folder = oldDatabase({"insert into tasks (id) values (1);"});
        SqlDatabase other;
        other.open(folder + TaskDatabase::kFileName);
        other.executeScript("begin immediate;");
        TaskDatabase db(folder);
        db.setBusyTimeout(10);
        QCOMPARE(db.readHighestId(), 1);
        QVERIFY(!HasTaskExtrasTable(db.db().handle()));
        QCOMPARE(LoadTaskExtras(db.db().handle(), 1), TaskExtras());
        QVERIFY(LoadAllTaskExtras(db.db().handle()).empty());
        QCOMPARE(FindTaskByUid(db.db().handle(), "x"), std::nullopt);
        other.executeScript("rollback;");
    }
};

QTEST_GUILESS_MAIN(TestTaskExtras)
#include "tst_taskextras.moc"
