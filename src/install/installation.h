#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Install, uninstall and portable copy of the program, without any window. The wizard
// (TFormInstall) turns clicks into these calls.
//
// Here the program's "Program Files" are /opt and /usr (a folder there needs root, reached through
// pkexec for the copy step only); the per-user default is ~/.local/opt/Tovana Software/Rizoz Manager/.
// Shortcuts are freedesktop desktop entries (desktop folder and the applications menu) and the
// icon goes into the hicolor theme. Quick Launch and the browser-emulation registry value have no
// counterpart and are not done; the executable's icon is not patched (an ELF file carries none).

struct InstallationValues
{
    QString InstallFolder; // with trailing "/"
    QString ExeName;
    QString ProductTitle;
    QString CompanyFolder;
    QString UninstallTitle;
    QString InstalledExePath;
    QString StartMenuFolder; // where the menu entries go
    QString InstallIniPath;
    bool isComplete() const;
};

// The process-wide values.
InstallationValues& Installation();

// The per-user default installation folder (with trailing "/").
QString DefaultInstallFolder();
// Sets the values; a recorded installation folder that still exists replaces the default.
void InitInstallation(const QString& defaultFolder, const QString& exeName, const QString& productTitle,
                      const QString& companyFolder);
// InstallFolder changed: InstalledExePath follows.
void SetInstallFolder(const QString& folder);

// A wizard is wanted: never with "noinstall"; always with "ForceInstall"; otherwise when the
// running file's path (lower case) contains "_setup" or it runs from the desktop folder.
bool IsInstallMode(const QString& exePath, bool noInstall, bool forceInstall);
bool IsInstallMode();

// Where a folder stands for installing.
enum class InstallPlace
{
    Refused,        // "Cannot install at this location": the root or a desktop folder
    User,           // the user can write it
    NeedsElevation, // a system folder while not root
};
InstallPlace ClassifyInstallFolder(const QString& folder, bool elevated);

// The roaming choice is offered only for a system folder (a portable folder keeps its data beside
// the program).
struct RoamingDisplay
{
    bool showRoaming = false;
    QString dataLocation; // "Application Data - Roaming", "Application Data - Local", ".exe folder"
};
RoamingDisplay DecideRoamingDisplay(const QString& path, bool roamingTicked);

struct ShortcutChoice
{
    bool desktop = true;
    bool quickLaunch = false;
    bool startMenu = true;
};

// The switches of the elevated child, one argument each: the folder travels inside its own
// argument, whatever characters (quotes, spaces, slashes) its name holds.
QStringList ElevatedInstallArguments(const QString& folder, const ShortcutChoice& shortcuts, bool roaming);
QStringList ElevatedUninstallArguments(const QString& folder, bool removeSettings);
// The folder the elevated child was asked to work on (its InstallationPath switch, taken as it
// is); empty when none was given.
QString ElevatedStepFolder();

// Exit codes of the elevated child: work done.
constexpr int kInstallDoneExitCode = 10;
constexpr int kUninstallDoneExitCode = 11;

// Other processes running the installed program (its file name); injectable for tests.
using ProcessNamesProvider = std::function<QStringList()>;
void SetProcessNamesProvider(ProcessNamesProvider provider);
// File names of the running processes' executables, this process left out.
QStringList RunningProcessNames();
bool IsAlreadyRunning();

// The installed program is newer than the running one (by the build time of both files).
bool InstalledIsNewer(const QString& installedExe, const QString& runningExe);

// Copy the running file to InstalledExePath (atomically: a failed copy leaves the old one in place)
// and install the icon. Raises AppError with the message the wizard shows.
void CopyAndSetUp(const QString& runningExe, const QByteArray& iconSvg);
// The installation record and the ".roaming" marker.
void WriteInstallRecord();
void SetRoamingMarker(bool roaming);
// The folder named in the record, or empty.
QString RecordedInstallFolder();

// Desktop entries.
QString DesktopEntryFileName();   // "tovana-rizoz-manager.desktop"
QString UninstallEntryFileName(); // "tovana-rizoz-manager-uninstall.desktop"
QString IconName();               // "tovana-rizoz-manager"
QString IconPath();               // in $XDG_DATA_HOME/icons/hicolor/scalable/apps/
// The text of an application entry (Version 1.4) that starts exe with the arguments.
QString DesktopEntryText(const QString& name, const QString& exe, const QStringList& arguments, const QString& icon,
                         const QString& comment);
// One Exec argument, quoted as the desktop entry rules require.
QString QuoteExecArgument(const QString& argument);
// Creates the chosen entries; returns their paths.
QStringList CreateShortcuts(const ShortcutChoice& choice);
// Removes our entries (only those that start InstalledExePath) and the icon.
void RemoveShortcuts();

// The command that removes the installed file and its folder (when empty) once the process pid has
// ended; started detached through the shell launcher. Raises "Could not execute ..." when it
// cannot start.
struct SelfDeleteCommand
{
    QString program;
    QStringList arguments;
};
SelfDeleteCommand BuildSelfDeleteCommand(const QString& file, qint64 pid);
void ScheduleSelfDelete(const QString& file);

// Portable copy: a fresh staging folder holding the running file as ExeName. Returns the folder.
// Raises AppError ("Could not delete folder: ", "Could not create folder: ", "Could not generate
// temp file: ").
QString PreparePortableCopy(const QString& runningExe);
QString PortableStagingFolder();
void RemovePortableStaging();
