// Backup snapshots written off the user-interface thread: in order, each holding the tasks of the
// moment it was asked for, timed from that moment, and on a full disk reported without leaving or
// replacing a file.
#include "common/textfiles.h"
#include "support/fakeclock.h"
#include "support/fulldisk.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasksnapshotwriter.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

class TestTaskSnapshotWriter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

    static void addTask(TaskDatabase& db, int id)
    {
        TaskRecord task;
        task.id = id;
        task.category = QStringLiteral("work");
        task.description = QStringLiteral("task %1").arg(id);
        task.inputDate = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
        task.priority = id;
        db.insertTask(task);
    }

    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Each snapshot holds the rows of the moment it was asked for, the files come in that order, and the
    // time reported runs from the request to the written file (the clock moved 37 ms meanwhile).
    void writesInOrderWithTheirRowsAndTime()
    {
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5, 42)));
        TaskDatabase db(m_env->resetDataFolder());
        db.createIfMissing();
        addTask(db, 1);
        TaskSnapshotWriter writer(db);
        QSignalSpy written(&writer, &TaskSnapshotWriter::written);
        QSignalSpy failed(&writer, &TaskSnapshotWriter::failed);

        writer.write();
        addTask(db, 2);
        clock.advanceMs(1);
        writer.write();
        clock.advanceMs(36);
        QCOMPARE(writer.pending(), 2);
        QTRY_COMPARE(written.count(), 2);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(writer.pending(), 0);

        const auto first = written.at(0).at(0).value<BackupSnapshotResult>();
        const auto second = written.at(1).at(0).value<BackupSnapshotResult>();
        const QString folder = db.dataFolder() + "RecycledTasks/";
        QCOMPARE(first.path, folder + "tasks_20240315_103005_042.txt");
        QCOMPARE(second.path, folder + "tasks_20240315_103005_043.txt");
        QCOMPARE(first.elapsedMs, 37);
        QCOMPARE(second.elapsedMs, 36);
        QCOMPARE(first.records, 1);
        QCOMPARE(second.records, 2);
        QCOMPARE(LoadLines(first.path).size(), 2);
        QCOMPARE(LoadLines(second.path).last(), QString("2\twork\ttask 2\t2024-03-01 09:00:00\t2"));
    }

    // On a full disk the snapshot is reported as not written, naming the file and the reason, and a
    // good snapshot already under that name stays as it was; no temporary file is left.
    void fullDiskReportsAndKeepsTheGoodFile()
    {
        FullDisk disk(512);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5, 42)));
        TaskDatabase db(disk.path());
        db.createIfMissing();
        for (int id = 1; id <= 40; ++id) {
            addTask(db, id);
        }
        TaskSnapshotWriter writer(db);
        QSignalSpy written(&writer, &TaskSnapshotWriter::written);
        QSignalSpy failed(&writer, &TaskSnapshotWriter::failed);
        writer.write();
        writer.finish();
        QCOMPARE(written.count(), 1);
        const QString good = written.at(0).at(0).value<BackupSnapshotResult>().path;
        const QByteArray goodBytes = ReadBytes(good);
        QVERIFY(goodBytes.size() > 1000);

        disk.fill();
        writer.write();
        writer.finish();
        QCOMPARE(written.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), good);
        const QString reason = failed.at(0).at(1).toString();
        QVERIFY2(reason.contains(good) && reason.contains("No space left on device"), qPrintable(reason));
        QCOMPARE(ReadBytes(good), goodBytes);
        QCOMPARE(filesIn(disk.path() + "RecycledTasks"), QStringList{QFileInfo(good).fileName()});
    }
};

QTEST_GUILESS_MAIN(TestTaskSnapshotWriter)
#include "tst_tasksnapshotwriter.moc"
