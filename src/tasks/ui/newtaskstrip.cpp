#include "newtaskstrip.h"

#include "common/clock.h"
#include "duefieldseditor.h"
#include "tasks/entryfields.h"
#include "tasks/taskoperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewTaskStrip::NewTaskStrip(QWidget* parent) : QGroupBox(tr("New entry"), parent)
{
    setObjectName(QStringLiteral("gbNewTask"));
    auto* entryRows = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    entryRows->addLayout(entry);
    cbNewCategory = new QComboBox(this);
    cbNewCategory->setObjectName(QStringLiteral("cbNewCategory"));
    cbNewCategory->setEditable(true);
    cbNewCategory->setInsertPolicy(QComboBox::NoInsert);
    cbNewCategory->setMaxVisibleItems(30);
    cbNewCategory->setMinimumWidth(170);
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    // The boxes stop at the lengths a task can be stored with, rather than refusing the text afterwards.
    edDescription->setMaxLength(TaskOperations::kMaxDescriptionLength);
    edDescription->setPlaceholderText(tr("Type a task, then press Ctrl+Enter"));
    cbNewCategory->lineEdit()->setMaxLength(TaskOperations::kMaxNewCategoryLength);
    bAddEntry = new QPushButton(tr("Add entry"), this);
    bAddEntry->setObjectName(QStringLiteral("bAddEntry"));
    entry->addWidget(cbNewCategory);
    entry->addWidget(edDescription, 1);
    entry->addWidget(bAddEntry);
    auto* dates = new QHBoxLayout;
    newDueFields = new DueFieldsEditor(this);
    newDueFields->setObjectName(QStringLiteral("newDueFields"));
    cbEntryFields = new QCheckBox(tr("Read due:, remind:, repeat:, #Category"), this);
    cbEntryFields->setObjectName(QStringLiteral("cbEntryFields"));
    cbEntryFields->setToolTip(tr("Words such as due:fri, due:tomorrow 18:00, remind:9:00, repeat:weekly or #Work at "
                                 "the end of the description set those fields (a #Name that is no category yet "
                                 "creates it). Ctrl+Z in the box after adding brings the text back."));
    cbEntryFields->setChecked(true);
    dates->addWidget(newDueFields, 1);
    dates->addWidget(cbEntryFields, 0, Qt::AlignTop);
    entryRows->addLayout(dates);
    // The tooltips name the keys that do the same.
    bAddEntry->setToolTip(tr("Add the task (Ctrl+Enter)"));
    edDescription->setToolTip(tr("The new task's description (Ctrl+M; Ctrl+N starts a new entry)"));

    connect(bAddEntry, &QPushButton::clicked, this, [this] { emit addRequested(false); });
    connect(edDescription, &QLineEdit::textChanged, this, &NewTaskStrip::updatePreview);
    // Enter in a date box adds the task, as Ctrl+Enter does.
    connect(newDueFields, &DueFieldsEditor::submitted, this, [this] { emit addRequested(true); });
    connect(cbEntryFields, &QCheckBox::toggled, this, &NewTaskStrip::updatePreview);
}

QStringList NewTaskStrip::knownCategories() const
{
    return categoryNames ? categoryNames() : QStringList();
}

std::optional<NewTaskStrip::Entry> NewTaskStrip::read(QString& problem) const
{
    Entry entry;
    entry.categoryText = cbNewCategory->currentText();
    entry.description = edDescription->text();
    const std::optional<TaskExtras> boxes = newDueFields->read(problem);
    if (!boxes) {
        return std::nullopt;
    }
    entry.extras = *boxes;
    if (!cbEntryFields->isChecked()) {
        return entry;
    }
    const EntryFields typed = ParseEntryFields(entry.description, knownCategories(), appClock().now());
    if (!typed.anyTaken()) {
        // A field that is not understood stays text; the preview said so.
        return entry;
    }
    entry.description = typed.description.trimmed();
    if (!typed.category.isEmpty()) {
        entry.categoryText = typed.category;
    }
    // What is typed in the description wins over the boxes.
    if (typed.extras.due) {
        entry.extras.due = typed.extras.due;
        entry.extras.dueAllDay = typed.extras.dueAllDay;
    }
    if (typed.extras.remindAt) {
        entry.extras.remindAt = typed.extras.remindAt;
    }
    if (!typed.extras.repeat.isEmpty()) {
        entry.extras.repeat = typed.extras.repeat;
    }
    return entry;
}

NewTaskStrip::Entry NewTaskStrip::readTyped(const QString& categoryText, const QString& description) const
{
    Entry entry{categoryText, description, {}};
    if (cbEntryFields->isChecked()) {
        const EntryFields typed = ParseEntryFields(description, knownCategories(), appClock().now());
        if (typed.anyTaken()) {
            entry.description = typed.description.trimmed();
            entry.extras = typed.extras;
            if (!typed.category.isEmpty()) {
                entry.categoryText = typed.category;
            }
        }
    }
    return entry;
}

void NewTaskStrip::updatePreview()
{
    newDueFields->setPreview(previewOf(edDescription->text()));
}

QString NewTaskStrip::previewOf(const QString& description) const
{
    if (!cbEntryFields->isChecked()) {
        return QString();
    }
    return EntryPreviewText(ParseEntryFields(description, knownCategories(), appClock().now()));
}

QStringList NewTaskStrip::categories() const
{
    QStringList categories;
    categories.reserve(cbNewCategory->count());
    for (int i = 0; i < cbNewCategory->count(); ++i) {
        categories.append(cbNewCategory->itemText(i));
    }
    return categories;
}

QString NewTaskStrip::category() const
{
    return cbNewCategory->currentText();
}

bool NewTaskStrip::entryHasFocus() const
{
    return edDescription->hasFocus() || newDueFields->boxHasFocus();
}

void NewTaskStrip::clearAfterAdd()
{
    // clear() can be undone in the box: Ctrl+Z there brings back the text as typed, fields and all. The
    // box's history goes first (setText drops it; the text is the same, so nothing is signalled): it would
    // otherwise keep every key of every task added in the session.
    edDescription->setText(edDescription->text());
    edDescription->clear();
    const bool fromDateBox = newDueFields->boxHasFocus();
    newDueFields->clear();
    if (fromDateBox) {
        // Ready for the next task.
        edDescription->setFocus();
    }
}
