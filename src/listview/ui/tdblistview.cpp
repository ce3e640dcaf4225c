#include "tdblistview.h"

#include "common/apperror.h"
#include "common/paths.h"
#include "listview/listdataset.h"
#include "quickfilterbutton.h"
#include "tdblistdelegate.h"
#include "tdblistheader.h"
#include "tformcolumns.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

constexpr int HideTimerMs = 400;
constexpr int ColumnMoveDelayMs = 10;

// The scroll area lays out its children after every row added or removed (the tree is laid out again) and
// after each change of a bar's range, and every time it raises both scroll bars. A raise repaints the whole bar,
// and with both bars shown one of them is always below the other, so each change of a row repainted both bars:
// tall fills that the raster engine splits over its worker threads, a round trip per bar. While the guard
// stands, the raise repaints nothing; a bar's own changes (range, value) still repaint it, and a bar that moved,
// changed size or was shown or hidden is repainted where it was and where it is.
class ScrollBarRaiseGuard
{
public:
    explicit ScrollBarRaiseGuard(QAbstractScrollArea& area)
    {
        for (const QScrollBar* bar : {area.horizontalScrollBar(), area.verticalScrollBar()}) {
            QWidget* container = bar ? bar->parentWidget() : nullptr;
            if (container && container != &area && container->parentWidget() == &area &&
                !container->testAttribute(Qt::WA_UpdatesDisabled)) {
                m_held.push_back({container, container->geometry(), container->isVisible()});
                container->setAttribute(Qt::WA_UpdatesDisabled);
            }
        }
    }
    ~ScrollBarRaiseGuard()
    {
        for (const Held& held : m_held) {
            if (!held.container) {
                continue;
            }
            held.container->setAttribute(Qt::WA_UpdatesDisabled, false);
            const QRect now = held.container->geometry();
            if (now != held.geometry || held.container->isVisible() != held.visible) {
                held.container->parentWidget()->update(held.geometry.united(now));
            }
        }
    }
    ScrollBarRaiseGuard(const ScrollBarRaiseGuard&) = delete;
    ScrollBarRaiseGuard& operator=(const ScrollBarRaiseGuard&) = delete;

private:
    struct Held
    {
        QPointer<QWidget> container;
        QRect geometry;
        bool visible = false;
    };
    std::vector<Held> m_held;
};

QString menuText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

} // namespace

TDBListView::TDBListView(QWidget* parent)
    : QTreeView(parent), m_model(new TDBListModel(this)), m_header(new TDBListHeader(this)),
      m_filterButton(new QuickFilterButton(m_header))
{
    setHeader(m_header);
    setModel(m_model);
    setItemDelegate(new TDBListDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list sorts itself on header clicks; the tree view's own sorting stays off.
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setStretchLastSection(false);

    // A double-click on a divider would size the column to its contents; the list keeps its widths.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(m_header, &QHeaderView::sectionClicked, this, &TDBListView::onHeaderClicked);
    connect(m_header, &TDBListHeader::sectionHovered, this, &TDBListView::onHeaderHovered);
    connect(m_header, &TDBListHeader::sectionRightPressed, this, [this](int) { GenerateColumnsPopup(); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (m_applyingWidths) {
            return;
        }
        m_model->setColumnWidth(section, newSize);
        if (section != stretchSection()) {
            fitStretchColumn();
        }
        if (m_filterButton->isVisible() && m_hoveredColumn >= 0) {
            placeFilterButton(m_hoveredColumn);
        }
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { m_columnMoveTimer.start(); });
    m_columnMoveTimer.setSingleShot(true);
    m_columnMoveTimer.setInterval(ColumnMoveDelayMs);
    connect(&m_columnMoveTimer, &QTimer::timeout, this, &TDBListView::rebuildColumnsInHeaderOrder);

    m_hideTimer.setInterval(HideTimerMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &TDBListView::onHideTimer);
    connect(m_filterButton, &QuickFilterButton::clicked, this, &TDBListView::onFilterButtonClicked);

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TDBListView::saveViewState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBListView::restoreViewState);
    connect(m_model, &TDBListModel::sortChanged, this, [this] { emit OnSortChanged(this); });
}

TDBListView::~TDBListView()
{
    if (columnsFileName.isEmpty() || m_columnsSavedAtClose) {
        return;
    }
    try {
        m_model->SaveColumns(columnsFileName);
    } catch (...) {
        // The layout is a convenience; a read-only data folder must not stop the program closing.
    }
}

QString TDBListView::SaveColumnsLayout()
{
    if (columnsFileName.isEmpty()) {
        return {};
    }
    m_columnsSavedAtClose = true;
    try {
        m_model->SaveColumns(columnsFileName);
    } catch (const AppError& e) {
        return tr("Saving to %1 FAILED\r\n%2\r\nThe list keeps its earlier column layout at the next start.")
            .arg(columnsFileName, e.message());
    }
    return {};
}

QStringList TDBListView::SaveAllColumnsLayouts()
{
    QStringList problems;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (auto* view = qobject_cast<TDBListView*>(widget)) {
            if (const QString problem = view->SaveColumnsLayout(); !problem.isEmpty()) {
                problems.append(problem);
            }
        }
    }
    return problems;
}

// --- Visible lines ---

void TDBListView::saveViewState()
{
    _previousScrollPosition = horizontalScrollBar()->value();
    m_previousTopPosition = verticalScrollBar()->value();
    if (const TLineData* line = selectedLine()) {
        m_selectedKey = line->key();
        m_hasSelectionToRestore = true;
    }
}

void TDBListView::restoreViewState()
{
    applyColumnWidths();
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(_previousScrollPosition);
    verticalScrollBar()->setValue(m_previousTopPosition);
    // The selected line stays selected when it is still shown; after a load the lines are new, so
    // the choice waits for the first rebuild that shows lines.
    if (m_hasSelectionToRestore && m_model->rowCount() > 0) {
        m_hasSelectionToRestore = false;
        const QList<TLineData*>& lines = m_model->visibleLines();
        for (qsizetype row = 0; row < lines.size(); ++row) {
            if (lines.at(row)->key() == m_selectedKey) {
                selectRowInPlace(int(row));
                break;
            }
        }
    }
}

void TDBListView::applyColumnWidths()
{
    m_applyingWidths = true;
    const ListColumns& columns = m_model->columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        m_header->resizeSection(int(i), columns.at(i).width);
    }
    m_applyingWidths = false;
    fitStretchColumn();
}

int TDBListView::stretchSection() const
{
    if (m_stretchColumn.isEmpty()) {
        return -1;
    }
    const ListColumns& columns = m_model->columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).caption.compare(m_stretchColumn, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

void TDBListView::fitStretchColumn()
{
    const int section = stretchSection();
    if (section < 0 || section >= m_header->count()) {
        return;
    }
    const ListColumns& columns = m_model->columns();
    int others = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i != section && i < m_header->count()) {
            others += m_header->sectionSize(int(i));
        }
    }
    // Never narrower than the user made it: then the list scrolls sideways instead.
    const int width = std::max(columns.at(section).width, viewport()->width() - others);
    if (m_header->sectionSize(section) != width) {
        m_applyingWidths = true;
        m_header->resizeSection(section, width);
        m_applyingWidths = false;
    }
}

void TDBListView::setStretchColumn(const QString& caption)
{
    m_stretchColumn = caption;
    applyColumnWidths();
}

void TDBListView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void TDBListView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitStretchColumn();
}

void TDBListView::paintEvent(QPaintEvent* event)
{
    ++m_paints;
    QTreeView::paintEvent(event);
    if (m_emptyText.isEmpty() || m_model->rowCount() > 0) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_emptyText, Qt::ElideRight, area.width()));
}

bool TDBListView::event(QEvent* event)
{
    // A queued call: the scroll area's own relayout after a bar's range changed comes this way.
    if (event->type() == QEvent::MetaCall) {
        const ScrollBarRaiseGuard guard(*this);
        return QTreeView::event(event);
    }
    return QTreeView::event(event);
}

void TDBListView::updateGeometries()
{
    const ScrollBarRaiseGuard guard(*this);
    QTreeView::updateGeometries();
}

// --- Selection ---

int TDBListView::selectedRow() const
{
    if (!selectionModel()) {
        return -1;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TDBListView::selectRowInPlace(int row)
{
    // Selecting moves the current item, which would scroll it into view; the list stays put.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(scroll);
}

void TDBListView::SetSelecterByPK(const QString& columnStr, const QString& valueId)
{
    const int row = m_model->findRow(columnStr, valueId);
    if (row >= 0) {
        selectRowInPlace(row);
        return;
    }
    const int current = selectedRow();
    if (current >= 0) {
        scrollTo(m_model->index(current, 0));
        selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    }
}

// --- Columns ---

void TDBListView::setK_reset_columns(bool reset)
{
    if (!reset || !DataSource()) {
        return;
    }
    if (!DataSource()->isActive()) {
        DataSource()->open();
    }
    InitColumns();
}

void TDBListView::restoreColumns()
{
    if (m_columnsRestored) {
        return;
    }
    m_columnsRestored = true;
    if (columnsFileName.isEmpty()) {
        // Without a name there is no file of its own to keep the layout in.
        if (objectName().isEmpty()) {
            return;
        }
        columnsFileName = ColumnsFileNameFor(objectName());
    }
    columnsFileName = ResolveDataPath(columnsFileName);
    if (!QFile::exists(columnsFileName)) {
        return;
    }
    try {
        m_model->LoadColumns(columnsFileName);
    } catch (const AppError&) {
        // An unreadable columns file leaves the design columns.
    }
}

void TDBListView::showEvent(QShowEvent* event)
{
    restoreColumns();
    QTreeView::showEvent(event);
}

QMenu* TDBListView::createColumnsMenu()
{
    auto* menu = new QMenu(this);
    for (const QString& name : m_model->dataColumns()) {
        QAction* action = menu->addAction(menuText(m_model->headerTitle(name)));
        action->setCheckable(true);
        action->setChecked(IsColumnVisible(name));
        connect(action, &QAction::triggered, this, [this, name] { m_model->toggleColumn(name); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Reset columns")), &QAction::triggered, this, &TDBListView::InitColumns);
    connect(menu->addAction(tr("Customize columns")), &QAction::triggered, this, &TDBListView::ColumnsCustomize);
    return menu;
}

void TDBListView::GenerateColumnsPopup()
{
    QMenu* menu = createColumnsMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void TDBListView::ColumnsCustomize()
{
    QStringList selected;
    for (const ListColumn& column : m_model->columns()) {
        selected << column.caption;
    }
    QStringList available;
    for (const QString& name : m_model->dataColumns()) {
        if (!IsColumnVisible(name)) {
            available << name;
        }
    }
    TFormColumns form(selected, available, this, m_model->headerTitles());
    if (form.exec() == QDialog::Accepted) {
        m_model->setColumns(RearrangeColumns(m_model->columns(), form.selectedColumns()));
    }
}

void TDBListView::rebuildColumnsInHeaderOrder()
{
    ListColumns columns;
    const ListColumns& current = m_model->columns();
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (logical >= 0 && logical < current.size()) {
            ListColumn column = current.at(logical);
            // A stretched column keeps the width the user gave it, not the one it was stretched to.
            if (logical != stretchSection()) {
                column.width = m_header->sectionSize(logical);
            }
            columns << column;
        }
    }
    // The model's column order becomes the header's; the header starts over in its natural order.
    m_header->blockSignals(true);
    for (int i = 0; i < m_header->count(); ++i) {
        m_header->moveSection(m_header->visualIndex(i), i);
    }
    m_header->blockSignals(false);
    m_model->setColumns(columns);
    hideFilterButton();
}

// --- Header clicks and the quick filter ---

void TDBListView::onHeaderClicked(int section)
{
    emit OnColumnClick(section);
    m_hoveredColumn = -1;
    m_model->ColumnClick(section);
}

void TDBListView::onHeaderHovered(int section)
{
    if (section < 0 || (section == m_hoveredColumn && !m_filterButton->isHidden())) {
        return;
    }
    m_hoveredColumn = section;
    placeFilterButton(section);
    m_filterButton->setLight(false);
    m_filterButton->show();
    m_filterButton->raise();
    if (!m_hideTimer.isActive()) {
        m_hideTimer.start();
    }
}

void TDBListView::placeFilterButton(int section)
{
    // At the right end of the column, inside the header.
    const int left = m_header->sectionViewportPosition(section) + m_header->sectionSize(section) -
                     QuickFilterButton::ButtonWidth - 3;
    m_filterButton->move(left, 1);
}

void TDBListView::onHideTimer()
{
    // The button stays while the pointer is over the header strip of the list.
    const QPoint pos = m_header->mapFromGlobal(QCursor::pos());
    if (pos.y() >= 0 && pos.y() <= m_header->height() && pos.x() >= 0 && pos.x() <= width()) {
        return;
    }
    hideFilterButton();
}

void TDBListView::hideFilterButton()
{
    m_hideTimer.stop();
    m_filterButton->hide();
}

void TDBListView::leaveEvent(QEvent* event)
{
    hideFilterButton();
    QTreeView::leaveEvent(event);
}

void TDBListView::onFilterButtonClicked()
{
    if (m_hoveredColumn < 0 || m_hoveredColumn >= m_model->columnCount()) {
        return;
    }
    QMenu* menu = createQuickFilterMenu(m_model->columns().at(m_hoveredColumn).caption);
    if (!menu) {
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_filterButton->mapToGlobal(m_filterButton->rect().bottomLeft()));
}

QMenu* TDBListView::createQuickFilterMenu(const QString& column)
{
    ListDataSet* dataSet = DataSource();
    if (!dataSet) {
        return nullptr;
    }
    if (!dataSet->isActive()) {
        dataSet->open();
    }
    m_filterColumn = column;
    auto* menu = new QMenu(this);
    for (const QString& value : m_model->GetUniqueValuesForField(column)) {
        QAction* action = menu->addAction(menuText(value));
        connect(action, &QAction::triggered, this, [this, value] { m_model->applyValueFilter(m_filterColumn, value); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Clear filter")), &QAction::triggered, this, [this] { FillListView(); });
    return menu;
}

void TDBListView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void TDBListView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}
