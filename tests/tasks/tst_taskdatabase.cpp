/*
 * Tests TaskDatabase, the store that keeps tasks in tasks.mdb inside a data folder, covering table
 * creation, id counting, adds, edits, deletes, the list query, backups and exports. Most tests
 * take a fresh folder through freshDatabase, which calls createIfMissing and then readHighestId as
 * start-up does. The same executable doubles as a writer process: main checks for --add-child
 * before any Qt setup and runs addChild, so the concurrency test can start two writers on one
 * file. Backup and export files are named from a FakeClock, and their bytes are compared exactly.
 */
#include "common/textfiles.h"
#include "support/fakeclock.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

// Run as a child: adds count tasks to the database in folder, as tasks-cli or a window does, and returns
// how many adds failed.
int addChild(const char* folder, int count)
{
    int failures = 0;
    TaskDatabase db(QString::fromLocal8Bit(folder));
    for (int i = 0; i < count; ++i) {
        try {
            // The process id keeps each child's descriptions distinct from the other's.
            db.addTask(QStringLiteral("General"), QStringLiteral("task %1 of %2").arg(i).arg(getpid()),
                       QDateTime::currentDateTime());
        } catch (const AppError& e) {
            ++failures;
            fprintf(stderr, "add failed: %s\n", qPrintable(e.message()));
        }
    }
    // Exit codes are 8-bit, so without the cap 256 failures would wrap to 0 and read as success.
    return std::min(failures, 255);
}

class TestTaskDatabase : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

    static QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }

    // A task database in a fresh data folder, created and counted as at start-up.
    std::unique_ptr<TaskDatabase> freshDatabase()
    {
        // resetDataFolder hands back an emptied folder, so no file from an earlier test is found.
        auto tasks = std::make_unique<TaskDatabase>(m_env->resetDataFolder());
        tasks->createIfMissing();
        tasks->readHighestId();
        return tasks;
    }

    static TaskRecord task(int id, const QString& description, const QDateTime& input, const QDateTime& completed = {},
                           const QDateTime& deleted = {}, std::optional<int> priority = std::nullopt)
    {
        // Category is always "work"; dates left empty and priority left unset unless given.
        return {id, "work", description, input, completed, deleted, priority};
    }

    static QStringList folderEntries(const QString& folder)
    {
        // Hidden entries are included, so a journal or temporary file left beside the database
        // shows up in comparisons.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Two processes adding at once take their ids inside the write, so neither collides with the other:
    // writes wait rather than fail.
    void concurrentAddsNeverCollide()
    {
        const QString folder = m_env->resetDataFolder();
        TaskDatabase db(folder);
        // The table exists before either child starts, so the children only add.
        db.createIfMissing();
        QList<QProcess*> children;
        for (int i = 0; i < 2; ++i) {
            auto* child = new QProcess(this);
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The child re-runs this executable; main sends --add-child to addChild before any
            // test setup.
            child->start(QCoreApplication::applicationFilePath(), {"--add-child", folder, "1000"});
            children.append(child);
        }
        for (QProcess* child : children) {
            // 300000 ms is five minutes for 1000 adds per child.
            QVERIFY(child->waitForFinished(300000));
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QCOMPARE(child->exitCode(), 0);
        }
        QCOMPARE(db.db().scalar("select count(*) from tasks").toInt(), 2000);
        // 2000 rows with 2000 distinct ids means neither child took an id the other had used.
        QCOMPARE(db.db().scalar("select count(distinct id) from tasks").toInt(), 2000);
        QCOMPARE(db.readHighestId(), 2000);
        qDeleteAll(children);
    }

    void createsTheTableWhenMissing()
    {
        auto tasks = freshDatabase();
        // Only the database file is present: creation leaves no journal or other file in the
        // folder.
        QCOMPARE(folderEntries(tasks->dataFolder()), QStringList{"tasks.mdb"});
        QCOMPARE(tasks->highestId(), 0);
        // nextId is one past the highest id, so 1 on an empty table.
        QCOMPARE(tasks->nextId(), 1);

        SqlQuery columns;
        columns.open(tasks->db(), "select name, type from pragma_table_info('tasks') order by cid");
        QStringList layout;
        for (; !columns.eof(); columns.next()) {
            layout << columns.fieldByName("name").toString() + ' ' + columns.fieldByName("type").toString();
        }
        QCOMPARE(layout,
                 (QStringList{"id smallint", "category varchar(100)", "description varchar(255)", "input_date datetime",
                              "completion_date datetime", "deletion_date datetime", "priority smallint"}));

        // addTask returns the id it took; the row read next shows it stores priority 1 and the
        // input date.
        QCOMPARE(tasks->addTask(">>general", "first", at(2024, 3, 15, 10)), 1);
        SqlQuery row;
        row.open(tasks->db(), "select * from tasks");
        QCOMPARE(row.fieldByName("priority").toInt(), 1);
        QCOMPARE(row.fieldByName("input_date").toDateTime(), at(2024, 3, 15, 10));
        // An absent completion date reads as an invalid QVariant, not as a zero date.
        QVERIFY(!row.fieldByName("completion_date").isValid());
    }

    void existingFileIsNeverOverwritten()
    {
        auto tasks = freshDatabase();
        tasks->addTask("a", "keep me", at(2024, 1, 1));
        tasks->close();

        // A second TaskDatabase on the same folder must keep the existing file; highest id 1 shows
        // the row survived.
        TaskDatabase again(tasks->dataFolder());
        again.createIfMissing();
        QCOMPARE(again.readHighestId(), 1);
    }

    void unusableFileIsReportedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Standard Jet DB\r\nnot for this engine");
        // The length 42 is passed so the bytes after the embedded NUL are kept; the first 16 bytes
        // are SQLite's header text, the rest is damaged.
        QTest::newRow("damaged header") << QByteArray("SQLite format 3\0\xFF\xFF garbage garbage garbage", 42);
    }
    void unusableFileIsReportedAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        const QString folder = m_env->resetDataFolder();
        WriteBytesToNewFile(folder + "tasks.mdb", bytes);
        TaskDatabase tasks(folder);
        tasks.createIfMissing();
        QVERIFY_THROWS_EXCEPTION(AppError, tasks.readHighestId());
        QVERIFY_THROWS_EXCEPTION(AppError, tasks.addTask("a", "b", at(2024, 1, 1)));
        // The failed reads and add leave the file byte for byte as it was and add nothing beside
        // it.
        QCOMPARE(ReadBytes(folder + "tasks.mdb"), bytes);
        QCOMPARE(folderEntries(folder), QStringList{"tasks.mdb"});
    }

    void lockedFileIsReported()
    {
        auto tasks = freshDatabase();
        tasks->addTask("a", "b", at(2024, 1, 1));
        tasks->close();
        const QByteArray before = ReadBytes(tasks->path());

        SqlDatabase other;
        other.open(tasks->path());
        // An exclusive lock on another connection blocks even the read done by readHighestId.
        other.execute("begin exclusive");
        TaskDatabase second(tasks->dataFolder());
        // A 50 ms busy timeout makes the locked read fail quickly rather than wait.
        second.setBusyTimeout(50);
        try {
            second.readHighestId();
            QFAIL("a locked database was opened");
        } catch (const SqlError& e) {
            // The file, SQLite's words and what to do.
            QVERIFY2(e.message().contains(tasks->path()) && e.message().contains("(database is locked)") &&
                         e.message().contains("then try again"),
                     qPrintable(e.message()));
        }
        other.execute("rollback");
        QCOMPARE(second.readHighestId(), 1);
        // The reads change nothing in the file.
        QCOMPARE(ReadBytes(tasks->path()), before);
    }

    void installFailureIsReported()
    {
        // The data folder's place is taken by a file, so nothing can be created there.
        const QString folder = m_env->resetDataFolder();
        QDir().rmdir(folder);
        // cleanPath drops the trailing separator, so the file takes the folder's own name.
        WriteBytesToNewFile(QDir::cleanPath(folder), "a file");
        TaskDatabase tasks(folder);
        try {
            tasks.createIfMissing();
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith("Could not install resource. "), qPrintable(e.message()));
        }
        // After a failed install, reading the id fails too instead of finding a table.
        QVERIFY_THROWS_EXCEPTION(AppError, tasks.readHighestId());
    }

    void emptyFileGetsTheTable()
    {
        const QString folder = m_env->resetDataFolder();
        // A zero-byte file is taken as an empty database and given the table.
        WriteBytesToNewFile(folder + "tasks.mdb", {});
        TaskDatabase tasks(folder);
        tasks.createIfMissing();
        QCOMPARE(tasks.readHighestId(), 0);
        QCOMPARE(tasks.addTask("a", "b", at(2024, 1, 1)), 1);
    }

    // Ids and priorities are 16-bit; a refused add still uses up its id.
    void counterAdvancesPastFailedInserts()
    {
        auto tasks = freshDatabase();
        // 32767 is the highest signed 16-bit value, for both id and priority.
        tasks->insertTask(task(32767, "last", at(2024, 1, 1), {}, {}, 32767));
        QCOMPARE(tasks->readHighestId(), 32767);
        try {
            tasks->addTask("a", "too far", at(2024, 1, 2));
            QFAIL("id 32768 was stored");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("32767") && e.message().contains("32768"), qPrintable(e.message()));
        }
        // The refused add consumed 32768, so the counter now offers 32769.
        QCOMPARE(tasks->nextId(), 32769);
        // 32768 is one past the 16-bit range and is refused; -32768, the lowest value, is
        // accepted.
        QVERIFY_THROWS_EXCEPTION(SqlError, tasks->setField(32767, "priority", 32768));
        tasks->setField(32767, "priority", -32768);

        // Another program took the next id since this one last looked: the add takes the one after it.
        auto shared = freshDatabase();
        QCOMPARE(shared->readHighestId(), 0);
        SqlDatabase other;
        other.open(shared->path());
        other.execute("insert into tasks (id, category, description) values (1, 'a', 'from elsewhere')");
        other.close();
        // The add reads the highest id inside its write, so it takes 2 even though this object
        // last saw 0.
        QCOMPARE(shared->addTask("a", "mine", at(2024, 1, 2)), 2);
    }

    void textLengthLimits_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::newRow("category 100") << "category" << QString(100, 'c') << true;
        QTest::newRow("category 101") << "category" << QString(101, 'c') << false;
        // 100 'ü' are 200 bytes in UTF-8 yet still fit: the limit counts characters.
        QTest::newRow("category 100 non-ascii") << "category" << QString(100, QChar(0x00FC)) << true;
        QTest::newRow("description 255") << "description" << QString(255, 'd') << true;
        QTest::newRow("description 256") << "description" << QString(256, 'd') << false;
    }
    void textLengthLimits()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, stored);
        auto tasks = freshDatabase();
        tasks->addTask("a", "b", at(2024, 1, 1));
        bool ok = true;
        try {
            tasks->setField(1, column, text);
        } catch (const SqlError& e) {
            ok = false;
            // The constraint message names the column that failed.
            QVERIFY2(e.message().startsWith("CHECK constraint failed: " + column), qPrintable(e.message()));
        }
        QCOMPARE(ok, stored);
        // A refused write leaves the earlier value, so the column equals the text only when
        // stored.
        QCOMPARE(tasks->db().scalar("select " + column + " from tasks").toString() == text, stored);
    }

    void editsAndDeletesByIdOnly()
    {
        auto tasks = freshDatabase();
        // The quotes and SQL fragment must be stored verbatim, showing the value is bound, not
        // spliced.
        const QString quoted = "it's done'); delete from tasks; --";
        tasks->addTask("a", "one", at(2024, 1, 1));
        tasks->addTask("a", "two", at(2024, 1, 1));
        // The column name is accepted in mixed case.
        tasks->setField(1, "Description", quoted);
        tasks->setField(1, "completion_date", at(2024, 1, 2, 8));
        QCOMPARE(tasks->db().scalar("select description from tasks where id = 1").toString(), quoted);
        const double days =
            tasks->db().scalar("select completion_date - input_date from tasks where id = 1").toDouble();
        // Dates are stored as day numbers, so subtraction gives days: 1 day and 8 hours is 1 +
        // 8/24.
        QVERIFY(qAbs(days - (1 + 8.0 / 24)) < 1e-9);

        // Text that is not a plain column name is refused with AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, tasks->setField(1, "id = 5, priority", 1));
        // An id with no row is an error, not a silent no-op; a second delete of id 2 likewise.
        QVERIFY_THROWS_EXCEPTION(AppError, tasks->setField(99, "description", "x"));
        tasks->deleteTask(2);
        QVERIFY_THROWS_EXCEPTION(AppError, tasks->deleteTask(2));
        QCOMPARE(tasks->db().scalar("select count(*) from tasks").toInt(), 1);
    }

    void listQueryAndAfterPost()
    {
        auto tasks = freshDatabase();
        tasks->insertTask(task(1, "open", at(2024, 1, 1), {}, {}, 1));
        tasks->insertTask(task(2, "hidden", at(2024, 1, 1), {}, at(2024, 1, 5), 2));
        tasks->insertTask(task(3, "done", at(2024, 1, 1), at(2024, 1, 3), {}, 3));
        SqlQuery list = tasks->openListQuery();
        QCOMPARE(list.fieldNames(),
                 (QStringList{"id", "category", "description", "input_date", "completion_date", "priority"}));
        // Task 2 has a deletion date and is left out; the completed task 3 stays, and
        // deletion_date is not a column.
        QCOMPARE(list.recordCount(), 2);

        QSignalSpy posted(tasks.get(), &TaskDatabase::afterPost);
        tasks->setField(1, "category", "b");
        // setField does not emit afterPost; only postListField does, and only when it succeeds.
        QCOMPARE(posted.count(), 0);
        tasks->postListField(1, "category", "c");
        QCOMPARE(posted.count(), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, tasks->postListField(42, "category", "c"));
        QCOMPARE(posted.count(), 1);
    }

    void backupSnapshotBytes()
    {
        // The fake time 10:30:05.042 gives the name suffix 20240315_103005_042.
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5, 42)));
        auto tasks = freshDatabase();
        // An empty table yields no snapshot and creates no RecycledTasks folder.
        QVERIFY(!tasks->writeBackupSnapshot(false));
        QVERIFY(!QDir(tasks->dataFolder() + "RecycledTasks").exists());

        tasks->insertTask(task(1, QString::fromUtf8("Ünïcode\tdesc"), at(2024, 3, 1, 9, 5, 7), {}, {}, 7));
        tasks->insertTask(task(2, "done", at(2024, 3, 1), at(2024, 3, 2)));
        tasks->insertTask(task(3, "deleted", at(2024, 3, 1), {}, at(2024, 3, 2)));
        tasks->insertTask(task(4, "no date, no priority", {}));
        const auto snapshot = tasks->writeBackupSnapshot(true);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->path, tasks->dataFolder() + "RecycledTasks/tasks_20240315_103005_042.txt");
        // Only tasks with neither completion nor deletion date go in: 1 and 4 of the four.
        QCOMPARE(snapshot->records, 2);
        // UTF-8 BOM, a header row, tab-separated fields and CRLF endings; an empty date is written
        // as 1899-12-30 00:00:00 and a missing priority as -1.
        QCOMPARE(ReadBytes(snapshot->path), QByteArray("\xEF\xBB\xBF"
                                                       "id\tcategory\tdescription\tinput_date\tpriority\r\n"
                                                       "1\twork\t\xC3\x9Cn\xC3\xAF"
                                                       "code\tdesc\t2024-03-01 09:05:07\t7\r\n"
                                                       "4\twork\tno date, no priority\t1899-12-30 00:00:00\t-1\r\n"));
    }

    void exportBytes()
    {
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5, 42)));
        auto tasks = freshDatabase();
        // An empty table still writes a file, holding only the BOM and no header.
        const TableExportResult empty = tasks->exportEntireTable();
        QCOMPARE(empty.path, tasks->dataFolder() + "tasks_20240315_103005_042.tsv");
        QCOMPARE(empty.records, 0);
        QCOMPARE(ReadBytes(empty.path), QByteArray("\xEF\xBB\xBF"));

        // One more millisecond changes the suffix from 042 to 043, so the second export gets its
        // own name.
        clock.advanceMs(1);
        tasks->insertTask(task(1, "open", at(2024, 3, 1, 9, 5, 7), {}, {}, 1));
        tasks->insertTask(task(2, "done", at(2024, 3, 1), at(2024, 3, 2, 23, 59, 59), {}, 2));
        tasks->insertTask(task(3, "gone", at(2024, 3, 1), {}, at(2024, 3, 4, 12)));
        const TableExportResult result = tasks->exportEntireTable();
        QCOMPARE(result.path, tasks->dataFolder() + "tasks_20240315_103005_043.tsv");
        // The export holds every row, the deleted task 3 included, with all three date columns and
        // no header row.
        QCOMPARE(result.records, 3);
        QCOMPARE(ReadBytes(result.path),
                 QByteArray("\xEF\xBB\xBF"
                            "1\twork\topen\t2024-03-01 09:05:07\t1899-12-30 00:00:00\t1899-12-30 00:00:00\t1\r\n"
                            "2\twork\tdone\t2024-03-01 00:00:00\t2024-03-02 23:59:59\t1899-12-30 00:00:00\t2\r\n"
                            "3\twork\tgone\t2024-03-01 00:00:00\t1899-12-30 00:00:00\t2024-03-04 12:00:00\t-1\r\n"));
    }
};

int main(int argc, char** argv)
{
    // Child mode is checked first, so a child never creates the application or runs the tests.
    if (argc == 4 && qstrcmp(argv[1], "--add-child") == 0) {
        return addChild(argv[2], QByteArray(argv[3]).toInt());
    }
    QCoreApplication app(argc, argv);
    TestTaskDatabase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_taskdatabase.moc"
