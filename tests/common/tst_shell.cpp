/*
 * Tests how URLs, documents, desktop entries, programs and elevated commands are started.
 * RecordingLauncher registers itself with setShellLauncher when built and unregisters when
 * destroyed, so while one is alive the launches made by OpenDocument and StartProcess are recorded
 * instead of performed. ScriptedDialogs captures the text of dialogs that would be shown. Each
 * test builds its own launcher, so nothing recorded carries over into the next test.
 */
#include "common/apperror.h"
#include "common/shell.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Records what would be launched instead of launching it.
class RecordingLauncher : public ShellLauncher
{
public:
    RecordingLauncher() { setShellLauncher(this); }
    // Registering nullptr on destruction keeps a later test from reaching a launcher that no
    // longer exists.
    ~RecordingLauncher() override { setShellLauncher(nullptr); }

    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder,
                       qint64* pid) override
    {
        started.append({program, arguments, folder});
        // pid is optional; a fixed value lets a test check what StartProcess returns.
        if (pid) {
            *pid = 4242;
        }
        // A test sets startSucceeds to false to make the next start fail.
        return startSucceeds;
    }

    // One recorded startDetached call: the program, its separate arguments and its working folder.
    struct Start
    {
        QString program;
        QStringList arguments;
        QString folder;
    };
    QList<QUrl> opened;
    QList<Start> started;
    bool startSucceeds = true;
};
} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void elevatedCommand()
    {
        // A quote in an argument stays inside it: nothing is joined and split again.
        const QStringList arguments{"/ForceInstall", "/InstallationPath=/opt/my \" tasks", "/DesktopIcon=1"};
        // Through pkexec, the program is run by "/usr/bin/env" with the folder passed as
        // "--chdir=…", followed by the program and its untouched arguments; the separate
        // working-folder field stays empty.
        const ElevatedCommand viaPkexec = BuildElevatedCommand("/tmp/x/tasks", arguments, "/tmp/x", false);
        QCOMPARE(viaPkexec.program, QString("pkexec"));
        QCOMPARE(viaPkexec.arguments, QStringList({"/usr/bin/env", "--chdir=/tmp/x", "/tmp/x/tasks"}) + arguments);
        QVERIFY(viaPkexec.workingFolder.isEmpty());

        // With no folder there is no "--chdir" and no env, so the arguments hold only the program.
        const ElevatedCommand noFolder = BuildElevatedCommand("/tmp/x/tasks", {}, "", false);
        QCOMPARE(noFolder.arguments, QStringList{"/tmp/x/tasks"});

        // With true the program runs itself, with its arguments and working folder passed as
        // given.
        const ElevatedCommand direct = BuildElevatedCommand("/tmp/x/tasks", {"/AutoExit"}, "/tmp", true);
        QCOMPARE(direct.program, QString("/tmp/x/tasks"));
        QCOMPARE(direct.arguments, QStringList{"/AutoExit"});
        QCOMPARE(direct.workingFolder, QString("/tmp"));
    }

    void openDocument()
    {
        RecordingLauncher launcher;
        ScriptedDialogs dialogs;
        const QString dir = m_env->dataFolder();

        // A URL goes to openUrl exactly as given.
        QVERIFY(OpenDocument("https://example.org/ForumThreads.aspx?AppId=4"));
        QCOMPARE(launcher.opened.last(), QUrl("https://example.org/ForumThreads.aspx?AppId=4"));

        SaveLines({"hello"}, dir + "doc.txt");
        // Files and folders open as file URLs; the folder path is made absolute, which drops its
        // trailing slash.
        QVERIFY(OpenDocument(dir + "doc.txt"));
        QCOMPARE(launcher.opened.last(), QUrl::fromLocalFile(dir + "doc.txt"));
        QVERIFY(OpenDocument(dir));
        QCOMPARE(launcher.opened.last(), QUrl::fromLocalFile(QDir(dir).absolutePath()));

        // An executable starts with its own folder as working folder.
        const QString tool = dir + "bin/tool";
        SaveLines({"#!/bin/sh"}, tool);
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        // The argument text is split the way a shell splits it, so the quoted "b c" stays one
        // argument; the working folder has no trailing slash.
        QVERIFY(OpenDocument(tool, "-a \"b c\""));
        QCOMPARE(launcher.started.last().program, tool);
        QCOMPARE(launcher.started.last().arguments, (QStringList{"-a", "b c"}));
        QCOMPARE(launcher.started.last().folder, dir + "bin");

        // A missing target returns false and shows a dialog naming the file.
        QVERIFY(!OpenDocument(dir + "missing.txt"));
        QCOMPARE(dialogs.lastText(), "Could not find target file: " + dir + "missing.txt");
    }

    void desktopShortcuts()
    {
        RecordingLauncher launcher;
        ScriptedDialogs dialogs;
        const QString dir = m_env->dataFolder();
        // A Link entry's target is the path from its URL, and opening it opens that folder through
        // openUrl.
        SaveLines({"[Desktop Entry]", "Type=Link", "Name=Docs", "URL=file://" + dir}, dir + "folder.desktop");
        QCOMPARE(ShortcutTarget(dir + "folder.desktop"), dir);
        QVERIFY(OpenDocument(dir + "folder.desktop"));
        QCOMPARE(launcher.opened.last(), QUrl::fromLocalFile(QDir(dir).absolutePath()));

        // An Application entry's target is its Exec program, with the quotes removed and the %U
        // field code left out. That program is missing, so opening fails with the missing-file
        // dialog.
        SaveLines({"[Desktop Entry]", "Type=Application", "Exec=\"/nowhere/my app\" %U"}, dir + "app.desktop");
        QCOMPARE(ShortcutTarget(dir + "app.desktop"), QString("/nowhere/my app"));
        QVERIFY(!OpenDocument(dir + "app.desktop"));
        QCOMPARE(dialogs.lastText(), QString("Could not find target file: /nowhere/my app"));
    }

    void startProcess()
    {
        RecordingLauncher launcher;
        // The command line is split into program and arguments with the quotes honoured, and the
        // launcher's pid is returned.
        QCOMPARE(StartProcess("rar a \"my backup.rar\" file"), 4242);
        QCOMPARE(launcher.started.last().program, QString("rar"));
        QCOMPARE(launcher.started.last().arguments, (QStringList{"a", "my backup.rar", "file"}));
        launcher.startSucceeds = false;
        // A failed start throws AppError instead of returning a pid.
        QVERIFY_THROWS_EXCEPTION(AppError, StartProcess("rar"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
