#include "sessionfile.h"

#include "common/apperror.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "settings/settingsescape.h"

#include <QFile>

const QString SessionFile::kFormPositionSection = QStringLiteral("Form Position and Size");

QString SessionFile::readFormPosition() const
{
    QStringList lines;
    return LoadLinesRetry(lines, m_path) ? ReadSectionText(lines, kFormPositionSection) : QString();
}

bool SessionFile::writeFormPosition(const QString& value, QString* reason) const
{
    QStringList lines;
    if (!LoadLinesRetry(lines, m_path)) {
        if (reason) {
            *reason = QStringLiteral("The file could not be read, so it is left as it is.");
        }
        return false;
    }
    WriteSectionLine(lines, kFormPositionSection, value);
    // One attempt: the write is atomic, and a failure (a full disk) is worth telling at once.
    try {
        SaveLines(lines, m_path);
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
