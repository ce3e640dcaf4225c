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

// The largest file a note or the draft pad opens: an editor holding more would stall the window.
constexpr qint64 kMaxNoteBytes = 16 * 1024 * 1024;

// The bytes of a note or draft pad file for its editor (empty when there is no file). A file larger
// than kMaxNoteBytes is refused with an AppError and left as it is.
QByteArray ReadEditorFile(const QString& path);

// The file name part of a path written with "/" or "\" separators.
QString FileNamePart(const QString& path);
