#include "textfiles.h"

#include "apperror.h"
#include "files.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString windows1252ToString(const QByteArray& bytes)
{
    // Latin-1 differs from Windows-1252 only in 0x80..0x9F; map those explicitly.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// UTF-16 files may hold unpaired surrogates, which no file we write can hold: they become U+FFFD at
// once, so the text shown is the text a later save writes.
QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c[i].isSurrogate()) {
            c[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}
} // namespace

QByteArray EncodeLines(const QStringList& lines)
{
    qsizetype count = lines.size();
    if (count > 0 && lines.last().isEmpty()) {
        --count;
    }
    QByteArray bytes = kUtf8Bom;
    for (qsizetype i = 0; i < count; ++i) {
        bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<TextEncoding> MarkedEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return TextEncoding::Utf8Marked;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return TextEncoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return TextEncoding::Utf16BE;
    }
    return std::nullopt;
}

bool IsUtf16(QByteArrayView bytes)
{
    const std::optional<TextEncoding> marked = MarkedEncoding(bytes);
    return marked == TextEncoding::Utf16LE || marked == TextEncoding::Utf16BE;
}

qsizetype MarkSize(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Marked:
        return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

TextEncoding TextEncodingOf(QByteArrayView bytes)
{
    if (const std::optional<TextEncoding> marked = MarkedEncoding(bytes)) {
        return *marked;
    }
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (n - i >= 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)));
            if (high == 0) {
                i += 16;
                continue;
            }
            i += std::countr_zero(unsigned(high));
        }
#endif
        const int size = Utf8SequenceAt(h, i, n);
        if (size == 0) {
            return false;
        }
        i += size;
    }
    return true;
}

QString DecodeText(const QByteArray& bytes)
{
    // Exactly one byte order mark is taken off; a second one is text (a zero-width space) and stays,
    // so a file reads back the same after a save.
    if (const std::optional<TextEncoding> marked = MarkedEncoding(bytes)) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(MarkSize(*marked));
        if (*marked == TextEncoding::Utf8Marked) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return decoder(body);
        }
        return decodeUtf16(*marked == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           body);
    }
    // Without a mark the bytes are decoded as UTF-8 and checked in the same pass (TextEncodingOf's
    // decision without a pass of its own).
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return windows1252ToString(bytes);
}

QStringList DecodeLines(const QByteArray& bytes)
{
    return SplitTextLines(DecodeText(bytes));
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    // Sized once: growing a list of 200,000 lines step by step holds the old and the new array at once.
    lines.reserve(text.count(u'\n') + 1);
    // The next "\r" and the next "\n" are each searched for once and kept until a line passes
    // them: a line ends at whichever comes first.
    const qsizetype n = text.size();
    const auto next = [&](char16_t c, qsizetype from) {
        const qsizetype found = text.indexOf(QChar(c), from);
        return found < 0 ? n : found;
    };
    qsizetype start = 0;
    qsizetype cr = next(u'\r', 0);
    qsizetype lf = next(u'\n', 0);
    for (qsizetype end = std::min(cr, lf); end < n; end = std::min(cr, lf)) {
        lines.append(text.mid(start, end - start));
        start = end + 1;
        if (end == cr && lf == start) {
            ++start;
        }
        if (cr < start) {
            cr = next(u'\r', start);
        }
        if (lf < start) {
            lf = next(u'\n', start);
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}

FileError MakeFileError(const QString& what, const QString& path, int systemError, const QString& otherReason)
{
    QString reason = systemError != 0 ? QString::fromLocal8Bit(strerror(systemError)) : otherReason;
    if (reason.isEmpty()) {
        reason = QStringLiteral("the system gave no reason");
    }
    QString message = what + path + QStringLiteral(" (") + reason + u')';
    const QString advice = FileErrorAdvice(systemError);
    if (!advice.isEmpty()) {
        message += u'\n' + advice;
    }
    return FileError(message, systemError, !IsPassingFileError(systemError));
}

QString FileErrorAdvice(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk is full. Free some space on it, then try again.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Check that you may use the file and its folder, then try again.");
    case EROFS:
        return QStringLiteral("The disk can only be read. Make it writable, then try again.");
    case EISDIR:
    case ENOTDIR:
        return QStringLiteral("A folder stands where a file is expected, or a file where a folder is expected. "
                              "Move it away, then try again.");
    case ENAMETOOLONG:
        return QStringLiteral("The path is too long for the disk. Use a shorter folder, then try again.");
    case EIO:
        return QStringLiteral("The disk reported an error. Check the disk, then try again.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many files are open. Close some programs, then try again.");
    default:
        return QStringLiteral("Check the disk and the file, then try again.");
    }
}

bool IsPassingFileError(int systemError)
{
    switch (systemError) {
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EINTR:
    case EMFILE:
    case ENFILE:
        return true;
    default:
        return false;
    }
}

void WriteBytesToNewFile(const QString& path, const QByteArray& bytes, AtLink atLink)
{
    WritePiecesToNewFile(path, QList<QByteArray>{bytes}, atLink);
}

void WritePiecesToNewFile(const QString& path, const QList<QByteArray>& pieces, AtLink atLink)
{
    QFileInfo info(path);
    const bool follow = atLink == AtLink::Follow;
    // Following, a link's target gets the new text and the link stays a link; replacing, the path
    // itself is the target and the rename below puts a regular file in the link's place.
    QString target = follow && info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    info = QFileInfo(target);
    if (!follow && IsSymLink(info.absolutePath()) &&
        QDir::cleanPath(info.absolutePath()) != ExcludeTrailingSlash(DecidedAppSettingsFolder())) {
        throw MakeFileError(QStringLiteral("Could not write file: "), path, ELOOP,
                            QStringLiteral("its folder is a link to another place"));
    }
    errno = 0;
    if (!ForceFolders(info.absolutePath())) {
        // A file where a folder of the path should be makes mkdir say "File exists".
        const int error = errno == EEXIST || errno == 0 ? ENOTDIR : errno;
        throw MakeFileError(QStringLiteral("Could not create folder: "), info.absolutePath(), error);
    }
    const auto fail = [&path](int error) {
        throw MakeFileError(QStringLiteral("Could not write file: "), path, error);
    };
    struct stat existing
    {
    };
    const QByteArray targetName = QFile::encodeName(target);
    // Replacing, a link at the path counts as no file: its target's mode and permissions are not ours.
    const bool exists =
        (follow ? ::stat(targetName.constData(), &existing) : ::lstat(targetName.constData(), &existing)) == 0 &&
        !S_ISLNK(existing.st_mode);
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(EISDIR);
    }
    if (exists && ::access(targetName.constData(), W_OK) != 0) {
        fail(errno);
    }
    // The new text is written beside the file under a name only this program's temporary files carry
    // (so a leftover of a kill can be cleaned up safely), then takes the old file's place in one rename.
    const QString pattern = TemporaryNameTemplate(target);
    QByteArray temporary;
    int fd = -1;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString name = pattern;
        for (qsizetype i = name.size() - 6; i < name.size(); ++i) {
            name[i] = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
        }
        temporary = QFile::encodeName(name);
        // O_EXCL also refuses a link left at the temporary name: the bytes never go through one.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            fail(errno);
        }
    }
    if (fd < 0) {
        fail(EEXIST);
    }
    const auto failRemoving = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        fail(error);
    };
    // Written in a loop, up to IOV_MAX pieces a call: a write that stops part way (a disk filling up)
    // is followed by one that says why ("No space left on device").
    qsizetype piece = 0;
    qsizetype offset = 0; // into pieces[piece]
    std::vector<iovec> vectors;
    for (;;) {
        while (piece < pieces.size() && offset >= pieces.at(piece).size()) {
            ++piece;
            offset = 0;
        }
        if (piece >= pieces.size()) {
            break;
        }
        vectors.clear();
        for (qsizetype i = piece; i < pieces.size() && vectors.size() < size_t(IOV_MAX); ++i) {
            const qsizetype from = i == piece ? offset : 0;
            if (pieces.at(i).size() > from) {
                vectors.push_back(
                    {const_cast<char*>(pieces.at(i).constData()) + from, size_t(pieces.at(i).size() - from)});
            }
        }
        const ssize_t written = ::writev(fd, vectors.data(), int(vectors.size()));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failRemoving(written < 0 ? errno : ENOSPC);
        }
        qsizetype advance = written;
        while (advance > 0) {
            const qsizetype rest = pieces.at(piece).size() - offset;
            if (advance < rest) {
                offset += advance;
                break;
            }
            advance -= rest;
            ++piece;
            offset = 0;
        }
    }
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        failRemoving(errno);
    }
    KeepPrivate(fd, target);
    // The data must be on disk before the new file takes the old one's place.
    if (::fsync(fd) != 0) {
        failRemoving(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(error);
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(error);
    }
}

QByteArray ReadRegularFileBytes(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    const auto fail = [&path](int error, const QString& reason = QString()) {
        throw MakeFileError(QStringLiteral("Could not read file: "), path, error, reason);
    };
    // Not blocking: a named pipe in a file's place would otherwise hold the open until a writer comes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st = {};
        if (error == ENOENT) {
            return {};
        }
        if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            fail(ELOOP, QStringLiteral("it is a link to another file"));
        }
        fail(error);
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        fail(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        fail(EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        fail(0, QStringLiteral("it is no regular file"));
    }
    if (st.st_size > maxBytes) {
        fail(EFBIG);
    }
    // At most one byte past the cap is read: a file that grows meanwhile is found out, never held.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes) {
                fail(EFBIG);
            }
            bytes.resize(qsizetype(std::min<qint64>(used + 64 * 1024, maxBytes + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(errno);
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    if (used > maxBytes) {
        fail(EFBIG);
    }
    bytes.resize(used);
    return bytes;
}

CopyOutcome CopyRegularFile(const QString& from, const QString& to, qint64 maxBytes)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(to).constData(), &st) == 0) {
        return CopyOutcome::TargetExists;
    }
    if (::lstat(QFile::encodeName(from).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return CopyOutcome::NotRegular;
    }
    QByteArray bytes;
    try {
        bytes = ReadRegularFileBytes(from, maxBytes);
    } catch (const FileError& e) {
        // Replaced by a link or something else between the look above and the open.
        if (e.systemError() == ELOOP || e.systemError() == EISDIR || e.systemError() == 0) {
            return CopyOutcome::NotRegular;
        }
        return e.systemError() == EFBIG ? CopyOutcome::TooLarge : CopyOutcome::Failed;
    }
    try {
        WriteBytesToNewFile(to, bytes, AtLink::Replace);
    } catch (const AppError&) {
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt refuses a folder itself, without an errno.
        const int error = QFileInfo(path).isDir() ? EISDIR : errno;
        throw MakeFileError(QStringLiteral("Could not read file: "), path, error, file.errorString());
    }
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // A folder opens, but reading it fails.
        const int error = errno != 0 ? errno : EIO;
        throw MakeFileError(QStringLiteral("Could not read file: "), path, error);
    }
    return bytes;
}

void SaveLines(const QStringList& lines, const QString& path)
{
    WriteBytesToNewFile(path, EncodeLines(lines));
}

QStringList LoadLines(const QString& path)
{
    return DecodeLines(ReadBytes(path));
}

QString ReadText(const QString& path)
{
    return DecodeText(ReadBytes(path)).trimmed();
}

namespace {
RetryPolicy g_retryPolicy;

void pauseFor(int ms)
{
    if (g_retryPolicy.pause) {
        g_retryPolicy.pause(ms);
    } else {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

// Runs attempt until it returns without raising; false when every try raised or a failure is lasting
// (a full disk does not empty itself in a few seconds). last (when given) receives the last failure.
template <typename F> bool retried(int pauseMs, F&& attempt, std::optional<AppError>* last = nullptr)
{
    const int attempts = std::max(1, g_retryPolicy.attempts);
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            pauseFor(pauseMs);
        }
        try {
            attempt();
            return true;
        } catch (const FileError& error) {
            if (last) {
                last->emplace(error);
            }
            if (error.lasting()) {
                return false;
            }
        } catch (const AppError& error) {
            if (last) {
                last->emplace(error);
            }
        }
    }
    return false;
}

void appendToFile(const QString& path, const QByteArray& bytes, const QByteArray& newFileStart)
{
    const QFileInfo info(path);
    errno = 0;
    if (!ForceFolders(info.absolutePath())) {
        // A file where a folder of the path should be makes mkdir say "File exists".
        const int error = errno == EEXIST || errno == 0 ? ENOTDIR : errno;
        throw MakeFileError(QStringLiteral("Could not create folder: "), info.absolutePath(), error);
    }
    QFile file(path);
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const int error = errno;
        throw MakeFileError(QStringLiteral("Could not open file: "), path, error, file.errorString());
    }
    KeepPrivate(file.handle(), path);
    // Other writers of ours are kept out while we append; a held lock is a failed attempt.
    if (flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        throw FileError(QStringLiteral("The file is in use by another program: ") + path +
                            QStringLiteral("\nClose that program, then try again."),
                        EWOULDBLOCK, false);
    }
    const QByteArray data = (isNew || file.size() == 0) ? newFileStart + bytes : bytes;
    int error = 0;
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(file.handle(), next, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        next += n;
        left -= n;
    }
    if (error == 0 && ::fsync(file.handle()) != 0) {
        error = errno;
    }
    flock(file.handle(), LOCK_UN);
    if (error != 0) {
        throw MakeFileError(QStringLiteral("Could not write file: "), path, error);
    }
}
} // namespace

const RetryPolicy& retryPolicy()
{
    return g_retryPolicy;
}

void setRetryPolicy(const RetryPolicy& policy)
{
    g_retryPolicy = policy;
}

bool SaveLinesRetry(const QStringList& lines, const QString& path)
{
    return retried(g_retryPolicy.linesPauseMs, [&] { SaveLines(lines, path); });
}

bool LoadOwnLinesRetry(QStringList& lines, const QString& path, qint64 maxBytes)
{
    QStringList loaded;
    if (!retried(g_retryPolicy.linesPauseMs, [&] { loaded = DecodeLines(ReadRegularFileBytes(path, maxBytes)); })) {
        return false;
    }
    lines = loaded;
    return true;
}

bool LoadLinesRetry(QStringList& lines, const QString& path)
{
    QStringList loaded;
    if (!retried(g_retryPolicy.linesPauseMs, [&] { loaded = LoadLines(path); })) {
        return false;
    }
    lines = loaded;
    return true;
}

QStringList ReadFromFile_s_5x(const QString& path)
{
    QStringList lines;
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.linesPauseMs, [&] { lines = LoadLines(path); }, &last)) {
        throw *last;
    }
    return lines;
}

QString ReadFromFile_5x(const QString& path)
{
    QString text;
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { text = ReadText(path); }, &last)) {
        throw *last;
    }
    return text;
}

void WriteToNewFile(const QString& path, const QString& text)
{
    SaveLines(SplitTextLines(text), path);
}

void WriteToNewFile_5x(const QString& path, const QString& text)
{
    WriteToNewFile_5x(path, SplitTextLines(text));
}

void WriteToNewFile_5x(const QString& path, const QStringList& lines)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { SaveLines(lines, path); }, &last)) {
        throw *last;
    }
}

void WritePiecesToNewFile_5x(const QString& path, const QList<QByteArray>& pieces, AtLink atLink)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { WritePiecesToNewFile(path, pieces, atLink); }, &last)) {
        throw *last;
    }
}

void AppendToFile(const QString& path, const QString& text)
{
    appendToFile(path, text.toUtf8(), kUtf8Bom);
}

void AppendToFile_5x(const QString& path, const QString& text)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { AppendToFile(path, text); }, &last)) {
        throw *last;
    }
}

void AppendLine(const QString& path, const QString& text)
{
    try {
        AppendToFile(path, text + QStringLiteral("\r\n"));
    } catch (const AppError&) {
    }
}

void AppendBytes(const QString& path, const QByteArray& bytes)
{
    appendToFile(path, bytes, QByteArray());
}
