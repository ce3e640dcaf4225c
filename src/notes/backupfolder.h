#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Housekeeping of the backup folder "RecycledTasks": the task snapshots, draft pad copies and note
// copies the backup options leave there.

// Delete the backup folder when it exists, announcing it through alert ("Clearing backup folder"). A
// link in its place is removed itself, and links inside are removed, never followed: nothing outside
// the folder is deleted.
void ClearBackupFolder(const QString& folder, const std::function<void(const QString&)>& alert);

struct ArchiveResult
{
    enum class Kind
    {
        None,
        Rar,
        Builtin,
        Failed
    };
    Kind kind = Kind::None;
    QString archive;       // the archive written or requested
    QStringList arguments; // the archiver's arguments, for rar
    int files = 0;         // snapshots found
    QString error;
};

// The number of snapshots at which the folder is archived.
constexpr int kArchiveThreshold = 500;

// When the folder holds kArchiveThreshold or more "*.txt" files (regular files of at most 64 MB: links,
// named pipes and giant files are left where they are, unread), move them into a new time-stamped
// archive; a link in the folder's place archives nothing. With rar (a program path; empty when none is
// on the search path) and no such other entry, the archiver is started and not waited for:
// "a -df <folder>/RecycledTasks_<T>.rar <folder>/*.txt". Otherwise the files go into
// "RecycledTasks_<T>.tar.gz" written here, and each file is deleted once the archive is complete.
ArchiveResult ArchiveBackupFolder(const QString& folder, const QString& rarProgram);
// The rar found on the search path, or empty.
QString FindRar();
