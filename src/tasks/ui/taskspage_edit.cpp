#include "changecategorypanel.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/ui/reporterrors.h"
#include "duefieldseditor.h"
#include "edittaskpanel.h"
#include "listview/ui/tdblistview.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "taskspage.h"

#include <QComboBox>
#include <QLineEdit>

// Editing a listed task: the edit panel, the small windows of its due date, reminder and repeat, and the
// change of its category.

void TasksPage::openEditPanel()
{
    const std::optional<int> id = selectedId();
    if (!id || !panel_EditTask) {
        return;
    }
    panel_EditTask->open(*id, TasksDbListView1->GetValueXY_bylv(QStringLiteral("description")));
    panel_EditTask->dueFields->setExtras(LoadTaskExtras(m_list->database().db().handle(), *id));
    TasksDbListView1->setEnabled(false);
}

void TasksPage::editDueDate()
{
    openDueFieldDialog(int(DueFieldsEditor::Field::Due));
}

void TasksPage::editReminder()
{
    openDueFieldDialog(int(DueFieldsEditor::Field::Remind));
}

void TasksPage::editRepeat()
{
    openDueFieldDialog(int(DueFieldsEditor::Field::Repeat));
}

void TasksPage::openDueFieldDialog(int field)
{
    const std::optional<int> id = selectedId();
    if (!pageShowing() || !id || (panel_EditTask && panel_EditTask->isVisible())) {
        return;
    }
    // One window at a time: a second command while one is open brings that one forward.
    if (auto* open = findChild<DueFieldDialog*>(QStringLiteral("DueFieldDialog"))) {
        open->raise();
        open->activateWindow();
        return;
    }
    TaskExtras stored;
    try {
        stored = LoadTaskExtras(m_list->database().db().handle(), *id);
    } catch (const AppError& error) {
        ShowError(error.message());
        return;
    }
    auto* dialog = new DueFieldDialog(DueFieldsEditor::Field(field), *id,
                                      TasksDbListView1->GetValueXY_bylv(QStringLiteral("description")), stored, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DueFieldDialog::saveRequested, this, [this, dialog] { saveDueField(dialog); });
    connect(dialog, &QDialog::finished, this, [this] { TasksDbListView1->setFocus(); });
    // Window-modal and not waited for: the window's loop goes on (and the dialog service's messages with it).
    dialog->open();
}

void TasksPage::saveDueField(DueFieldDialog* dialog)
{
    ReportErrors([this, dialog] {
        QString problem;
        const std::optional<TaskExtras> dates = dialog->values(problem);
        if (!dates) {
            ShowInfo(problem);
            return;
        }
        const int id = dialog->taskId();
        const TaskChange change = m_operations->saveDates(id, *dates);
        if (!change.done) {
            return; // refused with a message: the window stays for another value
        }
        applyChange(change);
        dialog->accept();
        // What the task has now, as stored: moving the due date may have moved the reminder with it.
        const TaskExtras now = LoadTaskExtras(m_list->database().db().handle(), id);
        const int row = m_list->rowOfId(id);
        const QString description = row >= 0 ? m_list->valueAt(row, QStringLiteral("description")) : QString();
        emit operationDone(tr("%1: %2 — Ctrl+Z to undo").arg(QuotedForStatus(description), DescribeTaskDates(now)));
    });
}

void TasksPage::saveEdit()
{
    if (!pageShowing() || !panel_EditTask->isVisible()) {
        return;
    }
    ReportErrors([this] {
        QString problem;
        const std::optional<TaskExtras> dates = panel_EditTask->dueFields->read(problem);
        if (!dates) {
            ShowInfo(problem);
            return;
        }
        const TaskChange change = m_operations->saveEdit(panel_EditTask->editingId(), panel_EditTask->text(), *dates);
        if (!change.done) {
            return;
        }
        applyChange(change);
        closeEditPanel();
    });
}

void TasksPage::closeEditPanel()
{
    panel_EditTask->hide();
    TasksDbListView1->setEnabled(true);
    TasksDbListView1->setFocus();
}

void TasksPage::openChangeCategory()
{
    const std::optional<int> id = selectedId();
    if (!id || !cpanelChangeCategory) {
        return;
    }
    QStringList names;
    for (int i = 0; i < cbNewCategory->count(); ++i) {
        names << cbNewCategory->itemText(i);
    }
    cpanelChangeCategory->open(*id, TasksDbListView1->GetValueXY_bylv(QStringLiteral("category")), names);
}

void TasksPage::changeCategory()
{
    if (!pageShowing() || !cpanelChangeCategory->isVisible()) {
        return;
    }
    ReportErrors([this] {
        const TaskChange change = m_operations->changeCategory(
            cpanelChangeCategory->changingId(), cpanelChangeCategory->edOldCategory->text(),
            cpanelChangeCategory->cbNewCategoryChange->currentText());
        if (!change.done) {
            if (!change.problem.isEmpty()) {
                ShowError(change.problem); // the panel stays open for another name
            }
            return;
        }
        applyChange(change);
        cpanelChangeCategory->hide();
    });
}
