/*
 * Converts between an editor's text and the bytes of a note or draft pad file, and says what
 * stands at a file's path without following links. ShapeOfFile and ShapeOfText read a file's byte
 * order mark, line ends and final line break, so EncodeEditorText can write new text back the same
 * way. ReadEditorFile reads under the kMaxNoteBytes cap and turns an over-large file into a
 * sentence for the user. EntryKindOf, IsForeignEntry, ForeignEntryText and SetAsideNotice let a
 * caller recognise another program's entry, move it aside with SetAsideForeignEntry and tell the
 * user what was done.
 */
#include "notefiles.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/textfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

QByteArray EncodeEditorText(const QString& text, const TextShape& shape)
{
    // Only one final '\n' is dropped. With the default shape, "a\nb\n" is cut to "a\nb" and
    // written as mark, "a\r\nb\r\n", the same bytes as for "a\nb".
    qsizetype length = text.size();
    // The editor's last line is not written when it is empty: drop the final line break.
    if (length > 0 && text.at(length - 1) == u'\n') {
        --length;
    }
    QByteArray bytes;
    if (shape.byteOrderMark) {
        bytes.append("\xEF\xBB\xBF");
    }
    // Empty text is the mark alone (or nothing without a mark), with no final break. Text "\n" is
    // not empty: it becomes mark plus one line end.
    if (text.isEmpty()) {
        return bytes;
    }
    const QByteArray lineEnd = shape.crlf ? QByteArray("\r\n", 2) : QByteArray("\n", 1);
    const QByteArray utf8 = QStringView(text).first(length).toUtf8();
    const qsizetype breaks = utf8.count('\n');
    // CR LF adds one byte per break; the mark and a final line end are counted on top.
    bytes.reserve(3 + utf8.size() + breaks + 2);
    qsizetype start = 0;
    // Each piece between two '\n' is copied, and the '\n' is replaced by the shape's line end.
    for (qsizetype i = utf8.indexOf('\n'); i >= 0; i = utf8.indexOf('\n', start)) {
        bytes.append(utf8.constData() + start, i - start);
        bytes.append(lineEnd);
        start = i + 1;
    }
    bytes.append(utf8.constData() + start, utf8.size() - start);
    if (shape.finalBreak) {
        bytes.append(lineEnd);
    }
    return bytes;
}

namespace {
// head is the start of the file; wholeFile says whether head holds the entire file, which only
// matters when it has no line break.
TextShape shapeOf(const QByteArray& head, bool lastIsBreak, bool wholeFile)
{
    TextShape shape;
    // No bytes: the default shape, the program's own.
    if (head.isEmpty()) {
        return shape;
    }
    shape.byteOrderMark = MarkedEncoding(head) == TextEncoding::Utf8Marked;
    const qsizetype firstBreak = head.indexOf('\n');
    if (firstBreak >= 0) {
        // The first line break alone decides: "a\r\nb\nc" counts as CR LF.
        shape.crlf = firstBreak > 0 && head.at(firstBreak - 1) == '\r';
    } else if (wholeFile) {
        // When the head has no break but the file goes on past it, crlf keeps its default, true.
        shape.crlf = shape.byteOrderMark;
    }
    shape.finalBreak = lastIsBreak;
    // Only the mark: the program's own empty text.
    if (shape.byteOrderMark && head.size() == 3 && wholeFile) {
        shape.finalBreak = true;
    }
    return shape;
}
} // namespace

TextShape ShapeOfText(const QByteArray& bytes)
{
    return shapeOf(bytes, bytes.endsWith('\n'), true);
}

TextShape ShapeOfFile(const QString& path)
{
    // Only the first 64 KiB are read to find the mark and the first line break.
    constexpr qint64 kHead = 64 * 1024;
    // A link, folder or other entry is not opened: the default shape.
    if (EntryKindOf(path) != EntryKind::Regular) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {};
    }
    const QByteArray head = file.read(kHead);
    const qint64 size = file.size();
    // An unreadable or empty file gives the default shape.
    if (head.isEmpty() || size <= 0) {
        return {};
    }
    bool lastIsBreak = head.endsWith('\n');
    // For a file longer than the head, the last byte is read directly. A failed seek or read
    // counts as no final break.
    if (size > head.size()) {
        char last = 0;
        lastIsBreak = file.seek(size - 1) && file.getChar(&last) && last == '\n';
    }
    return shapeOf(head, lastIsBreak, size <= head.size());
}

QString DecodeEditorText(const QByteArray& bytes)
{
    return DecodeLines(bytes).join(u'\n');
}

QString FileNamePart(const QString& path)
{
    // When neither separator occurs, cut is -1 and the whole path is returned: "a/b\\c.txt" gives
    // "c.txt", "c.txt" stays "c.txt".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QByteArray ReadEditorFile(const QString& path)
{
    try {
        return ReadRegularFileBytes(path, kMaxNoteBytes);
    } catch (const FileError& e) {
        // Only a file over the cap (EFBIG) becomes the sentence below; every other FileError goes
        // up unchanged.
        if (e.systemError() != EFBIG) {
            throw;
        }
        // The size shown is at least one byte over the cap, even when the file shrank or is no
        // longer a regular file (RegularFileSize 0). Megabytes round up: 16 MiB + 1 byte gives
        // (16777217 + 1048575) / 1048576 = 17.
        const qint64 size = std::max(RegularFileSize(path), kMaxNoteBytes + 1);
        throw AppError(QCoreApplication::translate("NoteFiles",
                                                   "%1 holds %2 MB, more than the %3 MB a note or the draft pad can "
                                                   "show, so it was not opened and is left as it is. Open it with "
                                                   "another program, or move it out of the folder.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(kMaxNoteBytes / (1024 * 1024)));
    }
}

EntryKind EntryKindOf(const QString& path)
{
    struct stat st = {};
    // lstat reports the link itself. Any failure, permission errors included, reads as Missing.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return EntryKind::Missing;
    }
    if (S_ISLNK(st.st_mode)) {
        return EntryKind::Link;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::Folder;
    }
    // Pipes, devices and sockets all fall to Other.
    return S_ISREG(st.st_mode) ? EntryKind::Regular : EntryKind::Other;
}

qint64 RegularFileSize(const QString& path)
{
    struct stat st = {};
    // A link is not followed, so it reports 0 like any other non-regular entry.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

QString SetAsideForeignEntry(const QString& path)
{
    // rename(2) moves the entry itself: a link stays a link to what it pointed to.
    return SetAsideAsOtherProgram(path);
}

QString SetAsideNotice(const QString& who, const QString& what, const QString& aside)
{
    // An empty aside is SetAsideForeignEntry's sign that the rename failed.
    if (aside.isEmpty()) {
        return QCoreApplication::translate("NoteFiles",
                                           "%1: its file was replaced by another program with %2, which could not be "
                                           "moved aside. Nothing was read from it or written to it; your text was not "
                                           "saved there.")
            .arg(who, what);
    }
    return QCoreApplication::translate("NoteFiles",
                                       "%1: its file was replaced by another program with %2. Nothing was read from it "
                                       "or written to it; it is kept as %3, and your text is saved as a file of its "
                                       "own.")
        .arg(who, what, QDir::toNativeSeparators(aside));
}

QString ForeignEntryText(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Link:
        return QCoreApplication::translate("NoteFiles", "a link to another file");
    case EntryKind::Folder:
        return QCoreApplication::translate("NoteFiles", "a folder");
    case EntryKind::Regular:
        // EntryKind::Regular only reaches here for a file refused for its size.
        return QCoreApplication::translate("NoteFiles", "a file too large for a note");
    default:
        return QCoreApplication::translate("NoteFiles", "something that is not a file");
    }
}

bool IsForeignEntry(EntryKind kind)
{
    // Missing and Regular are never foreign, so an over-large regular file is not covered here.
    return kind == EntryKind::Link || kind == EntryKind::Folder || kind == EntryKind::Other;
}
