#include "common/apperror.h"
#include "common/dates.h"
#include "common/textfiles.h"
#include "notes/backupfolder.h"
#include "notes/draftpadfile.h"
#include "notes/notefiles.h"
#include "notes/saveschedule.h"
#include "support/fakeclock.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestDraftPad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;

    // Types one character every stepMs for durationMs, polling the scheduler like its timer would;
    // returns the seconds (from the start) at which saves happened.
    QList<double> typeFor(SaveScheduler& s, qint64 durationMs, qint64 stepMs, qint64 tailMs = 10000)
    {
        const QDateTime start = m_clock->now();
        QList<double> saves;
        for (qint64 t = 0; t <= durationMs + tailMs; t += 100) {
            m_clock->set(start.addMSecs(t));
            if (t <= durationMs && t % stepMs == 0) {
                s.changed();
            }
            if (s.isDue()) {
                s.saved();
                saves << t / 1000.0;
            }
        }
        return saves;
    }

    void makeSnapshots(const QString& folder, int count)
    {
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            SaveLines({QString::number(i)}, folder + QStringLiteral("/tasks_%1.txt").arg(i, 4, 10, QChar('0')));
        }
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>();
    }

    void oneChangeIsSavedFiveSecondsLater()
    {
        SaveScheduler s;
        QCOMPARE(typeFor(s, 0, 100), QList<double>{5.0});
        QVERIFY(!s.isPending());
    }

    void continuousTypingSavesAboutEvery35Seconds()
    {
        SaveScheduler s;
        const QList<double> saves = typeFor(s, 120000, 200);
        // First 5 s after the first key, then each countdown restarts until 30 s after a save have passed.
        QCOMPARE(saves.size(), 5);
        QCOMPARE(saves.at(0), 5.0);
        for (int i = 1; i < 4; ++i) {
            const double gap = saves.at(i) - saves.at(i - 1);
            QVERIFY2(gap >= 34.5 && gap <= 35.5, qPrintable(QString::number(gap)));
        }
        QVERIFY(saves.last() >= 120.0 && saves.last() <= 125.0); // the last keys are saved 5 s after typing stops
    }

    // Setting the clock back (or forward) must not hold the next save back by the size of the jump.
    void clockJumpsDoNotDelayTheSave_data()
    {
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("one hour back") << qint64(-3600000);
        QTest::newRow("one day back") << qint64(-86400000);
        QTest::newRow("one hour forward") << qint64(3600000);
    }
    void clockJumpsDoNotDelayTheSave()
    {
        QFETCH(qint64, jumpMs);
        SaveScheduler s;
        s.changed();
        m_clock->advanceMs(1000);
        m_clock->advanceMs(jumpMs);
        QVERIFY(s.msecsLeft() <= SaveScheduler::kDelayMs);
        m_clock->advanceMs(SaveScheduler::kDelayMs);
        QVERIFY(s.isDue());
    }

    void draftFileFormat()
    {
        DraftPadFile draft;
        QCOMPARE(draft.path(), m_env->dataFolder() + "draftpad.txt");
        QVERIFY(!draft.exists());
        QCOMPARE(draft.load(), QString());
        draft.save("");
        QCOMPARE(ReadBytes(draft.path()), QByteArray("\xEF\xBB\xBF"));
        draft.save("one\ntwo\n");
        QCOMPARE(ReadBytes(draft.path()), QByteArray("\xEF\xBB\xBF"
                                                     "one\r\ntwo\r\n"));
        QCOMPARE(draft.load(), QString("one\ntwo"));
    }

    // A draft file another program wrote (LF, no byte order mark) stays that way after an edit here.
    void draftFileKeepsItsShape()
    {
        DraftPadFile draft;
        WriteBytesToNewFile(draft.path(), QByteArray("one\ntwo\n"));
        QCOMPARE(draft.load(), QString("one\ntwo"));
        draft.save("one\ntwo\nthree");
        QCOMPARE(ReadBytes(draft.path()), QByteArray("one\ntwo\nthree\n"));
        QFile::remove(draft.path());
        draft.save("new");
        QCOMPARE(ReadBytes(draft.path()), QByteArray("\xEF\xBB\xBF"
                                                     "new\r\n"));
    }

    // A draft file too large for the editor is refused with its name instead of stopping the window;
    // the caller keeps the draft pad closed, so nothing is written over it.
    void oversizedDraftFileIsRefused()
    {
        DraftPadFile draft;
        {
            QFile big(draft.path());
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(kMaxNoteBytes + 1)); // sparse: costs no disk
        }
        try {
            draft.load();
            QFAIL("the file was opened");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(draft.path() + " holds 17 MB"), qPrintable(e.message()));
        }
        QFile::remove(draft.path());
    }

    void twoClosesLeaveTwoCopies()
    {
        m_env->resetDataFolder();
        DraftPadFile draft;
        draft.save("first");
        draft.backupOnClose("second");
        m_clock->advanceMs(1500);
        draft.backupOnClose("third");
        const QDir backup(draft.backupFolder());
        const QStringList copies = backup.entryList({"draftpad_*.txt"}, QDir::Files, QDir::Name);
        QCOMPARE(copies.size(), 2);
        QCOMPARE(LoadLines(backup.filePath(copies.at(0))), QStringList{"first"});
        QCOMPARE(LoadLines(backup.filePath(copies.at(1))), QStringList{"second"});
        QCOMPARE(draft.load(), QString("third"));
        QCOMPARE(copies.at(1), TimeStampedName("draftpad.txt"));
    }

    void moveToPadLines()
    {
        const QDateTime now(QDate(2024, 3, 15), QTime(10, 30, 5));
        // Editor selections separate paragraphs with U+2029; a final line end starts no further line.
        const QString selection = QString("alpha") + QChar::ParagraphSeparator + "beta" + QChar::ParagraphSeparator +
                                  "gamma" + QChar::ParagraphSeparator;
        const QStringList lines = MoveToPadLines(selection, now);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QString());
        QCOMPARE(lines.at(1), QString(32, '-'));
        QVERIFY(lines.at(2).startsWith("from draftpad: "));
        QVERIFY(lines.at(2).contains(QLocale().toString(now.date(), QLocale::ShortFormat)));
        QVERIFY(!lines.at(2).endsWith(' '));
        QCOMPARE(lines.mid(3), (QStringList{"alpha", "beta", "gamma"}));
    }

    void clearingBackupFolder()
    {
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder() + "RecycledTasks";
        makeSnapshots(folder + "/sub/deeper", 3);
        makeSnapshots(folder, 2);
        QStringList alerts;
        const auto alert = [&alerts](const QString& text) { alerts << text; };
        ClearBackupFolder(folder, alert);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(alerts, QStringList{"Clearing backup folder"});
        ClearBackupFolder(folder, alert); // no folder: nothing, not even the alert
        QCOMPARE(alerts.size(), 1);
    }

    void archiving_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("archived");
        QTest::newRow("499") << 499 << false;
        QTest::newRow("500") << 500 << true;
    }
    // Without rar the snapshots go into a tar.gz of our own and are removed from the folder.
    void archiving()
    {
        QFETCH(int, files);
        QFETCH(bool, archived);
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder() + "RecycledTasks";
        makeSnapshots(folder, files);
        SaveLines({"kept"}, folder + "/notes.dat");
        const ArchiveResult result = ArchiveBackupFolder(folder, QString());
        QCOMPARE(result.files, files);
        const QDir dir(folder);
        if (!archived) {
            QCOMPARE(result.kind, ArchiveResult::Kind::None);
            QCOMPARE(dir.entryList({"*.txt"}, QDir::Files).size(), files);
            return;
        }
        QCOMPARE(result.kind, ArchiveResult::Kind::Builtin);
        QCOMPARE(result.archive, dir.absolutePath() + "/RecycledTasks_" + TimeStampText(m_clock->now()) + ".tar.gz");
        QCOMPARE(dir.entryList({"*.txt"}, QDir::Files).size(), 0);
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name),
                 (QStringList{QFileInfo(result.archive).fileName(), "notes.dat"}));

        QProcess tar;
        tar.start("tar", {"-tzf", result.archive});
        QVERIFY(tar.waitForFinished(30000));
        const QStringList listed = QString::fromUtf8(tar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(listed.size(), 500);
        QVERIFY(listed.contains("tasks_0499.txt"));
    }

    // Clearing and archiving never reach outside the backup folder: a link in its place (named with or
    // without a trailing "/") is removed itself, links inside are neither followed nor archived, and
    // a named pipe or a giant file another program put there is neither read nor deleted by the archive.
    void backupFolderKeepsToItself_data()
    {
        QTest::addColumn<QString>("setup"); // "folder link", "entries inside"
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("slash");
        QTest::addColumn<bool>("rar"); // rar on the search path (which would take every "*.txt" entry)
        QTest::newRow("clear, folder link") << "folder link" << true << false << false;
        QTest::newRow("clear, folder link named with /") << "folder link" << true << true << false;
        QTest::newRow("archive, folder link") << "folder link" << false << false << false;
        QTest::newRow("archive, folder link named with /") << "folder link" << false << true << false;
        QTest::newRow("clear, links inside") << "entries inside" << true << false << false;
        QTest::newRow("archive, links, a pipe and a giant file inside") << "entries inside" << false << false << false;
        QTest::newRow("archive with rar, links, a pipe and a giant file inside")
            << "entries inside" << false << false << true;
    }
    void backupFolderKeepsToItself()
    {
        QFETCH(QString, setup);
        QFETCH(bool, clear);
        QFETCH(bool, slash);
        QFETCH(bool, rar);
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder() + "RecycledTasks";
        QTemporaryDir elsewhere;
        makeSnapshots(elsewhere.path() + "/theirs", kArchiveThreshold);
        const QString outside = elsewhere.path() + "/theirs";
        const QString pipe = folder + "/pipe.txt";
        const QString giant = folder + "/giant.txt";
        if (setup == "folder link") {
            QVERIFY(QFile::link(outside, folder));
        } else {
            makeSnapshots(folder, kArchiveThreshold);
            QVERIFY(QFile::link(outside + "/tasks_0000.txt", folder + "/linked.txt"));
            QVERIFY(QFile::link(outside, folder + "/linkedfolder"));
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
            QFile f(giant);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: costs no space
        }
        const QString named = slash ? folder + "/" : folder;

        if (clear) {
            ClearBackupFolder(named, {});
            QVERIFY(!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink());
        } else {
            const ArchiveResult result = ArchiveBackupFolder(named, rar ? m_env->root() + "/no/such/rar" : QString());
            if (setup == "folder link") {
                QCOMPARE(result.kind, ArchiveResult::Kind::None);
                QVERIFY(QFileInfo(folder).isSymLink());
            } else {
                QCOMPARE(result.kind, ArchiveResult::Kind::Builtin);
                QCOMPARE(result.files, kArchiveThreshold);
                const QStringList left =
                    QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
                QCOMPARE(left, (QStringList{QFileInfo(result.archive).fileName(), "giant.txt", "linked.txt",
                                            "linkedfolder", "pipe.txt"}));
                QProcess tar;
                tar.start("tar", {"-tzf", result.archive});
                QVERIFY(tar.waitForFinished(30000));
                const QString listed = QString::fromUtf8(tar.readAllStandardOutput());
                QVERIFY(!listed.contains("linked") && !listed.contains("pipe") && !listed.contains("giant"));
            }
        }
        QCOMPARE(QDir(outside).entryList({"*.txt"}, QDir::Files).size(), kArchiveThreshold);
        QCOMPARE(LoadLines(outside + "/tasks_0000.txt"), QStringList{"0"});
    }

    // With rar on the search path it is started with the argument line and left to do the work.
    void archivingWithRar()
    {
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder() + "RecycledTasks";
        makeSnapshots(folder, 500);
        const QString script = m_env->root() + "/bin/rar";
        const QString argsFile = m_env->root() + "/rar-args.txt";
        QDir().mkpath(m_env->root() + "/bin");
        SaveLines({"#!/bin/sh", "printf '%s\\n' \"$@\" > '" + argsFile + "'"}, script);
        // The helper text files start with a byte order mark; a shell script must not.
        QFile f(script);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray body = f.readAll().mid(3).replace("\r\n", "\n");
        f.close();
        WriteBytesToNewFile(script, body);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const ArchiveResult result = ArchiveBackupFolder(folder, script);
        QCOMPARE(result.kind, ArchiveResult::Kind::Rar);
        const QString base = QDir(folder).absolutePath() + "/";
        const QStringList expected{"a", "-df", base + "RecycledTasks_" + TimeStampText(m_clock->now()) + ".rar",
                                   base + "*.txt"};
        QCOMPARE(result.arguments, expected);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile) && QFileInfo(argsFile).size() > 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadBytes(argsFile)).split('\n', Qt::SkipEmptyParts), expected,
                                  30000);
    }
};

QTEST_GUILESS_MAIN(TestDraftPad)
#include "tst_draftpad.moc"
