/*
 * Builds the floating "Edit task" panel: the description editor above the due, reminder and repeat
 * boxes, a hidden box holding the task id, and OK and Close buttons. open() sizes and shows the
 * panel and fills the id and text, which editingId() and text() read back for the owner. A save is
 * asked for by OK, by Enter in a date box (through submitted) and by Ctrl+S or Ctrl+Enter, which
 * the event filter catches in the description and in the children of the date boxes. A close is
 * asked for by Close and by the caption's close button.
 */
#include "edittaskpanel.h"

#include "common/ui/widgethelpers.h"
#include "duefieldseditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

EditTaskPanel::EditTaskPanel(QWidget* parent) : CaptionedPanel(tr("Edit task"), parent)
{
    setObjectName(QStringLiteral("panel_EditTask"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(tr("Description"));
    Memo1->setAccessibleDescription(tr("The task's text; Ctrl+S or Ctrl+Enter saves it, Esc closes the panel"));
    body()->addWidget(Memo1, 1);
    dueFields = new DueFieldsEditor(this);
    dueFields->setObjectName(QStringLiteral("editDueFields"));
    body()->addWidget(dueFields);

    edEditingRowID = new QLineEdit(this);
    edEditingRowID->setObjectName(QStringLiteral("edEditingRowID"));
    edEditingRowID->hide();

    auto* buttons = new QHBoxLayout;
    labelSaveHint = new QLabel(tr("CTRL+S: Save"), this);
    buttons->addWidget(labelSaveHint);
    buttons->addStretch();
    bEditTask_OK = new QPushButton(tr("OK"), this);
    bEditTask_OK->setObjectName(QStringLiteral("bEditTask_OK"));
    bEditTask_Cancel = new QPushButton(tr("Close"), this);
    bEditTask_Cancel->setObjectName(QStringLiteral("bEditTask_Cancel"));
    buttons->addWidget(bEditTask_OK);
    buttons->addWidget(bEditTask_Cancel);
    body()->addLayout(buttons);
    resize(520, 270);

    Memo1->installEventFilter(this);
    // Each child of the date boxes that exists at this point gets the filter, so Ctrl+S and
    // Ctrl+Enter save from any box, not only from the description.
    for (QWidget* box : dueFields->findChildren<QWidget*>()) {
        box->installEventFilter(this);
    }
    connect(dueFields, &DueFieldsEditor::submitted, this, &EditTaskPanel::saveRequested);
    connect(bEditTask_OK, &QPushButton::clicked, this, &EditTaskPanel::saveRequested);
    connect(bEditTask_Cancel, &QPushButton::clicked, this, &EditTaskPanel::closeRequested);
    connect(this, &CaptionedPanel::closeClicked, this, &EditTaskPanel::closeRequested);
}

void EditTaskPanel::open(int id, const QString& description)
{
    // The panel grows to show the date boxes' longest values whole, as far as the window has room; a
    // narrow window gives it its minimum, where the boxes still show a date.
    int wide = std::max(width(), sizeHint().width());
    if (parentWidget()) {
        wide = std::min(wide, parentWidget()->width());
    }
    resize(QSize(wide, height()).expandedTo(minimumSizeHint()));
    ShowPanel(this);
    // The id is kept as text; editingId() parses it back, and an empty box parses to 0.
    edEditingRowID->setText(QString::number(id));
    Memo1->setPlainText(description);
    Memo1->setFocus();
}

int EditTaskPanel::editingId() const
{
    return edEditingRowID->text().toInt();
}

QString EditTaskPanel::text() const
{
    return Memo1->toPlainText();
}

bool EditTaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Memo1 || dueFields->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
        event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Enter is left to the box, so the description still takes line breaks. Returning
        // true keeps the key from its box, so Ctrl+Enter in a date box does not also emit
        // submitted and ask to save twice.
        if (control && (key->key() == Qt::Key_S || enter)) {
            emit saveRequested();
            return true;
        }
    }
    return CaptionedPanel::eventFilter(watched, event);
}
