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

    void selectsSettingsFiles()
    {
        const QStringList names{"tasks.ini",     "tasks.mdb", "x.positions", "a.dbf",
                                "BugReport.txt", "notes.TXT", "tasks",       "run.log"};
        QCOMPARE(SelectLegacySettingsFiles(names),
                 (QStringList{"tasks.ini", "x.positions", "a.dbf", "notes.TXT", "run.log"}));
    }

    void movesFilesAskingBeforeOverwrite()
    {
        ScriptedDialogs dialogs;
        const QString from = m_env->root() + "/program/";
        const QString to = m_env->root() + "/userdata/";
        SaveLines({"a"}, from + "tasks.ini");
        SaveLines({"b"}, from + "old.log");
        SaveLines({"kept"}, to + "old.log");
        SaveLines({"db"}, from + "tasks.mdb");
        dialogs.queueAnswer(false); // do not overwrite old.log

        QCOMPARE(TransferLegacySettings({from, to, true, {}}), TransferResult::Transferred);
        QVERIFY(!QFile::exists(from + "tasks.ini"));
        QCOMPARE(LoadLines(to + "tasks.ini"), QStringList{"a"});
        QCOMPARE(LoadLines(to + "old.log"), QStringList{"kept"});
        QVERIFY(QFile::exists(from + "old.log"));
        QVERIFY(QFile::exists(from + "tasks.mdb"));
        QVERIFY(dialogs.texts().first().startsWith("The following files will be transferred from " + from));
    }

    void withoutElevationAsksToRestart()
    {
        ScriptedDialogs dialogs;
        const QString from = m_env->root() + "/program2/";
        SaveLines({"a"}, from + "tasks.ini");
        bool restarted = false;
        dialogs.queueAnswer(true);
        QCOMPARE(TransferLegacySettings({from, m_env->root() + "/user2/", false, [&] { restarted = true; }}),
                 TransferResult::EndProcess);
        QVERIFY(restarted);
        QVERIFY(QFile::exists(from + "tasks.ini"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
