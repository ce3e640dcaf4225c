/*
 * Builds the "Manage Categories" settings page: a row of two-line command links above a
 * three-column tree of categories, painted by a local delegate. Each link runs a slot that acts on
 * a category through the CategoryOperations given at construction, then refills or repaints the
 * tree and emits namesChanged, categoryRenamed or colorsChanged so other views can follow. Rows
 * carry only the category's name, and both the delegate and selectedRecord look the live record up
 * by that name each time they need it. onSelected wraps the operations that need a selected row.
 */
#include "managecategoriespage.h"

#include "common/apperror.h"
#include "common/contrast.h"
#include "common/dialogservice.h"
#include "controls/ui/linklabel.h"
#include "tasklistlook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each row keeps the name of its category, never a pointer to the record: loading the categories file
// replaces every record, and a row painted or clicked before the next fill must not reach a freed one.
constexpr int kNameRole = Qt::UserRole + 1;

// Draws lvCategories: window colours, a navy selection while the list has the focus and a grey one
// otherwise (white text where it reads), the count right-aligned and the colour sample in the category's colours.
class CategoriesDelegate : public QStyledItemDelegate
{
public:
    CategoriesDelegate(QTreeWidget* list, const CategoryList& categories)
        : QStyledItemDelegate(list), m_list(list), m_categories(categories)
    {}

    // The palette and the selection decide the colours first; the Color column then overrides both
    // with the category's own colours, so its sample looks the same whether or not the row is
    // selected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        QColor background = palette.color(QPalette::Base);
        QColor text = palette.color(QPalette::Text);
        if (selected) {
            background = m_list->hasFocus() ? QColor(0x00, 0x00, 0x80) : QColor(0xAA, 0xAA, 0xAA);
            text = ReadableTextOn(background, Qt::white);
        }
        // Only the Name column carries kNameRole, so every cell reads the name from its row's Name
        // column. The record is nullptr when that name is no longer in the list; the cell is then
        // drawn in plain or selection colours.
        const TCategoryRecord* record =
            m_categories.find(index.siblingAtColumn(ManageCategoriesPage::NameColumn).data(kNameRole).toString());
        QRect rect = option.rect;
        int alignment = Qt::AlignLeft;
        if (index.column() == ManageCategoriesPage::ColorColumn && record) {
            // The sample shows what the task list draws.
            const CategoryCellColors colors = CategoryCellColorsFor(record->RowBackColor, record->FontColor, palette);
            // Without a row fill, as the task list draws it, the sample sits on the window's base
            // colour and only its text takes the category colour.
            background = colors.fillBackground ? colors.background : palette.color(QPalette::Base);
            text = colors.text;
        } else if (index.column() == ManageCategoriesPage::CountColumn) {
            alignment = Qt::AlignRight;
        }
        // save and restore keep the pen and state set here from leaking into what the view paints
        // next.
        painter->save();
        painter->fillRect(rect, background);
        painter->setPen(text);
        // A 3-pixel inset on each side keeps text off the cell edges; eliding then uses the
        // narrower width, so a 90-pixel Color column leaves 84 pixels for the text.
        rect.adjust(3, 0, -3, 0);
        const QString shown =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, rect.width());
        painter->drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter->restore();
    }

private:
    QTreeWidget* m_list;
    const CategoryList& m_categories;
};

// A command link of two lines; the text breaks where it has a line break ("Add\ncategory").
TTovanaLinkLabel* link(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text)
{
    // The text is HTML-escaped before its line breaks become <br>, so "Add\ncategory" shows on two
    // lines and any markup in a translation is shown as text.
    auto* label = new TTovanaLinkLabel(
        QStringLiteral("<a href=><u>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral(" <br>")), parent);
    label->setObjectName(QLatin1String(name));
    row->addWidget(label);
    return label;
}

} // namespace

ManageCategoriesPage::ManageCategoriesPage(CategoryOperations& operations, QWidget* parent)
    : QWidget(parent), m_operations(operations)
{
    setObjectName(QStringLiteral("ManageCategoriesPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    bCategory_Add = link(this, links, "bCategory_Add", tr("Add\ncategory"));
    bRenameCategory = link(this, links, "bRenameCategory", tr("Rename\ncategory"));
    bDeleteCategory = link(this, links, "bDeleteCategory", tr("Delete\ncategory"));
    bCategory_SelectTextColor = link(this, links, "bCategory_SelectTextColor", tr("Text\ncolor"));
    bCategory_SelectRowColor = link(this, links, "bCategory_SelectRowColor", tr("Row\ncolor"));
    bCategory_ResetColor = link(this, links, "bCategory_ResetColor", tr("Reset\ncolor"));
    links->addStretch();
    layout->addLayout(links);

    lvCategories = new QTreeWidget(this);
    lvCategories->setObjectName(QStringLiteral("lvCategories"));
    lvCategories->setAccessibleName(tr("Categories"));
    lvCategories->setColumnCount(3);
    lvCategories->setHeaderLabels({tr("Category"), tr("# of Entries"), tr("Color")});
    // Right-aligned to match the counts, which fillSelecting aligns the same way on each row.
    lvCategories->headerItem()->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    lvCategories->setColumnWidth(NameColumn, 250);
    lvCategories->setColumnWidth(CountColumn, 70);
    lvCategories->setColumnWidth(ColorColumn, 90);
    lvCategories->setRootIsDecorated(false);
    lvCategories->setUniformRowHeights(true);
    lvCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is parented to the tree and is deleted with it; it keeps a reference to the
    // CategoryList, which must outlive this page.
    lvCategories->setItemDelegate(new CategoriesDelegate(lvCategories, m_operations.categories()));
    layout->addWidget(lvCategories, 1);

    connect(bCategory_Add, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::addCategory);
    connect(bRenameCategory, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::renameCategory);
    connect(bDeleteCategory, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::deleteCategory);
    connect(bCategory_SelectTextColor, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::selectTextColor);
    connect(bCategory_SelectRowColor, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::selectRowColor);
    connect(bCategory_ResetColor, &TTovanaLinkLabel::clicked, this, &ManageCategoriesPage::resetColor);
}

void ManageCategoriesPage::fill()
{
    // The selected record is looked up by name before fillSelecting clears the tree, so the row
    // selected now is selected again after the refill.
    fillSelecting(selectedRecord());
}

// Clears the tree, builds one item per record of sortedRecords and adds them in a single call. The
// selection is matched by pointer, so a null or unlisted record leaves no row selected.
void ManageCategoriesPage::fillSelecting(const TCategoryRecord* selected)
{
    lvCategories->clear();
    QTreeWidgetItem* reselect = nullptr;
    QList<QTreeWidgetItem*> items;
    for (TCategoryRecord* record : m_operations.categories().sortedRecords()) {
        // The Color column holds kSample as its text; the delegate draws that text in the
        // category's colours.
        auto* item = new QTreeWidgetItem({record->Category, QString::number(record->EntriesCount), kSample});
        item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(NameColumn, kNameRole, record->Category);
        if (record == selected) {
            reselect = item;
        }
        items.append(item);
    }
    lvCategories->addTopLevelItems(items);
    if (reselect) {
        lvCategories->setCurrentItem(reselect);
    }
}

// The tree allows a single selection, so the first selected item is the only one.
TCategoryRecord* ManageCategoriesPage::selectedRecord() const
{
    const QList<QTreeWidgetItem*> items = lvCategories->selectedItems();
    if (items.isEmpty()) {
        return nullptr;
    }
    return m_operations.categories().find(items.first()->data(NameColumn, kNameRole).toString());
}

// A linear scan comparing live records looked up by name. With a null record or no matching row,
// the selection, scroll position and focus stay as they were.
void ManageCategoriesPage::selectRecord(const TCategoryRecord* record)
{
    for (int i = 0; i < lvCategories->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvCategories->topLevelItem(i);
        if (record && m_operations.categories().find(item->data(NameColumn, kNameRole).toString()) == record) {
            lvCategories->setCurrentItem(item);
            lvCategories->scrollToItem(item);
            lvCategories->setFocus();
            return;
        }
    }
}

// Only AppError is caught and shown; any other exception passes on to the caller.
void ManageCategoriesPage::onSelected(const std::function<void(TCategoryRecord&)>& operation)
{
    TCategoryRecord* record = selectedRecord();
    if (!record) {
        return;
    }
    try {
        operation(*record);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

// nullptr from addCategory means nothing was added, and nothing is refreshed or emitted. fill
// first keeps the previous selection; selectRecord then moves the selection, scroll and focus to
// the new row.
void ManageCategoriesPage::addCategory()
{
    try {
        const TCategoryRecord* added = m_operations.addCategory();
        if (!added) {
            return;
        }
        emit namesChanged();
        fill();
        selectRecord(added);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

// The rows still hold the names written at the last fill, so the renamed record is passed in
// directly rather than looked up from the selection as fill would do. The lambda returns early
// when rename.renamed is false, so nothing is emitted then.
void ManageCategoriesPage::renameCategory()
{
    onSelected([this](TCategoryRecord& record) {
        const CategoryRename rename = m_operations.renameCategory(record);
        if (!rename.renamed) {
            return;
        }
        // A merge leaves the category it merged into.
        fillSelecting(rename.merged ? m_operations.categories().find(rename.newName) : &record);
        emit namesChanged();
        emit categoryRenamed(rename);
    });
}

// fill looks the selection up by the row's name again, so the remaining rows are rebuilt with
// their counts and the names are emitted only when the delete happened.
void ManageCategoriesPage::deleteCategory()
{
    onSelected([this](TCategoryRecord& record) {
        if (m_operations.deleteCategory(record)) {
            fill();
            emit namesChanged();
        }
    });
}

// Colours change neither names nor counts, so a repaint is enough: the delegate reads the colours
// from the record each time it paints.
void ManageCategoriesPage::selectTextColor()
{
    onSelected([this](TCategoryRecord& record) {
        if (m_operations.selectTextColor(record)) {
            lvCategories->viewport()->update();
            emit colorsChanged();
        }
    });
}

// As with the text colour, only a repaint and colorsChanged follow, and only when the operation
// reports a change.
void ManageCategoriesPage::selectRowColor()
{
    onSelected([this](TCategoryRecord& record) {
        if (m_operations.selectRowColor(record)) {
            lvCategories->viewport()->update();
            emit colorsChanged();
        }
    });
}

// As with the text colour, only a repaint and colorsChanged follow, and only when the operation
// reports a change.
void ManageCategoriesPage::resetColor()
{
    onSelected([this](TCategoryRecord& record) {
        if (m_operations.resetColor(record)) {
            lvCategories->viewport()->update();
            emit colorsChanged();
        }
    });
}
