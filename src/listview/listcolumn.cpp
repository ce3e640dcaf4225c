/*
 * Stores list columns as one "caption,width,Right|Left" line each and reads such lines back within
 * limits. It also rebuilds a column list in a given name order and resets the per-list
 * "columns_<name>.ini" files. A reset is requested by writing a marker file;
 * ApplyColumnsResetRequest later sees the marker, deletes every such file, and removes the marker.
 */
#include "listcolumn.h"

#include "common/paths.h"
#include "common/textfiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Widths outside this range, and more columns than this, come only from a damaged file; they would
// make the list unusable.
constexpr int MaxWidth = 10000;
constexpr qsizetype MaxColumns = 1000;

} // namespace

QStringList FormatColumnsLines(const ListColumns& columns)
{
    QStringList lines;
    lines.reserve(columns.size());
    for (const ListColumn& column : columns) {
        // For example, a caption "category", width 200 and not drawn right gives
        // "category,200,Left". The alignment written comes from drawnRight(), not from
        // rightAligned.
        lines << column.caption + u',' + QString::number(column.width) + u',' +
                     (column.drawnRight() ? QStringLiteral("Right") : QStringLiteral("Left"));
    }
    return lines;
}

ListColumns ParseColumnsLines(const QStringList& lines)
{
    ListColumns columns;
    for (const QString& line : lines) {
        if (columns.size() >= MaxColumns) {
            break;
        }
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QStringList parts = line.split(u',');
        ListColumn column;
        column.caption = parts.at(0).trimmed();
        if (parts.size() >= 2) {
            bool ok = false;
            // A missing or non-numeric width keeps the ListColumn default. Out-of-range widths are
            // clamped: "-5" becomes 0 and "20000" becomes 10000.
            const int width = parts.at(1).trimmed().toInt(&ok);
            if (ok) {
                column.width = std::clamp(width, 0, MaxWidth);
            }
        }
        // Only "right", in any case, sets the alignment; "Left" or any other word keeps the
        // default.
        if (parts.size() >= 3 && parts.at(2).trimmed().compare(u"right", Qt::CaseInsensitive) == 0) {
            column.rightAligned = true;
            if (columns.isEmpty()) {
                // The first column carries its right alignment in the marker, which drawing honours.
                column.marker = ListColumn::NumericMarker;
            }
        }
        columns << column;
    }
    return columns;
}

ListColumns RearrangeColumns(const ListColumns& former, const QStringList& names)
{
    ListColumns columns;
    // The result follows names in order and count. A name with no match gets a default column, and
    // the caption always takes the spelling given in names.
    for (const QString& name : names) {
        auto it = std::find_if(former.begin(), former.end(),
                               [&](const ListColumn& c) { return c.caption.compare(name, Qt::CaseInsensitive) == 0; });
        ListColumn column;
        if (it != former.end()) {
            column = *it;
        }
        column.caption = name;
        columns << column;
    }
    return columns;
}

QString ColumnsFileNameFor(const QString& listName)
{
    // For example, "DBListView2" gives "columns_DBListView2.ini".
    return QStringLiteral("columns_") + listName + QStringLiteral(".ini");
}

namespace {
QString columnsResetMarker()
{
    return ResolveDataPath(QStringLiteral("columns_reset.request"));
}
} // namespace

void RequestColumnsReset()
{
    // An empty file is enough; only its existence is checked later.
    WriteBytesToNewFile(columnsResetMarker(), QByteArray());
}

bool ApplyColumnsResetRequest()
{
    if (!QFile::exists(columnsResetMarker())) {
        return false;
    }
    // The marker is removed even when some files could not be deleted, so the reset is tried only
    // once.
    DiscardColumnsFiles();
    QFile::remove(columnsResetMarker());
    return true;
}

// Counts only the files that were actually removed from AppSettingsFolder().
int DiscardColumnsFiles()
{
    QDir folder(AppSettingsFolder());
    int removed = 0;
    const QStringList files = folder.entryList({QStringLiteral("columns_*.ini")}, QDir::Files);
    for (const QString& name : files) {
        if (QFile::remove(folder.filePath(name))) {
            ++removed;
        }
    }
    return removed;
}
