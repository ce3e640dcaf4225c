#include "staletempfiles.h"

#include "common/files.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>

namespace {
// The folders of the data folder that this program writes files into.
const char* const kOwnFolders[] = {"", "ReradAzev/", "RecycledTasks/"};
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
        for (const QString& name : names) {
            if (IsStaleTemporaryName(name) && QFile::remove(folder + name)) {
                removed.append(folder + name);
            }
        }
    }
    return removed;
}
