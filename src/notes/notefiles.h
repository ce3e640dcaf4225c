#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File routines of the notes and the draft pad.

// The bytes of an editor's text as the program's text files hold it: byte order mark, every line
// followed by CR LF, a last empty line left out. The same bytes SaveLines writes for text.split('\n').
QByteArray EncodeEditorText(const QString& text);
// A file's text as an editor shows it: its lines joined with '\n'.
QString DecodeEditorText(const QByteArray& bytes);

// Replace the file with bytes atomically, retrying a failed write: attempts in all, pauseMs after each
// failure. Raises AppError "WriteToNewFile_5x failed: " + path (and the reason) after the last one.
void WriteToNewFileRetrying(const QString& path, const QByteArray& bytes, int attempts = 11, int pauseMs = 1000);
// The file's lines, retrying a failed read the same way; raises "ReadFromFile_s_5x failed: " + path.
// A missing file gives no lines at once.
QStringList ReadLinesRetrying(const QString& path, int attempts = 11, int pauseMs = 200);

// The file name part of a path written with "/" or "\" separators.
QString FileNamePart(const QString& path);
