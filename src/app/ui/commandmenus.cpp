/*
 * Inserts the command menus into the menu bar and builds the shortcut rows from the same
 * WindowCommand list. The menus hold the window's own QAction objects, so the keys and commands
 * shown are the ones that work. commandMenus fixes the order of both the menus and the rows, and
 * otherKeys adds fixed rows at the end. ShowKeyboardShortcutsWindow keeps at most one dialog
 * through the caller's QPointer.
 */
#include "commandmenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// The keyboard commands made visible: each command of the window in a menu with its keys, and Help →
// "Keyboard shortcuts".

namespace {

// The menus of the commands, in the order they show; the commands name the menu they are listed in.
const QList<QPair<const char*, const char*>>& commandMenus()
{
    // The titles are only marked for translation here. They are translated when each menu is made,
    // while the untranslated first entry names the menu and is matched against command.menu.
    static const QList<QPair<const char*, const char*>> menus = {
        {"miGo", QT_TRANSLATE_NOOP("CommandMenus", "&Go")},
        {"miTasks", QT_TRANSLATE_NOOP("CommandMenus", "&Tasks")},
        {"miNotes", QT_TRANSLATE_NOOP("CommandMenus", "&Notes")},
        {"miFind", QT_TRANSLATE_NOOP("CommandMenus", "F&ind")}};
    return menus;
}

// Keys that are not commands of a menu: where they work and what they do.
QList<QPair<QString, QString>> otherKeys()
{
    return {
        {QCoreApplication::translate("CommandMenus", "F2, double-click"),
         QCoreApplication::translate("CommandMenus", "Edit the selected task's description")},
        {QCoreApplication::translate("CommandMenus", "Delete", "the key"),
         QCoreApplication::translate("CommandMenus", "Delete the selected task (task list)")},
        {QStringLiteral("Ctrl+Z"),
         QCoreApplication::translate("CommandMenus", "Undo the last task change (task page)")},
        {QStringLiteral("Ctrl+Shift+Z"),
         QCoreApplication::translate("CommandMenus", "Redo the task change taken back (task page)")},
        {QCoreApplication::translate("CommandMenus", "Enter", "the key"),
         QCoreApplication::translate("CommandMenus", "Search (search box)")},
        {QStringLiteral("Ctrl+S"),
         QCoreApplication::translate("CommandMenus", "Save the description being edited (description editor)")},
    };
}

} // namespace

// Each key sequence is in the platform's own form, joined by commas: Ctrl+F and F3 give "Ctrl+F,
// F3". An action without keys gives an empty string.
QString KeysText(const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
        keys << key.toString(QKeySequence::NativeText);
    }
    return keys.join(QStringLiteral(", "));
}

void AddCommandMenus(QMenuBar* bar, QAction* before, const QList<WindowCommand>& commands)
{
    // Each menu is inserted before the same action, so the bar keeps this list's order. A menu
    // that no command names is still added, empty.
    for (const auto& [name, title] : commandMenus()) {
        auto* menu = new QMenu(QCoreApplication::translate("CommandMenus", title), bar);
        menu->setObjectName(QLatin1String(name));
        bar->insertMenu(before, menu);
        bool first = true;
        for (const WindowCommand& command : commands) {
            if (command.menu != QLatin1String(name)) {
                continue;
            }
            // first keeps a separator from opening a menu.
            if (command.separatorBefore && !first) {
                menu->addSeparator();
            }
            first = false;
            // The window's own action: the menu shows its keys and runs the same command.
            menu->addAction(command.action);
        }
    }
}

QList<QPair<QString, QString>> KeyboardShortcutRows(const QList<WindowCommand>& commands, const QAction* about)
{
    QList<QPair<QString, QString>> rows;
    for (const auto& menu : commandMenus()) {
        for (const WindowCommand& command : commands) {
            // Rows follow menu order, then command order. Commands without keys are skipped, and
            // '&' is removed, so "&Find" shows as "Find".
            if (command.menu == QLatin1String(menu.first) && !command.action->shortcuts().isEmpty()) {
                rows.append({KeysText(command.action), command.action->text().remove(u'&')});
            }
        }
    }
    if (about) {
        rows.append({KeysText(about), QCoreApplication::translate("CommandMenus", "About")});
    }
    rows += otherKeys();
    return rows;
}

QDialog* ShowKeyboardShortcutsWindow(QPointer<QDialog>& open, QWidget* parent,
                                     const QList<QPair<QString, QString>>& rows)
{
    // The QPointer becomes null once the dialog is deleted on close. While it lives, the open
    // dialog is raised and rows are ignored.
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("FormKeyboardShortcuts"));
    open = dialog;
    dialog->setWindowTitle(QCoreApplication::translate("CommandMenus", "Keyboard shortcuts"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QTreeWidget(dialog);
    list->setObjectName(QStringLiteral("lvKeyboardShortcuts"));
    list->setAccessibleName(QCoreApplication::translate("CommandMenus", "Keyboard shortcuts"));
    list->setHeaderLabels(
        {QCoreApplication::translate("CommandMenus", "Keys"), QCoreApplication::translate("CommandMenus", "Command")});
    list->setRootIsDecorated(false);
    for (const auto& [keys, command] : rows) {
        new QTreeWidgetItem(list, {keys, command});
    }
    // Only the keys column is sized to its contents.
    list->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(460, 520);
    // Not modal: the list can stay open beside the window while the keys are tried.
    dialog->show();
    return dialog;
}
