// Export then import: every task comes back as it was stored, through the table's TSV export and
// through CSV, including values only another program writes (priorities below zero, dates outside
// the calendar).

#include "common/apperror.h"
#include "common/textfiles.h"
#include "support/testenv.h"
#include "tasks/categories.h"
#include "tasks/sqldates.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasktransfer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

class TestTaskTransfer : public QObject
{
    Q_OBJECT

private:
    // The stored row as the database gives it back: texts, date columns as numbers, priority.
    static QStringList storedRows(TaskDatabase& db)
    {
        SqlStatement s = db.db().prepare(QStringLiteral("select category, description, quote(input_date), "
                                                        "quote(completion_date), quote(deletion_date), "
                                                        "quote(priority) from tasks order by id"));
        QStringList rows;
        while (s.step()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) {
                cells << s.textValue(c);
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    // One task with the given stored values (day numbers and priority written as they are).
    static void insertRaw(TaskDatabase& db, int id, const QVariant& input, const QVariant& completion,
                          const QVariant& deletion, const QVariant& priority)
    {
        db.db().execute(
            QStringLiteral("insert into tasks (id, category, description, input_date, completion_date, "
                           "deletion_date, priority) values (?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("Work"), QStringLiteral("task %1").arg(id), input, completion, deletion, priority});
    }

    // Fills a fresh table with the values a round trip can lose.
    static void fill(TaskDatabase& db)
    {
        const double day = 45300.5; // 2024-01-08 12:00
        const double huge = 1e308;
        const double inf = std::numeric_limits<double>::infinity();
        insertRaw(db, 1, day, QVariant(), QVariant(), 1);
        insertRaw(db, 2, day, huge, QVariant(), -1);        // completed outside the calendar, priority -1
        insertRaw(db, 3, huge, QVariant(), QVariant(), -7); // entered outside the calendar
        insertRaw(db, 4, day, -huge, inf, 0);               // deleted at infinity
        insertRaw(db, 5, -1e6, day + 1, QVariant(), 32767); // before year 1
        insertRaw(db, 6, 0.5, QVariant(), QVariant(), 2);   // noon of the zero date is a date
    }

private slots:
    void tsvExportReadsBackAsStored()
    {
        TestEnv env;
        QTemporaryDir other;
        TaskDatabase source(env.resetDataFolder());
        source.createIfMissing();
        fill(source);
        // The export writes "no priority" as -1, which reads back as priority -1.
        insertRaw(source, 7, 45300.5, QVariant(), QVariant(), QVariant());
        QStringList expected = storedRows(source);
        QVERIFY(expected.last().endsWith(QStringLiteral("|NULL")));
        expected.last().replace(expected.last().size() - 4, 4, QStringLiteral("-1"));
        const QStringList lines = source.exportLines();

        const ImportPlan plan = ParseImport(TransferFormat::Tsv, EncodeLines(lines), QDateTime::currentDateTime());
        QVERIFY2(plan.problems.isEmpty(), qPrintable(plan.problems.value(0).reason));
        TaskDatabase target(other.path() + u'/');
        target.createIfMissing();
        CategoryList categories(other.path() + u'/');
        ApplyImport(target, categories, plan);
        QCOMPARE(storedRows(target), expected);
    }

    // CSV adds tasks with new ids and leaves the deletion date out; the rest comes back as stored.
    void csvExportReadsBackAsStored()
    {
        TestEnv env;
        QTemporaryDir other;
        TaskDatabase source(env.resetDataFolder());
        source.createIfMissing();
        fill(source);
        source.db().execute(QStringLiteral("update tasks set deletion_date = null"));
        const QByteArray csv = TasksToCsv(ReadAllTasks(source));

        const ImportPlan plan = ParseImport(TransferFormat::Csv, csv, QDateTime::currentDateTime());
        QVERIFY2(plan.problems.isEmpty(), qPrintable(plan.problems.value(0).reason));
        TaskDatabase target(other.path() + u'/');
        target.createIfMissing();
        CategoryList categories(other.path() + u'/');
        ApplyImport(target, categories, plan);
        QCOMPARE(storedRows(target), storedRows(source));
    }

    // A large import writes its new tasks in batches: a row that cannot be stored still stops it with the
    // reason of the first row in the file's order that fails, and leaves the table as it was.
    void importStopsAtTheFirstRowThatFails_data()
    {
        QTest::addColumn<int>("badPriorityAt"); // -1: none
        QTest::addColumn<int>("longDescriptionAt");
        QTest::addColumn<QString>("reason");
        const QString priority = QStringLiteral("Nothing was imported: The priority \"X\" is not one of H, M and L.");
        const QString check = QStringLiteral("Nothing was imported: CHECK constraint failed: description_length");
        QTest::newRow("side-table fields in a later batch") << 150 << -1 << priority;
        QTest::newRow("side-table fields before a task the table refuses") << 66 << 70 << priority;
        QTest::newRow("a task the table refuses before side-table fields") << 70 << 66 << check;
        QTest::newRow("a task the table refuses") << -1 << 199 << check;
    }
    void importStopsAtTheFirstRowThatFails()
    {
        QFETCH(int, badPriorityAt);
        QFETCH(int, longDescriptionAt);
        QFETCH(QString, reason);
        TestEnv env;
        TaskDatabase db(env.resetDataFolder());
        db.createIfMissing();
        insertRaw(db, 1, 45300.5, QVariant(), QVariant(), 1);
        const QStringList before = storedRows(db);
        ImportPlan plan;
        for (int i = 0; i < 200; ++i) {
            TaskRecord task;
            task.category = QStringLiteral("Home");
            task.description = i == longDescriptionAt ? QString(300, u'x') : QStringLiteral("row %1").arg(i);
            task.inputDate = QDateTime(QDate(2024, 1, 8), QTime(12, 0));
            TaskExtras extras;
            extras.uid = QStringLiteral("uid-%1").arg(i);
            extras.priority = i == badPriorityAt ? QStringLiteral("X") : QStringLiteral("H");
            plan.tasks << task;
            plan.extras << extras;
        }
        CategoryList categories(db.dataFolder());
        try {
            ApplyImport(db, categories, plan);
            QFAIL("imported");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(reason), qPrintable(e.message()));
        }
        QCOMPARE(storedRows(db), before);
        QCOMPARE(db.db().scalar(QStringLiteral("select count(*) from task_extras")).toInt(), 0);
    }

    // A large import writes its new tasks in batches with the side table's insert trigger set aside: they still
    // never take the side-table row an earlier task with their id left behind (in the first batch or a later one),
    // and the schema is as it was afterwards, whether the import went through or stopped half-way, in a later batch
    // (then with the rows left behind still there).
    void largeImportInheritsNothingAndKeepsTheSchema_data()
    {
        QTest::addColumn<int>("badPriorityAt"); // -1: none
        QTest::newRow("imported") << -1;
        QTest::newRow("stopped half-way") << 1150;
    }
    void largeImportInheritsNothingAndKeepsTheSchema()
    {
        QFETCH(int, badPriorityAt);
        TestEnv env;
        TaskDatabase db(env.resetDataFolder());
        db.createIfMissing();
        insertRaw(db, 1, 45300.5, QVariant(), QVariant(), 1);
        // Rows of tasks 2 and 1100, gone without them (an older version, another program): ids the import takes.
        db.db().executeScript(QStringLiteral("insert into task_extras (task_id, due, uid) values "
                                             "(2, 45400.5, 'left-2'), (1100, 45401.5, 'left-1100');"));
        const auto schema = [&db] {
            SqlStatement s = db.db().prepare(QStringLiteral("select type, name, sql from sqlite_master order by name"));
            QStringList rows;
            while (s.step()) {
                rows << s.textValue(0) + u'|' + s.textValue(1) + u'|' + s.textValue(2);
            }
            return rows;
        };
        const auto extrasRows = [&db] {
            SqlStatement s = db.db().prepare(
                QStringLiteral("select task_id, quote(due), quote(uid) from task_extras order by task_id"));
            QStringList rows;
            while (s.step()) {
                rows << s.textValue(0) + u'|' + s.textValue(1) + u'|' + s.textValue(2);
            }
            return rows;
        };
        const QStringList schemaBefore = schema();
        const QStringList tasksBefore = storedRows(db);
        const QStringList extrasBefore = extrasRows();
        ImportPlan plan;
        for (int i = 0; i < 1200; ++i) {
            TaskRecord task;
            task.category = QStringLiteral("Home");
            task.description = QStringLiteral("row %1").arg(i);
            TaskExtras extras;
            // The first new task (id 2) has no side-table fields, the others (id 1100 among them) their own.
            if (i > 0) {
                extras.uid = QStringLiteral("uid-%1").arg(i);
                extras.priority = i == badPriorityAt ? QStringLiteral("X") : QStringLiteral("H");
            }
            plan.tasks << task;
            plan.extras << extras;
        }
        CategoryList categories(db.dataFolder());
        try {
            ApplyImport(db, categories, plan);
            QVERIFY2(badPriorityAt < 0, "imported");
            QCOMPARE(db.db().scalar(QStringLiteral("select count(*) from tasks")).toInt(), 1201);
            const QStringList rows = extrasRows();
            QCOMPARE(rows.size(), 1199);
            QCOMPARE(rows.first(), QStringLiteral("3|NULL|'uid-1'"));
            QCOMPARE(rows.at(1097), QStringLiteral("1100|NULL|'uid-1098'"));
        } catch (const AppError& e) {
            QVERIFY2(badPriorityAt >= 0, qPrintable(e.message()));
            QCOMPARE(storedRows(db), tasksBefore);
            QCOMPARE(extrasRows(), extrasBefore);
        }
        QCOMPARE(schema(), schemaBefore);
        // The trigger is back at work: a task added at an id with a row left behind starts without it.
        db.db().execute(QStringLiteral("insert into task_extras (task_id, due) values (5000, 45402.5)"));
        insertRaw(db, 5000, 45300.5, QVariant(), QVariant(), 5000);
        QCOMPARE(db.db().scalar(QStringLiteral("select count(*) from task_extras where task_id = 5000")).toInt(), 0);
    }

    void importedDateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::newRow("date") << "2024-01-08 12:00:00" << true;
        QTest::newRow("beyond the calendar") << "1.0000000000000001e+308" << true;
        QTest::newRow("negative infinity") << "-inf" << true;
        QTest::newRow("before the year 1") << "-2024-01-06" << true;
        QTest::newRow("a day number inside the calendar is no date text") << "45300.5" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("words") << "yesterday" << false;
    }

    void importedDateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        const QByteArray csv = "description,completion_date\r\nx," + text.toUtf8() + "\r\n";
        const ImportPlan plan = ParseImport(TransferFormat::Csv, csv, QDateTime::currentDateTime());
        QCOMPARE(plan.tasks.size(), read ? 1 : 0);
        if (read) {
            const TaskRecord& task = plan.tasks.first();
            QVERIFY(task.completionDate.isValid() || task.completionDay.has_value());
            // A time is always a calendar date; other days are kept as their numbers.
            QVERIFY(!task.completionDate.isValid() || IsCalendarDayNumber(ToDayNumber(task.completionDate)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTaskTransfer)
#include "tst_tasktransfer.moc"
