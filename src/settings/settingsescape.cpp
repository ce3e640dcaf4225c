#include "settingsescape.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QStringList SplitValueLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}

QString EscapeSettingsValue(const QString& value)
{
    QStringList lines = SplitValueLines(value.trimmed());
    for (QString& line : lines) {
        line.prepend(u'>');
    }
    return lines.join(kCrLf).trimmed();
}

QString UnescapeSettingsValue(const QString& value)
{
    QStringList lines = SplitValueLines(value.trimmed());
    for (QString& line : lines) {
        if (line.startsWith(u'>')) {
            line.remove(0, 1);
        }
    }
    return lines.join(kCrLf).trimmed();
}
