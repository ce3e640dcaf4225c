/*
 * Tests the task operations of a TaskWorld built on the shared TestEnv. Stored dates are compared
 * with FakeClock's now(), and dialog texts and confirmation answers go through ScriptedDialogs.
 * Each operation returns a TaskChange. Its done, selectId, selectRow, categoriesChanged and
 * problem fields are checked together with the stored fields, the visible ids and the counts text.
 * Answers are queued per test with queueAnswer or set once with defaultAnswer.
 */
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "taskworld.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestTaskOperations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    // Created once; the input and completion dates that operations store are compared against its
    // now().
    std::unique_ptr<FakeClock> m_clock;
    // Rebuilt in init and reset in cleanup, so each test function starts with no recorded texts
    // and no queued answers.
    std::unique_ptr<ScriptedDialogs> m_dialogs;

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>();
    }
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() { m_dialogs.reset(); }

    void newTaskCategory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // After trimming, empty text, blanks or any casing of "All" fall back to ">>general".
        QTest::newRow("empty") << ""
                               << ">>general";
        QTest::newRow("blanks") << "   "
                                << ">>general";
        QTest::newRow("All") << "All"
                             << ">>general";
        QTest::newRow("all, any case, padded") << "  aLL "
                                               << ">>general";
        // Every "[" is removed before the empty and All checks, so "[" alone and "[All" also
        // become ">>general".
        QTest::newRow("bracket removed") << "[x"
                                         << "x";
        QTest::newRow("every bracket removed") << "a[b["
                                               << "ab";
        QTest::newRow("only a bracket") << "["
                                        << ">>general";
        QTest::newRow("bracket hiding All") << "[All"
                                            << ">>general";
        QTest::newRow("quote kept") << "Bob's"
                                    << "Bob's";
        QTest::newRow("trimmed") << "  home  "
                                 << "home";
    }
    void newTaskCategory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TaskOperations::NewTaskCategory(typed), stored);
    }

    void checkNewTask_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // Kept as ints so the enum results travel through a plain QTest column.
        const int ok = int(NewTaskCheck::Ok);
        const int ignored = int(NewTaskCheck::Ignored);
        const int refused = int(NewTaskCheck::Refused);
        // A category may have 50 characters and a description 200; one more is refused with a
        // dialog naming both numbers.
        QTest::newRow("50-character category") << QString(50, 'c') << "d" << ok << "";
        QTest::newRow("51-character category")
            << QString(51, 'c') << "d" << refused << "Category is too long: 51 characters, at most 50 fit.";
        // A category that is too long is reported even with a blank description, so the category
        // length is checked first.
        QTest::newRow("category checked before blanks")
            << QString(51, 'c') << "  " << refused << "Category is too long: 51 characters, at most 50 fit.";
        QTest::newRow("200-character description") << "c" << QString(200, 'd') << ok << "";
        QTest::newRow("201-character description")
            << "c" << QString(201, 'd') << refused << "Description is too long: 201 characters, at most 200 fit.";
        // A blank description is ignored without a dialog at any length, 250 blanks included.
        QTest::newRow("blanks only, silently") << "c"
                                               << " \t  " << ignored << "";
        QTest::newRow("long blanks, silently") << "c" << QString(250, ' ') << ignored << "";
        // Padding counts toward the limit: 199 letters plus two blanks make 201, one over.
        QTest::newRow("padding counts") << "c" << QString(199, 'd') + "  " << refused
                                        << "Description is too long: 201 characters, at most 200 fit.";
    }
    void checkNewTask()
    {
        QFETCH(QString, category);
        QFETCH(QString, description);
        QFETCH(int, result);
        QFETCH(QString, message);
        TaskWorld world(*m_env);
        QCOMPARE(int(world.ops.checkNewTask(category, description)), result);
        // A refusal shows exactly one dialog, and the accepted and silently ignored cases show
        // none.
        QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void addStoresRegistersFiltersAndPutsTheTaskOnTop()
    {
        TaskWorld world(*m_env);
        world.insert(1, "home");
        world.insert(2, "Work");
        world.insert(3, "work", {}, {}, true);
        world.start();
        // The keyword matches nothing, so the add must clear it for the new task to appear.
        world.list.setKeyword("nothing matches this");
        int snapshots = 0;
        // Counts backup snapshot writes instead of writing them; one add must write exactly one.
        world.ops.writeBackupSnapshot = [&snapshots] { ++snapshots; };

        // The bracket is removed from the category, but the description is stored as typed, blanks
        // included.
        const TaskChange change = world.ops.add("[WORK", "  call Bob's garage ");
        QVERIFY(change.done);
        QCOMPARE(change.selectId, 4);
        QVERIFY(!change.categoriesChanged); // "WORK" is the known category "Work"
        // The stored category keeps the typed case even though it matches the known "Work", which
        // is why no category was added.
        QCOMPARE(world.field(4, "category").toString(), QString("WORK"));
        QCOMPARE(world.field(4, "description").toString(), QString("  call Bob's garage "));
        QCOMPARE(world.field(4, "priority").toInt(), 4);
        QCOMPARE(world.field(4, "input_date").toDateTime(), m_clock->now());
        QCOMPARE(world.db.nextId(), 5);
        QCOMPARE(snapshots, 1);

        // The filter moves to the new task's category and the keyword is emptied, so open tasks 4
        // and 2 show, while completed task 3 and home task 1 do not.
        QCOMPARE(world.list.filter().category, QString("WORK"));
        QVERIFY(world.list.filter().keyword.isEmpty());
        QCOMPARE(world.visibleIds(), (QList<int>{4, 2}));
        QCOMPARE(world.list.rowOfId(4), 0);
        QCOMPARE(world.list.countsText(), QString("Total records: 4, filtered: 2"));

        // "garden" is a new name: categoriesChanged is set, and a CategoryList read afresh from
        // the data folder finds it.
        const TaskChange other = world.ops.add("garden", "dig");
        QVERIFY(other.categoriesChanged);
        CategoryList reread(world.db.dataFolder());
        reread.load();
        QVERIFY(reread.find("garden"));
    }

    void addRefusedByTheIdLimitSaysWhyAndChangesNothing()
    {
        TaskWorld world(*m_env);
        // Task 32767 holds the top id, so the next add asks for 32768 and is refused with both
        // numbers in its message.
        world.insert(32767, "work");
        world.start();
        const QList<int> before = world.visibleIds();
        try {
            world.ops.add("work", "one too many");
            QFAIL("the insert should have been refused");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains("32767") && error.message().contains("32768"),
                     qPrintable(error.message()));
        }
        // A refused insert leaves the shown list, the record count and the table as they were.
        QCOMPARE(world.visibleIds(), before);
        QCOMPARE(world.list.recordCount(), 1);
        QCOMPARE(world.db.nextId(), 32769); // a failed id is never handed out again
        QCOMPARE(world.db.db().scalar("select count(*) from tasks").toInt(), 1);
    }

    void anUnwritableCategoriesFileDoesNotUndoTheAdd()
    {
        TaskWorld world(*m_env);
        world.start();
        // A folder in the file's place: the categories file cannot be replaced.
        QFile::remove(world.categories.filePath());
        QVERIFY(QDir().mkdir(world.categories.filePath()));

        // The add still succeeds: the category is known in memory, and the failed file write comes
        // back in change.problem rather than as an exception.
        const TaskChange change = world.ops.add("garden", "dig");
        QVERIFY(change.done);
        QVERIFY(change.categoriesChanged);
        QVERIFY(!change.problem.isEmpty());
        QCOMPARE(world.visibleIds(), QList<int>{1});
        QVERIFY(world.categories.find("garden"));
        // Removing the folder keeps the environment's data folder usable for later tests.
        QVERIFY(QDir().rmdir(world.categories.filePath()));
    }

    void saveEditCountsLineBreaks()
    {
        TaskWorld world(*m_env);
        world.insert(1, "work");
        world.insert(2, "work");
        world.start();

        // 100 letters, one line break and 99 letters make 200 characters, exactly the limit.
        const QString fits = QString(100, 'a') + '\n' + QString(99, 'b');
        const TaskChange saved = world.ops.saveEdit(1, fits);
        QVERIFY(saved.done);
        QCOMPARE(saved.selectId, 1);
        QCOMPARE(world.field(1, "description").toString(), fits);
        QCOMPARE(world.list.valueAt(world.list.rowOfId(1), "description"), fits);

        // One more line break makes 201: refused with the usual dialog, and the stored text is
        // unchanged.
        const TaskChange refused = world.ops.saveEdit(1, fits + '\n');
        QVERIFY(!refused.done);
        QCOMPARE(m_dialogs->texts(), QStringList{"Description is too long: 201 characters, at most 200 fit."});
        QCOMPARE(world.field(1, "description").toString(), fits);

        // An empty description is saved on edit, whereas checkNewTask ignores a blank one.
        QVERIFY(world.ops.saveEdit(2, QString()).done);
        QCOMPARE(world.field(2, "description").toString(), QString());
    }

    void markCompletedConfirmsAndKeepsThePosition()
    {
        TaskWorld world(*m_env);
        for (int id = 1; id <= 3; ++id) {
            world.insert(id, "work");
        }
        world.start();
        QCOMPARE(world.visibleIds(), (QList<int>{3, 2, 1}));

        // markCompleted takes a row, not an id: row 1 is task 2 in the order 3, 2, 1.
        m_dialogs->queueAnswer(false);
        QVERIFY(!world.ops.markCompleted(1).done);
        QVERIFY(world.field(2, "completion_date").isNull());

        m_dialogs->queueAnswer(true);
        const TaskChange change = world.ops.markCompleted(1);
        QVERIFY(change.done);
        // The same question was asked on both attempts, the declined one and the accepted one.
        QCOMPARE(m_dialogs->texts(), QStringList(2, "Are you sure you want to mark this record as processed?"));
        QCOMPARE(world.field(2, "completion_date").toDateTime(), m_clock->now());
        QCOMPARE(world.visibleIds(), (QList<int>{3, 1}));
        QCOMPARE(change.selectRow, 1); // the task that took its place

        // Row 5 is past the two remaining rows, so nothing is done.
        QVERIFY(!world.ops.markCompleted(5).done); // no such row
    }

    void markingAClosedTaskSaysSo()
    {
        TaskWorld world(*m_env);
        world.insert(1, "work", {}, {}, true);
        world.start(TaskStatus::Closed);
        QCOMPARE(world.visibleIds(), QList<int>{1});
        // Row 0 is a completed task; the refusal is explained in a dialog instead of a
        // confirmation being asked.
        QVERIFY(!world.ops.markCompleted(0).done);
        QCOMPARE(m_dialogs->texts(), QStringList{"This record is already closed"});
    }

    void deleteKeepsThePositionOrTakesTheNewLastRow()
    {
        TaskWorld world(*m_env);
        for (int id = 1; id <= 3; ++id) {
            world.insert(id, "work");
        }
        world.start();
        // Every confirmation from here on is answered yes without queueing.
        m_dialogs->defaultAnswer = true;

        TaskChange change = world.ops.deleteTask(2); // the last row: task 1
        QVERIFY(change.done);
        QCOMPARE(m_dialogs->lastText(), QString("Are you sure you want to delete this record?"));
        QVERIFY(world.field(1, "id").isNull());
        QCOMPARE(world.visibleIds(), (QList<int>{3, 2}));
        // After the last row is deleted, the new last row, row 1, is selected.
        QCOMPARE(change.selectRow, 1);

        change = world.ops.deleteTask(0);
        // Deleting row 0 keeps row 0 selected, now holding the next task.
        QCOMPARE(change.selectRow, 0);
        change = world.ops.deleteTask(0);
        QVERIFY(change.done);
        // With no rows left, selectRow is -1.
        QCOMPARE(change.selectRow, -1);
        QCOMPARE(world.list.countsText(), QString("Total records: 0, filtered: 0"));
    }

    void changeCategoryCleansBorrowsTheSpellingAndRegisters()
    {
        TaskWorld world(*m_env);
        world.insert(1, "home");
        world.insert(2, "Work");
        world.start();
        m_dialogs->defaultAnswer = true;

        // A blank new category is refused silently, with no dialog.
        QVERIFY(!world.ops.changeCategory(1, "home", "   ").done);
        QVERIFY(m_dialogs->texts().isEmpty());

        // The old category is trimmed, and the new one is cleaned like a new task's and takes the
        // known spelling "Work", which is also what the dialog shows.
        TaskChange change = world.ops.changeCategory(1, " home ", "[wORK ");
        QVERIFY(change.done);
        QCOMPARE(change.selectId, 1);
        QVERIFY(!change.categoriesChanged);
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"Are you sure you want to change the category from \"home\" to \"Work\"?"});
        QCOMPARE(world.field(1, "category").toString(), QString("Work"));
        QCOMPARE(world.list.valueAt(world.list.rowOfId(1), "category"), QString("Work"));

        // A name not yet known is added to the category list, so categoriesChanged is set.
        change = world.ops.changeCategory(1, "Work", "Bob's");
        QVERIFY(change.categoriesChanged);
        QCOMPARE(world.field(1, "category").toString(), QString("Bob's"));
        QVERIFY(world.categories.find("Bob's"));

        m_dialogs->clear();
        m_dialogs->queueAnswer(false);
        // Declining the confirmation leaves the category as it was.
        QVERIFY(!world.ops.changeCategory(1, "Bob's", "other").done);
        QCOMPARE(world.field(1, "category").toString(), QString("Bob's"));

        // "All" is the filter of every category: a task filed under it could not be listed on its own.
        m_dialogs->clear();
        // Padded lowercase " all" is refused, and change.problem quotes the trimmed text.
        change = world.ops.changeCategory(1, "Bob's", " all");
        QVERIFY(!change.done);
        QCOMPARE(change.problem, QString("\"all\" cannot be a category: the filters use it. Choose another name."));
        QCOMPARE(world.field(1, "category").toString(), QString("Bob's"));
    }

    // Priorities of the table's rows, after a move.
    void move_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("priorities"); // of tasks 1..5 afterwards
        QTest::addColumn<QList<int>>("shown");
        // Tasks 1..5: categories a, b, a, b, a; priorities 10, 20, 30, 40, 50 unless said otherwise.
        QTest::newRow("up, all shown") << "All" << 3 << true << QList<int>{10, 20, 40, 30, 50}
                                       << QList<int>{5, 3, 4, 2, 1};
        QTest::newRow("down, all shown") << "All" << 3 << false << QList<int>{10, 30, 20, 40, 50}
                                         << QList<int>{5, 4, 2, 3, 1};
        // Under a category filter the swap is with the nearest shown neighbour: task 3 (30) moving
        // up in "a" trades with task 5 (50), passing over hidden task 4.
        QTest::newRow("up within a category")
            << "a" << 3 << true << QList<int>{10, 20, 50, 40, 30} << QList<int>{3, 5, 1};
        // The category filter ignores case: "A" shows tasks 5, 3 and 1, and task 3 moving down
        // trades 30 with task 1's 10.
        QTest::newRow("down within a category")
            << "A" << 3 << false << QList<int>{30, 20, 10, 40, 50} << QList<int>{5, 1, 3};
        // The top or bottom shown task has no neighbour in that direction, so priorities stay the
        // same and done is false.
        QTest::newRow("top stays") << "a" << 5 << true << QList<int>{10, 20, 30, 40, 50} << QList<int>{5, 3, 1};
        QTest::newRow("bottom stays") << "b" << 2 << false << QList<int>{10, 20, 30, 40, 50} << QList<int>{4, 2};
    }
    void move()
    {
        QFETCH(QString, filter);
        QFETCH(int, task);
        QFETCH(bool, up);
        QFETCH(QList<int>, priorities);
        QFETCH(QList<int>, shown);
        TaskWorld world(*m_env);
        for (int id = 1; id <= 5; ++id) {
            // Odd ids go to "a" and even ids to "b"; each priority is ten times the id.
            world.insert(id, id % 2 ? "a" : "b", {}, id * 10);
        }
        world.start();
        world.list.setCategoryFilter(filter);
        world.list.filterChange();

        const TaskChange change = world.ops.move(task, up ? MoveDirection::Up : MoveDirection::Down);
        // Any change from the starting priorities means a move happened, and then selectId is the
        // moved task; otherwise it is -1.
        const bool moved = priorities != QList<int>{10, 20, 30, 40, 50};
        QCOMPARE(change.done, moved);
        QCOMPARE(change.selectId, moved ? task : -1);
        QList<int> stored;
        for (int id = 1; id <= 5; ++id) {
            stored << world.field(id, "priority").toInt();
        }
        QCOMPARE(stored, priorities);
        QCOMPARE(world.visibleIds(), shown);
    }

    void equalPrioritiesNeverSwap()
    {
        TaskWorld world(*m_env);
        world.insert(1, "a", {}, 5);
        world.insert(2, "a", {}, 7);
        world.insert(3, "a", {}, 7);
        world.insert(4, "a", {}, 9);
        world.start();
        // Task 2 (7) moving up passes over task 3, which shares 7, and swaps with task 4 (9).
        QVERIFY(world.ops.move(2, MoveDirection::Up).done);
        QCOMPARE(world.field(2, "priority").toInt(), 9);
        QCOMPARE(world.field(4, "priority").toInt(), 7);
        QCOMPARE(world.field(3, "priority").toInt(), 7);

        // Task 4 now shares 7 with task 3: moving down passes task 3 by and swaps with task 1.
        QVERIFY(world.ops.move(4, MoveDirection::Down).done);
        QCOMPARE(world.field(4, "priority").toInt(), 5);
        QCOMPARE(world.field(1, "priority").toInt(), 7);
        QCOMPARE(world.field(3, "priority").toInt(), 7);
    }

    void movingWithoutASelectionOnlySorts()
    {
        TaskWorld world(*m_env);
        world.insert(1, "a", {}, 5);
        world.insert(2, "a", {}, 7);
        world.start();
        // Sorting by id leaves the shown lines out of priority order.
        world.model.SortBy("id", true);
        QCOMPARE(world.visibleIds(), (QList<int>{1, 2}));
        // With no task given, move only restores the priority sort (2 above 1) and reports nothing
        // done.
        QVERIFY(!world.ops.move(std::nullopt, MoveDirection::Up).done);
        QCOMPARE(world.visibleIds(), (QList<int>{2, 1}));
    }

    void aTaskWithoutPriorityCannotMove()
    {
        TaskWorld world(*m_env);
        world.insert(1, "a", {}, 5);
        // Stored straight through insertTask with the priority left empty.
        TaskRecord empty{2, "a", "no priority", QDateTime::currentDateTime(), {}, {}, std::nullopt};
        world.db.insertTask(empty);
        world.start();
        // Moving the task that has no priority throws AppError instead of returning a refused
        // change.
        QVERIFY_THROWS_EXCEPTION(AppError, world.ops.move(2, MoveDirection::Down));
        // Tasks without a priority are passed over as neighbours.
        QVERIFY(!world.ops.move(1, MoveDirection::Up).done);
    }
};

QTEST_GUILESS_MAIN(TestTaskOperations)
#include "tst_taskoperations.moc"
