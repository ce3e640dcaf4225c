#pragma once

#include "listview/celltext.h"
#include "listview/fieldtype.h"
#include "listview/linedata.h"
#include "listview/listcolumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ListDataSet;

// The cell texts of loaded lines as a value of their own, unchanged by later edits of the list (for
// work on another thread). Copying the list's store is cheap: the texts are shared until changed.
class CellStore
{
public:
    int lines() const { return m_columns ? int(m_starts.size() / size_t(m_columns + 1)) : 0; }
    QStringView cell(int line, int column) const
    {
        const size_t at = size_t(line) * size_t(m_columns + 1) + size_t(column);
        return QStringView(m_cells).mid(m_starts[at], m_starts[at + 1] - m_starts[at]);
    }

private:
    friend class TDBListModel;
    QString m_cells;
    std::vector<qsizetype> m_starts;
    int m_columns = 0;
};

// Decides whether a loaded line is shown.
using LineFilter = std::function<bool(const TLineData&)>;

// The data-bound list's model: every record of the bound dataset copied into memory as text (the
// loaded lines), the visible lines in display order, and the list columns. Rows are the visible
// lines, columns the list columns. Nothing is read from the dataset after a load.
class TDBListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        // The stored cell text (dates in the fixed form); DisplayRole gives the text as shown.
        RawTextRole = Qt::UserRole + 1,
        // Header: the column's sort image (-1 none, 0 ascending, 1 descending); none while the visible
        // lines stand in load order (after a filter or "Clear filter"), whatever the last sort was.
        SortImageRole,
        // Header: the value a quick filter on this column's data shows; invalid without one.
        QuickFilterRole,
    };

    // The quick-filter menu holds at most this many values.
    static constexpr int MaxFilterValues = 21;
    static inline const QString EmptyFilterValue = QStringLiteral("<empty>");

    explicit TDBListModel(QObject* parent = nullptr);
    ~TDBListModel() override;

    // The bound dataset (not owned); null unbinds.
    void setDataSet(ListDataSet* dataSet) { m_dataSet = dataSet; }
    ListDataSet* dataSet() const { return m_dataSet; }

    // --- Loading and the visible lines ---

    // Copies every record of the dataset into memory, the dataset's filter switched off meanwhile.
    // The visible lines are empty afterwards until FillListView or a filter rebuilds them.
    void LoadDataIntoMemory(const QString& primaryKey);
    // Every loaded line visible, in load order.
    void FillListView();
    // The loaded lines that pass, in load order, in one pass.
    void FillListView(const LineFilter& accept);
    void ClearData();

    QString keyfield() const { return FKeyField; }
    const QStringList& dataColumns() const { return dataColumnsAr; }
    const QList<FieldType>& dataFieldTypes() const { return dataFieldTypesAr; }
    int loadedCount() const { return int(dataAr.size()); }
    int visibleCount() const { return int(LvItems.size()); }
    const QList<TLineData*>& visibleLines() const { return LvItems; }
    TLineData* loadedLine(int index) const;
    const QList<qint32>& primaryKeys() const { return primaryKeysValuesAr; }
    // False while a load runs, and while there is nothing loaded from an active dataset with a key.
    bool canDraw() const;

    // --- Line edits: the change of one record applied without a reload ---
    // The loaded lines change in place and the views are told of the one row inserted, moved, changed or
    // removed (never a reset), so the selection and the scroll position stay. Values come one per data
    // column, as the dataset gives them, and are encoded as a load encodes them; the loaded lines then
    // equal what a reload would give when the dataset returns an added record last.

    // A new loaded line after the others, not shown yet; returns its index.
    int AppendLine(const QVariantList& values);
    // New cells for a loaded line; its row, when shown, is repainted where it is (PlaceLine moves it).
    void SetLineValues(int lineIndex, const QVariantList& values);
    // Removes a loaded line and its row; the lines after it move up one place.
    void RemoveLine(int lineIndex);
    // Shows the line at its place in the order of the visible lines, or hides it. False, and nothing
    // done, when the visible lines follow no order a line can be placed by.
    bool PlaceLine(int lineIndex, bool visible);
    // The row showing a loaded line; -1 when it is not shown.
    int rowOfLine(int lineIndex) const;
    // Every loaded line's cells, in load order.
    CellStore cellStore() const;
    // The data column of the key; -1 when nothing is loaded with a key.
    int keyColumn() const { return m_keyColumn; }

    // Whether the visible lines stand in the order ReSort_last would give them after a fresh filter:
    // sorted by the last sort's column and direction, or in load order when that names no column.
    bool visibleFollowsLastSort() const;
    // Whether the visible lines are sorted by that list column in that direction.
    bool visibleSortedBy(const QString& columnStr, bool defaultSort) const;
    // Changes whenever the visible lines are rebuilt as a whole (a load, a filter); line edits keep it.
    quint64 visibleGeneration() const { return m_visibleGeneration; }

    // --- Lookups (data columns are named ignoring case) ---

    int GetDataColumnIdx(const QString& column) const;
    // The visible line of a row; null for -1 or a row at or beyond the end.
    TLineData* GetDataLineByLV(int lvRowiId) const;
    // The first loaded line with that key; null when absent.
    TLineData* GetDataLineByPK(int keyValue) const;
    QString GetValueXYByPK(int keyValue, const QString& columnStr) const;
    // The value of a visible row in a data column / in the data column a list column shows.
    QString valueAt(int row, const QString& columnStr) const;
    QString valueAt(int row, int lvColumnIdx) const;
    // The first visible row whose value in the data column equals value exactly; -1 when none.
    int findRow(const QString& columnStr, const QString& value) const;
    // The data column a list column shows; -1 when it shows none.
    int dataColumnOf(int lvColumnIdx) const { return visibleFieldsAr.value(lvColumnIdx, -1); }
    const QList<int>& visibleFields() const { return visibleFieldsAr; }
    // The text a cell shows: dates in the user's format.
    QString displayText(const TLineData& line, int dataColumn) const;

    // --- Sorting ---

    QString k_desc_columns() const { return FdescColumns; }
    // Stored without spaces.
    void setK_desc_columns(const QString& columns);
    bool isDescendingByDefault(const QString& column) const;
    // Sorts the visible lines by the list column captioned columnStr (exactly), in its default
    // direction or the opposite one. The arguments are remembered for ReSort_last even when no
    // column has that caption, and then nothing else happens.
    void SortBy(const QString& columnStr, bool defaultSort);
    void ReSort_last() { SortBy(sortByColumnStr, sortByDefaultSort); }
    // A header click: a new column sorts in its default direction, each further click reverses it.
    void ColumnClick(int lvColumnIdx);
    int sortOrder() const { return _sortOrder; }
    // Date columns (by name, ignoring case) whose empty cells sort after every date in both directions:
    // a date nobody set is no earlier or later than any other.
    void setEmptyLastColumns(const QStringList& columns) { m_emptyLastColumns = columns; }
    QString lastSortColumn() const { return sortByColumnStr; }
    bool lastSortDefault() const { return sortByDefaultSort; }

    // --- Columns ---

    const ListColumns& columns() const { return m_columns; }
    void setColumns(const ListColumns& columns);
    // Words the header shows instead of a column's caption (its field name, which the columns file
    // keeps), by caption ignoring case.
    void setHeaderTitles(const QHash<QString, QString>& titles);
    QString headerTitle(const QString& caption) const { return m_headerTitles.value(caption.toLower(), caption); }
    const QHash<QString, QString>& headerTitles() const { return m_headerTitles; }
    // Index of the list column captioned exactly s; -1 when none.
    int GetColumnId(const QString& s) const;
    // True when a list column has that caption, ignoring case.
    bool IsColumnVisible(const QString& s) const;
    // One column per dataset field, by the field's kind. Needs an active dataset.
    void InitColumns();
    // Removes the column captioned exactly name, or adds a default one for it at the end.
    void toggleColumn(const QString& name);
    // The user resized a column (no reset: the view already shows it).
    void setColumnWidth(int lvColumnIdx, int width);
    // Columns (by caption, ignoring case) that the columns file never holds, so the files read the same
    // to a program that knows only the other columns; their place and width are kept elsewhere. A load
    // keeps them where they are.
    void setColumnsOutsideFile(const QStringList& captions) { m_columnsOutsideFile = captions; }
    // What a cell's tooltip says beyond its own text (the owner's words for a value); "" for nothing.
    using CellToolTip = std::function<QString(const TLineData& line, int dataColumn)>;
    void setCellToolTip(CellToolTip toolTip) { m_cellToolTip = std::move(toolTip); }
    // Columns files; a missing file keeps the columns. LoadColumns ignores a file that is too big to
    // be one; SaveColumns raises AppError when it cannot write.
    void LoadColumns(const QString& fn);
    void SaveColumns(const QString& fn) const;

    // --- Quick filter ---

    // The trimmed values of a data column over all loaded lines, "<empty>" for the empty value,
    // sorted and without duplicates (both ignoring case), at most MaxFilterValues of them.
    QStringList GetUniqueValuesForField(const QString& column) const;
    // Visible lines: the loaded lines whose trimmed value in column equals value exactly
    // ("<empty>" stands for the empty value), in the last sort's order (load order without one).
    // The filter holds until the visible lines are rebuilt (another filter, "Clear filter", a load).
    void applyValueFilter(const QString& column, const QString& value);
    // The data column of the quick filter in force (-1: none) and its value.
    int quickFilterDataColumn() const { return m_quickFilterColumn; }
    const QString& quickFilterValue() const { return m_quickFilterValue; }

    // --- QAbstractItemModel ---

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Used by TLineData.
    QStringView cellView(int lineIndex, int dataColumn) const;

signals:
    // After every completed sort.
    void sortChanged();

private:
    QHash<QString, QString> m_headerTitles;
    // How the visible lines are ordered: as loaded, or by the sort recorded in the _dataColumnToSort
    // fields, equal values in load order either way.
    enum class VisibleOrder
    {
        LoadOrder,
        Sorted
    };

    void clearLines();
    void appendCells(const QVariantList& values);
    void compactCells();
    // Before b in the current order of the visible lines.
    bool lineBefore(const TLineData& a, const TLineData& b) const;
    // The visible lines as load indexes, and back to lines (after dataAr moved or shrank).
    QList<int> visibleIndexes() const;
    void setVisibleIndexes(const QList<int>& indexes);
    void rebuildVisibleFields();
    void setVisibleLines(QList<TLineData*> lines);
    void sortVisibleLines(int dataColumn, FieldType type, int order);
    const std::vector<int>& textRanks(int dataColumn) const;
    const RegionalDateFormat& dateFormat() const;

    ListDataSet* m_dataSet = nullptr;
    QString FKeyField;
    QStringList dataColumnsAr;
    QList<FieldType> dataFieldTypesAr;
    std::vector<TLineData> dataAr;
    QList<qint32> primaryKeysValuesAr;
    QList<TLineData*> LvItems;
    QList<int> visibleFieldsAr;
    // Cell texts of all loaded lines; cell c of line i spans
    // [m_cellStart[i * (columns + 1) + c], m_cellStart[i * (columns + 1) + c + 1]). A line's cells are
    // contiguous but lines need not be: an edited line is written anew at the end, and m_deadChars
    // counts the text no line uses any more.
    QString m_cells;
    std::vector<qsizetype> m_cellStart;
    qsizetype m_deadChars = 0;
    int m_keyColumn = -1;
    VisibleOrder m_visibleOrder = VisibleOrder::LoadOrder;
    QString m_sortedColumn;
    bool m_sortedDefault = true;
    quint64 m_visibleGeneration = 0;
    int m_quickFilterColumn = -1;
    QString m_quickFilterValue;

    ListColumns m_columns;
    QStringList m_columnsOutsideFile;
    CellToolTip m_cellToolTip;
    QStringList m_emptyLastColumns;
    bool emptyLast(int dataColumn) const;

    QString FdescColumns;
    QString sortByColumnStr;
    bool sortByDefaultSort = true;
    int _sortOrder = 1;
    QString _columnToSort;
    QString _columnToSortPrev;
    int _dataColumnToSortId = -1;
    FieldType _dataColumnToSortFieldtype = FieldType::Unknown;
    bool _flagDisableDraw = false;

    // Collation ranks of text columns over all loaded lines, built on the first sort by the column
    // after a load and valid until the next load or a change of the locale.
    mutable QHash<int, std::vector<int>> m_textRanks;
    mutable QLocale m_ranksLocale;
    mutable std::unique_ptr<RegionalDateFormat> m_dateFormat;
};
