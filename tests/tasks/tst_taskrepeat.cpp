// Due dates, reminders and repeat rules through the task operations: they go with their task through
// delete, complete, undo and redo, and a repeating task is followed by exactly one next occurrence.
#include "common/dates.h"
#include "operationsfixture.h"
#include "tasks/taskcompletion.h"
#include "tasks/taskextras.h"

#include <QTest>

namespace {

double day(int y, int m, int d, int h = 0, int mi = 0)
{
    return ToDayNumber(QDateTime(QDate(y, m, d), QTime(h, mi)));
}

// Both tables, every row, as stored.
QStringList storedRows(TaskWorld& w)
{
    return StoredRows(w.db, QStringLiteral("select * from tasks order by id")) + QStringList{"--"} +
           StoredRows(w.db, QStringLiteral("select * from task_extras order by task_id"));
}

int orphans(TaskWorld& w)
{
    return w.db.db().scalar("select count(*) from task_extras where task_id not in (select id from tasks)").toInt();
}

enum class Op
{
    Delete,
    Complete,
    SetDates,
    AddWithDue
};

} // namespace

Q_DECLARE_METATYPE(Op)

class TestTaskRepeat : public QObject, private OperationsFixture
{
    Q_OBJECT

private:
    static TaskExtras repeating(double due, const QString& rule, std::optional<double> remind = {})
    {
        TaskExtras e;
        e.due = due;
        e.repeat = rule;
        e.remindAt = remind;
        e.priority = "M";
        e.uid = "uid-of-the-first";
        return e;
    }

    // Tasks 1..4 in "work"; task 2 repeats monthly from Jan 31 with a reminder, task 3 has a due date.
    static void fill(UndoWorld& w)
    {
        for (int id = 1; id <= 4; ++id) {
            w.insert(id, "work");
        }
        w.start();
        SaveTaskExtras(w.db.db().handle(), 2, repeating(day(2024, 1, 31), "monthly", day(2024, 1, 30, 18)));
        TaskExtras due;
        due.due = day(2024, 3, 20, 14, 0);
        due.dueAllDay = false;
        SaveTaskExtras(w.db.db().handle(), 3, due);
        // Written beside the list: it reads them as after any change by another program.
        w.list.tasksChanged({2, 3});
    }

private slots:
    void initTestCase() { startTestCase(); }
    void init() { startFunction(); }
    void cleanup() { endFunction(); }

    void undoRedoCarryTheExtras_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<int>("id");
        QTest::newRow("delete task with due date") << Op::Delete << 3;
        QTest::newRow("delete repeating task") << Op::Delete << 2;
        QTest::newRow("complete repeating task") << Op::Complete << 2;
        QTest::newRow("set dates") << Op::SetDates << 3;
        QTest::newRow("clear dates") << Op::SetDates << 2;
        QTest::newRow("add with due date") << Op::AddWithDue << 0;
    }
    void undoRedoCarryTheExtras()
    {
        QFETCH(Op, op);
        QFETCH(int, id);
        UndoWorld w(*m_env);
        fill(w);
        const QStringList before = storedRows(w);
        const int row = w.list.rowOfId(id);
        TaskChange change;
        switch (op) {
        case Op::Delete:
            change = w.ops.deleteTask(row);
            break;
        case Op::Complete:
            change = w.ops.markCompleted(row);
            break;
        case Op::SetDates: {
            TaskExtras dates;
            if (id == 3) {
                dates.due = day(2024, 4, 1);
                dates.remindAt = day(2024, 3, 31, 9);
                dates.repeat = "weekly";
            }
            change = w.ops.saveDates(id, dates);
            break;
        }
        case Op::AddWithDue:
            TaskExtras extras = repeating(day(2024, 5, 1), "daily");
            extras.uid.clear();
            change = w.ops.add("work", "new", extras);
            break;
        }
        QVERIFY(change.done);
        const QStringList after = storedRows(w);
        QVERIFY(after != before);
        QCOMPARE(orphans(w), 0);

        QVERIFY(w.undo.undo().done);
        QCOMPARE(storedRows(w), before);
        QCOMPARE(w.list.differenceFromReload(), QString());
        QVERIFY(w.undo.redo().done);
        QCOMPARE(storedRows(w), after);
        QCOMPARE(orphans(w), 0);
        QCOMPARE(w.list.differenceFromReload(), QString());
    }

    // Completing moves the task on to the next date, reminder shifted with it; completing again walks
    // Jan 31 -> Feb 29 -> Mar 31 -> Apr 30. A task known only here is completed and followed by a new
    // task; one with an external id moves on under its id and uid, and the occurrence done becomes a
    // completed task of its own whose uid is made from the series' uid and its day.
    void completeAddsTheNextOccurrence_data()
    {
        QTest::addColumn<bool>("withUid");
        QTest::newRow("known only here") << false;
        QTest::newRow("with an external id") << true;
    }
    void completeAddsTheNextOccurrence()
    {
        QFETCH(bool, withUid);
        UndoWorld w(*m_env);
        fill(w);
        sqlite3* h = w.db.db().handle();
        if (!withUid) {
            TaskExtras e = LoadTaskExtras(h, 2);
            e.uid.clear();
            SaveTaskExtras(h, 2, e);
        }
        const QDateTime now = m_clock->now();
        m_clock->set(QDateTime(QDate(2024, 1, 30), QTime(12, 0)));
        const double firstRemindOffset = day(2024, 1, 31) - day(2024, 1, 30, 18);
        int current = 2;
        QDate currentDay(2024, 1, 31);
        const QList<QDate> expected = {QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)};
        for (const QDate& date : expected) {
            const int tasksBefore = w.db.db().scalar("select count(*) from tasks").toInt();
            const int added = w.ops.completeWithRepeat(current);
            QVERIFY(added > current);
            QCOMPARE(w.db.db().scalar("select count(*) from tasks").toInt(), tasksBefore + 1);
            const int done = withUid ? added : current;
            const int open = withUid ? current : added;
            QVERIFY(w.field(done, "completion_date").isValid());
            QVERIFY(!w.field(open, "completion_date").isValid());
            for (const int id : {done, open}) {
                QCOMPARE(w.field(id, "category").toString(), QString("work"));
                QCOMPARE(w.field(id, "description").toString(), QString("task 2"));
            }

            const TaskExtras completed = LoadTaskExtras(h, done);
            const TaskExtras following = LoadTaskExtras(h, open);
            QCOMPARE(completed.repeat, QString());
            QCOMPARE(FromDayNumber(*completed.due).date(), currentDay); // the completed task keeps its own date
            QCOMPARE(FromDayNumber(*following.due).date(), date);
            QCOMPARE(*following.due - *following.remindAt, firstRemindOffset);
            QVERIFY(!following.remindDone);
            QCOMPARE(following.priority, QString("M"));
            QVERIFY(!following.repeat.isEmpty());
            if (withUid) {
                QCOMPARE(following.uid, QString("uid-of-the-first"));
                QCOMPARE(completed.uid, OccurrenceUid("uid-of-the-first", currentDay));
                QCOMPARE(completed.uid, QString("uid-of-the-first-") + currentDay.toString("yyyyMMdd"));
            } else {
                QVERIFY(following.uid.isEmpty());
            }
            current = open;
            currentDay = date;
            m_clock->set(QDateTime(date.addDays(-1), QTime(12, 0)));
        }
        m_clock->set(now);
        // Completing a completed occurrence again (another program did it first) changes nothing: no
        // task added, the completion time kept, no undo step.
        const int completedOne = withUid ? w.db.db().scalar("select max(id) from tasks").toInt() : 2;
        const QStringList rows = storedRows(w);
        const int steps = w.undo.undoCount();
        m_clock->advanceMs(3600 * 1000);
        QCOMPARE(w.ops.completeWithRepeat(completedOne), 0);
        QCOMPARE(storedRows(w), rows);
        QCOMPARE(w.undo.undoCount(), steps);
        m_clock->advanceMs(-3600 * 1000);
        // Undo takes the steps back: the task is due on Jan 31 again, open, and the added ones are gone.
        while (w.undo.canUndo()) {
            QVERIFY(w.undo.undo().done);
        }
        QCOMPARE(FromDayNumber(*LoadTaskExtras(h, 2).due).date(), QDate(2024, 1, 31));
        QVERIFY(!w.field(2, "completion_date").isValid());
        QCOMPARE(w.db.db().scalar("select count(*) from tasks").toInt(), 4);
    }

    // Rule x due date x today: where the next occurrence lands, or "-" with the reason said when the
    // series has none. A task completed late goes to the first occurrence after today, never one that is
    // overdue already, and its reminder keeps its distance.
    void nextOccurrence_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("next");    // "yyyy-MM-dd hh:mm", or "-"
        QTest::addColumn<QString>("carried"); // the rule the next occurrence has
        const QDate today(2024, 3, 15);       // a Friday
        QTest::newRow("late weekly skips the missed ones")
            << "FREQ=WEEKLY" << QDateTime(QDate(2024, 2, 5), QTime(9, 0)) << today << "2024-03-18 09:00"
            << "FREQ=WEEKLY";
        QTest::newRow("mon,wed from a monday")
            << "FREQ=WEEKLY;BYDAY=MO,WE" << QDateTime(QDate(2024, 3, 18), QTime(18, 0)) << today << "2024-03-20 18:00"
            << "FREQ=WEEKLY;BYDAY=MO,WE";
        QTest::newRow("count counts the missed ones")
            << "FREQ=DAILY;COUNT=10" << QDateTime(QDate(2024, 3, 12), QTime(7, 0)) << today << "2024-03-16 07:00"
            << "FREQ=DAILY;COUNT=6";
        QTest::newRow("last of the count")
            << "FREQ=DAILY;COUNT=1" << QDateTime(QDate(2024, 3, 20), QTime(7, 0)) << today << "-"
            << "";
        QTest::newRow("until passed") << "FREQ=WEEKLY;UNTIL=20240310" << QDateTime(QDate(2024, 3, 4), QTime(7, 0))
                                      << today << "-"
                                      << "";
        QTest::newRow("custom rule") << "FREQ=FORTNIGHTLY;X-A=1" << QDateTime(QDate(2024, 3, 20), QTime(7, 0)) << today
                                     << "-"
                                     << "";
        QTest::newRow("words of an older row")
            << "every 2 weeks" << QDateTime(QDate(2024, 3, 20), QTime(7, 0)) << today << "2024-04-03 07:00"
            << "FREQ=WEEKLY;INTERVAL=2";
    }
    void nextOccurrence()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, due);
        QFETCH(QDate, today);
        QFETCH(QString, next);
        QFETCH(QString, carried);
        UndoWorld w(*m_env);
        fill(w);
        sqlite3* h = w.db.db().handle();
        // Written as an older version or another program left it: the rule text as it stands.
        w.db.db().execute("update task_extras set due = ?, due_all_day = 0, remind_at = ?, repeat = ?, uid = null "
                          "where task_id = 2",
                          {ToDayNumber(due), ToDayNumber(due.addSecs(-3600)), rule});
        const CompletedTask result = CompleteTask(w.db, 2, QDateTime(today, QTime(12, 0)));
        QVERIFY(result.completed);
        QVERIFY(w.field(2, "completion_date").isValid());
        if (next == u"-") {
            QCOMPARE(result.nextId, 0);
            QCOMPARE(result.openId, 0);
            QVERIFY(!result.note.isEmpty());
            QCOMPARE(w.db.db().scalar("select count(*) from tasks").toInt(), 4);
            return;
        }
        QVERIFY(result.note.isEmpty());
        QCOMPARE(result.openId, result.nextId);
        const TaskExtras following = LoadTaskExtras(h, result.openId);
        QCOMPARE(FromDayNumber(*following.due).toString("yyyy-MM-dd hh:mm"), next);
        QCOMPARE(FromDayNumber(*following.remindAt), FromDayNumber(*following.due).addSecs(-3600));
        QCOMPARE(following.repeat, carried);
        QVERIFY(LoadTaskExtras(h, 2).repeat.isEmpty());
    }

    // Without a due date the next occurrence is counted from today.
    void repeatWithoutDueCountsFromToday()
    {
        UndoWorld w(*m_env);
        fill(w);
        TaskExtras rule;
        rule.repeat = "every 2 days";
        SaveTaskExtras(w.db.db().handle(), 4, rule);
        const int next = w.ops.completeWithRepeat(4);
        const TaskExtras following = LoadTaskExtras(w.db.db().handle(), next);
        QCOMPARE(FromDayNumber(*following.due), QDateTime(m_clock->now().date().addDays(2), QTime(0, 0)));
        QVERIFY(following.dueAllDay);
    }

    // A reminder's "Mark completed" selects the occurrence still open: the task added when the task is
    // known only here, the task itself when its series moves on under its external id (the task added
    // there is the occurrence done), and the task itself when its series ended.
    void completeByIdSelectsTheOpenOccurrence_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("selectsAdded");
        QTest::addColumn<bool>("selectedOpen");
        QTest::newRow("known only here") << ""
                                         << "FREQ=WEEKLY" << true << true;
        QTest::newRow("with an external id") << "series@example.org"
                                             << "FREQ=WEEKLY" << false << true;
        QTest::newRow("external id, series ended") << "series@example.org"
                                                   << "FREQ=WEEKLY;COUNT=1" << false << false;
        QTest::newRow("no rule") << ""
                                 << "" << false << false;
    }
    void completeByIdSelectsTheOpenOccurrence()
    {
        QFETCH(QString, uid);
        QFETCH(QString, rule);
        QFETCH(bool, selectsAdded);
        QFETCH(bool, selectedOpen);
        UndoWorld w(*m_env);
        fill(w);
        TaskExtras extras = LoadTaskExtras(w.db.db().handle(), 2);
        extras.uid = uid;
        extras.repeat = rule;
        SaveTaskExtras(w.db.db().handle(), 2, extras);
        w.list.tasksChanged({2});
        const int lastBefore = w.db.db().scalar("select max(id) from tasks").toInt();

        const TaskChange change = w.ops.completeById(2);
        QVERIFY(change.done);
        const int added = w.db.db().scalar("select max(id) from tasks").toInt();
        QCOMPARE(added > lastBefore, !rule.isEmpty() && selectedOpen);
        QCOMPARE(change.selectId, selectsAdded ? added : 2);
        QCOMPARE(w.field(change.selectId, "completion_date").isValid(), !selectedOpen);
    }

    // When the next occurrence cannot be added (no id left), the task is not completed either.
    void completeWithRepeatIsAllOrNothing()
    {
        UndoWorld w(*m_env);
        fill(w);
        w.insert(TaskDatabase::kMaxTaskId, "work", "last id", 0);
        w.list.refresh();
        const QStringList before = storedRows(w);
        QVERIFY_THROWS_EXCEPTION(AppError, w.ops.markCompleted(w.list.rowOfId(2)));
        QCOMPARE(storedRows(w), before);
        QVERIFY(!w.undo.canUndo());
        // A task without a rule is completed as ever.
        QVERIFY(w.ops.markCompleted(w.list.rowOfId(3)).done);
    }

    // A reminder shown after the step is no change of the user's: the step still undoes, and the
    // reminder is not made to fire again.
    void reminderShownAfterTheStep()
    {
        UndoWorld w(*m_env);
        fill(w);
        w.ops.saveEdit(2, "renamed");
        MarkReminderDone(w.db.db().handle(), 2);
        QVERIFY(w.undo.undo().done);
        QCOMPARE(w.field(2, "description").toString(), QString("task 2"));
        QVERIFY(LoadTaskExtras(w.db.db().handle(), 2).remindDone);
        QVERIFY(w.undo.redo().done);
        QVERIFY(LoadTaskExtras(w.db.db().handle(), 2).remindDone);

        // Setting the reminder anew arms it again.
        TaskExtras dates = LoadTaskExtras(w.db.db().handle(), 2);
        dates.remindAt = day(2024, 2, 1, 9);
        QVERIFY(w.ops.saveDates(2, dates).done);
        QVERIFY(!LoadTaskExtras(w.db.db().handle(), 2).remindDone);
    }

    void refusedDatesSayWhy()
    {
        UndoWorld w(*m_env);
        fill(w);
        TaskExtras dates;
        dates.due = day(1899, 12, 31);
        QVERIFY(!w.ops.saveDates(3, dates).done);
        QVERIFY(m_dialogs->lastText().contains("1900"));
        QCOMPARE(*LoadTaskExtras(w.db.db().handle(), 3).due, day(2024, 3, 20, 14, 0));
        QVERIFY_THROWS_EXCEPTION(AppError, w.ops.add("work", "x", dates));
    }
};

QTEST_MAIN(TestTaskRepeat)
#include "tst_taskrepeat.moc"
