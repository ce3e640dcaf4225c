#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Older versions kept their settings files in the program folder. An installed copy moves them
// into the per-user data folder once.

struct LegacyTransfer
{
    QString exeFolder;   // with trailing "/"
    QString destination; // with trailing "/"
    bool elevated = false;
    // Starts the program again with administrator rights; the caller ends the process after.
    std::function<void()> restartElevated;
};

// The file names of the program folder that count as settings files.
QStringList SelectLegacySettingsFiles(const QStringList& fileNames);

enum class TransferResult
{
    NothingToDo,
    Transferred,
    EndProcess
};

// Moves the selected files, asking before overwriting; without elevation asks to restart
// elevated and returns EndProcess either way.
TransferResult TransferLegacySettings(const LegacyTransfer& transfer);

// Runs the transfer at most once per process for the running executable (only when it is
// installed below the program folders). Also makes the data folder the current directory.
TransferResult TransferSettingsFromProgramFilesToLocalSettings();
