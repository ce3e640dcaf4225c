/*
 * Drives the installation wizard through its pages by clicking its widgets, then checks the files,
 * desktop entries, dialogs and page each path leaves behind. The wizard() helper swaps elevation,
 * process exit and elevation-tool lookup for lambdas that record into this class's fields, so no
 * real elevated run or process end takes place. ScriptedDialogs answers message boxes and records
 * their text, and RecordingLauncher catches URL opens and detached starts. init() resets that
 * state and deletes the per-user install tree before each test, so each one begins with nothing
 * installed.
 */
#include "common/cmdline.h"
#include "common/files.h"
#include "common/packagemanager.h"
#include "common/paths.h"
#include "common/shell.h"
#include "common/textfiles.h"
#include "install/installation.h"
#include "install/ui/forminstall.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {
// Records what would be handed to the desktop instead of starting it.
class RecordingLauncher : public ShellLauncher
{
public:
    // Registers itself as the shell launcher for exactly its own lifetime; the destructor
    // unregisters it so no later call reaches a destroyed object.
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    QList<QUrl> opened;
    QList<QStringList> started;
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    // Stores the program first and its arguments after it, so started[i][0] is the program; a test
    // later replays this list as a real command. Nothing is started.
    bool startDetached(const QString& program, const QStringList& arguments, const QString&, qint64*) override
    {
        started.append(QStringList{program} + arguments);
        return true;
    }
};

// An empty result on a missing or unreadable file makes a content comparison fail instead of
// aborting the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first. A failing QVERIFY returns only from this helper, so the caller
// keeps running while the test is already marked failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TestGuiInstall : public QObject
{
    Q_OBJECT

private:
    TestEnv* m_env = nullptr;
    QString m_setup; // the "setup file" the wizard copies
    // Process names the wizard sees as running, read through the provider set in initTestCase.
    QStringList m_running;
    // Exit codes the wizard asked to end with; the process is never really ended.
    QList<int> m_endCodes;
    // One argument list per elevated run the wizard requested.
    QList<QStringList> m_elevatedArguments;
    // Exit code the faked elevated child reports; kInstallDoneExitCode counts as success, anything
    // else as failure.
    int m_elevatedExit = kInstallDoneExitCode;
    // An empty value makes the wizard act as if no elevation tool is present.
    QString m_elevationTool = "/usr/bin/pkexec";

    // Returns a shown wizard that the caller owns. An empty running defaults to m_setup, the path
    // of the executable the wizard believes it is. isElevated always answers false, so system
    // folders must go through runElevated.
    TFormInstall* wizard(TFormInstall::Mode mode, const QString& running = QString())
    {
        auto* w = new TFormInstall(mode, running.isEmpty() ? m_setup : running);
        w->isElevated = [] { return false; };
        w->endProcess = [this](int code) { m_endCodes.append(code); };
        w->runElevated = [this](const QString&, const QStringList& arguments, int* code) {
            m_elevatedArguments.append(arguments);
            *code = m_elevatedExit;
            return true;
        };
        w->elevationTool = [this] { return m_elevationTool; };
        w->show();
        return w;
    }
    // The page name is the objectName of the current widget in the pcMain stack, for example
    // "tsWelcome".
    QString page(TFormInstall* w) { return w->pcMain->currentWidget()->objectName(); }
    // The trailing slash matters: it is compared with the path field's text and has "tasks"
    // appended directly.
    QString folder() const { return QDir::homePath() + "/.local/opt/Tovana Software/Rizoz Manager/"; }
    QString menuEntry() const { return StartMenuFolder() + "tovana-rizoz-manager.desktop"; }
    QString uninstallEntry() const { return StartMenuFolder() + "tovana-rizoz-manager-uninstall.desktop"; }
    QString desktopEntry() const { return DesktopFolder() + "tovana-rizoz-manager.desktop"; }

private slots:
    void initTestCase()
    {
        m_env = new TestEnv;
        // An empty command line, so no switch changes the wizard's mode.
        SetCommandLineParameters({});
        m_setup = m_env->root() + "/download/tasks_setup";
        writeFile(m_setup, "new build");
        SetProcessNamesProvider([this] { return m_running; });
    }
    void cleanupTestCase() { delete m_env; }
    void init()
    {
        m_running.clear();
        m_endCodes.clear();
        m_elevatedArguments.clear();
        m_elevatedExit = kInstallDoneExitCode;
        m_elevationTool = "/usr/bin/pkexec";
        SetPackageDatabaseFolder(m_env->root() + "/dpkg-info");
        // Removes any earlier per-user installation so each test starts from an empty folder.
        QDir(QDir::homePath() + "/.local/opt").removeRecursively();
        // Re-initialising after the removal recomputes Installation() from the current state on
        // disk.
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
    }

    void installIntoTheHomeThenUninstall()
    {
        ScriptedDialogs dialogs;
        dialogs.queueAnswer(true); // create the folder
        std::unique_ptr<TFormInstall> w(wizard(TFormInstall::Mode::Install));
        QCOMPARE(w->windowTitle(), QStringLiteral("Installation Wizard"));
        QCOMPARE(w->findChild<QLineEdit*>("edInstallationPath1")->text(), folder());
        // Quick-launch icons are not offered here, so the box stays disabled.
        QVERIFY(!w->findChild<QCheckBox*>("cbQuickLaunchIcon")->isEnabled());
        w->findChild<QPushButton*>("bInstall")->click();
        QCOMPARE(dialogs.texts(),
                 QStringList{"Destination location does not exist.\r\nCreate directory " + folder() + "?"});
        QCOMPARE(page(w.get()), QStringLiteral("tsCompleted"));
        QVERIFY(
            w->findChild<QPlainTextEdit*>("edInstallationComplete")->toPlainText().contains("Installation completed."));
        QVERIFY(w->findChild<QPushButton*>("bLaunchProgram")->isVisible());
        QVERIFY(!w->findChild<QPushButton*>("bInstall")->isVisible());

        // Every file the installation makes.
        const QString exe = folder() + "tasks";
        QCOMPARE(readAll(exe), QByteArray("new build"));
        QVERIFY(QFileInfo(exe).isExecutable());
        QVERIFY(readAll(IconPath()).contains("<svg"));
        // The install record holds a section line followed by the chosen folder.
        QCOMPARE(LoadLines(Installation().InstallIniPath), (QStringList{"[installation_path]", folder()}));
        QVERIFY(!QFile::exists(exe + ".roaming"));
        for (const QString& entry : {desktopEntry(), menuEntry(), uninstallEntry()}) {
            const QString text = QString::fromUtf8(readAll(entry));
            QVERIFY2(text.contains("Exec=\"" + exe + "\""), qPrintable(entry));
            QVERIFY(QFileInfo(entry).isExecutable());
        }
        QVERIFY(readAll(uninstallEntry()).contains("Name=Uninstall Tovana Rizoz Manager"));
        // The uninstall entry passes the "uninstall" argument after the quoted program path.
        QVERIFY(readAll(uninstallEntry()).contains("\" uninstall\n"));
        QVERIFY(readAll(menuEntry()).contains("Icon=tovana-rizoz-manager\n"));
        // The install wizard is destroyed before the uninstall wizard is created.
        w.reset();

        // The program has made data of its own beside itself, and the user keeps an unrelated
        // desktop file of the same name elsewhere: neither is ours to remove.
        writeFile(folder() + "tasks.ini", "settings");
        RecordingLauncher launcher;
        dialogs.clear();
        dialogs.queueAnswer(true); // are you sure
        // Re-initialising lets the uninstall read the folder the install just recorded.
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
        // Passing exe as the running path makes the wizard act as the installed program itself.
        std::unique_ptr<TFormInstall> u(wizard(TFormInstall::Mode::Uninstall, exe));
        QCOMPARE(page(u.get()), QStringLiteral("tsUninstall"));
        QCOMPARE(u->findChild<QLineEdit*>("edInstallationPath2")->text(), folder());
        // Settings removal is unticked by default, which is why tasks.ini must survive.
        QVERIFY(!u->findChild<QCheckBox*>("cbUninstallProgramSettings")->isChecked());
        u->findChild<QPushButton*>("bUninstall")->click();
        QCOMPARE(dialogs.texts(), QStringList{"Are you sure you want to uninstall Tovana Rizoz Manager?"});
        for (const QString& entry :
             {desktopEntry(), menuEntry(), uninstallEntry(), IconPath(), Installation().InstallIniPath}) {
            QVERIFY2(!QFile::exists(entry), qPrintable(entry));
        }
        // The program itself goes once this process has ended.
        QVERIFY(QFile::exists(exe));
        // Exactly one detached command schedules removal of the program after this process exits.
        QCOMPARE(launcher.started.size(), 1);
        const QStringList command = launcher.started.first();
        QCOMPARE(command.at(4), QString::number(QCoreApplication::applicationPid()));
        QCOMPARE(command.at(5), exe);
        // Dropping the program shifts every index down by one, so ended[3] is the pid from
        // command[4]; it is replaced so the command does not wait for this test process, which is
        // still alive.
        QStringList ended = command.mid(1);
        ended[3] = "999999";
        // Runs the removal now and expects exit code 0.
        QCOMPARE(QProcess::execute(command.first(), ended), 0);
        QVERIFY(!QFile::exists(exe));
        QCOMPARE(readAll(folder() + "tasks.ini"), QByteArray("settings"));
        QVERIFY(!u->isVisible()); // the wizard was the installed program: it closes
    }

    // An empty path keeps the default folder; installedNewer dates the installed copy after the
    // setup file.
    void refusalsAndQuestions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<bool>("installedNewer");
        QTest::addColumn<QString>("message");
        QTest::newRow("running program")
            << QString() << QStringList{"bash", "tasks"} << false
            << "The program is already running. Please close all instanses before installing";
        // The only running name here is the setup's own, which is not refused, so the single
        // dialog is the folder refusal.
        QTest::newRow("root folder") << "/" << QStringList{"tasks_setup"} << false << "Cannot install at this location";
        QTest::newRow("desktop") << DesktopFolder() << QStringList{} << false << "Cannot install at this location";
        // The message ends with the folder, so only its start is compared.
        QTest::newRow("newer build installed")
            << QString() << QStringList{} << true << "A newer build of the program is installed in ";
    }
    void refusalsAndQuestions()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, running);
        QFETCH(bool, installedNewer);
        QFETCH(QString, message);
        m_running = running;
        const QString exe = folder() + "tasks";
        writeFile(exe, "installed build");
        QFile(exe).open(QIODevice::ReadWrite);
        {
            QFile f(exe);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Plus 3600 s makes the installed copy newer and brings up the newer-build question;
            // minus 3600 s keeps it older, so only the row's own refusal appears.
            f.setFileTime(QFileInfo(m_setup).lastModified().addSecs(installedNewer ? 3600 : -3600),
                          QFileDevice::FileModificationTime);
        }
        ScriptedDialogs dialogs; // answers No
        std::unique_ptr<TFormInstall> w(wizard(TFormInstall::Mode::Install));
        if (!path.isEmpty()) {
            w->findChild<QLineEdit*>("edInstallationPath1")->setText(path);
        }
        w->findChild<QPushButton*>("bInstall")->click();
        // Exactly one dialog: the refusal or the declined question, and nothing after it.
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY2(dialogs.lastText().startsWith(message), qPrintable(dialogs.lastText()));
        QCOMPARE(page(w.get()), QStringLiteral("tsWelcome"));
        // No row overwrites the installed build.
        QCOMPARE(readAll(exe), QByteArray("installed build"));
    }

    void failedCopyKeepsTheOldInstallation()
    {
        FullDisk disk(256);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        // The old build is written before the disk is filled, so it exists when the copy over it
        // fails.
        writeFile(disk.path() + "app/tasks", "old build");
        // The 300 KiB (307200 byte) setup lives outside the full disk; only the copy onto it
        // fails.
        writeFile(m_env->root() + "/big/tasks_setup", QByteArray(300 * 1024, 'x'));
        disk.fill();
        ScriptedDialogs dialogs;
        std::unique_ptr<TFormInstall> w(wizard(TFormInstall::Mode::Install, m_env->root() + "/big/tasks_setup"));
        w->findChild<QLineEdit*>("edInstallationPath1")->setText(disk.path() + "app");
        w->findChild<QPushButton*>("bInstall")->click();
        QCOMPARE(page(w.get()), QStringLiteral("tsError"));
        QVERIFY(!w->findChild<QPlainTextEdit*>("edError")->toPlainText().isEmpty());
        // The failed copy leaves the old program intact.
        QCOMPARE(readAll(disk.path() + "app/tasks"), QByteArray("old build"));
        QVERIFY(w->findChild<QPushButton*>("bTryAgain")->isVisible());
        // Try Again returns to the first page rather than repeating the copy at once.
        w->findChild<QPushButton*>("bTryAgain")->click();
        QCOMPARE(page(w.get()), QStringLiteral("tsWelcome"));
        disk.release();
    }

    void systemFolderGoesThroughTheElevatedChild_data()
    {
        // childExit is what the elevated run reports; completed says which page result is
        // expected.
        QTest::addColumn<int>("childExit");
        QTest::addColumn<bool>("completed");
        QTest::newRow("child installed") << kInstallDoneExitCode << true;
        QTest::newRow("child failed") << 1 << false;
    }
    void systemFolderGoesThroughTheElevatedChild()
    {
        QFETCH(int, childExit);
        QFETCH(bool, completed);
        m_elevatedExit = childExit;
        std::unique_ptr<TFormInstall> w(wizard(TFormInstall::Mode::Install));
        w->findChild<QLineEdit*>("edInstallationPath1")->setText("/opt/Tovana Software/Rizoz Manager/");
        // The roaming option is shown for a system folder.
        QVERIFY(!w->findChild<QCheckBox*>("cbRoaming")->isHidden());
        w->findChild<QPushButton*>("bInstall")->click();
        // The switches mirror the default ticks: desktop icon and start menu entry on, quick
        // launch and local profile off.
        const QStringList expected{"/ForceInstall",     "/AutoStart",
                                   "/AutoExit",         "/InstallationPath=/opt/Tovana Software/Rizoz Manager/",
                                   "/DesktopIcon=1",    "/QuickLaunchIcon=0",
                                   "/StartMenuEntry=1", "/LocalProfile=0"};
        // Exactly one elevated run with exactly these switches.
        QCOMPARE(m_elevatedArguments, QList<QStringList>{expected});
        if (completed) {
            // The entries belong to the user and are made by this (unelevated) process.
            QCOMPARE(page(w.get()), QStringLiteral("tsCompleted"));
            QVERIFY(readAll(menuEntry()).contains("/opt/Tovana Software/Rizoz Manager/tasks"));
            QCOMPARE(RecordedInstallFolder(), QStringLiteral("/opt/Tovana Software/Rizoz Manager/"));
            QVERIFY(m_endCodes.isEmpty());
        } else {
            // A failed child makes the wizard end with the child's own exit code.
            QCOMPARE(m_endCodes, QList<int>{1});
        }
        // init() only clears the install tree, so the menu entry and the record made here are
        // removed by hand.
        QFile::remove(menuEntry());
        QFile::remove(Installation().InstallIniPath);
    }

    void systemFolderWithoutPkexecSaysWhatIsMissing_data()
    {
        QTest::addColumn<bool>("uninstall");
        QTest::newRow("install") << false;
        QTest::newRow("uninstall") << true;
    }
    void systemFolderWithoutPkexecSaysWhatIsMissing()
    {
        QFETCH(bool, uninstall);
        // No elevation tool is found, so a system folder cannot be handled at all.
        m_elevationTool.clear();
        ScriptedDialogs dialogs;
        // Confirms the uninstall question; the install path does not ask it.
        dialogs.queueAnswer(true); // are you sure
        const QString system = "/opt/Tovana Software/Rizoz Manager/";
        std::unique_ptr<TFormInstall> w(
            wizard(uninstall ? TFormInstall::Mode::Uninstall : TFormInstall::Mode::Install, system + "tasks"));
        if (uninstall) {
            w->findChild<QPushButton*>("bUninstall")->click();
        } else {
            w->findChild<QLineEdit*>("edInstallationPath1")->setText(system);
            w->findChild<QPushButton*>("bInstall")->click();
        }
        // The wizard does not even try an elevated run.
        QVERIFY(m_elevatedArguments.isEmpty());
        QVERIFY2(dialogs.lastText().contains("pkexec is not installed"), qPrintable(dialogs.lastText()));
        QVERIFY(dialogs.lastText().contains(system));
        // The wizard stays on the page it started from and does not end the process.
        QCOMPARE(page(w.get()), uninstall ? QStringLiteral("tsUninstall") : QStringLiteral("tsWelcome"));
        QVERIFY(m_endCodes.isEmpty());
    }

    // A copy the package manager installed: neither installed over nor removed, whichever way it is
    // recognised (the package's marker beside it, or dpkg's list of the package's files).
    void packageManagedCopyIsLeftToThePackageManager_data()
    {
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("uninstall");
        QTest::newRow("marker, install over") << true << false;
        QTest::newRow("marker, uninstall") << true << true;
        QTest::newRow("dpkg list, install over") << false << false;
        QTest::newRow("dpkg list, uninstall") << false << true;
    }
    void packageManagedCopyIsLeftToThePackageManager()
    {
        QFETCH(bool, marker);
        QFETCH(bool, uninstall);
        RecordingLauncher launcher;
        const QString exe = folder() + "tasks";
        writeFile(exe, "packaged build");
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        // Before any marker or list exists, the copy must not count as package-managed, so the
        // later check proves the marker or list is what matters.
        QVERIFY(!IsInstalledByPackageManager(exe));
        if (marker) {
            writeFile(PackageMarkerPath(exe), "tovana-rizoz-manager\n");
        } else {
            // The list goes into the folder init() set as the package database; the exe is one
            // line among other paths.
            writeFile(m_env->root() + "/dpkg-info/tovana-rizoz-manager.list",
                      "/.\n/usr\n/usr/bin/rizoz-manager\n" + QFile::encodeName(exe) + "\n");
        }
        QVERIFY(IsInstalledByPackageManager(exe));
        ScriptedDialogs dialogs;
        dialogs.queueAnswer(true);
        std::unique_ptr<TFormInstall> w(
            wizard(uninstall ? TFormInstall::Mode::Uninstall : TFormInstall::Mode::Install, uninstall ? exe : ""));
        w->findChild<QPushButton*>(uninstall ? "bUninstall" : "bInstall")->click();
        // Only the package-manager dialog appears; in uninstall mode the confirmation is never
        // reached despite the queued answer.
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY2(dialogs.lastText().contains("installed by your package manager"), qPrintable(dialogs.lastText()));
        QVERIFY(dialogs.lastText().contains("tovana-rizoz-manager"));
        QCOMPARE(readAll(exe), QByteArray("packaged build"));
        QVERIFY(launcher.started.isEmpty()); // no removal scheduled
        QVERIFY(m_elevatedArguments.isEmpty());
        QCOMPARE(page(w.get()), uninstall ? QStringLiteral("tsUninstall") : QStringLiteral("tsWelcome"));
        // Removes both possible markers so later rows and tests see an unmanaged copy.
        QFile::remove(PackageMarkerPath(exe));
        QFile::remove(m_env->root() + "/dpkg-info/tovana-rizoz-manager.list");
    }

    void portableCopyIsStagedAndRemovedOnClose()
    {
        RecordingLauncher launcher;
        std::unique_ptr<TFormInstall> w(wizard(TFormInstall::Mode::Install));
        // The link signal is emitted directly, the same as a click on the label link.
        emit w->findChild<QLabel*>("lnkManualInstallation")->linkActivated("#");
        QCOMPARE(page(w.get()), QStringLiteral("tsManual"));
        QCOMPARE(w->findChild<QLabel*>("labelHeader")->text(), QStringLiteral("Portable installation"));
        const QString staging = PortableStagingFolder();
        QVERIFY(staging.startsWith(CacheFolder()));
        QCOMPARE(readAll(staging + "tasks"), QByteArray("new build"));
        // The staging folder is opened on the desktop exactly once.
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl::fromLocalFile(staging)});
        w->findChild<QPushButton*>("bBack")->click();
        QCOMPARE(page(w.get()), QStringLiteral("tsWelcome"));
        QCOMPARE(w->findChild<QLabel*>("labelHeader")->text(), QStringLiteral("Installation"));
        // Closing the wizard deletes the staging folder.
        w->close();
        QVERIFY(!QDir(staging).exists());
    }
};

QTEST_MAIN(TestGuiInstall)
#include "tst_gui_install.moc"
