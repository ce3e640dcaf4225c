/*
 * Checks the category operations of a TaskWorld: recounting entries from the task table, adding,
 * renaming, deleting and recolouring categories. Every test builds its own TaskWorld over the
 * TestEnv made once in initTestCase. It queues inputs, answers and colours on ScriptedDialogs
 * before calling an operation, then compares the recorded dialog texts in order. It also checks
 * task fields, category records, the list filter and the categories file reread from disk.
 * ScriptedDialogs is rebuilt in init and dropped in cleanup, so queued input and recorded texts
 * from one test never reach the next.
 */
#include "common/apperror.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "taskworld.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class TestCategoryOperations : public QObject
{
    Q_OBJECT

private:
    // Shared by every test and built once per run; each TaskWorld is constructed over it.
    std::unique_ptr<TestEnv> m_env;
    // Replaced before each test, so a test starts with an empty queue and an empty record of shown
    // texts.
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // Gives -1 when the list has no such name, so a missing category is told apart from one that
    // exists with zero entries.
    static int entries(TaskWorld& world, const QString& name)
    {
        const TCategoryRecord* record = world.categories.find(name);
        return record ? record->EntriesCount : -1;
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() { m_dialogs.reset(); }

    // The recount must add names found only in the table, leave listed names without tasks at 0,
    // and overwrite stale counts.
    void recountAddsTableOnlyCategoriesAndBindsNames()
    {
        TaskWorld world(*m_env);
        world.insert(1, "Bob's");
        world.insert(2, "Bob's");
        world.insert(3, "home");
        world.insert(4, "home");
        // Giving task 4 a deletion date must drop it from the count, so "home" ends at 1 rather
        // than 2.
        world.db.setField(4, "deletion_date", QDateTime::currentDateTime());
        world.categories.findOrAdd("unused");
        // A stale count that the recount has to replace, not add to.
        world.categories.findOrAdd("home").EntriesCount = 99;

        world.categoryOps.recount();
        QCOMPARE(entries(world, "Bob's"), 2);
        QCOMPARE(entries(world, "home"), 1);
        QCOMPARE(entries(world, "unused"), 0);
        // The filter names put "All" first, then every category, including one without tasks.
        QCOMPARE(world.categories.filterNames(), (QStringList{"All", "Bob's", "home", "unused"}));
        // The lower-case spelling still counts both tasks, so the count does not depend on letter
        // case.
        QCOMPARE(CountTasksOfCategory(world.db, "bob's"), 2);
        // A name made of quotes and an always-true comparison counts 0, so it is compared as a
        // plain value and never widens the query.
        QCOMPARE(CountTasksOfCategory(world.db, "x' or '1'='1"), 0);
    }

    void addAsksAgainUntilTheNameIsNew()
    {
        TaskWorld world(*m_env);
        // start() runs before any dialog-driven operation in these tests.
        world.start();
        world.categories.registerCategory("Work");
        // Blanks around a case variant of an existing name still count as a duplicate, so the
        // duplicate message below follows the first prompt.
        m_dialogs->queueInput("  work ");
        m_dialogs->queueInput("[[ ");
        m_dialogs->queueInput("[Bob's");
        TCategoryRecord* added = world.categoryOps.addCategory();
        QVERIFY(added);
        QCOMPARE(added->Category, QString("Bob's"));
        // Each queued input gets its own prompt; only the first is answered with the duplicate
        // message.
        QCOMPARE(m_dialogs->texts(),
                 (QStringList{"New category: New category name",
                              "There is another category with that name. Please select another one",
                              "New category: New category name", "New category: New category name"}));
        // A fresh CategoryList loaded from the data folder shows the new name was written to the
        // file, not only kept in memory.
        CategoryList reread(world.db.dataFolder());
        reread.load();
        QVERIFY(reread.find("Bob's"));

        // With nothing left queued, the prompt ends without a name and no record is returned.
        QVERIFY(!world.categoryOps.addCategory()); // cancelled
    }

    void renameWithTasksMovesThemAfterConfirmation()
    {
        TaskWorld world(*m_env);
        world.insert(1, "Bob's");
        world.insert(2, "Bob's", {}, {}, true);
        world.insert(3, "BOB'S"); // another spelling: the table counts it, the rename leaves it
        world.insert(4, "home");
        world.start();
        world.list.setCategoryFilter("Bob's");
        world.list.filterChange();
        // Counts posts on the task database during the rename.
        QSignalSpy posts(&world.db, &TaskDatabase::afterPost);
        TCategoryRecord* record = world.categories.find("Bob's");
        // The table count includes the upper-case spelling of task 3, hence 3.
        QCOMPARE(record->EntriesCount, 3);

        // Fifty-one characters draws the "too long" message and a second prompt.
        m_dialogs->queueInput(QString(51, 'x'));
        // The trailing blank is trimmed away, as newName shows below.
        m_dialogs->queueInput("[Alice's ");
        // Answers the confirmation that names the entry count.
        m_dialogs->queueAnswer(true);
        const CategoryRename result = world.categoryOps.renameCategory(*record);

        QVERIFY(result.renamed);
        QCOMPARE(result.newName, QString("Alice's"));
        // The confirmation spoke of 3 entries, but only the 2 tasks spelled exactly like the old
        // name are changed.
        QCOMPARE(result.tasksRenamed, 2);
        QVERIFY(result.filterFollowed);
        QCOMPARE(m_dialogs->texts(),
                 (QStringList{"Rename category: New category name", "Category is too long",
                              "Rename category: New category name",
                              "You are about to rename 3 entries from \"Bob's\" to \"Alice's\"\rClick OK to continue",
                              "old: Bob's, records: 1"}));
        QCOMPARE(world.field(1, "category").toString(), QString("Alice's"));
        QCOMPARE(world.field(2, "category").toString(), QString("Alice's"));
        QCOMPARE(world.field(3, "category").toString(), QString("BOB'S"));
        // The whole rename ends in a single afterPost, not one per task.
        QCOMPARE(posts.count(), 1);

        QCOMPARE(record->Category, QString("Alice's"));
        QCOMPARE(entries(world, "Alice's"), 2);
        // After the rename the other spelling no longer belongs to the renamed record, so it
        // reappears as its own category with its one task.
        QCOMPARE(entries(world, "BOB'S"), 1); // the left-over spelling is a category again
        // The list filter was on the old name and now follows the record to the new one.
        QCOMPARE(world.list.filter().category, QString("Alice's"));
        QCOMPARE(world.visibleIds(), QList<int>{1});
        QCOMPARE(world.model.lastSortColumn(), QString("priority"));
        CategoryList reread(world.db.dataFolder());
        reread.load();
        QVERIFY(reread.find("Alice's"));
    }

    // The rename is whole before the backup snapshot: a failing snapshot is raised, and the table, the
    // record, the file, the counts and the filter all carry the new name.
    void renameIsWholeWhenTheSnapshotFails()
    {
        TaskWorld world(*m_env);
        world.insert(1, "Work");
        world.insert(2, "Work");
        world.start();
        world.list.setCategoryFilter("Work");
        world.list.filterChange();
        // The handler throws from afterPost, standing in for a snapshot that cannot be saved after
        // the tasks were posted.
        connect(&world.db, &TaskDatabase::afterPost, this, [] { throw AppError("Saving the snapshot FAILED"); });
        TCategoryRecord* record = world.categories.find("Work");
        m_dialogs->queueInput("Job");
        m_dialogs->queueAnswer(true);

        // The exception must reach the caller rather than being swallowed.
        QVERIFY_THROWS_EXCEPTION(AppError, world.categoryOps.renameCategory(*record));

        QCOMPARE(world.field(1, "category").toString(), QString("Job"));
        QCOMPARE(world.field(2, "category").toString(), QString("Job"));
        QCOMPARE(record->Category, QString("Job"));
        QCOMPARE(world.categories.find("Work"), nullptr);
        QCOMPARE(entries(world, "Job"), 2);
        QCOMPARE(world.list.filter().category, QString("Job"));
        // Both renamed tasks stay visible under the followed filter.
        QCOMPARE(world.visibleIds(), (QList<int>{2, 1}));
        CategoryList reread(world.db.dataFolder());
        reread.load();
        QVERIFY(reread.find("Job"));
        QVERIFY(!reread.find("Work"));
    }

    // When the categories file cannot be written, nothing changes: not the table, not the record.
    void renameChangesNothingWhenTheFileCannotBeWritten()
    {
        TaskWorld world(*m_env);
        world.insert(1, "Work");
        world.start();
        const QString file = world.categories.filePath();
        // The categories file is removed so that a folder can be made at its path.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file)); // a folder in the file's place: replacing it fails
        QSignalSpy posts(&world.db, &TaskDatabase::afterPost);
        TCategoryRecord* record = world.categories.find("Work");
        m_dialogs->queueInput("Job");
        m_dialogs->queueAnswer(true);

        // The message must open with the old name and the fact that nothing changed, and must
        // include the path with the system's reason.
        try {
            world.categoryOps.renameCategory(*record);
            QFAIL("renamed without its file");
        } catch (const AppError& e) {
            // What was not done, which file and why.
            QVERIFY2(e.message().startsWith("The category \"Work\" was not renamed; nothing was changed.\n") &&
                         e.message().contains(file + " (Is a directory)"),
                     qPrintable(e.message()));
        }

        QCOMPARE(world.field(1, "category").toString(), QString("Work"));
        QCOMPARE(record->Category, QString("Work"));
        QCOMPARE(world.categories.find("Work"), record);
        QCOMPARE(world.categories.find("Job"), nullptr);
        // No post happened, so the file is written before any task is touched.
        QCOMPARE(posts.count(), 0);
    }

    void renameRefusals()
    {
        TaskWorld world(*m_env);
        world.insert(1, "work");
        world.start();
        TCategoryRecord* record = world.categories.find("work");

        // Letter case alone is refused with the reason, then cancelled: nothing changes.
        m_dialogs->queueInput("WORK");
        // Three texts: the prompt, the refusal naming letter case, and a second prompt that ends
        // with nothing queued.
        QVERIFY(!world.categoryOps.renameCategory(*record).renamed);
        const QStringList texts = m_dialogs->texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts.at(1).contains("letter case"), qPrintable(texts.at(1)));
        QCOMPARE(texts.at(2), QString("Rename category: New category name"));

        // Declining the confirmation leaves the tasks and the record.
        m_dialogs->queueInput("job");
        // The new name is accepted, but the confirmation is declined.
        m_dialogs->queueAnswer(false);
        QVERIFY(!world.categoryOps.renameCategory(*record).renamed);
        QCOMPARE(record->Category, QString("work"));
        QCOMPARE(world.field(1, "category").toString(), QString("work"));
    }

    // The names of the categories file's own sections are refused at add and rename, in any case;
    // OK on the unchanged name closes the rename dialog.
    void sectionNamesAndUnchangedNames()
    {
        TaskWorld world(*m_env);
        world.start();
        // Two section names, the second with blanks and mixed case, are both refused at add.
        m_dialogs->queueInput("categories list");
        m_dialogs->queueInput(" Categories COUNT ");
        QVERIFY(!world.categoryOps.addCategory());
        const QStringList texts = m_dialogs->texts();
        // Prompt, refusal, prompt, refusal, prompt: the last prompt ends with nothing queued.
        QCOMPARE(texts.size(), 5);
        QVERIFY2(texts.at(1).contains("\"categories list\" is the name of a section"), qPrintable(texts.at(1)));
        // The refusal quotes the trimmed name as typed, keeping its letter case.
        QVERIFY2(texts.at(3).contains("\"Categories COUNT\""), qPrintable(texts.at(3)));
        QVERIFY(!world.categories.find("categories list"));

        // A category with no tasks, so renaming it needs no confirmation.
        TCategoryRecord& record = world.categories.findOrAdd("idle");
        m_dialogs->clear();
        m_dialogs->queueInput("CATEGORIES LIST");
        QVERIFY(!world.categoryOps.renameCategory(record).renamed);
        QCOMPARE(m_dialogs->texts().size(), 3);
        QCOMPARE(record.Category, QString("idle"));

        m_dialogs->clear();
        // The current name with blanks around it is the unchanged name; OK closes the dialog, so
        // the second input is never read.
        m_dialogs->queueInput(" idle ");
        m_dialogs->queueInput("never asked for");
        QVERIFY(!world.categoryOps.renameCategory(record).renamed);
        QCOMPARE(m_dialogs->texts(), QStringList{"Rename category: New category name"});
        QCOMPARE(record.Category, QString("idle"));
    }

    void renameWithoutTasksChangesOnlyTheList()
    {
        TaskWorld world(*m_env);
        world.insert(1, "work");
        world.start();
        TCategoryRecord& record = world.categories.findOrAdd("idle");
        m_dialogs->queueInput("resting");
        // No tasks use the category, so only one prompt is shown and no confirmation is asked.
        const CategoryRename result = world.categoryOps.renameCategory(record);
        QVERIFY(result.renamed);
        // No filter was set on this category, so there was nothing to follow.
        QVERIFY(!result.filterFollowed);
        QCOMPARE(m_dialogs->texts(), QStringList{"Rename category: New category name"});
        QCOMPARE(record.Category, QString("resting"));
        QCOMPARE(world.field(1, "category").toString(), QString("work"));
    }

    void deleteOnlyWhenNoTaskUsesIt()
    {
        TaskWorld world(*m_env);
        world.insert(1, "work");
        world.start();
        world.categories.registerCategory("idle");
        TCategoryRecord* work = world.categories.find("work");

        // Task 1 still uses this category, so deletion is refused with an error dialog.
        QVERIFY(!world.categoryOps.deleteCategory(*work));
        QCOMPARE(m_dialogs->shown().last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(m_dialogs->lastText(), CategoryMessages::CannotDelete());

        QVERIFY(world.categoryOps.deleteCategory(*world.categories.find("idle")));
        QCOMPARE(world.categories.sortedNames(), QStringList{"work"});

        // Answers yes to the confirmation that deleteTask asks for.
        m_dialogs->defaultAnswer = true;
        world.ops.deleteTask(0);
        // The recount refreshes the stored count before the second delete attempt, after the task
        // was deleted.
        world.categoryOps.recount();
        QVERIFY(world.categoryOps.deleteCategory(*work));
        CategoryList reread(world.db.dataFolder());
        reread.load();
        // Deleting the last category also rewrites the file, leaving it empty.
        QVERIFY(reread.sortedNames().isEmpty());
    }

    void colours()
    {
        TaskWorld world(*m_env);
        world.start();
        world.categories.registerCategory("work");
        TCategoryRecord* record = world.categories.find("work");

        // No colour is queued, so the colour dialog ends cancelled and the default text colour
        // stays.
        QVERIFY(!world.categoryOps.selectTextColor(*record)); // cancelled
        QCOMPARE(record->FontColor, clWindowText);

        // The first queued colour goes to the text, the second to the row background.
        m_dialogs->queueColor(QColor(255, 0, 0));
        m_dialogs->queueColor(QColor(0, 0, 128));
        QVERIFY(world.categoryOps.selectTextColor(*record));
        QVERIFY(world.categoryOps.selectRowColor(*record));
        // The expected values put red in the lowest byte: QColor(255, 0, 0) becomes 0x000000FF and
        // QColor(0, 0, 128) becomes 0x00800000.
        QCOMPARE(record->FontColor, TColor(0x000000FF));
        QCOMPARE(record->RowBackColor, TColor(0x00800000));
        // Pure red is written to the file by its colour name rather than as a number.
        QVERIFY(ReadText(world.categories.filePath()).contains("fontColor=clRed"));

        // Declining the reset confirmation leaves both colours and returns false.
        m_dialogs->queueAnswer(false);
        QVERIFY(!world.categoryOps.resetColor(*record));
        m_dialogs->queueAnswer(true);
        QVERIFY(world.categoryOps.resetColor(*record));
        QCOMPARE(m_dialogs->lastText(), CategoryMessages::ConfirmResetColors());
        QCOMPARE(record->FontColor, clWindowText);
        QCOMPARE(record->RowBackColor, clWindow);
        // After the reset the file holds the default name for the row colour.
        QVERIFY(ReadText(world.categories.filePath()).contains("row_color=clWindow"));
    }
};

QTEST_MAIN(TestCategoryOperations)
#include "tst_categoryoperations.moc"
