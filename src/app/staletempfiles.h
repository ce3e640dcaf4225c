#pragma once

#include <QStringList>

// Files are replaced through a temporary file beside them ("<name>.XXXXXX", six letters or digits),
// and a new database is built as ".tasks.mdb.XXXXXX". A kill in the middle leaves one behind.
// These remove such leftovers of this program from the data folder and its own subfolders; call it
// only while no other copy can be writing (with the single-instance lock held).

// Whether a file name is one of this program's temporary files.
bool IsStaleTemporaryName(const QString& fileName);
// Removes them; returns the paths removed.
QStringList RemoveStaleTemporaryFiles(const QString& dataFolder);
