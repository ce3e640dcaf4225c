/*
 * Routes program and document launches through one replaceable ShellLauncher. A file-local
 * DesktopLauncher, built on QDesktopServices and QProcess, is installed by default. ShellOpen
 * sorts a target into a URL, an executable file, or anything else for the desktop's default
 * handler. OpenDocument first resolves ".desktop" shortcuts with ShortcutTarget and reports
 * missing paths before handing off to ShellOpen. RunElevated builds its command with
 * BuildElevatedCommand, then either starts it detached through the launcher or runs it in its own
 * QProcess and waits, turning pkexec's refusal codes into false.
 */
#include "shell.h"

#include "apperror.h"
#include "cmdline.h"
#include "dialogservice.h"
#include "sections.h"
#include "textfiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {
class DesktopLauncher : public ShellLauncher
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder,
                       qint64* pid) override
    {
        return QProcess::startDetached(program, arguments, folder, pid);
    }
};

DesktopLauncher g_desktopLauncher;
// Not owned. It always points somewhere, because setShellLauncher falls back to the desktop
// launcher.
ShellLauncher* g_launcher = &g_desktopLauncher;

bool isUrl(const QString& target)
{
    // A target with "://" anywhere in it counts as a URL, not only one that starts with a scheme.
    // "mailto:" is matched ignoring case.
    return target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

} // namespace

ShellLauncher& shellLauncher()
{
    return *g_launcher;
}

void setShellLauncher(ShellLauncher* launcher)
{
    // Passing null restores the desktop launcher, so shellLauncher() never dereferences null.
    g_launcher = launcher ? launcher : &g_desktopLauncher;
}

bool ShellOpen(const QString& target, const QString& params, const QString& folder)
{
    if (target.isEmpty()) {
        return false;
    }
    if (isUrl(target)) {
        return shellLauncher().openUrl(QUrl(target));
    }
    const QFileInfo info(target);
    // Only an existing executable regular file is started. Its params are split like a command
    // line, e.g. -a "b c" gives ["-a", "b c"]. Folders, other files and paths that do not exist go
    // to openUrl as file URLs.
    if (info.isFile() && info.isExecutable()) {
        return shellLauncher().startDetached(info.absoluteFilePath(), QProcess::splitCommand(params), folder, nullptr);
    }
    return shellLauncher().openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool OpenDocument(const QString& target, const QString& params, const QString& folder)
{
    QString path = target;
    // Shortcuts are resolved only when no params are given. An empty resolution keeps the
    // ".desktop" path, which is then opened as a document.
    if (params.isEmpty() && target.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive) &&
        QFileInfo(target).isFile()) {
        const QString resolved = ShortcutTarget(target);
        if (!resolved.isEmpty()) {
            path = resolved;
        }
    }
    if (isUrl(path)) {
        return shellLauncher().openUrl(QUrl(path));
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        return shellLauncher().openUrl(QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath())));
    }
    // A bare name without a slash that does not exist is not reported here. It falls through to
    // ShellOpen, which opens it as a file URL relative to the current folder.
    if (path.contains(u'/') && !info.exists()) {
        ShowError(QCoreApplication::translate("Shell", "Could not find target file: %1").arg(path));
        return false;
    }
    return ShellOpen(path, params, folder.isEmpty() ? info.absolutePath() : folder);
}

QString ShortcutTarget(const QString& desktopFile)
{
    const QStringList entry = ReadSection(LoadLines(desktopFile), QStringLiteral("Desktop Entry"));
    QString type;
    QString url;
    QString exec;
    for (const QString& line : entry) {
        // A line without "=" gives eq = -1 and is skipped below. Keys match case-sensitively, and
        // a later duplicate key overwrites the earlier one.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (eq < 0) {
            continue;
        }
        if (key == QStringLiteral("Type")) {
            type = value;
        } else if (key == QStringLiteral("URL")) {
            url = value;
        } else if (key == QStringLiteral("Exec")) {
            exec = value;
        }
    }
    if (type == QStringLiteral("Link")) {
        return url.startsWith(QStringLiteral("file://")) ? QUrl(url).toLocalFile() : url;
    }
    if (type == QStringLiteral("Application")) {
        // Only the program is kept, e.g. Exec="/opt/my app/run" %U gives /opt/my app/run.
        const QStringList words = QProcess::splitCommand(exec);
        return words.isEmpty() ? QString() : words.first();
    }
    return {};
}

bool ShowInExplorer(const QString& path)
{
    const QFileInfo info(path);
    // For a file, its containing folder is opened.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return shellLauncher().openUrl(QUrl::fromLocalFile(folder));
}

qint64 StartProcess(const QString& commandLine)
{
    QStringList words = QProcess::splitCommand(commandLine);
    qint64 pid = 0;
    // An empty or all-blank command line throws before anything is launched.
    if (words.isEmpty()) {
        throw AppError(QCoreApplication::translate("Shell", "Could not start process: empty command line"));
    }
    const QString program = words.takeFirst();
    if (!shellLauncher().startDetached(program, words, QString(), &pid)) {
        throw AppError(QCoreApplication::translate("Shell", "Could not start process: %1").arg(commandLine));
    }
    return pid;
}

ElevatedCommand BuildElevatedCommand(const QString& exe, const QStringList& arguments, const QString& folder,
                                     bool alreadyElevated)
{
    if (alreadyElevated) {
        return {exe, arguments, folder};
    }
    ElevatedCommand command{QStringLiteral("pkexec"), {}, QString()};
    if (!folder.isEmpty()) {
        // With folder /srv this gives pkexec /usr/bin/env --chdir=/srv /abs/exe args..., and
        // workingFolder stays empty.
        command.arguments << QStringLiteral("/usr/bin/env") << QStringLiteral("--chdir=") + folder;
    }
    // The exe is made absolute because the elevated process does not start in this process's
    // working folder.
    command.arguments << QFileInfo(exe).absoluteFilePath() << arguments;
    return command;
}

QString ElevationToolPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("pkexec"));
}

bool RunElevated(const QString& exe, const QStringList& arguments, const QString& folder, bool wait, int* exitCode)
{
    // The is_admin switch counts as already elevated, so exe runs directly without pkexec.
    const bool alreadyElevated = IsElevated() || HasSwitch(QStringLiteral("is_admin"));
    const ElevatedCommand command = BuildElevatedCommand(exe, arguments, folder, alreadyElevated);
    if (!wait) {
        return shellLauncher().startDetached(command.program, command.arguments, command.workingFolder, nullptr);
    }
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // -1 waits with no timeout. A crash counts as failure, and exitCode is left untouched whenever
    // false is returned.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        return false;
    }
    const int code = process.exitCode();
    // 126 and 127 mean refusal only when pkexec ran. A program run directly that exits with those
    // codes still returns true.
    const bool elevatedRun = command.program == QStringLiteral("pkexec");
    if (elevatedRun && (code == kElevationDismissed || code == kElevationNotAuthorised)) {
        return false;
    }
    if (exitCode) {
        *exitCode = code;
    }
    return true;
}

bool IsElevated()
{
    // The effective user id is checked, so a setuid-root process counts as elevated.
    return geteuid() == 0;
}
