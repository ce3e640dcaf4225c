#include "app/legacytransfer.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void decide_data()
    {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<bool>("noInstall");
        QTest::addColumn<bool>("roamingMarker");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warn");
        const QString data = LocalAppDataFolder();
        const QString roaming = RoamingAppDataFolder();
        QTest::newRow("portable") << "/home/u/tools/rizoz/" << false << false << "/home/u/tools/rizoz/" << false;
        QTest::newRow("installed in /opt")
            << "/opt/Tovana Software/" << false << false << data + "Tovana Software/" << false;
        QTest::newRow("installed in /usr") << "/usr/lib/rizoz/" << false << false << data + "rizoz/" << false;
        QTest::newRow("roaming marker") << "/opt/Tovana Software/" << false << true << roaming + "Tovana Software/"
                                        << false;
        QTest::newRow("noinstall while installed") << "/opt/rizoz/" << true << false << "/opt/rizoz/" << true;
        QTest::newRow("noinstall portable") << "/srv/rizoz/" << true << false << "/srv/rizoz/" << false;
        // A folder shared with other programs never names the data folder.
        const QString own = data + "Tovana Software/Rizoz Manager/";
        QTest::newRow("/usr/bin") << "/usr/bin/" << false << false << own << false;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin/" << false << false << own << false;
        QTest::newRow("/opt/bin") << "/opt/bin/" << false << false << own << false;
        QTest::newRow("/usr/games") << "/usr/games/" << false << false << own << false;
        QTest::newRow("/opt itself") << "/opt/" << false << false << own << false;
        QTest::newRow("own folder named like bin") << "/opt/binder/" << false << false << data + "binder/" << false;
    }
    // A data folder made by an earlier version under the shared folder's name stays in use while it
    // holds the tasks and the new place does not exist yet.
    void earlierSharedFolderDataStaysInUse()
    {
        const QString earlier = LocalAppDataFolder() + "sbin/";
        QVERIFY(QDir().mkpath(earlier));
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder,
                 LocalAppDataFolder() + "Tovana Software/Rizoz Manager/");
        SaveLines({"x"}, earlier + "tasks.mdb");
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder, earlier);
        QVERIFY(QDir().mkpath(LocalAppDataFolder() + "Tovana Software/Rizoz Manager"));
        QCOMPARE(DecideDataFolder({"/usr/sbin/", "/usr/sbin/tasks", false}).folder,
                 LocalAppDataFolder() + "Tovana Software/Rizoz Manager/");
        QDir(LocalAppDataFolder() + "Tovana Software").removeRecursively();
        QDir(earlier).removeRecursively();
    }

    void decide()
    {
        QFETCH(QString, exeFolder);
        QFETCH(bool, noInstall);
        QFETCH(bool, roamingMarker);
        QFETCH(QString, expected);
        QFETCH(bool, warn);
        // The marker sits beside the executable; a temporary stand-in keeps the test off /opt.
        QString exePath = exeFolder + "tasks";
        if (roamingMarker) {
            exePath = m_env->root() + "/marked/tasks";
            QDir().mkpath(m_env->root() + "/marked");
            QFile marker(exePath + ".roaming");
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

        QCOMPARE(TransferLegacySettings({from, to, "tasks", true}), TransferResult::Transferred);
        QVERIFY(!QFile::exists(from + "tasks.ini"));
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        QCOMPARE(LoadLines(to + "draftpad.txt"), QStringList{"kept"});
        QVERIFY(QFile::exists(from + "draftpad.txt"));
        QVERIFY(QFile::exists(from + "tasks.mdb"));
        QVERIFY(QFile::exists(from + "LICENSE.txt"));
        QVERIFY(!QFile::exists(to + "LICENSE.txt"));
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
        QCOMPARE(TransferLegacySettings({from, to, "tasks", false}), TransferResult::Transferred);
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        QCOMPARE(LoadLines(to + "draftpad.txt"), QStringList{"newer"});
        QVERIFY(QFile::exists(from + "tasks.ini"));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::Info);

        // The next start finds nothing to copy and says nothing.
        dialogs.clear();
        QCOMPARE(TransferLegacySettings({from, to, "tasks", false}), TransferResult::NothingToDo);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void neverMovesAFolderOntoItself()
    {
        ScriptedDialogs dialogs;
        dialogs.defaultAnswer = true;
        const QString folder = m_env->root() + "/same/";
        SaveLines({"a"}, folder + "tasks.ini");
        QCOMPARE(TransferLegacySettings({folder, folder, "tasks", true}), TransferResult::NothingToDo);
        QCOMPARE(LoadLines(folder + "tasks.ini"), QStringList{"a"});
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
