/*
 * Tests what a start checks before it uses the disk. SingleInstance::chooseFolder picks the lock
 * folder from a runtime folder, a temp folder and a fallback. IsStaleTemporaryName and
 * RemoveStaleTemporaryFiles find and delete leftovers of killed writes. CreateTemporaryFileFor and
 * SaveLines are checked to produce only names that the clean-up recognises. Every test works under
 * the one TestEnv root, and most call resetDataFolder first so that no test sees another's files.
 */
#include "app/singleinstance.h"
#include "app/staletempfiles.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// What a start checks before it trusts the disk: the folder of the single-instance lock, and the
// temporary files a killed run left behind.
class TestStartupGuards : public QObject
{
    Q_OBJECT

private slots:
    // Made once for the whole run; each test then takes either a fresh data folder or its own
    // subfolder of root().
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
        // Six characters of the row tag keep each row in its own folder: "missin", "privat", "open
        // t", "owned ", "a link" and "a file" are all distinct, so no row finds another row's lock
        // folder.
        const QString temp = m_env->root() + "/tmp-" + QString::fromLatin1(QTest::currentDataTag()).left(6);
        QDir().mkpath(temp);
        const QString folder = temp + QStringLiteral("/rizoz-%1").arg(getuid());
        const QByteArray path = QFile::encodeName(folder);
        // The "missing" row has no branch here, so the folder does not exist and chooseFolder has
        // to create it.
        if (fixture == "private") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        } else if (fixture == "open") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            // The mode given to mkdir is reduced by the umask, so chmod is what sets exactly 0777.
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        } else if (fixture == "foreign") {
            // Handing a folder to another uid with chown needs root.
            if (geteuid() != 0) {
                QSKIP("only root can make a folder of another user");
            }
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 4242, 4242), 0);
        } else if (fixture == "link") {
            QDir().mkpath(temp + "/elsewhere");
            // The link points at a real directory, so a check that follows links would see a
            // directory and accept it.
            QVERIFY(QFile::link(temp + "/elsewhere", folder));
        } else if (fixture == "file") {
            SaveLines({"x"}, folder);
        }
        // This path is not created here; when a row expects the fallback, the checks below need
        // chooseFolder to have made it.
        const QString fallback =
            m_env->root() + "/cache-" + QString::fromLatin1(QTest::currentDataTag()).left(6) + "/TovanaSoftware/run";
        QString problem;
        // With an empty runtime folder the choice rests on the temp folder and, failing that, the
        // fallback.
        const QString chosen = SingleInstance::chooseFolder(QString(), temp, fallback, &problem);
        struct stat info = {};
        // lstat rather than stat, so a link at the chosen path fails the S_ISDIR check instead of
        // reporting its target.
        QCOMPARE(::lstat(QFile::encodeName(chosen).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, getuid());
        // Whichever path is chosen, including one created just now, it must end up as a 0700
        // directory owned by this user.
        QCOMPARE(info.st_mode & 0777, 0700u);
        if (used) {
            QCOMPARE(chosen, folder);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            QCOMPARE(chosen, fallback);
            // A refused folder is reported by its path, and the message also names the fallback
            // used instead.
            QVERIFY2(problem.startsWith("The folder " + folder + " "), qPrintable(problem));
            QVERIFY(problem.contains(fallback));
        }
    }

    void runtimeFolderWins()
    {
        QString problem;
        // A runtime folder, when given, is returned as is; the nonexistent temp and fallback paths
        // show that neither is examined.
        QCOMPARE(SingleInstance::chooseFolder(m_env->root(), "/nonexistent", "/nonexistent2", &problem), m_env->root());
        QVERIFY(problem.isEmpty());
    }

    // Only names with the program's own marker are temporary files; a user's file never is, whatever
    // its extension.
    void staleTemporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stale");
        QTest::newRow("draft pad temp") << ".draftpad.txt.rizoz-tmp-aB3xY9" << true;
        QTest::newRow("notes list backup temp") << ".ReradAzev.ini.VALIDBAK.rizoz-tmp-a1b2c3" << true;
        QTest::newRow("new database") << ".tasks.mdb.rizoz-tmp-Ab12Cd" << true;
        // A "-journal" suffix after the six characters still counts, so a database's journal is
        // removed along with the temporary database.
        QTest::newRow("new database journal") << ".tasks.mdb.rizoz-tmp-Ab12Cd-journal" << true;
        QTest::newRow("archive of snapshots") << ".RecycledTasks_20240101_120000_000.tar.gz.rizoz-tmp-k3k3k3" << true;
        QTest::newRow("the draft pad itself") << "draftpad.txt" << false;
        QTest::newRow("the database") << "tasks.mdb" << false;
        // The leading dot is required, and exactly six characters must follow the marker, as the
        // two rows after this one show.
        QTest::newRow("marker without the dot") << "draftpad.txt.rizoz-tmp-aB3xY9" << false;
        QTest::newRow("five characters") << ".draftpad.txt.rizoz-tmp-aB3xY" << false;
        QTest::newRow("seven characters") << ".draftpad.txt.rizoz-tmp-aB3xY9z" << false;
        QTest::newRow("user: backup") << "my notes.txt.backup" << false;
        QTest::newRow("user: settings backup") << "tasks.ini.backup" << false;
        QTest::newRow("user: dated copy") << "draftpad.txt.202401" << false;
        QTest::newRow("user: hidden copy") << ".tasks.mdb.Ab12Cd" << false;
        QTest::newRow("an export") << "tasks_20240101_120000_000.tsv" << false;
    }
    void staleTemporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, stale);
        QCOMPARE(IsStaleTemporaryName(name), stale);
    }

    // ".part" counts as a leftover only inside RecycledTasks and with the archive's name pattern.
    // The same name in the data folder's top level, a different name inside RecycledTasks, and a
    // marked name in the unlisted "elsewhere" folder are all kept.
    void staleTemporaryFilesRemovedFromOwnFolders()
    {
        const QString folder = m_env->resetDataFolder();
        const QStringList leftovers{folder + ".draftpad.txt.rizoz-tmp-aB3xY9",
                                    folder + "ReradAzev/.notepad_a.txt.rizoz-tmp-Zz9Zz9",
                                    folder + "RecycledTasks/.RecycledTasks_20240101_120000_000.tar.gz.rizoz-tmp-k3k3k3",
                                    // an archive an earlier build was killed writing
                                    folder + "RecycledTasks/RecycledTasks_20240101_120000_000.tar.gz.part"};
        const QStringList kept{folder + "draftpad.txt",
                               folder + "ReradAzev/notepad_a.txt",
                               folder + "elsewhere/.x.txt.rizoz-tmp-aB3xY9",
                               folder + "my notes.txt.backup",
                               folder + "tasks.ini.backup",
                               folder + "draftpad.txt.202401",
                               folder + "ReradAzev/notepad_alpha.txt.backup",
                               folder + "RecycledTasks_20240101_120000_000.tar.gz.part",
                               folder + "RecycledTasks/my RecycledTasks_2024.tar.gz.part"};
        for (const QString& path : leftovers + kept) {
            SaveLines({"x"}, path);
        }
        // The order of the returned paths is not fixed, so both lists are sorted before the
        // comparison.
        QStringList removed = RemoveStaleTemporaryFiles(folder);
        removed.sort();
        QStringList expected = leftovers;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString& path : kept) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }

    // A link another program put in place of the notes or the backup folder is not followed: files named
    // like leftovers where it points are not ours and stay. A leftover's name standing on a link removes
    // the link itself, never its target.
    void staleTemporaryFilesNeverRemovedThroughALink_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::newRow("notes folder") << "ReradAzev";
        QTest::newRow("backup folder") << "RecycledTasks";
    }
    void staleTemporaryFilesNeverRemovedThroughALink()
    {
        QFETCH(QString, sub);
        const QString folder = m_env->resetDataFolder();
        const QString elsewhere = m_env->root() + "/elsewhere-" + sub + "/";
        const QString theirs = elsewhere + ".notepad_a.txt.rizoz-tmp-Zz9Zz9";
        const QString target = elsewhere + "target.txt";
        SaveLines({"theirs"}, theirs);
        SaveLines({"target"}, target);
        // The notes or backup folder is replaced by a link to a folder outside the data folder,
        // which holds a file with a marked name.
        QVERIFY(QFile::link(ExcludeTrailingSlash(elsewhere), folder + sub));
        const QString linkedLeftover = folder + ".tasks.ini.rizoz-tmp-aB3xY9";
        QVERIFY(QFile::link(target, linkedLeftover));

        // The marked file beyond the linked folder is not returned; the only entry is the link
        // that itself carries a marked name.
        QCOMPARE(RemoveStaleTemporaryFiles(folder), QStringList{linkedLeftover});
        QVERIFY(!QFileInfo(linkedLeftover).isSymLink());
        QCOMPARE(LoadLines(theirs), QStringList{"theirs"});
        QCOMPARE(LoadLines(target), QStringList{"target"});
    }

    // The temporary names every writer of the data folder uses are the ones the clean-up removes.
    void writersUseMarkedTemporaryNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("text file") << "draftpad.txt";
        QTest::newRow("note") << "ReradAzev/notepad_my note.txt";
        QTest::newRow("database") << "tasks.mdb";
        QTest::newRow("archive") << "RecycledTasks/RecycledTasks_20240101_120000_000.tar.gz";
    }
    void writersUseMarkedTemporaryNames()
    {
        QFETCH(QString, target);
        const QString folder = m_env->resetDataFolder();
        // A fresh data folder may lack the target's subfolder, such as ReradAzev or RecycledTasks.
        QDir().mkpath(QFileInfo(folder + target).absolutePath());
        const QString made = CreateTemporaryFileFor(folder + target);
        QVERIFY(!made.isEmpty());
        // The temporary file must sit in the target's own folder, where the clean-up looks for it.
        QCOMPARE(QFileInfo(made).absolutePath(), QFileInfo(folder + target).absolutePath());
        QVERIFY2(IsStaleTemporaryName(QFileInfo(made).fileName()), qPrintable(made));
        QCOMPARE(RemoveStaleTemporaryFiles(folder), QStringList{made});
    }

    // A write replaces its file and leaves nothing else behind; it keeps the file's permissions.
    void atomicWriteLeavesOnlyTheFile()
    {
        const QString folder = m_env->resetDataFolder();
        const QString path = folder + "tasks.ini";
        SaveLines({"old"}, path);
        // This gives 0740: read, write and execute for the owner, read for the group.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
        SaveLines({"new"}, path);
        QCOMPARE(LoadLines(path), QStringList{"new"});
        // The owner's own bits stay; the data folder's files are private, so the group's access goes.
        const QFileDevice::Permissions ownerGroupOther(0x7077);
        QCOMPARE(QFile::permissions(path) & ownerGroupOther,
                 QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Hidden is included so that a dot-named temporary left behind by the write would appear
        // in the list.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"tasks.ini"});
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStartupGuards)
#include "tst_startupguards.moc"
