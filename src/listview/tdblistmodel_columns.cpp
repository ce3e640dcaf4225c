/*
 * Keeps the list's columns in m_columns and the matching data column of each in visibleFieldsAr.
 * Every change to the column list goes through setColumns, which resets the model and rebuilds
 * visibleFieldsAr. InitColumns builds the columns from the dataset's field types, and toggleColumn
 * adds or removes one by name. LoadColumns and SaveColumns read and write a columns file. Columns
 * named in m_columnsOutsideFile never go into that file, and on load they keep their current
 * places.
 */
#include "common/textfiles.h"
#include "listdataset.h"
#include "tdblistmodel.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// A columns file holds a few short lines; anything this big is not one.
constexpr qint64 MaxColumnsFileSize = 1024 * 1024;
} // namespace

// --- Columns ---

void TDBListModel::rebuildVisibleFields()
{
    // One entry per column, in m_columns order, so a view column index reads its data column
    // directly.
    visibleFieldsAr.clear();
    visibleFieldsAr.reserve(m_columns.size());
    for (const ListColumn& column : std::as_const(m_columns)) {
        visibleFieldsAr << GetDataColumnIdx(column.caption);
    }
}

void TDBListModel::setColumns(const ListColumns& columns)
{
    // Both the list and visibleFieldsAr change inside the reset, so no view reads one while the
    // other is stale.
    beginResetModel();
    m_columns = columns;
    rebuildVisibleFields();
    endResetModel();
}

int TDBListModel::GetColumnId(const QString& s) const
{
    // Case-sensitive and first match, unlike IsColumnVisible below, so "name" can count as visible
    // while its id is -1.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).caption == s) {
            return int(i);
        }
    }
    return -1;
}

bool TDBListModel::IsColumnVisible(const QString& s) const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [&](const ListColumn& c) { return c.caption.compare(s, Qt::CaseInsensitive) == 0; });
}

void TDBListModel::InitColumns()
{
    // Without an active dataset the current columns stay as they are.
    if (!m_dataSet || !m_dataSet->isActive()) {
        return;
    }
    ListColumns columns;
    for (int f = 0; f < m_dataSet->fieldCount(); ++f) {
        const ColumnKind kind = columnKindOf(m_dataSet->fieldType(f));
        ListColumn column;
        column.caption = m_dataSet->fieldName(f);
        column.width = kind.width;
        column.rightAligned = kind.rightAligned;
        column.marker = kind.rightAligned ? ListColumn::NumericMarker : 0;
        columns << column;
    }
    setColumns(columns);
}

void TDBListModel::toggleColumn(const QString& name)
{
    // With columns A,B,C, toggling "B" leaves A,C; toggling "D" appends D with a default
    // ListColumn.
    ListColumns columns = m_columns;
    const int at = GetColumnId(name);
    if (at >= 0) {
        columns.removeAt(at);
    } else {
        ListColumn column;
        column.caption = name;
        columns << column;
    }
    setColumns(columns);
}

void TDBListModel::setColumnWidth(int lvColumnIdx, int width)
{
    // Changed in place with no reset or signal; an index out of range is ignored.
    if (lvColumnIdx >= 0 && lvColumnIdx < m_columns.size()) {
        m_columns[lvColumnIdx].width = width;
    }
}

void TDBListModel::LoadColumns(const QString& fn)
{
    const QFileInfo info(fn);
    // A missing path, a directory or a file over 1 MiB leaves the columns unchanged.
    if (!info.isFile() || info.size() > MaxColumnsFileSize) {
        return;
    }
    ListColumns columns;
    for (const ListColumn& column : ParseColumnsLines(LoadLines(fn))) {
        if (!m_columnsOutsideFile.contains(column.caption, Qt::CaseInsensitive)) {
            columns << column;
        }
    }
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columnsOutsideFile.contains(m_columns.at(i).caption, Qt::CaseInsensitive)) {
            // Each goes back at its old index, clamped to the end: current [A,X,B] with X outside
            // and a file of [C,D] gives [C,X,D].
            columns.insert(std::min(i, columns.size()), m_columns.at(i));
        }
    }
    setColumns(columns);
}

void TDBListModel::SaveColumns(const QString& fn) const
{
    ListColumns columns;
    for (const ListColumn& column : m_columns) {
        // Leaving these out matches LoadColumns, which takes them from the current list and not
        // from the file.
        if (!m_columnsOutsideFile.contains(column.caption, Qt::CaseInsensitive)) {
            columns << column;
        }
    }
    SaveLines(FormatColumnsLines(columns), fn);
}
