// Undo and redo of the task operations: the table, the list and the selection end as if the reverse
// operation had been made by hand, and redo brings back what the operation left.
#include "operationsfixture.h"

#include <QTest>

namespace {

// Every row of the table, every column, as stored.
QStringList tableRows(TaskWorld& w)
{
    return StoredRows(w.db, QStringLiteral("select * from tasks order by id"));
}

} // namespace

class TestTaskUndo : public QObject, private OperationsFixture
{
    Q_OBJECT

private:
    // Open and completed tasks in two categories; ids 3 and 6 are completed, 5 has no entry date
    // (a NULL column must come back as NULL).
    static void fill(TaskWorld& w)
    {
        for (int id = 1; id <= 8; ++id) {
            w.insert(id, id % 2 ? "work" : "home", {}, {}, id == 3 || id == 6);
        }
        w.db.db().execute(QStringLiteral("update tasks set input_date = null where id = 5"));
    }

    // Runs the operation on the third shown row; the id it was made on.
    static int run(UndoWorld& w, TaskOp op)
    {
        const int row = 2;
        const int id = *w.list.idAt(row);
        TaskChange change;
        switch (op) {
        case TaskOp::Add:
            change = w.ops.add(QStringLiteral("errands"), QStringLiteral("new task"));
            return change.done ? change.selectId : -1;
        case TaskOp::Edit:
            change = w.ops.saveEdit(id, QStringLiteral("edited"));
            break;
        case TaskOp::Complete:
            change = w.ops.markCompleted(row);
            break;
        case TaskOp::Delete:
            change = w.ops.deleteTask(row);
            break;
        case TaskOp::ChangeCategory:
            change =
                w.ops.changeCategory(id, w.list.valueAt(row, QStringLiteral("category")), QStringLiteral("errands"));
            break;
        case TaskOp::MoveUp:
        case TaskOp::MoveDown:
            change = w.ops.move(id, op == TaskOp::MoveUp ? MoveDirection::Up : MoveDirection::Down);
            break;
        }
        return change.done ? id : -1;
    }

    // The selection a change asks for, as a task id (-1: none).
    static int selected(const UndoWorld& w, const TaskChange& change)
    {
        if (change.selectId >= 0) {
            return w.list.rowOfId(change.selectId) >= 0 ? change.selectId : -1;
        }
        return change.selectRow >= 0 ? w.list.idAt(change.selectRow).value_or(-1) : -1;
    }

private slots:
    void initTestCase() { startTestCase(); }
    void init() { startFunction(); }
    void cleanup() { endFunction(); }

    void undoRedo_data()
    {
        QTest::addColumn<TaskOp>("op");
        QTest::addColumn<QString>("category");
        QTest::addColumn<TaskStatus>("status");
        // The task selected after undo and after redo; 0 stands for the operation's own task.
        QTest::addColumn<int>("afterUndo");
        QTest::addColumn<int>("afterRedo");

        // Shown under "All, Open", highest priority first: 8 7 5 4 2 1 (the third row is task 5).
        // Under "work, Both": 7 5 3 1 (the third row is task 3, which is completed).
        const QString all = QStringLiteral("All");
        const QString work = QStringLiteral("work");
        QTest::newRow("add") << TaskOp::Add << all << TaskStatus::Open << 0 << 0;
        QTest::newRow("edit") << TaskOp::Edit << all << TaskStatus::Open << 0 << 0;
        // Undone, the task is open again and selected; redone, it leaves the list and its row's
        // successor is selected, as after completing it by hand.
        QTest::newRow("complete") << TaskOp::Complete << all << TaskStatus::Open << 0 << 4;
        QTest::newRow("delete") << TaskOp::Delete << all << TaskStatus::Open << 0 << 4;
        QTest::newRow("delete, Both") << TaskOp::Delete << work << TaskStatus::Both << 0 << 1;
        // Out of the "work" filter and back into it.
        QTest::newRow("change category, work") << TaskOp::ChangeCategory << work << TaskStatus::Both << 0 << 1;
        QTest::newRow("change category") << TaskOp::ChangeCategory << all << TaskStatus::Open << 0 << 0;
        QTest::newRow("move up") << TaskOp::MoveUp << all << TaskStatus::Open << 0 << 0;
        QTest::newRow("move down") << TaskOp::MoveDown << all << TaskStatus::Open << 0 << 0;
        QTest::newRow("move down, work") << TaskOp::MoveDown << work << TaskStatus::Both << 0 << 0;
    }
    void undoRedo()
    {
        QFETCH(TaskOp, op);
        QFETCH(QString, category);
        QFETCH(TaskStatus, status);
        QFETCH(int, afterUndo);
        QFETCH(int, afterRedo);

        UndoWorld w(*m_env);
        fill(w);
        w.start();
        w.list.setCategoryFilter(category);
        w.list.setStatusFilter(status);
        w.list.filterChange();
        const QStringList tableBefore = tableRows(w);
        const QList<int> shownBefore = w.visibleIds();

        const int id = run(w, op);
        QVERIFY(id > 0);
        const QStringList tableAfter = tableRows(w);
        const QList<int> shownAfter = w.visibleIds();
        const QString countsAfter = w.list.countsText();
        QVERIFY(tableAfter != tableBefore);
        QVERIFY(w.undo.canUndo());

        TaskChange change = w.undo.undo();
        QVERIFY(change.done);
        QCOMPARE(tableRows(w), tableBefore);
        QCOMPARE(w.list.differenceFromReload(), QString());
        if (op != TaskOp::Add) {
            // The add set the category filter to its task's; every other operation keeps the filter.
            QCOMPARE(w.visibleIds(), shownBefore);
        }
        QCOMPARE(selected(w, change),
                 afterUndo == 0 ? (op == TaskOp::Add ? w.list.idAt(0).value_or(-1) : id) : afterUndo);

        change = w.undo.redo();
        QVERIFY(change.done);
        QCOMPARE(tableRows(w), tableAfter);
        QCOMPARE(w.list.differenceFromReload(), QString());
        QCOMPARE(w.visibleIds(), shownAfter);
        QCOMPARE(w.list.countsText(), countsAfter);
        QCOMPARE(selected(w, change), afterRedo == 0 ? id : afterRedo);
        QVERIFY(w.undo.canUndo());
        QVERIFY(!w.undo.canRedo());
    }

    // A step taken back over many operations returns the table to where it started, in order; a new
    // operation drops what could be redone; the oldest steps go beyond the limit.
    void historyOrderAndLimit()
    {
        UndoWorld w(*m_env);
        fill(w);
        w.start();
        const QStringList start = tableRows(w);
        for (int i = 0; i < 60; ++i) {
            w.ops.saveEdit(1 + i % 8, QStringLiteral("edit %1").arg(i));
        }
        QCOMPARE(w.undo.undoText(), QStringLiteral("Undo Edit"));
        while (w.undo.canUndo()) {
            w.undo.undo();
        }
        QCOMPARE(tableRows(w), start);
        QCOMPARE(w.list.differenceFromReload(), QString());

        w.undo.redo();
        QVERIFY(w.undo.canRedo());
        w.ops.deleteTask(0);
        QVERIFY(!w.undo.canRedo());
        QCOMPARE(w.undo.undoText(), QStringLiteral("Undo Delete"));

        for (int i = 0; i < TaskUndo::kMaxSteps + 5; ++i) {
            w.ops.saveEdit(2, QStringLiteral("again %1").arg(i));
        }
        QCOMPARE(w.undo.undoCount(), TaskUndo::kMaxSteps);
    }

    // A task changed since the step (here by another program) is not overwritten: the undo is refused,
    // the history cleared, and the row keeps its new text.
    void changedSinceIsNotOverwritten()
    {
        UndoWorld w(*m_env);
        fill(w);
        w.start();
        w.ops.saveEdit(4, QStringLiteral("mine"));
        w.db.db().execute(QStringLiteral("update tasks set description = 'theirs' where id = 4"));
        QVERIFY_THROWS_EXCEPTION(AppError, w.undo.undo());
        QCOMPARE(w.field(4, QStringLiteral("description")).toString(), QStringLiteral("theirs"));
        QVERIFY(!w.undo.canUndo());
        QVERIFY(!w.undo.canRedo());
    }

    // A write the database refuses leaves the table as it was and the step in its place: it can be
    // done once the cause is gone.
    void refusedWriteKeepsTheStep()
    {
        UndoWorld w(*m_env);
        fill(w);
        w.start();
        w.ops.saveEdit(4, QStringLiteral("mine"));
        w.ops.saveEdit(2, QStringLiteral("other"));
        w.db.db().execute(QStringLiteral("create trigger refuse before update on tasks when old.id = 2 "
                                         "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(AppError, w.undo.undo());
        QCOMPARE(w.field(2, QStringLiteral("description")).toString(), QStringLiteral("other"));
        QCOMPARE(w.undo.undoCount(), 2);
        w.db.db().execute(QStringLiteral("drop trigger refuse"));

        // Another program holding the database: the message names the operation, the file and what to do.
        SqlDatabase other;
        other.open(w.db.path());
        other.execute(QStringLiteral("begin exclusive"));
        w.db.db().setBusyTimeout(50);
        try {
            w.undo.undo();
            QFAIL("undone while the database was locked");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Undo Edit was not done; nothing was changed.\n")) &&
                         e.message().contains(w.db.path()) && e.message().contains(QStringLiteral("then try again")),
                     qPrintable(e.message()));
        }
        other.execute(QStringLiteral("rollback"));
        QCOMPARE(w.undo.undoCount(), 2);
        QVERIFY(w.undo.undo().done);
        QVERIFY(w.undo.undo().done);
        QCOMPARE(w.field(2, QStringLiteral("description")).toString(), QStringLiteral("task 2"));
        QCOMPARE(w.field(4, QStringLiteral("description")).toString(), QStringLiteral("task 4"));
    }
};

QTEST_MAIN(TestTaskUndo)
#include "tst_taskundo.moc"
