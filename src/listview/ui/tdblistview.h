#pragma once

#include "listview/tdblistmodel.h"

#include <QPainter>
#include <QTimer>
#include <QTreeView>

#include <functional>

class ListDataSet;
class QMenu;
class QuickFilterButton;
class TDBListHeader;

// The data-bound list: a report-style list of the in-memory lines of a dataset (TDBListModel). It
// paints only the visible rows, sorts on header clicks, lets the user shape its columns (header
// menu, columns dialog, drag, resize) and filter by a column value, and keeps its column layout in
// the columns file "columns_" + objectName() + ".ini" of the data folder: read at the first show,
// written when the list is destroyed.
//
// Usual use by a page: setDataSource(), LoadDataIntoMemory(key), FillListView(filter),
// ReSort_last(), SetSelecterByPK("id", id).
class TDBListView : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString keyfield READ keyfield)
    Q_PROPERTY(QString k_desc_columns READ k_desc_columns WRITE setK_desc_columns)
    Q_PROPERTY(bool k_reset_columns READ k_reset_columns WRITE setK_reset_columns)

public:
    // One cell about to get its text, handed to PaintCallback.
    struct PaintCell
    {
        int row = -1;
        const TLineData* line = nullptr;
        bool selected = false;
        QString column; // the data column's name
        QString text;   // as it will be shown
        QRect rect;     // inside the grid lines
        const QPalette* palette = nullptr;
        // Set by the hook: the text is drawn struck through (a finished item, say).
        mutable bool struckOut = false;
        // Counts the list's paints (from 1): a hook may work out once per paint what every cell uses.
        quint64 paint = 0;
    };
    // Called after the cell's background and grid are drawn, before its text: it may fill the rect
    // and set the painter's brush and pen; the text is drawn with the pen it leaves.
    using PaintCallbackFunction = std::function<void(const PaintCell& cell, QPainter& canvas)>;

    explicit TDBListView(QWidget* parent = nullptr);
    // Writes the columns file (when the list was shown and the close did not write it already); a
    // failure is ignored here, as a message can no longer be shown.
    ~TDBListView() override;
    // Writes the columns file now; the message for a failure (naming the file and the reason), or
    // empty when it was written or the list keeps no file.
    QString SaveColumnsLayout();
    // SaveColumnsLayout for every list of the application: the close calls it while messages can
    // still be shown. The messages of the failures.
    static QStringList SaveAllColumnsLayouts();

    TDBListModel* listModel() const { return m_model; }

    // The bound dataset (not owned).
    void setDataSource(ListDataSet* dataSet) { m_model->setDataSet(dataSet); }
    ListDataSet* DataSource() const { return m_model->dataSet(); }

    // --- Lines (see TDBListModel) ---
    void LoadDataIntoMemory(const QString& primaryKey) { m_model->LoadDataIntoMemory(primaryKey); }
    void FillListView() { m_model->FillListView(); }
    void FillListView(const LineFilter& accept) { m_model->FillListView(accept); }
    void ClearData() { m_model->ClearData(); }
    QString keyfield() const { return m_model->keyfield(); }
    int GetDataColumnIdx(const QString& column) const { return m_model->GetDataColumnIdx(column); }
    TLineData* GetDataLineByLV(int lvRowiId) const { return m_model->GetDataLineByLV(lvRowiId); }
    TLineData* GetDataLineByPK(int keyValue) const { return m_model->GetDataLineByPK(keyValue); }
    QString GetValueXYByPK(int keyValue, const QString& columnStr) const
    {
        return m_model->GetValueXYByPK(keyValue, columnStr);
    }

    // --- Sorting ---
    QString k_desc_columns() const { return m_model->k_desc_columns(); }
    void setK_desc_columns(const QString& columns) { m_model->setK_desc_columns(columns); }
    void SortBy(const QString& columnStr, bool defaultSort) { m_model->SortBy(columnStr, defaultSort); }
    void ReSort_last() { m_model->ReSort_last(); }

    // --- Selection ---
    // Selects the first visible line whose value in columnStr is valueId exactly, without scrolling
    // to it; when none matches, the current selection is scrolled into view.
    void SetSelecterByPK(const QString& columnStr, const QString& valueId);
    // The selected visible row, -1 when none.
    int selectedRow() const;
    TLineData* selectedLine() const { return m_model->GetDataLineByLV(selectedRow()); }
    // Values of the selected line; empty when nothing is selected.
    QString GetValueXY_bylv(const QString& columnStr) const { return m_model->valueAt(selectedRow(), columnStr); }
    QString GetValueXY_bylv(int lvColumnIdx) const { return m_model->valueAt(selectedRow(), lvColumnIdx); }

    // --- Drawing ---
    PaintCallbackFunction PaintCallback;

    // --- Columns ---
    // The columns file; set at the first show from objectName() unless set before.
    QString columnsFileName;
    void setColumns(const ListColumns& columns) { m_model->setColumns(columns); }
    void InitColumns() { m_model->InitColumns(); }
    bool k_reset_columns() const { return false; }
    // true rebuilds the columns from the dataset (opened first when closed).
    void setK_reset_columns(bool reset);
    void LoadColumns(const QString& fn) { m_model->LoadColumns(fn); }
    void SaveColumns(const QString& fn) const { m_model->SaveColumns(fn); }
    bool IsColumnVisible(const QString& s) const { return m_model->IsColumnVisible(s); }
    int GetColumnId(const QString& s) const { return m_model->GetColumnId(s); }
    // What the first show does: name the columns file and read it when it exists.
    void restoreColumns();
    // The header menu: one checkable item per data column, "Reset columns", "Customize columns".
    QMenu* createColumnsMenu();
    void GenerateColumnsPopup();
    // The columns dialog; OK applies the chosen columns.
    void ColumnsCustomize();

    // The column (by caption, ignoring case) that takes the width the others leave; its own width
    // stays what the user set, and is what the columns file keeps. Empty: no column stretches.
    void setStretchColumn(const QString& caption);
    QString stretchColumn() const { return m_stretchColumn; }

    // One line shown in the middle of the list while it has no rows; empty shows nothing.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    // The paint under way, or the last one (see PaintCell::paint).
    quint64 paintNumber() const { return m_paints; }

    // --- Quick filter ---
    QuickFilterButton* quickFilterButton() const { return m_filterButton; }
    // The column whose header the pointer is over, -1 after a header click.
    int hoveredColumn() const { return m_hoveredColumn; }
    // The value menu of a column: its values, a separator and "Clear filter". Null without a dataset.
    QMenu* createQuickFilterMenu(const QString& column);

signals:
    // After every completed sort.
    void OnSortChanged(TDBListView* sender);
    // A header click, before the list sorts.
    void OnColumnClick(int lvColumnIdx);

protected:
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void updateGeometries() override;

private:
    void onHeaderClicked(int section);
    void onHeaderHovered(int section);
    void placeFilterButton(int section);
    void onFilterButtonClicked();
    void onHideTimer();
    void hideFilterButton();
    void rebuildColumnsInHeaderOrder();
    void saveViewState();
    void restoreViewState();
    void applyColumnWidths();
    void fitStretchColumn();
    int stretchSection() const;
    void selectRowInPlace(int row);

    TDBListModel* m_model;
    TDBListHeader* m_header;
    QuickFilterButton* m_filterButton;
    QTimer m_hideTimer;
    QTimer m_columnMoveTimer;
    int m_hoveredColumn = -1;
    QString m_filterColumn;
    bool m_columnsRestored = false;
    bool m_columnsSavedAtClose = false;
    bool m_applyingWidths = false;
    QString m_stretchColumn;
    QString m_emptyText;
    quint64 m_paints = 0;

    // Kept across a rebuild of the visible lines.
    int _previousScrollPosition = 0;
    int m_previousTopPosition = 0;
    bool m_hasSelectionToRestore = false;
    qint32 m_selectedKey = 0;
};
