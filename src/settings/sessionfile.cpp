#include "sessionfile.h"

#include "common/apperror.h"
#include "common/files.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "settings/settingsescape.h"

#include <QCoreApplication>
#include <QFile>

const QString SessionFile::kFormPositionSection = QStringLiteral("Form Position and Size");

namespace {
// No session file comes near this size: a larger one is not read.
constexpr qint64 kMaxSessionFileBytes = 1024 * 1024;

// A session file in the data folder is the program's own: never read through a link, nor from a pipe,
// nor when far too large (any of those is a file that cannot be read, left as it is).
bool loadLines(QStringList& lines, const QString& path)
{
    return IsInDataFolder(path) ? LoadOwnLinesRetry(lines, path, kMaxSessionFileBytes) : LoadLinesRetry(lines, path);
}

// Written atomically; in the data folder a link in the file's place is replaced, never written through.
void saveLines(const QStringList& lines, const QString& path)
{
    WriteBytesToNewFile(path, EncodeLines(lines), IsInDataFolder(path) ? AtLink::Replace : AtLink::Follow);
}
} // namespace

QString SessionFile::readFormPosition() const
{
    QStringList lines;
    return loadLines(lines, m_path) ? ReadSectionText(lines, kFormPositionSection) : QString();
}

bool SessionFile::writeFormPosition(const QString& value, QString* reason) const
{
    QStringList lines;
    if (!loadLines(lines, m_path)) {
        if (reason) {
            *reason = QCoreApplication::translate("SessionFile", "The file could not be read, so it is left as it is.");
        }
        return false;
    }
    WriteSectionLine(lines, kFormPositionSection, value);
    // One attempt: the write is atomic, and a failure (a full disk) is worth telling at once.
    try {
        saveLines(lines, m_path);
    } catch (const AppError& error) {
        if (reason) {
            *reason = error.message();
        }
        return false;
    }
    return true;
}

void SessionFile::migrateOldPositionsFile(const QString& oldPath) const
{
    if (!QFile::exists(oldPath)) {
        return;
    }
    // Only the first line can be a value line; anything after it could pass for a section header.
    const QString oldValue = SplitTextLines(ReadFromFile_5x(oldPath)).value(0).trimmed();
    QStringList lines = ReadFromFile_s_5x(m_path);
    lines.insert(0, QStringLiteral("[") + kFormPositionSection + QStringLiteral("]"));
    lines.insert(1, oldValue);
    // Keep the old file when the new one could not be written: it is the only copy of the position.
    if (SaveLinesRetry(lines, m_path)) {
        QFile::remove(oldPath);
    }
}
