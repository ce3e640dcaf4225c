#include "staletempfiles.h"

#include "common/files.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folders of the data folder that this program writes files into.
const char* const kOwnFolders[] = {"", "ReradAzev/", "RecycledTasks/"};

// An archive of snapshots that earlier builds wrote under this name and killed part-way; only in the
// backup folder, and only with the time stamp those builds put in it.
bool IsUnfinishedOldArchive(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^RecycledTasks_\\d{8}_\\d{6}_\\d{3}\\.tar\\.gz\\.part$"));
    return pattern.match(fileName).hasMatch();
}
} // namespace

bool IsStaleTemporaryName(const QString& fileName)
{
    return IsTemporaryFileName(fileName);
}

QStringList RemoveStaleTemporaryFiles(const QString& dataFolder)
{
    QStringList removed;
    for (const char* sub : kOwnFolders) {
        const QString folder = IncludeTrailingSlash(dataFolder) + QLatin1String(sub);
        // The folder is opened once, a link in a subfolder's place not followed (the data folder itself
        // may be a link the user made), and every name is read and removed through that one handle: a
        // link swapped in meanwhile never leads the removal into another folder.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (*sub ? O_NOFOLLOW : 0);
        const int fd = ::open(QFile::encodeName(ExcludeTrailingSlash(folder)).constData(), flags);
        if (fd < 0) {
            continue;
        }
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        const bool backupFolder = QLatin1String(sub) == QLatin1String("RecycledTasks/");
        QList<QByteArray> stale;
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (IsStaleTemporaryName(name) || (backupFolder && IsUnfinishedOldArchive(name))) {
                stale.append(QByteArray(entry->d_name));
            }
        }
        for (const QByteArray& name : stale) {
            struct stat st = {};
            // Files only (a link is removed itself, never what it points to); a folder so named is left.
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
                ::unlinkat(fd, name.constData(), 0) == 0) {
                removed.append(folder + QFile::decodeName(name));
            }
        }
        ::closedir(dir);
    }
    return removed;
}
