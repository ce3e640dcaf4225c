#pragma once

#include <QString>

// Where the program and its data live.
//
// The data folder ("app_settings" to the user) holds every per-user file. An executable below
// /opt or /usr counts as installed, and every installed copy (the package's below /opt, a copy in
// /usr/bin, one installed by the wizard) keeps its data in the one folder
// $XDG_DATA_HOME/Tovana Software/Rizoz Manager (or below $XDG_CONFIG_HOME when a
// "<executable>.roaming" marker sits beside it), so switching between them loses nothing. Earlier
// versions named the data folder after the executable's folder: "Rizoz Manager", the program's own
// name, is moved to the new place at the first start that finds only it; a folder under any other
// name may be shared with other programs and is never moved: while it holds the task database and
// the new folder does not exist yet, it stays in use where it is. Any other executable keeps its
// data beside itself (portable use); "noinstall" forces that too.

// Folder of the running executable, with a trailing "/".
QString ExeFolder();
// Full path of the running executable.
QString ExePath();
// Folders that count as the system's program folders ("Program Files").
QStringList ProgramFilesFolders();
bool IsUnderProgramFiles(const QString& exeFolder);
bool IsUnderProgramFiles();
// The executable folder is one that many programs share (a "bin", "lib" or "share" folder, or
// a program-folder root), not a folder of this program's own.
bool IsSharedProgramFolder(const QString& exeFolder);
// The data folder's name below the per-user base for an executable in a shared folder.
QString SharedInstallDataFolderName();

// Per-user base folders, each with a trailing "/": $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CACHE_HOME
// (their defaults below the home folder when unset).
QString LocalAppDataFolder();
QString RoamingAppDataFolder();
QString CacheFolder();
QString DesktopFolder();
// Where menu entries of the user live ($XDG_DATA_HOME/applications/).
QString StartMenuFolder();
// The quick-launch bar has no counterpart here: always empty.
QString QuickLaunchFolder();
// The executable folder is the user's desktop folder (ends with "/desktop/", ignoring case).
bool IsOnDesktop(const QString& exeFolder);
bool IsOnDesktop();

struct DataFolderInputs
{
    QString exeFolder; // with trailing "/"
    QString exePath;
    bool noInstall = false;
};

struct DataFolderDecision
{
    QString folder;     // with trailing "/"
    bool warnNoInstall; // "noinstall" given while installed: the caller shows the notice
    // An earlier version's data folder to move to folder before use (empty: none).
    QString moveFrom = {};
    // folder is the program's own per-user folder (not one beside the executable): private as a whole.
    bool ownFolder = false;
};

// The data folder rules as a pure function of their inputs (plus the presence of the marker file).
DataFolderDecision DecideDataFolder(const DataFolderInputs& inputs);

// The data folder, decided once and cached. Creates it when missing; moves an earlier version's
// folder into its place; makes the program's own folder private to the user.
QString AppSettingsFolder();
// The data folder when it has been decided (or set), else empty; decides nothing.
QString DecidedAppSettingsFolder();
// Moves an earlier version's data folder from to to in one rename, only when from is a folder of
// this user's (not a link), to does not exist, and both lie on one file system: nothing is copied,
// merged or overwritten. Returns the folder to use: to when moved, else from (problem then says
// why, when it is not simply that to exists already).
QString MoveEarlierDataFolder(const QString& from, const QString& to, QString* problem = nullptr);
// Tests and the start-up code may fix the data folder instead of deciding it.
void SetAppSettingsFolder(const QString& folder);

// An absolute name unchanged; anything else appended to the data folder.
QString ResolveDataPath(const QString& name);
// An absolute name unchanged; anything else in the cache folder "TovanaSoftware" (created).
QString ResolveTempPath(const QString& name);
// folder + "/" (when missing and folder not empty) + name.
QString PathJoin(const QString& folder, const QString& name);
QString IncludeTrailingSlash(const QString& path);
QString ExcludeTrailingSlash(const QString& path);
// The folder above p (with trailing "/"): "/a/b/" and "/a/b" give "/a/", "/a" gives "/"; the root
// and a name without "/" are returned unchanged.
QString ParentFolder(const QString& p);
// s without one pair of enclosing double quotation marks.
QString Unquote(const QString& s);
