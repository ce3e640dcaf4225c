// The keyboard commands made visible: each command of the window in a menu with its keys, the page
// buttons' tooltips, and Help → "Keyboard shortcuts".
#include "formtasks.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct CommandEntry
{
    const char* action; // the command's object name
    const char* caption;
};

struct CommandMenu
{
    const char* name;
    const char* title;
    QList<CommandEntry> entries; // nullptr action: a separator
};

// The menus of the window's commands, in the order they show.
const QList<CommandMenu>& commandMenus()
{
    static const QList<CommandMenu> menus = {
        {"miGo",
         "&Go",
         {{"ActionGoToTableView", "Tasks"},
          {"ActionGoToDraftPad", "Draft pad"},
          {"Action_GoToPads", "Notes"},
          {nullptr, nullptr},
          {"ActionFocusCategories", "Category filter"},
          {"Action_FocusSearchBox", "Search box"},
          {"ActionClearFilter", "Clear search and filter"},
          {nullptr, nullptr},
          {"ActionEscape", "Close panel or minimise"},
          {"ActionDebug", "Maintenance page"}}},
        {"miTasks",
         "&Tasks",
         {{"ActionTasksPrepareNewEntry", "New entry"},
          {"ActionTasksFocusDescription", "Description box"},
          {"ActionTasksAddEntry", "Add entry"},
          {nullptr, nullptr},
          {"ActionTasksMarkCompleted", "Mark completed"},
          {"ActionTasksDeleteEntry", "Delete"},
          {nullptr, nullptr},
          {"ActionTaskDueDate", "Due date..."},
          {"ActionTaskReminder", "Reminder..."},
          {"ActionTaskRepeat", "Repeat..."},
          {nullptr, nullptr},
          {"ActionTaskMoveUp", "Move up"},
          {"ActionTaskMoveDown", "Move down"},
          {nullptr, nullptr},
          {"ActionSyncNow", "Sync now"},
          {"ActionSyncCancel", "Cancel sync"}}},
        {"miNotes", "&Notes", {{"ActionAddNote", "Add note"}, {"Action_ClosePad", "Close note"}}},
        {"miFind",
         "F&ind",
         {{"ActionSearch", "Find in text..."},
          {"ActionFindNext", "Find next"},
          {"ActionFindPrev", "Find previous"},
          {"ActionReplace", "Replace..."}}},
    };
    return menus;
}

// Keys that are not commands of a menu: where they work and what they do.
QList<QPair<QString, QString>> otherKeys()
{
    return {
        {QStringLiteral("F2, double-click"), QStringLiteral("Edit the selected task's description")},
        {QStringLiteral("Delete"), QStringLiteral("Delete the selected task (task list)")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo the last task change (task page)")},
        {QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Redo the task change taken back (task page)")},
        {QStringLiteral("Enter"), QStringLiteral("Search (search box)")},
        {QStringLiteral("Ctrl+S"), QStringLiteral("Save the description being edited (description editor)")},
    };
}

QString keysText(const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
        keys << key.toString(QKeySequence::NativeText);
    }
    return keys.join(QStringLiteral(", "));
}

} // namespace

void TFormTasks::createCommandMenus()
{
    QMenuBar* bar = menuBar();
    QAction* before = nullptr;
    if (auto* help = bar->findChild<QMenu*>(QStringLiteral("miHelp"))) {
        before = help->menuAction();
    }
    for (const CommandMenu& group : commandMenus()) {
        auto* menu = new QMenu(QString::fromLatin1(group.title), bar);
        menu->setObjectName(QLatin1String(group.name));
        bar->insertMenu(before, menu);
        for (const CommandEntry& entry : group.entries) {
            if (!entry.action) {
                menu->addSeparator();
                continue;
            }
            QAction* action = findChild<QAction*>(QLatin1String(entry.action), Qt::FindDirectChildrenOnly);
            if (!action) {
                continue;
            }
            // The window's own action: the menu shows its keys and runs the same command.
            action->setText(QString::fromLatin1(entry.caption));
            menu->addAction(action);
        }
    }

    const auto tipWithKeys = [this](QWidget* button, const QString& tip, const char* actionName) {
        if (auto* action = findChild<QAction*>(QLatin1String(actionName), Qt::FindDirectChildrenOnly)) {
            button->setToolTip(tip + QStringLiteral(" (") + keysText(action) + u')');
        }
    };
    tipWithKeys(m_bMain_Tasks, QStringLiteral("Tasks"), "ActionGoToTableView");
    tipWithKeys(m_bMain_Draftpad, QStringLiteral("Draft pad"), "ActionGoToDraftPad");
    tipWithKeys(m_bMain_Pads, QStringLiteral("Notes"), "Action_GoToPads");
    m_bMain_Statistics->setToolTip(QStringLiteral("Statistics"));
}

QList<QPair<QString, QString>> TFormTasks::keyboardShortcuts() const
{
    QList<QPair<QString, QString>> rows;
    for (const CommandMenu& group : commandMenus()) {
        for (const CommandEntry& entry : group.entries) {
            if (!entry.action) {
                continue;
            }
            const QAction* action = findChild<QAction*>(QLatin1String(entry.action), Qt::FindDirectChildrenOnly);
            if (action && !action->shortcuts().isEmpty()) {
                rows.append({keysText(action), action->text().remove(u'&')});
            }
        }
    }
    if (const QAction* help = findChild<QAction*>(QStringLiteral("ActionHelp"), Qt::FindDirectChildrenOnly)) {
        rows.append({keysText(help), QStringLiteral("About")});
    }
    rows += otherKeys();
    return rows;
}

QDialog* TFormTasks::showKeyboardShortcuts()
{
    if (auto* open = findChild<QDialog*>(QStringLiteral("FormKeyboardShortcuts"))) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("FormKeyboardShortcuts"));
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QTreeWidget(dialog);
    list->setObjectName(QStringLiteral("lvKeyboardShortcuts"));
    list->setHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command")});
    list->setRootIsDecorated(false);
    for (const auto& [keys, command] : keyboardShortcuts()) {
        new QTreeWidgetItem(list, {keys, command});
    }
    list->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(460, 520);
    // Not modal: the list can stay open beside the window while the keys are tried.
    dialog->show();
    return dialog;
}

bool TFormTasks::lineEditKeepsShortcut(QObject* watched, QEvent* event) const
{
    // One-line boxes take Ctrl+E as "end of line" on Linux; the window's go-to-notes key wins in them.
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || box->window() != this) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier;
}
