// The categories file: whatever it holds, every listed category is loaded with the colours its
// block names, and the list written from it loads back as the same list.
#include "fuzzsupport.h"
#include "tasks/categories.h"

#include <QHash>

namespace {
// The reference reading: the names of the first "[categories list]" block with lines (trimmed,
// blank lines skipped); each category's colours from the first block under "[name]" with lines,
// where a "key=value" line with a readable colour sets row_color or fontColor.
void checkAgainstReference(const CategoryList& list, const QStringList& lines)
{
    const QList<QPair<QString, QStringList>> blocks = ReferenceBlocks(lines);
    QHash<QString, QStringList> firstFull;
    for (const auto& [header, blockLines] : blocks) {
        if (!blockLines.isEmpty() && !firstFull.contains(header)) {
            firstFull.insert(header, blockLines);
        }
    }
    QStringList names;
    for (const QString& line : firstFull.value(QStringLiteral("[categories list]"))) {
        if (!line.trimmed().isEmpty()) {
            names << line.trimmed();
        }
    }
    for (const QString& name : names) {
        const TCategoryRecord* record = list.find(name);
        if (!record) {
            FuzzFail("categories", QStringLiteral("the listed category \"%1\" was not loaded").arg(name));
        }
        // Names listed twice (in any case) share a record; names that are the file's own section
        // names are left to the unit tests.
        if (names.count(name) > 1 || name.startsWith(u'[') || name.compare(u"categories list") == 0 ||
            name.compare(u"categories Count") == 0) {
            continue;
        }
        bool unique = true;
        for (const QString& other : names) {
            unique = unique && (other == name || list.find(other) != record);
        }
        if (!unique) {
            continue;
        }
        TColor row = clWindow;
        TColor font = clWindowText;
        for (const QString& setting : firstFull.value(u'[' + name + u']')) {
            const QStringList pieces = setting.split(u'=');
            TColor color = 0;
            if (pieces.size() != 2 || !TryStringToColor(pieces.at(1).trimmed(), color)) {
                continue;
            }
            if (pieces.at(0).trimmed() == u"row_color") {
                row = color;
            } else if (pieces.at(0).trimmed() == u"fontColor") {
                font = color;
            }
        }
        if (record->RowBackColor != row || record->FontColor != font) {
            FuzzFail("categories", QStringLiteral("the category \"%1\" lost its colours").arg(name));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = FuzzLines(data, size);
    CategoryList first(QStringLiteral("/nonexistent"));
    first.loadFromLines(lines);
    checkAgainstReference(first, lines);
    QStringList written = first.toLines();

    CategoryList second(QStringLiteral("/nonexistent"));
    second.loadFromLines(DecodeLines(EncodeLines(written)));
    QStringList again = second.toLines();
    // The record count (deleted records included) is written for older readers and never read back.
    written.removeAt(1);
    again.removeAt(1);
    RequireSameLines(written, again, "categories");
    return 0;
}
