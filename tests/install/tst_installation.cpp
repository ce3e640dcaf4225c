/*
 * Tests the installation helpers without the wizard: the values InitInstallation derives, when a
 * run counts as install mode, how a folder is classified, the roaming display, the switches for
 * the elevated child and their parsing, Exec quoting, desktop-entry validity, the recorded folder,
 * and the self-delete command. initTestCase sets the installation values once, and
 * recordedFolderReplacesTheDefaultWhileItExists changes them and removes its record again.
 * elevatedChildSwitches edits PATH and the parsed command line and puts both back before it ends.
 */
#include "common/cmdline.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/shell.h"
#include "common/textfiles.h"
#include "install/installation.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestInstallation : public QObject
{
    Q_OBJECT

private:
    TestEnv* m_env = nullptr;
    QString home() const { return QDir::homePath(); }

private slots:
    void initTestCase()
    {
        m_env = new TestEnv;
        // Every Installation() value checked below derives from this call.
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
    }
    void cleanupTestCase() { delete m_env; }

    void valuesFollowTheLinuxLayout()
    {
        const InstallationValues& v = Installation();
        QVERIFY(v.isComplete());
        QCOMPARE(v.InstallFolder, home() + "/.local/opt/Tovana Software/Rizoz Manager/");
        QCOMPARE(v.InstalledExePath, v.InstallFolder + "tasks");
        QCOMPARE(v.UninstallTitle, QStringLiteral("Uninstall Tovana Rizoz Manager"));
        // The record sits in the local app-data folder under the company name, not in the install
        // folder.
        QCOMPARE(v.InstallIniPath, LocalAppDataFolder() + "Tovana Software/tasks.install.ini");
    }

    // The rows show the rules: "setup" anywhere in the path in any case means install mode,
    // noInstall overrides everything, ForceInstall forces install mode otherwise, and a Desktop
    // folder counts as install mode.
    void installMode_data()
    {
        QTest::addColumn<QString>("exePath");
        QTest::addColumn<bool>("noInstall");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("expected");
        QTest::newRow("setup file anywhere") << "/tmp/x/tasks_setup" << false << false << true;
        QTest::newRow("setup, any case") << "/tmp/x/Tasks_SETUP.bin" << false << false << true;
        QTest::newRow("setup with noinstall") << "/tmp/x/tasks_setup" << true << false << false;
        QTest::newRow("noinstall beats ForceInstall") << "/tmp/tasks" << true << true << false;
        QTest::newRow("ForceInstall") << "/opt/x/tasks" << false << true << true;
        QTest::newRow("started from a Desktop folder") << "/home/u/Desktop/tasks" << false << false << true;
        QTest::newRow("installed program") << "/opt/Tovana Software/Rizoz Manager/tasks" << false << false << false;
        QTest::newRow("setup in a folder name") << "/tmp/my_setup_files/tasks" << false << false << true;
    }
    void installMode()
    {
        QFETCH(QString, exePath);
        QFETCH(bool, noInstall);
        QFETCH(bool, force);
        QFETCH(bool, expected);
        QCOMPARE(IsInstallMode(exePath, noInstall, force), expected);
    }

    void folderDecisions_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<int>("expected");
        // The enum values are stored as int so they fit a table column.
        const int refused = int(InstallPlace::Refused);
        const int user = int(InstallPlace::User);
        const int elevate = int(InstallPlace::NeedsElevation);
        QTest::newRow("root") << "/" << false << refused;
        QTest::newRow("root as root") << "/" << true << refused;
        QTest::newRow("a desktop folder") << "/home/u/Desktop/" << false << refused;
        QTest::newRow("the user's desktop folder") << DesktopFolder() << false << refused;
        QTest::newRow("relative") << "apps/rizoz" << false << refused;
        // A whitespace-only folder counts as empty and is refused.
        QTest::newRow("empty") << "  " << false << refused;
        QTest::newRow("per-user default") << DefaultInstallFolder() << false << user;
        QTest::newRow("below /opt") << "/opt/Tovana Software/Rizoz Manager/" << false << elevate;
        // Once already elevated, a system folder needs no further elevation.
        QTest::newRow("below /opt as root") << "/opt/Tovana Software/Rizoz Manager/" << true << user;
        QTest::newRow("below /usr") << "/usr/local/rizoz" << false << elevate;
    }
    void folderDecisions()
    {
        QFETCH(QString, folder);
        QFETCH(bool, elevated);
        QFETCH(int, expected);
        QCOMPARE(int(ClassifyInstallFolder(folder, elevated)), expected);
    }

    void roamingDisplay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("location");
        QTest::newRow("system, roaming") << "/opt/T/" << true << true << "Application Data - Roaming";
        QTest::newRow("system, local") << "/opt/T/" << false << true << "Application Data - Local";
        // A per-user folder hides the roaming option and keeps data beside the program, whether or
        // not the box is ticked.
        QTest::newRow("per-user folder") << DefaultInstallFolder() << true << false << ".exe folder";
    }
    void roamingDisplay()
    {
        QFETCH(QString, path);
        QFETCH(bool, ticked);
        QFETCH(bool, shown);
        QFETCH(QString, location);
        const RoamingDisplay d = DecideRoamingDisplay(path, ticked);
        QCOMPARE(d.showRoaming, shown);
        QCOMPARE(d.dataLocation, location);
    }

    void elevatedChildSwitches_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces") << "/opt/T R/";
        // A quote followed by switch-like text; it must still arrive as one argument and add no
        // switches.
        QTest::newRow("quote injecting switches") << "/opt/x\" /Uninstall /InstallationPath=\"/opt/victim/";
        QTest::newRow("separators") << "/opt/a=b:c 'd' \\e/";
    }
    // The elevated child is a real process: a stand-in for the program records the arguments it
    // receives (through a stand-in pkexec when this test does not run as root), and the child's own
    // switch reading must find exactly the folder and switches the wizard meant.
    void elevatedChildSwitches()
    {
        QFETCH(QString, folder);
        const QString bin = m_env->root() + "/elevation/";
        QDir().mkpath(bin);
        const QString record = bin + "argv.txt";
        const QString child = bin + "child";
        const auto script = [](const QString& path, const QByteArray& body) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("#!/bin/sh\n" + body);
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        };
        // The child writes each argument NUL-terminated to the record file and exits 10; childSees
        // reads the record only when the code equals kInstallDoneExitCode, so this test relies on
        // that constant being 10.
        script(child, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + record.toUtf8() + "\"\nexit 10\n");
        // This pkexec only runs its arguments, so elevation is skipped while argument passing is
        // kept.
        script(bin + "pkexec", "exec \"$@\"\n");
        const QByteArray path = qgetenv("PATH");
        // The script folder goes first on PATH so its pkexec is found before any installed one.
        qputenv("PATH", QFile::encodeName(bin) + ":" + path);

        const auto childSees = [&](const QStringList& arguments) {
            QFile::remove(record);
            int code = 0;
            const bool ran = RunElevated(child, arguments, QString(), true, &code);
            QStringList seen;
            QFile f(record);
            // On any failure seen stays empty, and the comparison below fails.
            if (ran && code == kInstallDoneExitCode && f.open(QIODevice::ReadOnly)) {
                for (const QByteArray& a : f.readAll().split('\0')) {
                    seen.append(QString::fromUtf8(a));
                }
                // Splitting "a\0b\0" gives a, b and an empty string after the last terminator;
                // removeLast drops that empty string.
                seen.removeLast();
            }
            return seen;
        };
        // Matching the expected list, the three flags give DesktopIcon=1, QuickLaunchIcon=0 and
        // StartMenuEntry=0.
        const QStringList install = ElevatedInstallArguments(folder, {true, false, false}, true);
        QCOMPARE(install,
                 (QStringList{"/ForceInstall", "/AutoStart", "/AutoExit", "/InstallationPath=" + folder,
                              "/DesktopIcon=1", "/QuickLaunchIcon=0", "/StartMenuEntry=0", "/LocalProfile=0"}));
        const QStringList seenInstall = childSees(install);
        const QStringList seenUninstall = childSees(ElevatedUninstallArguments(folder, false));
        // PATH is restored before any comparison, so a failure below cannot leave it changed.
        qputenv("PATH", path);

        QCOMPARE(seenInstall, install);
        // Parses the received arguments the way the child would, then checks the folder and
        // switches it finds.
        SetCommandLineParameters(seenInstall);
        QCOMPARE(ElevatedStepFolder(), folder);
        QVERIFY(!HasSwitch("Uninstall"));
        QCOMPARE(SwitchValue("StartMenuEntry"), QStringLiteral("0"));

        SetCommandLineParameters(seenUninstall);
        QCOMPARE(ElevatedStepFolder(), folder);
        QVERIFY(HasSwitch("Uninstall"));
        QCOMPARE(SwitchValue("RemoveSettings"), QStringLiteral("0"));
        // Clears the switches so later tests parse none.
        SetCommandLineParameters({});
    }

    // A path without spaces stays bare; one with spaces is quoted whole; $ and " are
    // backslash-escaped inside quotes; % is doubled, so "/a%b" becomes "/a%%b".
    void execQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/opt/tasks"
                               << "/opt/tasks";
        QTest::newRow("space") << "/opt/Tovana Software/tasks"
                               << "\"/opt/Tovana Software/tasks\"";
        QTest::newRow("dollar and quote") << "/a $b\"c"
                                          << "\"/a \\$b\\\"c\"";
        QTest::newRow("percent") << "/a%b"
                                 << "/a%%b";
    }
    void execQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteExecArgument(argument), quoted);
    }

    void entriesAreValidDesktopFiles()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty()) {
            // The check needs desktop-file-validate, so the test is skipped when it is absent.
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        }
        QTemporaryDir dir;
        // A path with the characters that need quoting and escaping.
        for (const QString& exe :
             {QStringLiteral("/opt/Tovana Software/Rizoz Manager/tasks"), QStringLiteral("/home/u/my $dir\\x/tasks")}) {
            const QString path = dir.filePath("tovana-rizoz-manager.desktop");
            WriteBytesToNewFile(path, DesktopEntryText("Uninstall Tovana Rizoz Manager", exe, {"uninstall"},
                                                       "tovana-rizoz-manager", "Remove it")
                                          .toUtf8());
            QProcess p;
            p.start(validator, {path});
            QVERIFY(p.waitForFinished(30000));
            // Passes only with exit code 0 and no output, so warnings count as failures too.
            QVERIFY2(p.exitCode() == 0 && p.readAll().trimmed().isEmpty(), qPrintable(exe));
        }
    }

    void recordedFolderReplacesTheDefaultWhileItExists()
    {
        QTemporaryDir other;
        SetInstallFolder(other.path());
        WriteInstallRecord();
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
        // The recorded folder, given without a slash, comes back with a trailing slash.
        QCOMPARE(Installation().InstallFolder, other.path() + "/");
        QVERIFY(LoadLines(Installation().InstallIniPath).contains("[installation_path]"));

        // A recorded folder that does not exist makes initialisation fall back to the default.
        SetInstallFolder(other.path() + "/gone");
        WriteInstallRecord();
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
        QCOMPARE(Installation().InstallFolder, DefaultInstallFolder());
        // Removes the record so later tests see the default folder.
        QFile::remove(Installation().InstallIniPath);
    }

    void selfDeleteWaitsForTheProcessAndRemovesOnlyTheProgram()
    {
        QTemporaryDir dir;
        const QString lonely = dir.filePath("a/tasks");
        const QString withData = dir.filePath("b/tasks");
        QVERIFY(CreateEmptyFile(lonely));
        QVERIFY(CreateEmptyFile(withData));
        QVERIFY(CreateEmptyFile(dir.filePath("b/tasks.ini")));

        // A process that has ended already: the removal goes ahead after its first pause.
        QProcess ended;
        ended.start("/bin/true");
        QVERIFY(ended.waitForFinished());
        // Uses the pid of a process that has already exited, or 999999 if no pid was reported.
        const qint64 gone = ended.processId() > 0 ? ended.processId() : 999999;
        for (const QString& file : {lonely, withData}) {
            const SelfDeleteCommand c = BuildSelfDeleteCommand(file, gone);
            // Each command exits 0: folder a becomes empty and is removed, while b keeps tasks.ini
            // and only the program goes.
            QCOMPARE(QProcess::execute(c.program, c.arguments), 0);
        }
        QVERIFY(!QFile::exists(lonely));
        QVERIFY(!QDir(dir.filePath("a")).exists());
        QVERIFY(!QFile::exists(withData));
        QVERIFY(QFile::exists(dir.filePath("b/tasks.ini")));

        // While the process lives, nothing is removed.
        const QString mine = dir.filePath("c/tasks");
        QVERIFY(CreateEmptyFile(mine));
        QProcess waiter;
        const SelfDeleteCommand c = BuildSelfDeleteCommand(mine, QCoreApplication::applicationPid());
        waiter.start(c.program, c.arguments);
        // The command is still waiting after 1.5 s because this test process is alive, and it is
        // killed before anything is removed.
        QVERIFY(!waiter.waitForFinished(1500));
        QVERIFY(QFile::exists(mine));
        waiter.kill();
        waiter.waitForFinished();
    }
};

QTEST_MAIN(TestInstallation)
#include "tst_installation.moc"
