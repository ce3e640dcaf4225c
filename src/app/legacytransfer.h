#pragma once

#include <QString>
#include <QStringList>

// Older versions kept their settings files in the program folder. An installed copy moves them
// into the per-user data folder once. Only a folder of the program's own is looked at (never a
// folder shared with other programs such as /usr/bin), and only files this program writes are
// taken. The program never restarts itself with administrator rights for this: where it may not
// remove the old files it copies the ones the data folder lacks and leaves the originals.

struct LegacyTransfer
{
    QString exeFolder;   // with trailing "/"
    QString destination; // with trailing "/"
    QString exeFileName; // names the settings files ("tasks" -> "tasks.ini" ...)
    // The old files may be removed (an elevated process, or a folder the user can write); without
    // that, the files the destination lacks are copied and the originals stay.
    bool canRemoveSources = false;
};

// The file names of the program folder that are this program's settings files.
QStringList SelectLegacySettingsFiles(const QStringList& fileNames, const QString& exeFileName);

enum class TransferResult
{
    NothingToDo,
    Transferred
};

// Moves the selected files, asking before overwriting; when the program folder cannot be written
// (and the process is not elevated) copies the files the destination lacks instead.
TransferResult TransferLegacySettings(const LegacyTransfer& transfer);

// Runs the transfer at most once per process for the running executable (only when it is
// installed in a folder of its own below the program folders). Also makes the data folder the
// current directory.
TransferResult TransferSettingsFromProgramFilesToLocalSettings();
