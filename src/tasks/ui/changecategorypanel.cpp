/*
 * A floating panel for moving one task to another category. open() fills the read-only old
 * category, loads the names into the editable combo with no item selected, puts the old category
 * in as the edit text, and keeps the task's id as text in a hidden line edit that changingId()
 * reads back. OK is passed on as okClicked for the owner to act on; the Close button and the
 * caption's close button only hide the panel.
 */
#include "changecategorypanel.h"

#include "common/ui/widgethelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangeCategoryPanel::ChangeCategoryPanel(QWidget* parent) : CaptionedPanel(tr("Change category"), parent)
{
    setObjectName(QStringLiteral("cpanelChangeCategory"));
    auto* form = new QFormLayout;
    edOldCategory = new QLineEdit(this);
    edOldCategory->setObjectName(QStringLiteral("edOldCategory"));
    edOldCategory->setReadOnly(true);
    edOldCategory->setFocusPolicy(Qt::NoFocus);
    form->addRow(tr("Old category:"), edOldCategory);
    cbNewCategoryChange = new QComboBox(this);
    cbNewCategoryChange->setObjectName(QStringLiteral("cbNewCategoryChange"));
    cbNewCategoryChange->setEditable(true);
    // NoInsert keeps a name typed into the box out of the drop-down list.
    cbNewCategoryChange->setInsertPolicy(QComboBox::NoInsert);
    cbNewCategoryChange->setMaxVisibleItems(30);
    form->addRow(tr("New category:"), cbNewCategoryChange);
    body()->addLayout(form);

    edChangingRowId = new QLineEdit(this);
    edChangingRowId->setObjectName(QStringLiteral("edChangingRowId"));
    edChangingRowId->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bChangeCategory = new QPushButton(tr("OK"), this);
    bChangeCategory->setObjectName(QStringLiteral("bChangeCategory"));
    bCloseChangeCategory = new QPushButton(tr("Close"), this);
    bCloseChangeCategory->setObjectName(QStringLiteral("bCloseChangeCategory"));
    buttons->addWidget(bChangeCategory);
    buttons->addWidget(bCloseChangeCategory);
    body()->addLayout(buttons);
    resize(360, 140);

    connect(bChangeCategory, &QPushButton::clicked, this, &ChangeCategoryPanel::okClicked);
    connect(bCloseChangeCategory, &QPushButton::clicked, this, &QWidget::hide);
    connect(this, &CaptionedPanel::closeClicked, this, &QWidget::hide);
}

void ChangeCategoryPanel::open(int id, const QString& category, const QStringList& names)
{
    ShowPanel(this);
    edOldCategory->setText(category);
    cbNewCategoryChange->clear();
    cbNewCategoryChange->addItems(names);
    // No item is selected before the edit text is set, so the old category is shown as text even
    // when the list has no such name.
    cbNewCategoryChange->setCurrentIndex(-1);
    cbNewCategoryChange->setEditText(category);
    edChangingRowId->setText(QString::number(id));
    cbNewCategoryChange->setFocus();
}

int ChangeCategoryPanel::changingId() const
{
    // toInt() gives 0 when the hidden text is empty or not a number, for example before open() has
    // ever run.
    return edChangingRowId->text().toInt();
}

void ChangeCategoryPanel::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a bare Enter or Return is taken; the keypad flag is masked out so that keypad Enter
    // counts too. Shift+Enter and all other keys go to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        CaptionedPanel::keyPressEvent(event);
        return;
    }
    if (focusWidget() == bCloseChangeCategory) {
        bCloseChangeCategory->click();
    } else {
        bChangeCategory->click();
    }
}
