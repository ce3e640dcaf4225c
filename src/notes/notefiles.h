#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File routines of the notes and the draft pad.

// How a text file is written: the program's own files have a byte order mark and CR LF after every
// line; a file another program made keeps its own (LF, no mark, no line break after the last line).
struct TextShape
{
    bool byteOrderMark = true;
    bool crlf = true;
    // The last line is followed by a line break.
    bool finalBreak = true;
    bool operator==(const TextShape&) const = default;
};
// The shape of a file's bytes; the program's own for an empty file (it has none yet). A file without
// any line break has CR LF when it has the mark, LF when not.
TextShape ShapeOfText(const QByteArray& bytes);
// The shape of the regular file at path (its start and its last byte are read); the program's own when
// there is none, it is empty or cannot be read. A link is not followed.
TextShape ShapeOfFile(const QString& path);

// The bytes of an editor's text as a text file of that shape holds it: by default the program's own
// (byte order mark, every line followed by CR LF, a last empty line left out; the same bytes SaveLines
// writes for text.split('\n')).
QByteArray EncodeEditorText(const QString& text, const TextShape& shape = {});
// A file's text as an editor shows it: its lines joined with '\n'.
QString DecodeEditorText(const QByteArray& bytes);

// A note's file in the notes folder: "notepad_" + the note's name + ".txt"; a deleted note's file is
// retired as "notepad_<name>.txt_<time>.del".
inline const QString kNoteFilePrefix = QStringLiteral("notepad_");
inline const QString kNoteFileExtension = QStringLiteral(".txt");

// The largest file a note or the draft pad opens: an editor holding more would stall the window.
constexpr qint64 kMaxNoteBytes = 16 * 1024 * 1024;

// The bytes of a note or draft pad file for its editor (empty when there is no file). A file larger
// than kMaxNoteBytes (also one that grows past it while read), a symbolic link (its target is never
// opened) and anything that is no regular file are refused with an AppError and left as they are.
QByteArray ReadEditorFile(const QString& path);

// What stands at a note's or the draft pad's path, a link not followed.
enum class EntryKind
{
    Missing,
    Regular,
    Link,
    Folder,
    // A named pipe, a device, a socket.
    Other
};
EntryKind EntryKindOf(const QString& path);
// Whether what stands in a file's place was put there by another program: a link, a folder, a named
// pipe or device. It is set aside unread (SetAsideForeignEntry), never written through.
bool IsForeignEntry(EntryKind kind);
// The size of a regular file (0 for anything else).
qint64 RegularFileSize(const QString& path);

// Another program's entry in the place of a note's or the draft pad's file (a link, a folder, a named
// pipe, a file too large for a note) is renamed, the entry itself and never what a link points to, to
// "<file name>_<time stamp>.other-program" beside it (the first free name). The new path, or empty when
// the rename failed.
QString SetAsideForeignEntry(const QString& path);
// A sentence for the user on what was found and done: what describes the entry, aside is
// SetAsideForeignEntry's result.
QString SetAsideNotice(const QString& who, const QString& what, const QString& aside);
// How a notice names what stands at a path: "a link to another file", "a file too large for a note",
// "a folder", "something that is not a file". Translated, and always put in after "replaced by another
// program with", so a translation takes the form that fits there.
QString ForeignEntryText(EntryKind kind);

// The file name part of a path written with "/" or "\" separators.
QString FileNamePart(const QString& path);
