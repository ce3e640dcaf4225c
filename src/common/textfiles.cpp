#include "textfiles.h"

#include "apperror.h"
#include "files.h"
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

FileError MakeFileError(const QString& what, const QString& path, int systemError, const QString& otherReason)
{
    QString reason = systemError != 0 ? QString::fromLocal8Bit(strerror(systemError)) : otherReason;
    if (reason.isEmpty()) {
        reason = QCoreApplication::translate("FileError", "the system gave no reason");
    }
    QString message = QCoreApplication::translate("FileError", "%1 (%2)", "what failed on which file, and why")
                          .arg(what.arg(path), reason);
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
        return QCoreApplication::translate("FileError", "The disk is full. Free some space on it, then try again.");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("FileError",
                                           "Check that you may use the file and its folder, then try again.");
    case EROFS:
        return QCoreApplication::translate("FileError", "The disk can only be read. Make it writable, then try again.");
    case EISDIR:
    case ENOTDIR:
        return QCoreApplication::translate("FileError",
                                           "A folder stands where a file is expected, or a file where a folder is "
                                           "expected. Move it away, then try again.");
    case ENAMETOOLONG:
        return QCoreApplication::translate("FileError",
                                           "The path is too long for the disk. Use a shorter folder, then try again.");
    case EIO:
        return QCoreApplication::translate("FileError", "The disk reported an error. Check the disk, then try again.");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("FileError",
                                           "Too many files are open. Close some programs, then try again.");
    default:
        return QCoreApplication::translate("FileError", "Check the disk and the file, then try again.");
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
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not write file: %1"), path, ELOOP,
                            QCoreApplication::translate("FileError", "its folder is a link to another place"));
    }
    errno = 0;
    if (!ForceFolders(info.absolutePath())) {
        // A file where a folder of the path should be makes mkdir say "File exists".
        const int error = errno == EEXIST || errno == 0 ? ENOTDIR : errno;
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not create folder: %1"),
                            info.absolutePath(), error);
    }
    const auto fail = [&path](int error) {
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not write file: %1"), path, error);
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
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not read file: %1"), path, error, reason);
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
            fail(ELOOP, QCoreApplication::translate("FileError", "it is a link to another file"));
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
        fail(0, QCoreApplication::translate("FileError", "it is no regular file"));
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
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not read file: %1"), path, error,
                            file.errorString());
    }
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // A folder opens, but reading it fails.
        const int error = errno != 0 ? errno : EIO;
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not read file: %1"), path, error);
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
