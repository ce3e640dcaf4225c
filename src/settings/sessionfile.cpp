#include "sessionfile.h"

#include "common/sections.h"
#include "settings/settingsescape.h"
#include "settings/settingsio.h"

#include <QFile>

const QString SessionFile::kFormPositionSection = QStringLiteral("Form Position and Size");

QString SessionFile::readFormPosition() const
{
    const std::optional<QStringList> lines = SettingsIo::LoadLinesRetry(m_path);
    return lines ? ReadSectionText(*lines, kFormPositionSection) : QString();
}

bool SessionFile::writeFormPosition(const QString& value) const
{
    std::optional<QStringList> lines = SettingsIo::LoadLinesRetry(m_path);
    if (!lines) {
        return false;
    }
    WriteSectionLine(*lines, kFormPositionSection, value);
    return SettingsIo::SaveLinesRetry(*lines, m_path);
}

void SessionFile::migrateOldPositionsFile(const QString& oldPath) const
{
    if (!QFile::exists(oldPath)) {
        return;
    }
    // Only the first line can be a value line; anything after it could pass for a section header.
    const QString oldValue = SplitValueLines(SettingsIo::ReadTextOrFail(oldPath)).value(0).trimmed();
    QStringList lines = SettingsIo::ReadLinesOrFail(m_path);
    lines.insert(0, QStringLiteral("[") + kFormPositionSection + QStringLiteral("]"));
    lines.insert(1, oldValue);
    // Keep the old file when the new one could not be written: it is the only copy of the position.
    if (SettingsIo::SaveLinesRetry(lines, m_path)) {
        QFile::remove(oldPath);
    }
}
