#include "paddisk.h"

#include "common/files.h"
#include "common/textfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
    return ReadBytes(path);
}

void PadDisk::write(const QString& path, const QByteArray& bytes)
{
    WriteBytesToNewFile(path, bytes);
}

bool PadDisk::copy(const QString& from, const QString& to)
{
    return CopyFileTo(from, to);
}

bool PadDisk::rename(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}

bool PadDisk::createEmpty(const QString& path)
{
    const QFileInfo fileInfo(path);
    if (fileInfo.fileName().isEmpty() || !QDir().mkpath(fileInfo.absolutePath())) {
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
    return QDir().mkpath(folder);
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

PadDisk& PadDisk::real()
{
    static PadDisk disk;
    return disk;
}
