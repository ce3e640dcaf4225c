#pragma once

#include "apperror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>

// Text files of the program: UTF-8 with a byte order mark, every line followed by CR LF, and a
// last empty line left out. Writes replace the file atomically, so a crash or a full disk never
// leaves a truncated file behind. Failures raise AppError.

// A file that could not be read or written. The message names the file, the system's reason in plain
// words and what the user can do. A lasting failure (a full disk, no permission, a read-only disk) is
// not retried: only a file held by another writer may come free again.
class FileError : public AppError
{
public:
    FileError(const QString& message, int systemError, bool lasting)
        : AppError(message), m_systemError(systemError), m_lasting(lasting)
    {}
    // The errno of the failing call (0 when unknown).
    int systemError() const { return m_systemError; }
    bool lasting() const { return m_lasting; }

private:
    int m_systemError;
    bool m_lasting;
};
// "Could not write file: <path> (<reason>)" and, on the next line, what to do about that reason. what is
// a whole sentence with %1 for the path ("Could not write file: %1"), already translated.
// otherReason stands in when the errno is not known (0).
FileError MakeFileError(const QString& what, const QString& path, int systemError,
                        const QString& otherReason = QString());
// What the user can do about a system error on a file ("Free some space on that disk, then try again.").
QString FileErrorAdvice(int systemError);
// Whether a failure with this errno can go away by itself (a busy file, an interrupted call).
bool IsPassingFileError(int systemError);

// The exact bytes SaveLines writes for these lines.
QByteArray EncodeLines(const QStringList& lines);
// How the bytes of a text file are read. A byte order mark decides: UTF-8 (whatever the bytes after it
// hold, a byte that fits no sequence being read as a replacement character), UTF-16 LE or BE. Without
// one the bytes are UTF-8 when valid, else Windows-1252 (the usual "ANSI" code page).
enum class TextEncoding
{
    Utf8Marked,
    Utf16LE,
    Utf16BE,
    Utf8,
    Windows1252
};
// The encoding the byte order mark at the start of the bytes gives, or nullopt without one. The fast
// paths ask this first and check the bytes for UTF-8 only where their answer depends on it.
std::optional<TextEncoding> MarkedEncoding(QByteArrayView bytes);
// Whether the bytes start with a UTF-16 byte order mark.
bool IsUtf16(QByteArrayView bytes);
// The length of the byte order mark of an encoding (0 without one).
qsizetype MarkSize(TextEncoding encoding);
// The whole decision: the mark, else whether the bytes are valid UTF-8.
TextEncoding TextEncodingOf(QByteArrayView bytes);
// Whether the bytes are UTF-8 as the program's decoder accepts it (see Utf8SequenceAt).
bool IsValidUtf8(QByteArrayView bytes);
// The length of the UTF-8 sequence at i of the n bytes at h as the program's decoder accepts it (no
// overlong forms, no surrogates, nothing beyond U+10FFFF, not cut short by the end at n), or 0 when it is
// not one. Inline: the searches ask it byte by byte.
inline int Utf8SequenceAt(const unsigned char* h, qsizetype i, qsizetype n)
{
    const unsigned char c = h[i];
    if (c < 0x80) {
        return 1;
    }
    const auto continuation = [&](qsizetype k) { return (h[k] & 0xC0) == 0x80; };
    if (c < 0xC2) {
        return 0;
    }
    if (c < 0xE0) {
        return i + 1 < n && continuation(i + 1) ? 2 : 0;
    }
    if (c < 0xF0) {
        if (i + 2 >= n || !continuation(i + 1) || !continuation(i + 2)) {
            return 0;
        }
        return (c == 0xE0 && h[i + 1] < 0xA0) || (c == 0xED && h[i + 1] >= 0xA0) ? 0 : 3;
    }
    if (c < 0xF5) {
        if (i + 3 >= n || !continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) {
            return 0;
        }
        return (c == 0xF0 && h[i + 1] < 0x90) || (c == 0xF4 && h[i + 1] >= 0x90) ? 0 : 4;
    }
    return 0;
}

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

// What a write does with a symbolic link at the file's path.
enum class AtLink
{
    // The file the link points to gets the new bytes; the link stays a link (a settings file the user
    // linked from elsewhere on purpose).
    Follow,
    // The link itself is replaced by a regular file; what it points to is neither read nor written.
    // A link in place of the file's folder makes the write fail (ELOOP), and the temporary file is
    // never made through a link. For files of the program's own folders (notes, the draft pad). The data
    // folder itself is the one folder that may be a link (the user's own choice of where it lies).
    Replace
};

// Replace the file with bytes written as they are (no byte order mark), atomically.
void WriteBytesToNewFile(const QString& path, const QByteArray& bytes, AtLink atLink = AtLink::Follow);
// The same for the bytes of the pieces one after the other (a large file kept in parts is written
// without joining them first).
void WritePiecesToNewFile(const QString& path, const QList<QByteArray>& pieces, AtLink atLink = AtLink::Follow);
// The bytes of a regular file of at most maxBytes, read without following a symbolic link and without
// waiting on a named pipe; raises FileError (the file left as it is) for a link (ELOOP), something
// that is no regular file (a folder: EISDIR), a file larger than maxBytes, also one that grows
// past it while read (EFBIG), and any failed read. Empty when the file is missing.
QByteArray ReadRegularFileBytes(const QString& path, qint64 maxBytes);
// How CopyRegularFile went.
enum class CopyOutcome
{
    Copied,
    // Something stands at the destination already (a link too): it is left as it is.
    TargetExists,
    // The source is missing, or is a link, a folder, a named pipe or device: nothing was read.
    NotRegular,
    // The source is larger than the cap: nothing was copied.
    TooLarge,
    // Reading or writing failed (the destination is then left as it was).
    Failed
};
// A copy of a regular file of at most maxBytes under a new name, for backups of the program's own
// files: the source is read as ReadRegularFileBytes reads it (no link followed, no pipe waited on),
// and the copy is written atomically as a regular file, never through a link.
CopyOutcome CopyRegularFile(const QString& from, const QString& to, qint64 maxBytes);
// The file's bytes; raises when it exists but cannot be read, empty when missing.
QByteArray ReadBytes(const QString& path);

// Text lines of a text: CR LF, LF and CR all end a line; a final line end starts no new line.
QStringList SplitTextLines(const QString& text);

// The lines of text in its bytes (UTF-8 or a single-byte encoding), ended as SplitTextLines ends them,
// without copying them: the next "\r" and the next "\n" are each found with memchr and kept until
// the lines pass them.
//   for (ByteLines lines(bytes); lines.hasLine(); lines.next()) { use(lines.line()); }
class ByteLines
{
public:
    explicit ByteLines(QByteArrayView text) : m_text(text), m_cr(find('\r', 0)), m_lf(find('\n', 0)) {}
    bool hasLine() const { return m_start < m_text.size(); }
    // The current line, without its end, and where it starts and ends in the text.
    QByteArrayView line() const { return m_text.sliced(m_start, end() - m_start); }
    qsizetype start() const { return m_start; }
    qsizetype end() const { return std::min(m_cr, m_lf); }
    void next()
    {
        const qsizetype ended = end();
        m_start = ended + 1;
        if (ended == m_cr && m_lf == m_start) {
            ++m_start;
        }
        if (m_cr < m_start) {
            m_cr = find('\r', m_start);
        }
        if (m_lf < m_start) {
            m_lf = find('\n', m_start);
        }
    }

private:
    qsizetype find(char c, qsizetype from) const
    {
        const qsizetype n = m_text.size();
        const void* found = n > from ? std::memchr(m_text.data() + from, c, size_t(n - from)) : nullptr;
        return found ? static_cast<const char*>(found) - m_text.data() : n;
    }

    QByteArrayView m_text;
    qsizetype m_start = 0;
    qsizetype m_cr;
    qsizetype m_lf;
};

// How often and how long the retrying routines try: file access that can collide with another
// process is retried; a lasting failure (FileError::lasting) ends the tries at once. pause is how the wait is done (a
// test can make it record instead of sleep).
struct RetryPolicy
{
    int attempts = 11;
    int linesPauseMs = 200;          // line lists
    int textPauseMs = 1000;          // whole texts, new files and appends
    void (*pause)(int ms) = nullptr; // nullptr: sleep the calling thread
};
const RetryPolicy& retryPolicy();
void setRetryPolicy(const RetryPolicy& policy);

// SaveLines, retried; false (silently) when every attempt failed.
bool SaveLinesRetry(const QStringList& lines, const QString& path);
// Fill lines from the file, retried; an empty list when the file does not exist. When every
// attempt failed the list is left as it was and the result is false.
bool LoadLinesRetry(QStringList& lines, const QString& path);
// The same for a file of the program's own, read as ReadRegularFileBytes reads it: a link, a folder
// or a named pipe in its place, or a file larger than maxBytes, fails at once (no retry).
bool LoadOwnLinesRetry(QStringList& lines, const QString& path, qint64 maxBytes);
// LoadLines, retried; then the last attempt's error (naming the file and the reason). Empty for a
// missing file.
QStringList ReadFromFile_s_5x(const QString& path);
// ReadText, retried; then the last attempt's error.
QString ReadFromFile_5x(const QString& path);
// Replace the file (atomically) with the text's lines, written as SaveLines writes them.
void WriteToNewFile(const QString& path, const QString& text);
// WriteToNewFile, retried; then the last attempt's error (the file, the reason, what to do). The
// retried read routines report the same way.
void WriteToNewFile_5x(const QString& path, const QString& text);
// The same for a list of lines, written as SaveLines writes them.
void WriteToNewFile_5x(const QString& path, const QStringList& lines);
// WritePiecesToNewFile, retried.
void WritePiecesToNewFile_5x(const QString& path, const QList<QByteArray>& pieces, AtLink atLink = AtLink::Follow);
// Append the text in UTF-8; a missing file is first created holding only a UTF-8 byte order mark.
// Another writer of ours holding the file makes it fail (an exclusive lock while appending).
void AppendToFile(const QString& path, const QString& text);
// AppendToFile, retried; then the last attempt's error.
void AppendToFile_5x(const QString& path, const QString& text);
// AppendToFile with CR LF after the text; errors are ignored.
void AppendLine(const QString& path, const QString& text);
// Append raw bytes (no byte order mark); the file is created when missing.
void AppendBytes(const QString& path, const QByteArray& bytes);
