// Section files: writing a section and reading it back gives its lines; no other section changes;
// the lines survive encoding and decoding.
#include "common/sections.h"
#include "fuzzsupport.h"

namespace {
// The lines a section can hold so that it reads back unchanged: no blank lines, no header lines,
// no line breaks.
QStringList Storable(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty() && !line.startsWith(u'[') && !line.contains(u'\r') && !line.contains(u'\n')) {
            out.append(line);
        }
    }
    return out;
}

// The reference reading of a section: the non-blank lines of the first block under its header that
// has any; a block runs to the next line starting with "[".
QStringList ReferenceSection(const QStringList& lines, const QString& header)
{
    const QList<QPair<QString, QStringList>> blocks = ReferenceBlocks(lines);
    for (const auto& [name, blockLines] : blocks) {
        if (name == header && !blockLines.isEmpty()) {
            return blockLines;
        }
    }
    return {};
}

QStringList Headers(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (line.startsWith(u'[') && !out.contains(line)) {
            out.append(line);
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList lines = FuzzLines(data, size);
    // Files leave out a last empty line (it would read back as the final line end).
    QStringList expected = lines;
    if (!expected.isEmpty() && expected.last().isEmpty()) {
        expected.removeLast();
    }
    RequireSameLines(expected, DecodeLines(EncodeLines(lines)), "encode/decode");
    if (lines.isEmpty()) {
        return 0;
    }

    // The first line names the section, the second's words are its new lines; the rest is the file.
    const QString name = lines.takeFirst();
    if (name.isEmpty() || name.contains(u'\r') || name.contains(u'\n')) {
        return 0;
    }
    const QStringList newLines = lines.isEmpty() ? QStringList{} : Storable(lines.takeFirst().split(u' '));
    const QString header = name.startsWith(u'[') ? name : u'[' + name + u']';

    // What a read gives is what the file says, for every section it holds.
    for (const QString& other : Headers(lines)) {
        RequireSameLines(ReferenceSection(lines, other), ReadSection(lines, other), "read against the reference");
    }

    QStringList file = lines;
    WriteSection(file, name, newLines);
    // An empty section lets the reader go on to a later copy of the same header: a known rule.
    if (!newLines.isEmpty() || lines.count(header) < 2) {
        RequireSameLines(ReadSection(file, name), newLines, "write then read");
    }
    for (const QString& other : Headers(lines)) {
        if (other != header) {
            RequireSameLines(ReadSection(lines, other), ReadSection(file, other), "other sections");
        }
    }
    return 0;
}
