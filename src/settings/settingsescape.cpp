/*
 * Adds and strips the '>' prefix on the lines of settings values; both directions trim before
 * splitting and after joining with CR LF.
 */
#include "settingsescape.h"

#include "common/textfiles.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString EscapeSettingsValue(const QString& value)
{
    QStringList lines = SplitTextLines(value.trimmed());
    for (QString& line : lines) {
        line.prepend(u'>');
    }
    return lines.join(kCrLf).trimmed();
}

QString UnescapeSettingsValue(const QString& value)
{
    QStringList lines = SplitTextLines(value.trimmed());
    for (QString& line : lines) {
        // A line without '>' is kept whole, so text that was never escaped reads back unchanged.
        if (line.startsWith(u'>')) {
            line.remove(0, 1);
        }
    }
    return lines.join(kCrLf).trimmed();
}
