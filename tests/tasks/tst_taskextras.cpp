#include "common/dates.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QTest>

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
        e.repeat = "monthly on day 31";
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
        QVERIFY_THROWS_EXCEPTION(SqlError, SaveTaskExtras(h, 2, sameUid));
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
