#include "staletempfiles.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// The folders of the data folder that this program writes files into.
const char* const kOwnFolders[] = {"", "ReradAzev/", "RecycledTasks/"};
} // namespace

bool IsStaleTemporaryName(const QString& fileName)
{
    // Only the kinds of file the program writes through a temporary file: its text files (.ini,
    // .txt, the notes list's ".VALIDBAK") and the database built from scratch (with its journal).
    static const QRegularExpression pattern(
        QStringLiteral("^(?:.+\\.(?:ini|txt|VALIDBAK)|\\.tasks\\.mdb)\\.[A-Za-z0-9]{6}(?:-journal)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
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
