#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column of the list: a header tied to the data column of the same name (ignoring case).
struct ListColumn
{
    // The marker of columns drawn right-aligned whatever their alignment says: numeric columns and a
    // right-aligned first column.
    static constexpr int NumericMarker = 101;
    static constexpr int DefaultWidth = 50;
    static constexpr int NoImage = -1;

    QString caption;
    int width = DefaultWidth;
    bool rightAligned = false;
    int marker = 0;
    int imageIndex = NoImage; // 0 ascending, 1 descending

    bool drawnRight() const { return rightAligned || marker == NumericMarker; }
    bool operator==(const ListColumn&) const = default;
};

using ListColumns = QList<ListColumn>;

// Columns files: one line per column, "caption,width,Right|Left".
QStringList FormatColumnsLines(const ListColumns& columns);
// Parts are trimmed; a width that is no integer keeps the default, a third part "right" (any case)
// right-aligns the column, an empty line is skipped, and a first right-aligned column gets the
// numeric marker.
ListColumns ParseColumnsLines(const QStringList& lines);

// The columns in the order of names: each keeps the width, alignment and marker of the former
// column of that caption (ignoring case); a new name gets a left-aligned column of default width.
ListColumns RearrangeColumns(const ListColumns& former, const QStringList& names);

// The file name of a list's columns file: "columns_" + name + ".ini".
QString ColumnsFileNameFor(const QString& listName);
// Removes every columns file in the data folder, so the next start shows the design columns.
// Returns the number of files removed.
int DiscardColumnsFiles();
// "Reset Columns": the lists still write their layouts when the program ends, so the request is
// kept in a marker file and carried out at the next start, before any list reads its file.
void RequestColumnsReset();
// Discards the columns files when a reset was requested (and forgets the request); true if so.
bool ApplyColumnsResetRequest();
