/*
 * Tests how the program picks its data folder and how it brings over data left by earlier layouts.
 * DecideDataFolder turns the executable's folder and path and a noinstall flag into a decision
 * (folder, moveFrom, ownFolder, warnNoInstall). When moveFrom is set, the test calls
 * MoveEarlierDataFolder, which returns the folder actually used and can report a problem.
 * TransferLegacySettings moves or copies only the files SelectLegacySettingsFiles picks out of a
 * program folder, and asks through ScriptedDialogs before it overwrites. One TestEnv serves every
 * test, so each test deletes what it made under LocalAppDataFolder; otherwise a later decision
 * would find it.
 */
#include "app/legacytransfer.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    // Made once for the whole run, not per test, so the folders it provides keep whatever a test
    // leaves in them.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Each row gives the executable's folder, the noinstall flag and whether a roaming marker
    // exists, then the expected folder and whether warnNoInstall is set. Folders under /opt or
    // /usr, and the common bin folders, all lead to the shared folder under local app data; other
    // folders keep the data beside the executable.
    void decide_data()
    {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<bool>("noInstall");
        QTest::addColumn<bool>("roamingMarker");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warn");
        const QString data = LocalAppDataFolder();
        const QString roaming = RoamingAppDataFolder();
        // A folder under a home directory counts as portable: the data stays beside the executable
        // and there is no warning.
        QTest::newRow("portable") << "/home/u/tools/rizoz/" << false << false << "/home/u/tools/rizoz/" << false;
        // Every installed copy shares one data folder, whatever folder it was installed to.
        const QString own = data + "Tovana Software/Rizoz Manager/";
        QTest::newRow("the package's folder")
            << "/opt/Tovana Software/Rizoz Manager/" << false << false << own << false;
        QTest::newRow("installed in /opt") << "/opt/Tovana Software/" << false << false << own << false;
        QTest::newRow("installed in /usr") << "/usr/lib/rizoz/" << false << false << own << false;
        // With the marker present the same shared subfolder is used, but under the roaming app
        // data folder instead of the local one.
        QTest::newRow("roaming marker") << "/opt/Tovana Software/" << false << true
                                        << roaming + "Tovana Software/Rizoz Manager/" << false;
        // Noinstall keeps the data beside the executable in both rows; only the installed-looking
        // /opt path also sets the warning, and /srv (next row) does not.
        QTest::newRow("noinstall while installed") << "/opt/rizoz/" << true << false << "/opt/rizoz/" << true;
        QTest::newRow("noinstall portable") << "/srv/rizoz/" << true << false << "/srv/rizoz/" << false;
        QTest::newRow("/usr/bin") << "/usr/bin/" << false << false << own << false;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin/" << false << false << own << false;
        QTest::newRow("/opt/bin") << "/opt/bin/" << false << false << own << false;
        QTest::newRow("/usr/games") << "/usr/games/" << false << false << own << false;
        QTest::newRow("/opt itself") << "/opt/" << false << false << own << false;
        // A folder whose name only starts like "bin" still leads to the shared folder, as /opt
        // itself does.
        QTest::newRow("own folder named like bin") << "/opt/binder/" << false << false << own << false;
    }
    // A data folder made by an earlier version under the shared folder's name stays in use while it
    // holds the tasks and the new place does not exist yet.
    void earlierSharedFolderDataStaysInUse()
    {
        const QString earlier = LocalAppDataFolder() + "sbin/";
        // This first check shows that an empty earlier folder does not count; the shared folder is
        // chosen.
        QVERIFY(QDir().mkpath(earlier));
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder,
                 LocalAppDataFolder() + "Tovana Software/Rizoz Manager/");
        // Once tasks.mdb exists in it, the earlier folder is picked, because the shared folder
        // does not exist yet.
        SaveLines({"x"}, earlier + "tasks.mdb");
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder, earlier);
        // After the shared folder is created it wins, even though the earlier folder still holds
        // tasks.mdb.
        QVERIFY(QDir().mkpath(LocalAppDataFolder() + "Tovana Software/Rizoz Manager"));
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder,
                 LocalAppDataFolder() + "Tovana Software/Rizoz Manager/");
        // Both folders are removed so later tests that decide for /usr paths do not find them.
        QDir(LocalAppDataFolder() + "Tovana Software").removeRecursively();
        QDir(earlier).removeRecursively();
    }

    // The package's copy kept its data in "~/.local/share/Rizoz Manager" before: the first start
    // that finds only that folder moves it, whole, to the one data folder; nothing is merged,
    // overwritten, or taken from a folder that is not this user's own.
    void earlierPackageFolderIsMoved_data()
    {
        // Setup "earlier" has only the old folder. "both" already has tasks.mdb in the shared
        // folder. "link" makes the old name a symlink to a folder elsewhere. "race" creates the
        // shared folder's tasks.mdb after the decision but before the move. "foreign" gives the
        // old folder to another user.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("moved");
        QTest::newRow("only the earlier folder") << "earlier" << true;
        QTest::newRow("both exist") << "both" << false;
        QTest::newRow("earlier is a link elsewhere") << "link" << false;
        QTest::newRow("new folder appears meanwhile") << "race" << false;
        // Only root can chown a folder to another uid, so the foreign row exists only when running
        // as root.
        if (::geteuid() == 0) {
            QTest::newRow("earlier belongs to another user") << "foreign" << false;
        }
    }
    void earlierPackageFolderIsMoved()
    {
        QFETCH(QString, setup);
        QFETCH(bool, moved);
        const QString exeFolder = "/opt/Tovana Software/Rizoz Manager/";
        const QString earlier = LocalAppDataFolder() + "Rizoz Manager/";
        const QString own = LocalAppDataFolder() + "Tovana Software/Rizoz Manager/";
        const QString elsewhere = m_env->root() + "/elsewhere/";
        // In the link case the files are written to the link's target, so the data reached through
        // the earlier path lives elsewhere.
        const QString data = setup == "link" ? elsewhere : earlier;
        SaveLines({"db"}, data + "tasks.mdb");
        SaveLines({"note"}, data + "ReradAzev/notepad_a.txt");
        if (setup == "link") {
            // Both paths lose their trailing slash so that the symlink itself is created under the
            // earlier folder's name.
            QVERIFY(QFile::link(ExcludeTrailingSlash(elsewhere), ExcludeTrailingSlash(earlier)));
        }
        if (setup == "both") {
            SaveLines({"newer"}, own + "tasks.mdb");
        }
        if (setup == "foreign") {
            // Gives the earlier folder an owner and group that are not the test user's.
            QVERIFY(::chown(QFile::encodeName(earlier).constData(), 54321, 54321) == 0);
        }

        // The decision is the same for link, foreign and race as for a plain move: moveFrom is
        // empty only when the shared folder already exists. Refusing those cases is left to
        // MoveEarlierDataFolder.
        const DataFolderDecision decision = DecideDataFolder({exeFolder, exeFolder + "tasks", false});
        QCOMPARE(decision.folder, own);
        QCOMPARE(decision.moveFrom, setup == "both" ? QString() : earlier);
        QVERIFY(decision.ownFolder);
        QString used = decision.folder;
        QString problem;
        if (!decision.moveFrom.isEmpty()) {
            // Simulates the shared folder appearing between the decision and the move, so the move
            // must look again and leave everything in place.
            if (setup == "race") {
                SaveLines({"newer"}, own + "tasks.mdb");
            }
            // Returns the folder to use from now on and fills problem when it refuses to move.
            used = MoveEarlierDataFolder(decision.moveFrom, decision.folder, &problem);
        }
        if (moved) {
            QCOMPARE(used, own);
            QVERIFY(!QFileInfo::exists(earlier));
            QCOMPARE(LoadLines(own + "tasks.mdb"), QStringList{"db"});
            QCOMPARE(LoadLines(own + "ReradAzev/notepad_a.txt"), QStringList{"note"});
            QVERIFY(problem.isEmpty());
        } else {
            // The earlier data is where it was, whole.
            QCOMPARE(LoadLines(data + "tasks.mdb"), QStringList{"db"});
            QCOMPARE(LoadLines(data + "ReradAzev/notepad_a.txt"), QStringList{"note"});
            // Link and foreign refusals report a problem, keep using the earlier folder in place
            // and never create the shared one. "both" and "race" end up in the shared folder with
            // its own newer tasks.mdb, and the earlier folder stays untouched.
            if (setup == "link" || setup == "foreign") {
                QCOMPARE(used, earlier); // still used in place, as before
                QVERIFY(!problem.isEmpty());
                QVERIFY(!QFileInfo::exists(own));
            } else {
                QCOMPARE(used, own);
                QCOMPARE(LoadLines(own + "tasks.mdb"), QStringList{"newer"});
            }
        }
        // QFile::remove deletes the symlink in the link case; removeRecursively then clears a real
        // folder in the other cases.
        QFile::remove(ExcludeTrailingSlash(earlier));
        QDir(earlier).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir(LocalAppDataFolder() + "Tovana Software").removeRecursively();
    }

    // Under any other earlier name the folder may be another program's too: used in place while
    // it holds the tasks, never moved.
    void earlierFolderUnderAnotherNameStays()
    {
        const QString earlier = LocalAppDataFolder() + "rizoz/";
        SaveLines({"db"}, earlier + "tasks.mdb");
        // The earlier folder here is named after the install folder ("rizoz"). It is used because
        // it holds tasks.mdb, but ownFolder is false and nothing is offered for moving.
        const DataFolderDecision decision = DecideDataFolder({"/usr/lib/rizoz/", "/usr/lib/rizoz/tasks", false});
        QCOMPARE(decision.folder, earlier);
        QVERIFY(decision.moveFrom.isEmpty());
        QVERIFY(!decision.ownFolder);
        QDir(earlier).removeRecursively();
    }

    // Runs once per decide_data row.
    void decide()
    {
        QFETCH(QString, exeFolder);
        QFETCH(bool, noInstall);
        QFETCH(bool, roamingMarker);
        QFETCH(QString, expected);
        QFETCH(bool, warn);
        // The marker sits beside the executable; a temporary stand-in keeps the test off /opt.
        QString exePath = exeFolder + "tasks";
        // The executable path moves under the test root so its marker file can be created, while
        // exeFolder is still passed as given. Only the marker's presence changes the decision.
        if (roamingMarker) {
            exePath = m_env->root() + "/marked/tasks";
            QDir().mkpath(m_env->root() + "/marked");
            QFile marker(exePath + ".roaming");
            // Opening the file for writing creates the empty marker file, which is all the
            // decision looks for.
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        const DataFolderDecision decision = DecideDataFolder({exeFolder, exePath, noInstall});
        QCOMPARE(decision.folder, expected);
        QCOMPARE(decision.warnNoInstall, warn);
    }

    // Only files this program writes: an installed copy beside other programs' files (a LICENSE.txt,
    // a README.txt) must take none of them.
    void selectsOnlyOwnSettingsFiles()
    {
        // Expected result: files named after the executable base "tasks" with .ini endings, plus
        // the fixed names columns_Tasks.ini, draftpad.txt, ReradAzev.ini, DoderAzudezidar.ini and
        // pending_alerts.log, in input order. tasks.mdb, the bare "tasks", other .ini, .txt, .log
        // and .positions files are left out.
        const QStringList names{"tasks.ini",           "tasks.Session.ini",
                                "tasks.positions.ini", "tasks.mdb",
                                "BugReport.txt",       "LICENSE.txt",
                                "README.txt",          "other.ini",
                                "columns_Tasks.ini",   "draftpad.txt",
                                "ReradAzev.ini",       "DoderAzudezidar.ini",
                                "pending_alerts.log",  "tasks",
                                "x.positions",         "app.log"};
        QCOMPARE(SelectLegacySettingsFiles(names, "tasks"),
                 (QStringList{"tasks.ini", "tasks.Session.ini", "tasks.positions.ini", "columns_Tasks.ini",
                              "draftpad.txt", "ReradAzev.ini", "DoderAzudezidar.ini", "pending_alerts.log"}));
    }

    // The last field of the request is true, which means move. Files in the data folder are only
    // replaced after a yes.
    void movesFilesAskingBeforeOverwrite()
    {
        ScriptedDialogs dialogs;
        const QString from = m_env->root() + "/program/";
        const QString to = m_env->root() + "/userdata/";
        SaveLines({"a"}, from + "tasks.ini");
        SaveLines({"b"}, from + "draftpad.txt");
        SaveLines({"kept"}, to + "draftpad.txt");
        SaveLines({"db"}, from + "tasks.mdb");
        SaveLines({"theirs"}, from + "LICENSE.txt");
        dialogs.queueAnswer(false); // do not overwrite draftpad.txt

        // Transferred is returned even though one file was declined. tasks.ini is moved, the
        // declined draftpad.txt stays in both places unchanged, and tasks.mdb and LICENSE.txt are
        // not selected, so they never move.
        QCOMPARE(TransferLegacySettings({from, to, "tasks", true}), TransferResult::Transferred);
        QVERIFY(!QFile::exists(from + "tasks.ini"));
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        QCOMPARE(LoadLines(to + "draftpad.txt"), QStringList{"kept"});
        QVERIFY(QFile::exists(from + "draftpad.txt"));
        QVERIFY(QFile::exists(from + "tasks.mdb"));
        QVERIFY(QFile::exists(from + "LICENSE.txt"));
        QVERIFY(!QFile::exists(to + "LICENSE.txt"));
        // The first message shown is the announcement, and it names the source folder.
        QVERIFY(dialogs.texts().first().startsWith("The following files will be transferred from " + from));
    }

    // Without the right to remove the old files the program neither ends nor asks for administrator
    // rights: it copies what the data folder lacks, once, and starts.
    void withoutRightsCopiesAndGoesOn()
    {
        ScriptedDialogs dialogs;
        const QString from = m_env->root() + "/program2/";
        const QString to = m_env->root() + "/user2/";
        SaveLines({"a"}, from + "tasks.ini");
        SaveLines({"b"}, from + "draftpad.txt");
        SaveLines({"newer"}, to + "draftpad.txt");
        // False means copy. draftpad.txt, which already exists in the target, is kept without a
        // question; only the missing tasks.ini is copied, and the source keeps its files.
        QCOMPARE(TransferLegacySettings({from, to, "tasks", false}), TransferResult::Transferred);
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        QCOMPARE(LoadLines(to + "draftpad.txt"), QStringList{"newer"});
        QVERIFY(QFile::exists(from + "tasks.ini"));
        // One message, an Info one, and no overwrite question.
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::Info);

        // The next start finds nothing to copy and says nothing.
        dialogs.clear();
        // Everything selected is already in the data folder, so the result is NothingToDo and no
        // message appears, even though the old files remain.
        QCOMPARE(TransferLegacySettings({from, to, "tasks", false}), TransferResult::NothingToDo);
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Every folder made for the data is the user's alone (0700) whatever the umask leaves; one that was
    // already there keeps the permissions its owner gave it.
    void foldersMadeForTheDataArePrivate_data()
    {
        // "how" picks a settings move, a settings copy, or an earlier-folder move. "existing"
        // makes the target folder beforehand with mode 0755.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("existing");
        QTest::newRow("settings moved") << "move" << false;
        QTest::newRow("settings copied") << "copy" << false;
        QTest::newRow("earlier data folder moved below new folders") << "earlier" << false;
        QTest::newRow("settings moved into an existing folder") << "move" << true;
    }
    void foldersMadeForTheDataArePrivate()
    {
        QFETCH(QString, how);
        QFETCH(bool, existing);
        ScriptedDialogs dialogs;
        // Umask 022 would give new folders 0755, so a 0700 result shows the code sets the mode
        // itself. The scope guard restores the runner's umask even when a check returns early.
        const mode_t mask = ::umask(022);
        auto restore = qScopeGuard([mask] { ::umask(mask); });
        // Hashing the data tag gives each row its own base folder, so no row finds folders left by
        // another.
        const QString base = m_env->root() + "/private-" + QString::number(qHash(QTest::currentDataTag())) + "/";
        const QString from = base + "program/";
        const QString to = base + "made/data/";
        SaveLines({"a"}, from + "tasks.ini");
        if (existing) {
            QVERIFY(QDir().mkpath(to));
            // 0755 set on purpose, so it can be shown that an existing folder keeps its mode.
            QVERIFY(QFile::setPermissions(ExcludeTrailingSlash(to),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }
        if (how == "earlier") {
            // The whole "program" folder becomes made/data, and "made" has to be created to hold
            // it. Success returns the target path.
            QCOMPARE(MoveEarlierDataFolder(from, to), to);
        } else {
            QCOMPARE(TransferLegacySettings({from, to, "tasks", how == "move"}), TransferResult::Transferred);
        }
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        // Returns the permission bits, including setuid, setgid and sticky, or -1 when stat fails.
        const auto modeOf = [](const QString& path) {
            struct stat st = {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        if (how != "earlier") {
            // The moved folder keeps its own permissions; the ones made to hold it are private.
            QCOMPARE(modeOf(to), existing ? 0755 : 0700);
        }
        // In the existing rows, "made" was created by mkpath under umask 022, so 0755 is expected
        // there too.
        QCOMPARE(modeOf(base + "made"), existing ? 0755 : 0700);
    }

    void neverMovesAFolderOntoItself()
    {
        ScriptedDialogs dialogs;
        // Any question would be answered yes, so keeping the file proves that no overwrite was
        // even attempted.
        dialogs.defaultAnswer = true;
        const QString folder = m_env->root() + "/same/";
        SaveLines({"a"}, folder + "tasks.ini");
        // Same source and target: NothingToDo, and tasks.ini survives with its content.
        QCOMPARE(TransferLegacySettings({folder, folder, "tasks", true}), TransferResult::NothingToDo);
        QCOMPARE(LoadLines(folder + "tasks.ini"), QStringList{"a"});
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

// Runs under a core application with no widgets; ScriptedDialogs answers every question.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
