// The task page's undo and redo: the shortcuts, the list's context menu, and the replay of a step
// ending as every operation does (selection, counts, backup snapshot).
#include "common/ui/reporterrors.h"
#include "edittaskpanel.h"
#include "listview/ui/tdblistview.h"
#include "managecategoriespage.h"
#include "taskspage.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

void TasksPage::createUndoActions()
{
    actUndoTask = new QAction(tr("Undo"), this);
    actUndoTask->setObjectName(QStringLiteral("actUndoTask"));
    actUndoTask->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    actRedoTask = new QAction(tr("Redo"), this);
    actRedoTask->setObjectName(QStringLiteral("actRedoTask"));
    actRedoTask->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    for (QAction* action : {actUndoTask, actRedoTask}) {
        action->setShortcutVisibleInContextMenu(true);
        // On this page only; text boxes keep their own undo for what is typed into them.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(actUndoTask, &QAction::triggered, this, &TasksPage::undo);
    connect(actRedoTask, &QAction::triggered, this, &TasksPage::redo);
    // A disabled action takes no key: while there is nothing to undo (or redo) these keys say so instead.
    for (QAction* action : {actUndoTask, actRedoTask}) {
        auto* key = new QShortcut(action->shortcut(), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        key->setObjectName(action->objectName() + QStringLiteral("Idle"));
        connect(key, &QShortcut::activated, this, action == actUndoTask ? &TasksPage::undo : &TasksPage::redo);
        connect(action, &QAction::enabledChanged, key, [key](bool enabled) { key->setEnabled(!enabled); });
    }

    TasksDbListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TasksDbListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = createListContextMenu(TasksDbListView1);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(TasksDbListView1->viewport()->mapToGlobal(position));
    });
    updateUndoActions();
}

void TasksPage::updateUndoActions()
{
    actUndoTask->setText(m_undo->canUndo() ? m_undo->undoText() : tr("Undo"));
    actRedoTask->setText(m_undo->canRedo() ? m_undo->redoText() : tr("Redo"));
    actUndoTask->setEnabled(m_undo->canUndo());
    actRedoTask->setEnabled(m_undo->canRedo());
}

QMenu* TasksPage::createListContextMenu(QWidget* parent)
{
    updateUndoActions();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmTaskList"));
    const bool selected = TasksDbListView1->selectedRow() >= 0;
    // The keys show after a tab; the window's own commands carry them, so these entries need none.
    const auto addEntry = [this, menu, selected](const char* name, const QString& caption, const QString& keys,
                                                 void (TasksPage::*run)()) {
        // The keys as the desktop names them in its language ("Strg+P" in German).
        const QString shown = QKeySequence(keys, QKeySequence::PortableText).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(keys.isEmpty() ? caption : caption + u'\t' + shown);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(selected);
        connect(action, &QAction::triggered, this, [this, run] {
            // Moving works on the focused list, as with the buttons.
            TasksDbListView1->setFocus();
            (this->*run)();
        });
    };
    addEntry("piMarkCompleted", tr("Mark completed"), QStringLiteral("Ctrl+P"), &TasksPage::markCompleted);
    addEntry("piEditTask", tr("Edit description..."), QStringLiteral("F2"), &TasksPage::openEditPanel);
    addEntry("piDueDate", tr("Due date..."), QStringLiteral("F6"), &TasksPage::editDueDate);
    addEntry("piReminder", tr("Reminder..."), QStringLiteral("F7"), &TasksPage::editReminder);
    addEntry("piRepeat", tr("Repeat..."), QStringLiteral("F8"), &TasksPage::editRepeat);
    addEntry("piChangeCategory", tr("Change category..."), QString(), &TasksPage::openChangeCategory);
    addEntry("piDeleteTask", tr("Delete"), QStringLiteral("Ctrl+D"), &TasksPage::deleteEntry);
    menu->addSeparator();
    addEntry("piMoveUp", tr("Move up"), QStringLiteral("Ctrl+Up"), &TasksPage::moveUp);
    addEntry("piMoveDown", tr("Move down"), QStringLiteral("Ctrl+Down"), &TasksPage::moveDown);
    menu->addSeparator();
    menu->addAction(actUndoTask);
    menu->addAction(actRedoTask);
    return menu;
}

void TasksPage::undo()
{
    replayStep(false);
}

void TasksPage::redo()
{
    replayStep(true);
}

void TasksPage::replayStep(bool forward)
{
    if (!pageShowing() || (panel_EditTask && panel_EditTask->isVisible())) {
        return;
    }
    if (!(forward ? m_undo->canRedo() : m_undo->canUndo())) {
        // Said, so the key does not look broken.
        QString text;
        if (m_undoDroppedBecause.isEmpty()) {
            text = forward ? tr("Nothing to redo") : tr("Nothing to undo");
        } else {
            text = (forward ? tr("Nothing to redo: %1") : tr("Nothing to undo: %1")).arg(m_undoDroppedBecause);
        }
        emit operationDone(text);
        return;
    }
    // The step's name: the message says it is done and how to go the other way.
    const QString operation = forward ? m_undo->redoOperation() : m_undo->undoOperation();
    ReportErrors([this, forward, &operation] {
        const TaskChange change = forward ? m_undo->redo() : m_undo->undo();
        applyChange(change);
        if (change.done && operation == TaskUndo::kMergeCategories) {
            // The category the merge took away comes back (or goes again) with its tasks.
            recountCategories();
            if (manageCategoriesPage) {
                manageCategoriesPage->fill();
            }
        }
        if (change.done) {
            const QString name = TaskUndo::OperationText(operation);
            emit operationDone(forward ? tr("Redone: %1 — Ctrl+Z to undo").arg(name)
                                       : tr("Undone: %1 — Ctrl+Shift+Z to redo").arg(name));
        }
        if (change.done && writeBackupSnapshot) {
            ReportErrors(writeBackupSnapshot);
        }
    });
    // A refused step clears the history.
    updateUndoActions();
}
