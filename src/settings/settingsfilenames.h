#pragma once

#include <QString>

// The settings store's files are named after the executable: its ".exe" (any letter case) is
// replaced by the given ending, or the ending is appended when there is none ("tasks" gives
// "tasks.ini", "Rizoz.exe" gives "Rizoz.ini").
QString ExeDerivedFileName(const QString& exeFileName, const QString& ending);

// Settings file ("<exe>.ini"), session file ("<exe>.Session.ini") and the positions file of older
// versions ("<exe in lower case>.positions.ini"), as bare file names.
QString SettingsFileName(const QString& exeFileName);
QString SessionFileName(const QString& exeFileName);
QString OldPositionsFileName(const QString& exeFileName);

// When path does not exist but its folder holds a file whose name differs only in letter case,
// that file is renamed to the exact name (in one step, which also works where the file system ignores
// case). Returns whether path exists afterwards.
bool EnsureExactFileNameCase(const QString& path);
