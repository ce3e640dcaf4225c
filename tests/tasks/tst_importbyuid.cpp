// Imports that know their tasks: importing a Taskwarrior export or an iCalendar file again updates
// the tasks it created instead of adding them twice, and an iCalendar export of the table (with due
// dates, reminders, repeat rules) reads back into another table as it was.

#include "common/apperror.h"
#include "support/testenv.h"
#include "tasks/categories.h"
#include "tasks/datephrases.h"
#include "tasks/taskcompletion.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/tasktransfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {
// Every task with its side-table fields, in id order (the id itself left out).
QStringList tasksWithExtras(TaskDatabase& db, bool withUid = true)
{
    const std::unordered_map<int, TaskExtras> all = LoadAllTaskExtras(db.db().handle());
    QStringList rows;
    for (const TaskRecord& t : ReadAllTasks(db)) {
        const auto it = all.find(t.id);
        const TaskExtras e = it == all.end() ? TaskExtras{} : it->second;
        rows << QStringList{t.category,
                            t.description,
                            t.inputDate.toString(Qt::ISODate),
                            t.completionDate.toString(Qt::ISODate),
                            e.due ? WhenText(*e.due, e.dueAllDay) : QString(),
                            e.remindAt ? WhenText(*e.remindAt, false) : QString(),
                            e.repeat,
                            e.priority,
                            e.annotations,
                            withUid ? e.uid : QString()}
                    .join(u'|');
    }
    return rows;
}

ImportResult importInto(TaskDatabase& db, TransferFormat format, const QByteArray& bytes, const QDateTime& now)
{
    const ImportPlan plan = ParseImport(format, bytes, now);
    if (!plan.problems.isEmpty()) {
        qWarning("%s", qPrintable(plan.problems.first().reason));
    }
    CategoryList categories(db.dataFolder());
    return ApplyImport(db, categories, plan);
}
} // namespace

class TestImportByUid : public QObject
{
    Q_OBJECT

    TestEnv m_env;
    // Set after the zone is.
    QDateTime m_now;

private slots:
    void initTestCase()
    {
        // Taskwarrior writes UTC: the local dates below are Berlin's.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_now = QDateTime(QDate(2024, 1, 12), QTime(12, 0));
    }

    void taskwarriorTwiceUpdates()
    {
        QFile file(QFINDTESTDATA("data/taskwarrior-2.6.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();

        const ImportResult first = importInto(db, TransferFormat::Taskwarrior, json, m_now);
        QCOMPARE(first.added, 7);
        QCOMPARE(first.updated, 0);
        const QStringList rows = tasksWithExtras(db, false);
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(0), "Home|Buy milk #errand #shop|2024-01-02T10:15:00||2024-01-16|||H||");
        // Due at 18:00, the wait date as the reminder.
        QVERIFY2(rows.at(1).contains(u"|Call mum|2024-01-02T10:16:00||2024-01-20 18:00|2024-01-19 09:00|||"),
                 qPrintable(rows.at(1)));
        QVERIFY2(rows.at(4).contains(u"|2024-01-17 08:00||FREQ=WEEKLY|"), qPrintable(rows.at(4)));

        // Changes made here: the list order and a reminder already shown.
        const int callMum = ReadAllTasks(db).at(1).id;
        db.setField(callMum, QStringLiteral("priority"), 99);
        MarkReminderDone(db.db().handle(), callMum);

        // The same export, with one task renamed in Taskwarrior meanwhile.
        QByteArray again = json;
        again.replace("\"description\":\"Call mum\"", "\"description\":\"Call mum back\"");
        const ImportResult second = importInto(db, TransferFormat::Taskwarrior, again, m_now);
        QCOMPARE(second.added, 0);
        // Only the renamed task changes; the others are found as the file has them.
        QCOMPARE(second.updated, 1);
        QCOMPARE(second.unchanged, 6);
        QCOMPARE(second.updates.size(), 1);
        QCOMPARE(second.updates.first().fields, QStringList{"description"});
        QStringList expected = rows;
        expected[1].replace(QStringLiteral("|Call mum|"), QStringLiteral("|Call mum back|"));
        QCOMPARE(tasksWithExtras(db, false), expected);
        const TaskRecord kept = ReadAllTasks(db).at(1);
        QCOMPARE(kept.priority.value_or(-1), 99);
        QVERIFY(LoadTaskExtras(db.db().handle(), callMum).remindDone);
    }

    // A task deleted here since the first import comes back as a new task.
    void taskwarriorAfterDeletionAddsAgain()
    {
        const QByteArray json = "[{\"description\":\"a\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\","
                                "\"uuid\":\"u-1\"},{\"description\":\"b\",\"entry\":\"20240105T083000Z\","
                                "\"status\":\"pending\",\"uuid\":\"u-2\"}]";
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        QCOMPARE(importInto(db, TransferFormat::Taskwarrior, json, m_now).added, 2);
        db.deleteTask(ReadAllTasks(db).first().id);
        const ImportResult again = importInto(db, TransferFormat::Taskwarrior, json, m_now);
        QCOMPARE(again.added, 1);
        QCOMPARE(again.unchanged, 1);
        QCOMPARE(ReadAllTasks(db).size(), 2);
    }

    // Two rows of one plan with a uid no task has yet: the second would take the first one's uid, so nothing is
    // imported, and the reason names the task that has it.
    void uidTwiceInAPlanImportsNothing()
    {
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        ImportPlan plan;
        for (const QString& description : {QStringLiteral("first"), QStringLiteral("second")}) {
            TaskRecord task;
            task.category = QStringLiteral("Home");
            task.description = description;
            task.inputDate = m_now;
            TaskExtras extras;
            extras.uid = QStringLiteral("same-uid");
            plan.tasks << task;
            plan.extras << extras;
        }
        CategoryList categories(db.dataFolder());
        try {
            ApplyImport(db, categories, plan);
            QFAIL("imported");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("Nothing was imported: The external id \"same-uid\" already belongs "
                                                 "to task 1."));
        }
        QVERIFY(ReadAllTasks(db).isEmpty());
    }

    // A plan naming one task twice: the second row is compared with the task as the first one left it.
    void taskNamedTwiceIsReadAgain()
    {
        const QByteArray json = "[{\"description\":\"a\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\","
                                "\"uuid\":\"u-1\"}]";
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        QCOMPARE(importInto(db, TransferFormat::Taskwarrior, json, m_now).added, 1);
        ImportPlan plan = ParseImport(TransferFormat::Taskwarrior, QByteArray(json).replace("\"a\"", "\"b\""), m_now);
        plan.tasks << plan.tasks.first();
        plan.extras << plan.extras.first();
        CategoryList categories(db.dataFolder());
        const ImportResult result = ApplyImport(db, categories, plan);
        QCOMPARE(result.added, 0);
        QCOMPARE(result.updated, 1);
        QCOMPARE(result.unchanged, 1);
        QCOMPARE(ReadAllTasks(db).first().description, QString("b"));
    }

    // The table to iCalendar and back: into another table everything comes back; into the same
    // table every task is updated, none added.
    void iCalendarRoundTrip()
    {
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        const QDateTime entered(QDate(2024, 1, 2), QTime(9, 30));
        sqlite3* h = db.db().handle();
        const int plain = db.addTask(QStringLiteral("Home"), QStringLiteral("Plain task, no extras"), entered);
        const int weekly = db.addTask(QStringLiteral("Home"), QStringLiteral("Bins out"), entered);
        const int timed = db.addTask(QStringLiteral("Work; urgent"), QStringLiteral("Send the report"), entered);
        const int done = db.addTask(QStringLiteral("Work; urgent"), QStringLiteral("Book rooms"), entered);
        db.setField(done, QStringLiteral("completion_date"), QDateTime(QDate(2024, 1, 5), QTime(16, 0)));
        TaskExtras e;
        e.due = ParseWhen(QStringLiteral("2024-01-31"), m_now).dayNumber();
        e.dueAllDay = true;
        e.repeat = QStringLiteral("every 2 weeks");
        SaveTaskExtras(h, weekly, e);
        e = TaskExtras{};
        // A time on the night clocks go forward.
        e.due = ParseWhen(QStringLiteral("2024-03-31 17:00"), m_now).dayNumber();
        e.dueAllDay = false;
        e.remindAt = ParseWhen(QStringLiteral("2024-03-31 09:15"), m_now).dayNumber();
        e.priority = QStringLiteral("H");
        e.annotations = QStringLiteral("first line\nsecond line, with a comma");
        e.uid = QStringLiteral("kept-uid@example.org");
        SaveTaskExtras(h, timed, e);
        e = TaskExtras{};
        e.repeat = QStringLiteral("monthly");
        e.priority = QStringLiteral("L");
        SaveTaskExtras(h, done, e);
        Q_UNUSED(plain);

        const QByteArray ics = ExportICalendar(db, ReadAllTasks(db), m_now);
        const QStringList source = tasksWithExtras(db);
        // Every task left with a uid, kept in the table; a uid it had stays.
        for (const QString& row : source) {
            QVERIFY2(!row.endsWith(u'|'), qPrintable(row));
        }
        QVERIFY(source.at(2).endsWith(u"|kept-uid@example.org"));

        QTemporaryDir other;
        TaskDatabase target(other.path() + u'/');
        target.createIfMissing();
        const ImportResult into = importInto(target, TransferFormat::ICalendar, ics, m_now);
        QCOMPARE(into.added, 4);
        QCOMPARE(tasksWithExtras(target), source);

        const ImportResult same = importInto(db, TransferFormat::ICalendar, ics, m_now);
        QCOMPARE(same.added, 0);
        QCOMPARE(same.updated, 0);
        QCOMPARE(same.unchanged, 4);
        QCOMPARE(tasksWithExtras(db), source);
    }

    // A file read again never reopens a task completed here since, nor moves the time it was entered (a
    // file without CREATED gives the time of the import).
    void reimportKeepsWhatHappenedHere()
    {
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Groupware 9//EN\r\n"
                               "BEGIN:VTODO\r\nUID:no-created-1\r\nDTSTAMP:20240101T080000Z\r\n"
                               "SUMMARY:File the taxes\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
                               "END:VCALENDAR\r\n";
        QCOMPARE(importInto(db, TransferFormat::ICalendar, ics, m_now).added, 1);
        const int id = ReadAllTasks(db).first().id;
        const QDateTime done = m_now.addDays(1);
        db.setField(id, QStringLiteral("completion_date"), done);
        const QStringList before = tasksWithExtras(db);
        const ImportResult again = importInto(db, TransferFormat::ICalendar, ics, m_now.addDays(2));
        QCOMPARE(again.added, 0);
        QCOMPARE(tasksWithExtras(db), before);
        QCOMPARE(ReadAllTasks(db).first().completionDate, done);
    }

    // A series completed here moved on: the file's older occurrence is done here, so importing the file again
    // keeps the series where it is (its due date, its rule's COUNT, open), adds nothing and keeps one completed
    // task per completion. A file whose series is ahead of this table's moves it on.
    void reimportOfMovedOnSeries_data()
    {
        QTest::addColumn<QByteArray>("due");
        QTest::addColumn<QByteArray>("rule");
        // The DUE of the file imported again, and the task's due date and rule afterwards.
        QTest::addColumn<QByteArray>("dueAgain");
        QTest::addColumn<QString>("expectedDue");
        QTest::addColumn<QString>("expectedRule");
        QTest::newRow("weekly on Monday") << QByteArray("DUE;VALUE=DATE:20240115") << QByteArray("FREQ=WEEKLY;BYDAY=MO")
                                          << QByteArray("DUE;VALUE=DATE:20240115") << QStringLiteral("2024-01-29")
                                          << QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
        QTest::newRow("monthly on the 15th, timed")
            << QByteArray("DUE:20240115T090000") << QByteArray("FREQ=MONTHLY;BYMONTHDAY=15")
            << QByteArray("DUE:20240115T090000") << QStringLiteral("2024-03-15 09:00")
            << QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=15");
        QTest::newRow("five times, counted down here")
            << QByteArray("DUE;VALUE=DATE:20240115") << QByteArray("FREQ=WEEKLY;COUNT=5")
            << QByteArray("DUE;VALUE=DATE:20240115") << QStringLiteral("2024-01-29")
            << QStringLiteral("FREQ=WEEKLY;COUNT=3");
        QTest::newRow("a file one completion behind")
            << QByteArray("DUE;VALUE=DATE:20240115") << QByteArray("FREQ=WEEKLY;BYDAY=MO")
            << QByteArray("DUE;VALUE=DATE:20240122") << QStringLiteral("2024-01-29")
            << QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
        QTest::newRow("a file ahead of this table")
            << QByteArray("DUE;VALUE=DATE:20240115") << QByteArray("FREQ=WEEKLY;BYDAY=MO")
            << QByteArray("DUE;VALUE=DATE:20240212") << QStringLiteral("2024-02-12")
            << QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
    }
    void reimportOfMovedOnSeries()
    {
        QFETCH(QByteArray, due);
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, dueAgain);
        QFETCH(QString, expectedDue);
        QFETCH(QString, expectedRule);
        const auto file = [&rule](const QByteArray& dueLine) -> QByteArray {
            return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Groupware 9//EN\r\n"
                   "BEGIN:VTODO\r\nUID:series-1\r\nDTSTAMP:20240101T080000Z\r\nCREATED:20240101T080000Z\r\n"
                   "SUMMARY:Bins out\r\nCATEGORIES:Home\r\n" +
                   dueLine + "\r\nRRULE:" + rule + "\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        };
        TaskDatabase db(m_env.resetDataFolder());
        db.createIfMissing();
        QCOMPARE(importInto(db, TransferFormat::ICalendar, file(due), m_now).added, 1);
        const int series = ReadAllTasks(db).first().id;
        // Completed here twice, on time.
        QVERIFY(CompleteTask(db, series, m_now).completed);
        QVERIFY(CompleteTask(db, series, m_now.addDays(1)).completed);
        const QDate first = QDate(2024, 1, 15);
        QVERIFY(FindTaskByUid(db.db().handle(), OccurrenceUid(QStringLiteral("series-1"), first)));
        QStringList before = tasksWithExtras(db);
        QCOMPARE(before.size(), 3);

        const ImportPlan plan = ParseImport(TransferFormat::ICalendar, file(dueAgain), m_now.addDays(2));
        const ImportPreview preview = PreviewImport(db, plan);
        const ImportResult again = importInto(db, TransferFormat::ICalendar, file(dueAgain), m_now.addDays(2));
        QCOMPARE(again.added, 0);
        const QStringList after = tasksWithExtras(db);
        QCOMPARE(after.size(), 3);
        // The completed occurrences as they were, each once.
        QCOMPARE(after.mid(1), before.mid(1));
        const TaskExtras moved = LoadTaskExtras(db.db().handle(), series);
        QCOMPARE(moved.due ? WhenText(*moved.due, moved.dueAllDay) : QString(), expectedDue);
        QCOMPARE(moved.repeat, expectedRule);
        QVERIFY(ReadAllTasks(db).first().completionDate.isNull());
        // The preview says as much: nothing to do unless the file is ahead.
        QCOMPARE(preview.actions.value(0) == ImportAction::Unchanged, after.first() == before.first());
    }

    void iCalendarIsRecognised()
    {
        QCOMPARE(GuessImportFormat(QStringLiteral("tasks.ics"), QByteArray()), TransferFormat::ICalendar);
        QCOMPARE(GuessImportFormat(QStringLiteral("export"), QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")),
                 TransferFormat::ICalendar);
        QCOMPARE(TransferFormatFromName(QStringLiteral("ICS")), TransferFormat::ICalendar);
    }
};

QTEST_GUILESS_MAIN(TestImportByUid)
#include "tst_importbyuid.moc"
