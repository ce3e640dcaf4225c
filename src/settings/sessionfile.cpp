#include "sessionfile.h"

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

bool SessionFile::writeFormPosition(const QString& value) const
{
    QStringList lines;
    if (!LoadLinesRetry(lines, m_path)) {
        return false;
    }
    WriteSectionLine(lines, kFormPositionSection, value);
    return SaveLinesRetry(lines, m_path);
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
