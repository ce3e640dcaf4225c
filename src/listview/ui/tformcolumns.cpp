/*
 * Builds the column-choice dialog: two list widgets whose items show a title but carry the column
 * name under Qt::UserRole, so the caller gets names back whatever titles were shown. Buttons and
 * double-clicks move an item by taking it out of one list and appending it at the end of the
 * other; the up and down buttons reorder only the selected list. Nothing is applied here: once the
 * dialog closes, the caller reads selectedColumns() and availableColumns(), which report the
 * lists' current order.
 */
#include "tformcolumns.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// autoDefault is off on every button so a focused button does not take over the Enter key; Enter
// then presses only OK, which is made the default below.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Reads the name stored under Qt::UserRole, not the shown text, in row order; an empty list gives
// an empty result.
QStringList names(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->data(Qt::UserRole).toString();
    }
    return out;
}

// The title is looked up by the lower-cased name, and a name without a title shows as itself:
// "Price" with titles {"price": "Unit price"} shows "Unit price" but still returns "Price". Items
// are appended in the given order.
void addNames(QListWidget* list, const QStringList& names, const QHash<QString, QString>& titles)
{
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(titles.value(name.toLower(), name), list);
        item->setData(Qt::UserRole, name);
    }
}

} // namespace

TFormColumns::TFormColumns(const QStringList& selected, const QStringList& available, QWidget* parent,
                           const QHash<QString, QString>& titles)
    : QDialog(parent), m_available(new QListWidget(this)), m_selected(new QListWidget(this))
{
    setObjectName(QStringLiteral("FormColumns"));
    setWindowTitle(tr("Customize Columns"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_available->setObjectName(QStringLiteral("lbAvailableColumns"));
    m_selected->setObjectName(QStringLiteral("lbSelectedColumns"));
    addNames(m_available, available, titles);
    addNames(m_selected, selected, titles);

    QPushButton* add = button(tr("add >>"), "bAdd", this);
    QPushButton* remove = button(tr("<< remove"), "bRemove", this);
    QPushButton* up = button(tr("move up"), "bMoveUp", this);
    QPushButton* down = button(tr("move down"), "bMoveDown", this);
    QPushButton* ok = button(tr("OK"), "bOK", this);
    QPushButton* cancel = button(tr("Cancel"), "bCancel", this);
    ok->setDefault(true);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(up);
    right->addWidget(down);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Available Columns"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Selected Columns"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    grid->addLayout(right, 1, 3);
    grid->addWidget(new QLabel(tr("Tip: Double-click to transfer columns between the two areas"), this), 2, 0, 1, 4);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // The buttons act only on an item that is both current and selected (see chosen), and do
    // nothing otherwise; a double-click moves the clicked item directly.
    connect(add, &QPushButton::clicked, this, [this] { moveItem(m_available, m_selected, chosen(m_available)); });
    connect(remove, &QPushButton::clicked, this, [this] { moveItem(m_selected, m_available, chosen(m_selected)); });
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveItem(m_available, m_selected, item); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveItem(m_selected, m_available, item); });
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog cannot be resized: its size is the layout's size hint, raised to at least 420 by
    // 300 in each direction.
    setFixedSize(sizeHint().expandedTo(QSize(420, 300)));
}

QStringList TFormColumns::selectedColumns() const
{
    return names(m_selected);
}

QStringList TFormColumns::availableColumns() const
{
    return names(m_available);
}

// The current item can stay set after the selection is cleared, so it must also be selected to
// count as chosen.
QListWidgetItem* TFormColumns::chosen(const QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void TFormColumns::moveItem(QListWidget* from, QListWidget* to, QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    // takeItem removes the item without deleting it and addItem hands it to the other list at its
    // end, so a moved column always lands last.
    to->addItem(from->takeItem(from->row(item)));
}

void TFormColumns::moveSelected(int step)
{
    const int row = m_selected->currentRow();
    const int target = row + step;
    // Does nothing without a current row or at an edge: with 3 rows, moving row 0 up gives target
    // -1 and moving row 2 down gives 3, both refused.
    if (row < 0 || target < 0 || target >= m_selected->count()) {
        return;
    }
    // Taken out and reinserted at the target, then made current again so repeated presses keep
    // moving the same item.
    m_selected->insertItem(target, m_selected->takeItem(row));
    m_selected->setCurrentRow(target);
}

void TFormColumns::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the available area of the dialog's own screen once shown, when that screen is
    // known; the parent's position plays no part.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}
