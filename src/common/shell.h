#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Handing things to the desktop: opening documents, folders and web pages, starting programs,
// elevation, and the keyboard state.

// How programs and documents are actually launched; tests install one that only records.
class ShellLauncher
{
public:
    virtual ~ShellLauncher() = default;
    // Open with the desktop's default application (a web page, a document, a folder).
    virtual bool openUrl(const QUrl& url) = 0;
    // Start a program without waiting for it; pid receives its process id.
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& folder,
                               qint64* pid) = 0;
};

// The installed launcher (not owned); the desktop's own unless a test installs another.
ShellLauncher& shellLauncher();
void setShellLauncher(ShellLauncher* launcher);

// Open target: a URL ("scheme://...", "mailto:") or a document/folder with the desktop's default
// application, an executable file by starting it with params (split like a command line) in
// folder. False when nothing could be started.
bool ShellOpen(const QString& target, const QString& params = QString(), const QString& folder = QString());
// As ShellOpen, with shortcuts (".desktop" files, without params) resolved to their target first.
// A target path that does not exist: the message "Could not find target file: " + path, false.
// Folders open in the file manager; an executable's working folder is its own folder unless given.
bool OpenDocument(const QString& target, const QString& params = QString(), const QString& folder = QString());
// Where a ".desktop" shortcut leads: the URL of a link entry, the program of an application entry
// (its Exec line's first word, unquoted); empty when it is neither.
QString ShortcutTarget(const QString& desktopFile);
// Show the file (its folder) or the folder in the file manager.
bool ShowInExplorer(const QString& path);
// Start the command line detached; raises AppError when it cannot start. Returns the process id.
qint64 StartProcess(const QString& commandLine);

// The command that runs exe with its arguments elevated: through pkexec, unless the process already
// runs as root (then exe itself). pkexec starts in a fixed folder, so a folder is reached through
// "env --chdir". The arguments stay a list from end to end: nothing is joined into one command line
// and split again, so no quote inside an argument (a folder name) can add a switch of its own.
struct ElevatedCommand
{
    QString program;
    QStringList arguments;
    QString workingFolder; // for the process itself; empty for pkexec
};
ElevatedCommand BuildElevatedCommand(const QString& exe, const QStringList& arguments, const QString& folder,
                                     bool alreadyElevated);
// The program that asks for the administrator's password (pkexec), found on the PATH; empty when it
// is not installed.
QString ElevationToolPath();

// pkexec exit codes: the user dismissed the password dialog / is not authorised.
constexpr int kElevationDismissed = 126;
constexpr int kElevationNotAuthorised = 127;

// Run exe elevated (directly when already root or with the switch "is_admin"). Without wait: true when it started. With
// wait: waits for it; true when it ran (pkexec's 126 and 127 count as not started) and exitCode receives its exit code.
bool RunElevated(const QString& exe, const QStringList& arguments, const QString& folder, bool wait,
                 int* exitCode = nullptr);
// The process runs as root (effective user id 0).
bool IsElevated();
