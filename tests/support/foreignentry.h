#pragma once

#include <QString>

// Puts what another program might leave in place of one of the program's files at path (which must
// not exist): "link" (a symbolic link to target), "fifo" (a named pipe) or "folder" (a folder holding
// one file, inside.txt, with target as its text). False when it could not be made.
bool PlaceForeignEntry(const QString& path, const QString& kind, const QString& target = {});
