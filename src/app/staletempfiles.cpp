#include "staletempfiles.h"

#include "common/files.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const bool backupFolder = QLatin1String(sub) == QLatin1String("RecycledTasks/");
        for (const QString& name : names) {
            const bool stale = IsStaleTemporaryName(name) || (backupFolder && IsUnfinishedOldArchive(name));
            if (stale && QFile::remove(folder + name)) {
                removed.append(folder + name);
            }
        }
    }
    return removed;
}
