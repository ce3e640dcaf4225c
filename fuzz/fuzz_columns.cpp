// Columns files: whatever a columns file holds, the columns written from it read back the same.
#include "fuzzsupport.h"
#include "listview/listcolumn.h"

#include <algorithm>

namespace {
// The reader's limits: widths are clamped, lines after this many columns are ignored.
constexpr int kMaxWidth = 10000;
constexpr qsizetype kMaxColumns = 1000;

// The reference reading: one column per non-blank line, "caption,width,alignment" with each part
// trimmed; a width that is no number keeps the default.
void checkAgainstReference(const QStringList& lines, const ListColumns& columns)
{
    qsizetype at = 0;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (at == columns.size()) {
            if (at < kMaxColumns) {
                FuzzFail("columns", QStringLiteral("the line \"%1\" gave no column").arg(line));
            }
            return;
        }
        const ListColumn& column = columns.at(at++);
        bool numeric = false;
        const int width = line.section(u',', 1, 1).trimmed().toInt(&numeric);
        const bool right = line.section(u',', 2, 2).trimmed().compare(u"right", Qt::CaseInsensitive) == 0;
        if (column.caption != line.section(u',', 0, 0).trimmed() ||
            (numeric && column.width != std::clamp(width, 0, kMaxWidth)) ||
            (!numeric && column.width != ListColumn().width) || column.rightAligned != right) {
            FuzzFail("columns",
                     QStringLiteral("the line \"%1\" read as \"%2\", %3").arg(line, column.caption).arg(column.width));
        }
    }
    if (at != columns.size()) {
        FuzzFail("columns", QStringLiteral("%1 columns from %2 lines").arg(columns.size()).arg(at));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ListColumns columns = ParseColumnsLines(FuzzLines(data, size));
    checkAgainstReference(FuzzLines(data, size), columns);
    const QStringList written = FormatColumnsLines(columns);
    const ListColumns again = ParseColumnsLines(DecodeLines(EncodeLines(written)));
    RequireSameLines(written, FormatColumnsLines(again), "columns");
    if (again != columns) {
        std::fprintf(stderr, "columns: the parsed columns differ after the round trip\n");
        std::abort();
    }
    return 0;
}
