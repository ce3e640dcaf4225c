/*
 * Reads and rewrites "[name]" sections held as a list of lines. ReadSection collects a section's
 * non-blank lines, and the Text and Int readers build on it. WriteSection replaces a section's
 * body in place or appends a new section at the end.
 */
#include "sections.h"

namespace {
QString headerOf(const QString& name)
{
    // A name already starting with "[" is taken as the whole header, so "x" and "[x]" name the
    // same section.
    return name.startsWith(u'[') ? name : QStringLiteral("[") + name + QStringLiteral("]");
}

bool isHeader(const QString& line)
{
    return line.startsWith(u'[');
}
} // namespace

QStringList ReadSection(const QStringList& lines, const QString& name, bool ignoreCase)
{
    const QString header = headerOf(name);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QStringList result;
    bool inside = false;
    for (const QString& line : lines) {
        if (isHeader(line)) {
            if (inside && !result.isEmpty()) {
                break;
            }
            // A repeated header before any line keeps collecting; any other header ends the section.
            inside = line.compare(header, cs) == 0;
            continue;
        }
        if (inside && !line.trimmed().isEmpty()) {
            result.append(line);
        }
    }
    return result;
}

QString ReadSectionText(const QStringList& lines, const QString& name)
{
    return ReadSection(lines, name).join(QStringLiteral("\r\n")).trimmed();
}

int ReadSectionInt(const QStringList& lines, const QString& name)
{
    bool ok = false;
    const int value = ReadSectionText(lines, name).toInt(&ok);
    return ok ? value : 0;
}

void WriteSection(QStringList& lines, const QString& name, const QStringList& newLines)
{
    const QString header = headerOf(name);
    // The header is matched exactly and with case, whatever ReadSection allows. Only the first
    // match is rewritten, and its whole old body up to the next header goes, blank lines included.
    const qsizetype at = lines.indexOf(header);
    if (at < 0) {
        lines.append(header);
        lines.append(newLines);
        return;
    }
    qsizetype end = at + 1;
    while (end < lines.size() && !isHeader(lines.at(end))) {
        ++end;
    }
    lines.remove(at + 1, end - at - 1);
    for (qsizetype i = 0; i < newLines.size(); ++i) {
        lines.insert(at + 1 + i, newLines.at(i));
    }
}

void WriteSectionLine(QStringList& lines, const QString& name, const QString& text)
{
    WriteSection(lines, name, QStringList{text});
}
