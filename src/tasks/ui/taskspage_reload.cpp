/*
 * Keeps the page current after changes made around it: the categories file is loaded and saved,
 * and the list is refreshed after another program's commits, an import, a sync or a category
 * rename. Each refresh recounts categories before refreshing the list and restores the selected
 * task by id, since its row may have moved. A reload from the database drops the undo history,
 * while a sync pushes its own steps onto it.
 */
#include "common/apperror.h"
#include "common/ui/reporterrors.h"
#include "common/ui/widgethelpers.h"
#include "listview/ui/tdblistview.h"
#include "managecategoriespage.h"
#include "taskspage.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// The categories file, and the list following changes made outside the page: another program's
// commits, an import, a sync, a category renamed.

void TasksPage::loadCategories()
{
    ReportErrors([this] {
        m_categories->load();
        recountCategories();
        if (manageCategoriesPage) {
            manageCategoriesPage->fill();
        }
    });
}

void TasksPage::saveCategories()
{
    ReportErrors([this] { m_categories->save(); });
}

void TasksPage::recountCategories()
{
    m_categoryOperations->recount();
    refillCategoryDropDowns();
}

void TasksPage::reloadFromDatabase(const QString& why)
{
    ReportErrors([this, &why] {
        const std::optional<int> selected = selectedId();
        // Another program changed the table: the steps no longer describe it.
        if (m_undo->canUndo() || m_undo->canRedo()) {
            // Recorded only when steps were actually dropped, so a later "Nothing to undo" names a
            // reason only then; an empty why gets the default text.
            m_undoDroppedBecause = why.isEmpty() ? tr("the tasks were changed by another program (tasks-cli)") : why;
        }
        m_undo->clear();
        updateUndoActions();
        recountCategories();
        m_list->refresh();
        if (selected) {
            selectId(*selected);
        }
    });
}

void TasksPage::showImportedTasks(const QList<int>& ids)
{
    emit showPageRequested();
    emit searchBoxCleared();
    SetTextSilently(edKeyword, QString());
    SetTextSilently(cbCategories, CategoryFilterShown(kAllCategories));
    const auto anyHidden = [this, &ids] {
        return std::any_of(ids.begin(), ids.end(), [this](int id) { return m_list->rowOfId(id) < 0; });
    };
    filterControlChanged(true);
    // Imported tasks hidden by the status filter make the status switch to Both and the filter run
    // again.
    if (anyHidden() && TaskStatusFromText(cbTaskStatus->currentData().toString()) != TaskStatus::Both) {
        const QSignalBlocker blocker(cbTaskStatus);
        cbTaskStatus->setCurrentIndex(cbTaskStatus->findData(TaskStatusText(TaskStatus::Both)));
        filterControlChanged(true);
    }
    int first = -1;
    for (const int id : ids) {
        const int row = m_list->rowOfId(id);
        // The imported task highest in the list is selected: ids at rows 12 and 5 select row 5;
        // ids still not shown are skipped.
        if (row >= 0 && (first < 0 || row < first)) {
            first = row;
        }
    }
    if (first >= 0) {
        selectRow(first);
    }
    TasksDbListView1->setFocus();
}

void TasksPage::reloadAfterSync(QList<TaskUndo::Step> steps)
{
    ReportErrors([this, &steps] {
        const std::optional<int> selected = selectedId();
        // Unlike reloadFromDatabase the scroll position is kept, and the sync's steps join the
        // undo history.
        const int top = TasksDbListView1->verticalScrollBar()->value();
        m_undo->push(std::move(steps));
        updateUndoActions();
        recountCategories();
        m_list->refresh();
        if (selected) {
            selectId(*selected);
        }
        TasksDbListView1->verticalScrollBar()->setValue(top);
    });
}

void TasksPage::followSync(QList<TaskUndo::Step> steps, const QStringList& newCategories, bool changed)
{
    for (const QString& category : newCategories) {
        try {
            if (!m_categories->find(category)) {
                m_categories->registerCategory(category);
            }
        } catch (const AppError& e) {
            qWarning().noquote() << e.message();
        }
    }
    if (changed) {
        reloadAfterSync(std::move(steps));
    }
}

void TasksPage::categoryRenamed(const CategoryRename& rename)
{
    updateUndoActions();
    if (rename.filterFollowed) {
        SetTextSilently(cbCategories, rename.newName);
    }
    // The rename ran the filter change on the list; the page shows it as a filter change does.
    emit showPageRequested();
    selectFirst();
}
