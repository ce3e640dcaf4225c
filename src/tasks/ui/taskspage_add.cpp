#include "common/dialogservice.h"
#include "common/ui/reporterrors.h"
#include "common/ui/widgethelpers.h"
#include "edittaskpanel.h"
#include "newtaskstrip.h"
#include "tasks/taskrenumber.h"
#include "taskspage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

// Adding a task: from the new-entry strip (its button, Enter, Ctrl+Enter) and from elsewhere (the tray's
// quick capture), with the same checks and messages.

void TasksPage::addEntry(bool fromCommand)
{
    if (!pageShowing()) {
        return;
    }
    if (panel_EditTask && panel_EditTask->isVisible()) {
        saveEdit();
        return;
    }
    QString problem;
    const std::optional<NewTaskStrip::Entry> entry = newTaskStrip->read(problem);
    if (!entry) {
        ShowInfo(problem);
        edDescription->setFocus();
        return;
    }
    const NewTaskCheck check = m_operations->checkNewTask(entry->categoryText, entry->description);
    // Ctrl+Enter adds from the description box and from the date boxes under it.
    const bool entryFocused = newTaskStrip->entryHasFocus();
    if (check == NewTaskCheck::Ignored && (!fromCommand || entryFocused)) {
        // Asked for in the box or with the button: say why nothing happened.
        ShowInfo(TaskMessages::Shown(TaskMessages::DescriptionEmpty));
        edDescription->setFocus();
        return;
    }
    if (check != NewTaskCheck::Ok) {
        return;
    }
    if (fromCommand && !entryFocused) {
        return;
    }
    if (TaskOperations::NewTaskCategory(entry->categoryText) == kGeneralCategory) {
        cbNewCategory->setEditText(kGeneralCategory);
    }
    if (storeNewTask(entry->categoryText, entry->description, entry->extras)) {
        newTaskStrip->clearAfterAdd();
        emit showPageRequested();
    }
}

QStringList TasksPage::newEntryCategories() const
{
    return newTaskStrip->categories();
}

QString TasksPage::newEntryCategory() const
{
    return newTaskStrip->category();
}

QString TasksPage::entryPreview(const QString& description) const
{
    return newTaskStrip->previewOf(description);
}

bool TasksPage::addTaskFrom(const QString& typedCategory, const QString& typedDescription)
{
    // The words at the end of the text are read as the description box reads them.
    const NewTaskStrip::Entry entry = newTaskStrip->readTyped(typedCategory, typedDescription);
    const QString& categoryText = entry.categoryText;
    const QString& description = entry.description;
    const TaskExtras& extras = entry.extras;
    if (m_operations->checkNewTask(categoryText, description) != NewTaskCheck::Ok) {
        return false;
    }
    const std::optional<int> selected = selectedId();
    bool added = false;
    ReportErrors([&] {
        TaskChange change = m_operations->add(categoryText, description, extras, true);
        added = true;
        const int addedId = change.selectId;
        if (m_list->rowOfId(change.selectId) < 0) {
            change.selectId = selected.value_or(-1);
        }
        applyChange(change);
        warnNearIdCeiling(addedId);
    });
    return added;
}

void TasksPage::warnNearIdCeiling(int addedId)
{
    // Once a session, when the ids run out soon: every add after the last id fails.
    if (!m_ceilingWarned && TaskIdsNearCeiling(addedId)) {
        m_ceilingWarned = true;
        ShowInfo(TaskIdsNearCeilingText(addedId));
    }
}

bool TasksPage::storeNewTask(const QString& categoryText, const QString& description, const TaskExtras& extras)
{
    bool added = false;
    ReportErrors([&] {
        const TaskChange change = m_operations->add(categoryText, description, extras);
        added = true;
        emit searchBoxCleared();
        SetTextSilently(edKeyword, QString());
        SetTextSilently(cbCategories, CategoryFilterShown(TaskOperations::NewTaskCategory(categoryText)));
        applyChange(change);
        // In place of the message of an earlier operation, which would otherwise stay a few seconds more.
        emit operationDone(tr("Added %1 — Ctrl+Z to undo").arg(QuotedForStatus(description)));
        warnNearIdCeiling(change.selectId);
    });
    return added;
}

void TasksPage::prepareNewEntry()
{
    emit showPageRequested();
    gbNewTask->show();
    cbNewCategory->setEditText(CategoryFilterOf(cbCategories->currentText()));
    edDescription->setFocus();
}

void TasksPage::focusDescription()
{
    if (pageShowing()) {
        edDescription->setFocus();
    }
}
