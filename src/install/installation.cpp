/*
 * Works out where and how the program installs itself for the current user, and carries out the
 * steps. A process-wide InstallationValues record, filled by InitInstallation and
 * SetInstallFolder, holds the folder, program path, start menu folder and record file that the
 * other functions read, so InitInstallation has to run first. Setup copies the running program
 * into the folder, records the folder in an ini file read back at the next start, and writes
 * desktop entries; steps that need more rights become argument lists for a second, elevated run.
 * Uninstall removes only entries that start this program, and leaves deletion of the running file
 * to a detached shell that waits for the process to end.
 */
#include "installation.h"

#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/shell.h"
#include "common/textfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
// When set, this provider replaces the /proc scan in RunningProcessNames.
ProcessNamesProvider g_processNames;

QString lower(const QString& s)
{
    return s.toLower();
}

// The nearest folder on the path that exists can be written by this user.
bool writableAncestor(const QString& folder)
{
    // Walks up from the folder until a path exists. For example, for "/opt/new/sub/" where only
    // "/opt" exists, the rights of "/opt" are checked. The loop also stops when ParentFolder
    // returns the same path, so it cannot go on for ever.
    QString path = ExcludeTrailingSlash(folder);
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString parent = ExcludeTrailingSlash(ParentFolder(path));
        if (parent == path) {
            break;
        }
        path = parent;
    }
    if (path.isEmpty()) {
        path = QStringLiteral("/");
    }
    // Creating a folder inside another needs both write and search (execute) rights on the folder
    // that exists.
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

QString desktopEntryPath()
{
    // Empty when no desktop folder is known; callers skip empty paths.
    return DesktopFolder().isEmpty() ? QString() : DesktopFolder() + DesktopEntryFileName();
}

QString escapeValue(const QString& value)
{
    // A single pass, so a backslash added here is never escaped a second time. For example, a\b
    // becomes a\\b, and a line break becomes the two characters \n.
    QString out;
    for (const QChar c : value) {
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}
// Our entry: one that starts the installed program (a user's own file of that name is left alone).
bool isOurEntry(const QString& path)
{
    if (!FileExists(path)) {
        return false;
    }
    // Built exactly the way DesktopEntryText writes Exec=, so an entry written by this code
    // matches. The prefix test also matches the uninstall entry, whose Exec= goes on with an
    // argument.
    const QString exec = escapeValue(QuoteExecArgument(Installation().InstalledExePath));
    for (const QString& line : LoadLines(path)) {
        if (line.startsWith(QStringLiteral("Exec=")) && line.mid(5).startsWith(exec)) {
            return true;
        }
    }
    return false;
}

void writeEntry(const QString& path, const QString& text)
{
    WriteBytesToNewFile(path, text.toUtf8());
    // Desktops only start entries marked executable by their owner.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

bool InstallationValues::isComplete() const
{
    // Complete only when all eight strings are non-empty.
    return !InstallFolder.isEmpty() && !ExeName.isEmpty() && !ProductTitle.isEmpty() && !CompanyFolder.isEmpty() &&
           !UninstallTitle.isEmpty() && !InstalledExePath.isEmpty() && !StartMenuFolder.isEmpty() &&
           !InstallIniPath.isEmpty();
}

InstallationValues& Installation()
{
    // A function-local static: created on the first call, with a single instance for the process.
    static InstallationValues values;
    return values;
}

QString DefaultInstallFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/opt/Tovana Software/Rizoz Manager/");
}

void InitInstallation(const QString& defaultFolder, const QString& exeName, const QString& productTitle,
                      const QString& companyFolder)
{
    InstallationValues& v = Installation();
    v.ExeName = exeName;
    v.ProductTitle = productTitle;
    v.CompanyFolder = companyFolder;
    v.UninstallTitle = QStringLiteral("Uninstall ") + productTitle;
    v.StartMenuFolder = StartMenuFolder();
    v.InstallIniPath = LocalAppDataFolder() + companyFolder + u'/' + exeName + QStringLiteral(".install.ini");
    // The default is set first, so InstalledExePath is valid even without a record.
    // SetInstallFolder uses ExeName, which is why ExeName is assigned above. A recorded folder
    // takes over only while it still exists.
    SetInstallFolder(defaultFolder);
    const QString recorded = RecordedInstallFolder();
    if (!recorded.isEmpty() && FolderExists(recorded)) {
        SetInstallFolder(recorded);
    }
}

void SetInstallFolder(const QString& folder)
{
    InstallationValues& v = Installation();
    // Trimming and the trailing slash let ExeName be appended directly. For example, " /home/u/app
    // " becomes "/home/u/app/", and the program path is that folder plus the program's name.
    v.InstallFolder = IncludeTrailingSlash(folder.trimmed());
    v.InstalledExePath = v.InstallFolder + v.ExeName;
}

bool IsInstallMode(const QString& exePath, bool noInstall, bool forceInstall)
{
    // noInstall wins over forceInstall. Otherwise the result is true when the program's name
    // contains "_setup" in any letter case (for example "Rizoz_Setup"), or when the program runs
    // from the desktop folder.
    if (noInstall) {
        return false;
    }
    if (forceInstall) {
        return true;
    }
    return lower(exePath).contains(QStringLiteral("_setup")) || IsOnDesktop(QFileInfo(exePath).absolutePath()) ||
           (!DesktopFolder().isEmpty() &&
            IncludeTrailingSlash(QFileInfo(exePath).absolutePath()) == IncludeTrailingSlash(DesktopFolder()));
}

bool IsInstallMode()
{
    return IsInstallMode(ExePath(), HasSwitch(QStringLiteral("noinstall")), HasSwitch(QStringLiteral("ForceInstall")));
}

InstallPlace ClassifyInstallFolder(const QString& folder, bool elevated)
{
    // The path is cleaned before the tests. For example, "/home/u/../x" becomes "/home/x/".
    // Refused: empty input, the root, relative paths and the desktop.
    const QString f = IncludeTrailingSlash(QDir::cleanPath(folder.trimmed()));
    if (folder.trimmed().isEmpty() || f == QStringLiteral("/") || !f.startsWith(u'/') || IsOnDesktop(f) ||
        (!DesktopFolder().isEmpty() && f == IncludeTrailingSlash(QDir::cleanPath(DesktopFolder())))) {
        return InstallPlace::Refused;
    }
    // An elevated run skips the rights checks. Otherwise a folder under IsUnderProgramFiles, or
    // one whose nearest existing folder this user cannot write, needs elevation.
    if (!elevated && (IsUnderProgramFiles(f) || !writableAncestor(f))) {
        return InstallPlace::NeedsElevation;
    }
    return InstallPlace::User;
}

RoamingDisplay DecideRoamingDisplay(const QString& path, bool roamingTicked)
{
    RoamingDisplay d;
    // The roaming choice is offered only for folders under IsUnderProgramFiles; anywhere else the
    // data stays beside the program.
    d.showRoaming = IsUnderProgramFiles(IncludeTrailingSlash(path.trimmed()));
    if (!d.showRoaming) {
        d.dataLocation = QStringLiteral(".exe folder");
    } else {
        d.dataLocation =
            roamingTicked ? QStringLiteral("Application Data - Roaming") : QStringLiteral("Application Data - Local");
    }
    return d;
}

QStringList ElevatedInstallArguments(const QString& folder, const ShortcutChoice& s, bool roaming)
{
    // Each flag becomes "1" or "0". LocalProfile is the inverse of roaming, so roaming true gives
    // "/LocalProfile=0".
    const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QStringLiteral("/ForceInstall"),
            QStringLiteral("/AutoStart"),
            QStringLiteral("/AutoExit"),
            QStringLiteral("/InstallationPath=") + folder,
            QStringLiteral("/DesktopIcon=") + bit(s.desktop),
            QStringLiteral("/QuickLaunchIcon=") + bit(s.quickLaunch),
            QStringLiteral("/StartMenuEntry=") + bit(s.startMenu),
            QStringLiteral("/LocalProfile=") + bit(!roaming)};
}

QStringList ElevatedUninstallArguments(const QString& folder, bool removeSettings)
{
    return {QStringLiteral("/ForceInstall"),
            QStringLiteral("/AutoStart"),
            QStringLiteral("/AutoExit"),
            QStringLiteral("/Uninstall"),
            QStringLiteral("/InstallationPath=") + folder,
            QStringLiteral("/RemoveSettings=") + (removeSettings ? u"1" : u"0")};
}

QString ElevatedStepFolder()
{
    // The parent passes the folder as one argument of its own: no quotes to take off.
    return SwitchValue(QStringLiteral("InstallationPath"));
}

void SetProcessNamesProvider(ProcessNamesProvider provider)
{
    g_processNames = std::move(provider);
}

QStringList RunningProcessNames()
{
    if (g_processNames) {
        return g_processNames();
    }
    QStringList names;
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Every numeric /proc entry except this process is examined. toLongLong gives 0 for names that
    // are not numbers, so those entries are skipped.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || pid.toLongLong() <= 0) {
            continue;
        }
        // Other users' processes cannot be read, and do not hold this user's files anyway.
        const QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (!target.isEmpty()) {
            QString file = QFileInfo(target).fileName();
            // When the file behind a running program has been replaced, the link target ends in "
            // (deleted)". The 10 characters of that suffix are cut, so "rizoz (deleted)" counts as
            // "rizoz".
            if (file.endsWith(QStringLiteral(" (deleted)"))) {
                file.chop(10);
            }
            names.append(file);
        }
    }
    return names;
}

bool IsAlreadyRunning()
{
    const QString exe = Installation().ExeName;
    for (const QString& name : RunningProcessNames()) {
        // Only file names are compared, without regard to case, so a program of the same name in
        // any folder counts. This process is left out by its pid.
        if (name.compare(exe, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool InstalledIsNewer(const QString& installedExe, const QString& runningExe)
{
    const QDateTime installed = ExecutableLinkTime(installedExe);
    const QDateTime running = ExecutableLinkTime(runningExe);
    // The installed build must be more than two seconds newer: 3 seconds newer gives true, 2
    // seconds gives false. If either time cannot be read, the result is false.
    return installed.isValid() && running.isValid() && installed > running.addSecs(2);
}

void CopyAndSetUp(const QString& runningExe, const QByteArray& iconSvg)
{
    const InstallationValues& v = Installation();
    if (!ForceFolders(v.InstallFolder)) {
        throw AppError(QCoreApplication::translate("Installation", "Could not create destination path"));
    }
    // Canonical paths make the check hold through symbolic links. When the installed file does not
    // exist yet, its canonical path is empty, the two differ, and the program is copied.
    if (QFileInfo(runningExe).canonicalFilePath() != QFileInfo(v.InstalledExePath).canonicalFilePath()) {
        // Copied beside the old program and renamed over it: a failed copy leaves it working.
        if (!CopyFileTo(runningExe, v.InstalledExePath)) {
            throw AppError(QCoreApplication::translate("Installation", "Could not copy the program to %1")
                               .arg(v.InstalledExePath));
        }
        // Keep the build time, so a later setup can tell an older build from a newer one.
        QFile installed(v.InstalledExePath);
        if (installed.open(QIODevice::ReadWrite)) {
            // The copy takes the running program's modification time, which InstalledIsNewer
            // compares later.
            installed.setFileTime(QFileInfo(runningExe).lastModified(), QFileDevice::FileModificationTime);
        }
    }
    // Execute rights for owner, group and others are added to whatever rights the file already
    // has.
    QFile::setPermissions(v.InstalledExePath, QFile::permissions(v.InstalledExePath) | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // The icon is written only when data is given; its folder is created first.
    if (!iconSvg.isEmpty()) {
        ForceFolders(QFileInfo(IconPath()).absolutePath());
        WriteBytesToNewFile(IconPath(), iconSvg);
    }
}

QString RecordedInstallFolder()
{
    const QString path = Installation().InstallIniPath;
    if (path.isEmpty() || !FileExists(path)) {
        return {};
    }
    // The lines of the section are joined with nothing between them and trimmed, giving one folder
    // path; a missing file gives an empty string.
    return ReadSection(LoadLines(path), QStringLiteral("installation_path")).join(QString()).trimmed();
}

void WriteInstallRecord()
{
    const InstallationValues& v = Installation();
    ForceFolders(QFileInfo(v.InstallIniPath).absolutePath());
    // Writes the section header and the folder line that RecordedInstallFolder reads back.
    SaveLines({QStringLiteral("[installation_path]"), v.InstallFolder}, v.InstallIniPath);
}

void SetRoamingMarker(bool roaming)
{
    // The flag is only whether this file exists, beside the installed program under the program's
    // name plus ".roaming".
    const QString marker = Installation().InstalledExePath + QStringLiteral(".roaming");
    if (roaming) {
        CreateEmptyFile(marker);
    } else {
        QFile::remove(marker);
    }
}

QString DesktopEntryFileName()
{
    return QStringLiteral("tovana-rizoz-manager.desktop");
}

QString UninstallEntryFileName()
{
    return QStringLiteral("tovana-rizoz-manager-uninstall.desktop");
}

QString IconName()
{
    return QStringLiteral("tovana-rizoz-manager");
}

QString IconPath()
{
    return LocalAppDataFolder() + QStringLiteral("icons/hicolor/scalable/apps/") + IconName() + QStringLiteral(".svg");
}

QString QuoteExecArgument(const QString& argument)
{
    // Exec quoting: a reserved character puts the argument in double quotes, inside which ", `, $
    // and \ take a backslash; a literal % is doubled.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString a = argument;
    // % is doubled before the quoting test, so "50%" becomes "50%%" and needs no quotes.
    a.replace(u'%', QStringLiteral("%%"));
    bool quote = false;
    for (const QChar c : a) {
        quote = quote || reserved.contains(c);
    }
    // For example, "/home/u/My App/rizoz" contains a space, so it comes back wrapped in double
    // quotes. A path without reserved characters comes back unchanged.
    if (!quote) {
        return a;
    }
    QString out = QStringLiteral("\"");
    for (const QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            out += u'\\';
        }
        out += c;
    }
    return out + u'"';
}

QString DesktopEntryText(const QString& name, const QString& exe, const QStringList& arguments, const QString& icon,
                         const QString& comment)
{
    // Each argument is quoted on its own; the results are joined by spaces and then escaped once
    // more for the file.
    QStringList exec{QuoteExecArgument(exe)};
    for (const QString& a : arguments) {
        exec.append(QuoteExecArgument(a));
    }
    QStringList lines{QStringLiteral("[Desktop Entry]"), QStringLiteral("Version=1.4"),
                      QStringLiteral("Type=Application"), QStringLiteral("Name=") + escapeValue(name),
                      QStringLiteral("Comment=") + escapeValue(comment),
                      // The string level of the file escapes backslashes once more.
                      QStringLiteral("Exec=") + escapeValue(exec.join(u' ')),
                      QStringLiteral("Path=") + escapeValue(QFileInfo(exe).absolutePath()),
                      QStringLiteral("Icon=") + escapeValue(icon), QStringLiteral("Terminal=false"),
                      QStringLiteral("Categories=Office;ProjectManagement;")};
    return lines.join(u'\n') + u'\n';
}

QStringList CreateShortcuts(const ShortcutChoice& choice)
{
    const InstallationValues& v = Installation();
    const QString comment = QStringLiteral("Tasks, notes and a draft pad");
    // When the icon file is missing, the theme icon "text-editor" is used instead.
    const QString icon = FileExists(IconPath()) ? IconName() : QStringLiteral("text-editor");
    QStringList created;
    // A desktop entry is written only when a desktop folder is known.
    if (choice.desktop && !desktopEntryPath().isEmpty()) {
        ForceFolders(DesktopFolder());
        writeEntry(desktopEntryPath(), DesktopEntryText(v.ProductTitle, v.InstalledExePath, {}, icon, comment));
        created.append(desktopEntryPath());
    }
    // choice.quickLaunch: there is no quick-launch bar to put an entry into.
    if (choice.startMenu) {
        ForceFolders(v.StartMenuFolder);
        const QString app = v.StartMenuFolder + DesktopEntryFileName();
        writeEntry(app, DesktopEntryText(v.ProductTitle, v.InstalledExePath, {}, icon, comment));
        const QString uninstall = v.StartMenuFolder + UninstallEntryFileName();
        // The uninstall entry starts the same installed program with the single argument
        // "uninstall", shown with a trash icon.
        writeEntry(uninstall,
                   DesktopEntryText(v.UninstallTitle, v.InstalledExePath, {QStringLiteral("uninstall")},
                                    QStringLiteral("user-trash"), QStringLiteral("Remove ") + v.ProductTitle));
        // Returns the paths written: none, one or three, depending on the choice.
        created << app << uninstall;
    }
    return created;
}

void RemoveShortcuts()
{
    const InstallationValues& v = Installation();
    const QStringList entries{desktopEntryPath(), v.StartMenuFolder + DesktopEntryFileName(),
                              v.StartMenuFolder + UninstallEntryFileName()};
    // Only entries that isOurEntry recognises are removed; empty paths are skipped.
    for (const QString& path : entries) {
        if (!path.isEmpty() && isOurEntry(path)) {
            QFile::remove(path);
        }
    }
    // The icon is ours only when our entries used it; nobody else installs under our name.
    QFile::remove(IconPath());
}

SelfDeleteCommand BuildSelfDeleteCommand(const QString& file, qint64 pid)
{
    // Waits (at least a second) until the process has ended, then removes the file and the folder
    // when that is left empty; rmdir never removes anything else.
    const QString script = QStringLiteral("sleep 1; while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; "
                                          "rm -f -- \"$2\"; rmdir -- \"$3\" 2>/dev/null; exit 0");
    // Under "sh -c" the word after the script becomes $0 and the next three become $1 to $3 (pid,
    // file, folder). Each is a separate argument, so paths with spaces need no quoting in the
    // script.
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), script, QStringLiteral("rizoz-uninstall"), QString::number(pid), file,
             ExcludeTrailingSlash(QFileInfo(file).absolutePath())}};
}

void ScheduleSelfDelete(const QString& file)
{
    const SelfDeleteCommand command = BuildSelfDeleteCommand(file, QCoreApplication::applicationPid());
    // Started detached, so the shell outlives this process, whose end it waits for. A failed start
    // is reported with the full command line.
    if (!shellLauncher().startDetached(command.program, command.arguments, QStringLiteral("/"), nullptr)) {
        throw AppError(QCoreApplication::translate("Installation", "Could not execute cmd: %1 %2")
                           .arg(command.program, command.arguments.join(u' ')));
    }
}

QString PortableStagingFolder()
{
    return IncludeTrailingSlash(ResolveTempPath(QStringLiteral("portable")));
}

QString PreparePortableCopy(const QString& runningExe)
{
    const QString folder = PortableStagingFolder();
    // An earlier staging folder is deleted first, so nothing left over from it survives; a failed
    // deletion throws.
    if (FolderExists(folder) && !DeleteFolderTree(folder)) {
        throw AppError(QCoreApplication::translate("Installation", "Could not delete folder: %1").arg(folder));
    }
    if (!ForceFolders(folder)) {
        throw AppError(QCoreApplication::translate("Installation", "Could not create folder: %1").arg(folder));
    }
    const QString copy = folder + Installation().ExeName;
    // Both a failed copy and a copy that is missing afterwards count as failure.
    if (!CopyFileTo(runningExe, copy) || !FileExists(copy)) {
        throw AppError(QCoreApplication::translate("Installation", "Could not generate temp file: %1").arg(copy));
    }
    return folder;
}

void RemovePortableStaging()
{
    // The result is ignored; a staging folder that cannot be deleted is left in place.
    DeleteFolderTree(PortableStagingFolder());
}
