#include "paddisk.h"

#include "common/apperror.h"
#include "common/files.h"
#include "common/textfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PadDisk::Info PadDisk::info(const QString& path) const
{
    const QFileInfo fileInfo(path);
    Info result;
    result.exists = fileInfo.exists();
    result.isFile = result.exists && fileInfo.isFile();
    result.size = result.isFile ? fileInfo.size() : 0;
    return result;
}

QByteArray PadDisk::read(const QString& path) const
{
    // Never through a link, never waiting on a pipe, never more than a list can hold.
    return ReadRegularFileBytes(path, kMaxListFileBytes);
}

bool PadDisk::holds(const QString& path, const QByteArray& bytes) const
{
    try {
        return read(path) == bytes;
    } catch (const AppError&) {
        return false;
    }
}

void PadDisk::write(const QString& path, const QByteArray& bytes)
{
    WriteBytesToNewFile(path, bytes, AtLink::Replace);
}

bool PadDisk::copy(const QString& from, const QString& to)
{
    return CopyRegularFile(from, to, kMaxListFileBytes) == CopyOutcome::Copied;
}

bool PadDisk::rename(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}

bool PadDisk::createEmpty(const QString& path)
{
    const QFileInfo fileInfo(path);
    if (fileInfo.fileName().isEmpty() || !ForceFolders(fileInfo.absolutePath())) {
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return true;
    }
    return fileInfo.isFile();
}

QStringList PadDisk::files(const QString& folder, const QStringList& patterns, bool hidden) const
{
    if (patterns.isEmpty()) {
        // Every file: read from the folder directly, as a listing of 20,000 note files through QDir costs
        // a file information object per entry. The same names QDir gives: regular files and links to
        // them, names starting with "." only when asked, sorted by name.
        QStringList names;
        const QByteArray path = QFile::encodeName(folder);
        DIR* dir = ::opendir(path.constData());
        if (!dir) {
            return names;
        }
        const int fd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (!hidden || name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                continue;
            }
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st
                {
                };
                regular = ::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (regular) {
                names.append(QFile::decodeName(name));
            }
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    QDir::Filters filters = QDir::Files;
    if (hidden) {
        filters |= QDir::Hidden;
    }
    // The names one by one, sorted as QDir::Name sorts them: QDir::entryList would first hold a file
    // information object for every entry, tens of megabytes for a notes folder of 20,000 files.
    QStringList names;
    QDirIterator it(folder, patterns, filters);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool PadDisk::makeFolder(const QString& folder)
{
    return ForceFolders(folder);
}

bool PadDisk::remove(const QString& path)
{
    return QFile::remove(path);
}

std::optional<std::pair<dev_t, ino_t>> PadDisk::sharedIdentity(const QString& path) const
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_nlink > 1) {
        return std::pair{st.st_dev, st.st_ino};
    }
    return std::nullopt;
}

namespace {
class RealDisk final : public PadDisk
{
public:
    bool holds(const QString& path, const QByteArray& bytes) const override
    {
        // A link is not followed and a named pipe not waited on: only a regular file of ours holds them.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const auto closer = qScopeGuard([fd] { ::close(fd); });
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size()) {
            return false;
        }
        constexpr qint64 kPiece = 256 * 1024;
        QByteArray piece(kPiece, Qt::Uninitialized);
        qint64 at = 0;
        const auto readSome = [fd, &piece](qint64 wanted) {
            ssize_t got = 0;
            do {
                got = ::read(fd, piece.data(), size_t(wanted));
            } while (got < 0 && errno == EINTR);
            return qint64(got);
        };
        while (at < bytes.size()) {
            const qint64 got = readSome(std::min(kPiece, bytes.size() - at));
            if (got <= 0 || std::memcmp(piece.constData(), bytes.constData() + at, size_t(got)) != 0) {
                return false;
            }
            at += got;
        }
        // A file that grew meanwhile holds more.
        return readSome(1) == 0;
    }
};
} // namespace

PadDisk& PadDisk::real()
{
    static RealDisk disk;
    return disk;
}
