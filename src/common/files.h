#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// File and folder operations. Those that return bool report failure that way and never raise.

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// Create the folder and every missing parent; true when it exists afterwards. Folders made in the
// data folder are private to the user (0700).
bool ForceFolders(const QString& path);
// The same, every folder it makes private to the user (0700) wherever it lies: for the data folder
// before it is decided, and the program's own folders beside it. A folder that already exists keeps
// its permissions.
bool ForcePrivateFolders(const QString& path);
// True when a symbolic link stands at path (whatever it points to, or nothing).
bool IsSymLink(const QString& path);
// Whether something other than a regular file stands at path, a link not followed: a link, a folder,
// a named pipe or device. Where the program keeps a file of its own, such an entry was put there by
// another program.
bool IsForeignEntryAt(const QString& path);
// Renames the entry at path, the entry itself and never what a link points to, to
// "<path>_<time stamp>.other-program" beside it (the first free name): another program's entry is kept,
// unread, out of the way of the program's own file. The new path, or empty when the rename failed.
QString SetAsideAsOtherProgram(const QString& path);
// A folder the program keeps its own files in (the notes folder, the backup folder, recovered texts):
// a symbolic link standing in its place was put there by someone else, and nothing is read or written
// through it. Such a link is renamed (the link itself; what it points to is neither read nor changed)
// to "<folder>_<time stamp>.other-program" beside it, and movedAside receives that path. With make, a
// missing folder is then made (see ForceFolders). True when a real folder is there afterwards.
bool KeepOwnFolder(const QString& path, bool make = true, QString* movedAside = nullptr);

// The data folder holds the user's notes, tasks and settings: what the program creates there is
// private to the user (folders 0700, files 0600), as password and notes programs keep theirs.
// True for the data folder itself and every path below it, once the data folder is decided.
bool IsInDataFolder(const QString& path);
// Takes group's and others' access away from the open file fd (at path) when it lies in the data
// folder and belongs to this user; the owner's own bits stay.
void KeepPrivate(int fd, const QString& path);
// Takes group's and others' access away from the folder and everything below it that belongs to
// this user (a file or folder of another owner is left alone; symbolic links are neither changed
// nor followed). Returns how many entries were changed.
int MakeFolderPrivate(const QString& folder);

// When the file does not exist: create its folder if needed and an empty file (private in the data
// folder). True when the file exists afterwards.
bool CreateEmptyFile(const QString& path);
// Every temporary file of this program is named ".<target file name>.rizoz-tmp-XXXXXX" (six letters or
// digits), beside its target: no user file looks like that, so a leftover of a killed write can be
// told from the user's own files by its name alone. TemporaryNameTemplate gives the QTemporaryFile
// template for a target path; IsTemporaryFileName says whether a file name (without folder) is one
// (a database's "-journal" beside it included).
QString TemporaryNameTemplate(const QString& targetPath);
bool IsTemporaryFileName(const QString& fileName);
// A new empty temporary file for targetPath, created exclusively; its path, or empty (error
// receives why) when none could be made.
QString CreateTemporaryFileFor(const QString& targetPath, QString* error = nullptr);

// Copy src over dst (created folder included). An existing dst is replaced atomically, so it is
// either the old or the new file, never a half-copied one. Permissions are copied too (without
// group's and others' access in the data folder).
bool CopyFileTo(const QString& src, const QString& dst);
// Create dst's folder and rename src to dst (fails when dst exists).
bool MoveFileTo(const QString& src, const QString& dst);
// Delete the file; a read-only file gets its write permission back first. Verbose failures are
// reported through the dialog service ("File is read-only or hidden: ", "Could not delete file: "),
// the latter not while Ctrl is held down. True when the file is gone (a missing file counts).
bool DeleteFileChecked(const QString& path, bool verbose = false);
// Delete the folder with everything below it, depth first, stopping at the first failure.
// Symbolic links are removed, never followed. Verbose messages: "Folder is read-only or hidden: ",
// "Could not delete directory: " (not while Ctrl is held down). True when the folder is gone.
bool DeleteFolderTree(const QString& path, bool verbose = false);
// Names (not paths) of the plain files in folder matching mask ("*.*" and "*" match every file),
// sorted by name.
QStringList ListFiles(const QString& folder, const QString& mask = QStringLiteral("*.*"));
// Size in bytes; 0 when missing.
qint64 FileSize(const QString& path);
// Last-modified time; invalid when the file cannot be read.
QDateTime FileTime(const QString& path);
// The two times differ by less than 2 seconds, or by an hour within 2 seconds (a daylight-saving
// shift). Two invalid times are the same; one invalid time never matches a valid one.
bool SameFileTime(const QDateTime& a, const QDateTime& b);
// path itself when free, else name + "_" + 00001, 00002, ... + extension, the first one free.
QString UniqueFileName(const QString& path);
// When the executable was built. Linux executables carry no link time stamp in their header, so
// this is the file's last-modified time (invalid when missing).
QDateTime ExecutableLinkTime(const QString& path);
// major.minor.release + " build:" + build of the program's own version (the application version);
// "debug build:0" when it has none, or for any other file (no version resources here).
QString FileVersionText(const QString& path = QString());
