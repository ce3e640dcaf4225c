#pragma once

#include <QStringList>

// Files are replaced through a temporary file beside them, and a new database or archive is built
// under a temporary name; a kill in the middle leaves one behind. Every such name carries a marker
// only this program writes (".<name>.rizoz-tmp-XXXXXX", see TemporaryNameTemplate), so these remove
// the leftovers from the data folder and its own subfolders without ever matching a user's file
// ("notes.txt.backup", "draftpad.txt.202401"). Call it only while no other copy can be writing (with
// the single-instance lock held).

// Whether a file name is one of this program's temporary files.
bool IsStaleTemporaryName(const QString& fileName);
// Removes them; returns the paths removed.
QStringList RemoveStaleTemporaryFiles(const QString& dataFolder);
