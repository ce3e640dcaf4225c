// Due dates, reminders and repeat rules through the task operations: they go with their task through
// delete, complete, undo and redo, and a repeating task is followed by exactly one next occurrence.
#include "common/dates.h"
#include "operationsfixture.h"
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

    // Completing moves the rule to one new task at the next date, reminder shifted with it; completing
    // the new ones walks Jan 31 -> Feb 29 -> Mar 31 -> Apr 30.
    void completeAddsTheNextOccurrence()
    {
        UndoWorld w(*m_env);
        fill(w);
        const double firstRemindOffset = day(2024, 1, 31) - day(2024, 1, 30, 18);
        int current = 2;
        const QList<QDate> expected = {QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)};
        for (const QDate& date : expected) {
            const int tasksBefore = w.db.db().scalar("select count(*) from tasks").toInt();
            const int next = w.ops.completeWithRepeat(current);
            QVERIFY(next > current);
            QCOMPARE(w.db.db().scalar("select count(*) from tasks").toInt(), tasksBefore + 1);
            QVERIFY(w.field(current, "completion_date").isValid());
            QCOMPARE(w.field(next, "category").toString(), QString("work"));
            QCOMPARE(w.field(next, "description").toString(), QString("task 2"));
            QVERIFY(!w.field(next, "completion_date").isValid());

            const TaskExtras done = LoadTaskExtras(w.db.db().handle(), current);
            const TaskExtras following = LoadTaskExtras(w.db.db().handle(), next);
            QCOMPARE(done.repeat, QString());
            QVERIFY(done.due); // the completed task keeps its own date
            QCOMPARE(FromDayNumber(*following.due).date(), date);
            QCOMPARE(*following.due - *following.remindAt, firstRemindOffset);
            QVERIFY(!following.remindDone);
            QVERIFY(following.uid.isEmpty()); // the external id stays with the task it names
            QCOMPARE(following.priority, QString("M"));
            current = next;
        }
        // Completing a completed occurrence again (another program did it first) changes nothing: no
        // task added, the completion time kept, no undo step.
        const QStringList rows = storedRows(w);
        const int steps = w.undo.undoCount();
        m_clock->advanceMs(3600 * 1000);
        QCOMPARE(w.ops.completeWithRepeat(2), 0);
        QCOMPARE(storedRows(w), rows);
        QCOMPARE(w.undo.undoCount(), steps);
        m_clock->advanceMs(-3600 * 1000);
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
