#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the program: UTF-8 with a byte order mark, every line followed by CR LF, and a
// last empty line left out. Writes replace the file atomically, so a crash or a full disk never
// leaves a truncated file behind. Failures raise AppError.

// The exact bytes SaveLines writes for these lines.
QByteArray EncodeLines(const QStringList& lines);
// Lines of a file's bytes: a byte order mark (UTF-8, UTF-16 LE/BE) decides the encoding; without
// one the bytes are read as UTF-8 when valid, else as Windows-1252 (the usual "ANSI" code page).
// CR LF, LF and CR all end a line; a final line end does not start another line.
QStringList DecodeLines(const QByteArray& bytes);
QString DecodeText(const QByteArray& bytes);

void SaveLines(const QStringList& lines, const QString& path);
// Empty list when the file does not exist.
QStringList LoadLines(const QString& path);
// The whole text of the file, trimmed; empty when the file does not exist.
QString ReadText(const QString& path);

// Replace the file with bytes written as they are (no byte order mark), atomically.
void WriteBytesToNewFile(const QString& path, const QByteArray& bytes);
// The file's bytes; raises when it exists but cannot be read, empty when missing.
QByteArray ReadBytes(const QString& path);
