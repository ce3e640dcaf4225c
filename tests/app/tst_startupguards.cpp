#include "app/singleinstance.h"
#include "app/staletempfiles.h"
#include "common/textfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// What a start checks before it trusts the disk: the folder of the single-instance lock, and the
// temporary files a killed run left behind.
class TestStartupGuards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Without $XDG_RUNTIME_DIR the lock lives in "rizoz-<uid>" in the temp folder. Anyone can create
    // that name first; only a folder of this user's alone is used, otherwise a private one.
    void lockFolderMustBePrivate_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("used");
        QTest::newRow("missing: created private") << "missing" << true;
        QTest::newRow("private already") << "private" << true;
        QTest::newRow("open to everyone") << "open" << false;
        QTest::newRow("owned by another user") << "foreign" << false;
        QTest::newRow("a link to elsewhere") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }
    void lockFolderMustBePrivate()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, used);
        const QString temp = m_env->root() + "/tmp-" + QString::fromLatin1(QTest::currentDataTag()).left(6);
        QDir().mkpath(temp);
        const QString folder = temp + QStringLiteral("/rizoz-%1").arg(getuid());
        const QByteArray path = QFile::encodeName(folder);
        if (fixture == "private") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        } else if (fixture == "open") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        } else if (fixture == "foreign") {
            if (geteuid() != 0) {
                QSKIP("only root can make a folder of another user");
            }
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 4242, 4242), 0);
        } else if (fixture == "link") {
            QDir().mkpath(temp + "/elsewhere");
            QVERIFY(QFile::link(temp + "/elsewhere", folder));
        } else if (fixture == "file") {
            SaveLines({"x"}, folder);
        }
        const QString fallback =
            m_env->root() + "/cache-" + QString::fromLatin1(QTest::currentDataTag()).left(6) + "/TovanaSoftware/run";
        QString problem;
        const QString chosen = SingleInstance::chooseFolder(QString(), temp, fallback, &problem);
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(chosen).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, getuid());
        QCOMPARE(info.st_mode & 0777, 0700u);
        if (used) {
            QCOMPARE(chosen, folder);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            QCOMPARE(chosen, fallback);
            QVERIFY2(problem.startsWith("The folder " + folder + " "), qPrintable(problem));
            QVERIFY(problem.contains(fallback));
        }
    }

    void runtimeFolderWins()
    {
        QString problem;
        QCOMPARE(SingleInstance::chooseFolder(m_env->root(), "/nonexistent", "/nonexistent2", &problem), m_env->root());
        QVERIFY(problem.isEmpty());
    }

    void staleTemporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stale");
        QTest::newRow("draft pad temp") << "draftpad.txt.aB3xY9" << true;
        QTest::newRow("settings temp") << "tasks.ini.Q1w2E3" << true;
        QTest::newRow("session temp") << "tasks.Session.ini.zzzzzz" << true;
        QTest::newRow("notes list backup temp") << "ReradAzev.ini.VALIDBAK.a1b2c3" << true;
        QTest::newRow("new database") << ".tasks.mdb.Ab12Cd" << true;
        QTest::newRow("new database journal") << ".tasks.mdb.Ab12Cd-journal" << true;
        QTest::newRow("the draft pad itself") << "draftpad.txt" << false;
        QTest::newRow("the database") << "tasks.mdb" << false;
        QTest::newRow("five characters") << "draftpad.txt.aB3xY" << false;
        QTest::newRow("seven characters") << "draftpad.txt.aB3xY9z" << false;
        QTest::newRow("another kind of file") << "photo.jpg.aB3xY9" << false;
        QTest::newRow("an export") << "tasks_20240101_120000_000.tsv" << false;
    }
    void staleTemporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, stale);
        QCOMPARE(IsStaleTemporaryName(name), stale);
    }

    void staleTemporaryFilesRemovedFromOwnFolders()
    {
        const QString folder = m_env->resetDataFolder();
        const QStringList leftovers{folder + "draftpad.txt.aB3xY9", folder + "ReradAzev/notepad_a.txt.Zz9Zz9",
                                    folder + "RecycledTasks/tasks_20240101_120000_000.txt.k3k3k3"};
        const QStringList kept{folder + "draftpad.txt", folder + "ReradAzev/notepad_a.txt",
                               folder + "elsewhere/x.txt.aB3xY9"};
        for (const QString& path : leftovers + kept) {
            SaveLines({"x"}, path);
        }
        QStringList removed = RemoveStaleTemporaryFiles(folder);
        removed.sort();
        QStringList expected = leftovers;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString& path : kept) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestStartupGuards)
#include "tst_startupguards.moc"
