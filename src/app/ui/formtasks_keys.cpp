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

// The menus of the commands, in the order they show; the commands name the menu they are listed in.
const QList<QPair<const char*, const char*>>& commandMenus()
{
    static const QList<QPair<const char*, const char*>> menus = {
        {"miGo", "&Go"}, {"miTasks", "&Tasks"}, {"miNotes", "&Notes"}, {"miFind", "F&ind"}};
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
    QAction* before = m_helpMenu ? m_helpMenu->menuAction() : nullptr;
    for (const auto& [name, title] : commandMenus()) {
        auto* menu = new QMenu(QString::fromLatin1(title), bar);
        menu->setObjectName(QLatin1String(name));
        bar->insertMenu(before, menu);
        bool first = true;
        for (const Command& command : std::as_const(m_commands)) {
            if (command.menu != QLatin1String(name)) {
                continue;
            }
            if (command.separatorBefore && !first) {
                menu->addSeparator();
            }
            first = false;
            // The window's own action: the menu shows its keys and runs the same command.
            menu->addAction(command.action);
        }
    }

    const auto tipWithKeys = [](QWidget* button, const QString& tip, const QAction* action) {
        button->setToolTip(tip + QStringLiteral(" (") + keysText(action) + u')');
    };
    tipWithKeys(m_bMain_Tasks, QStringLiteral("Tasks"), m_actionGoToTasks);
    tipWithKeys(m_bMain_Draftpad, QStringLiteral("Draft pad"), m_actionGoToDraftPad);
    tipWithKeys(m_bMain_Pads, QStringLiteral("Notes"), m_actionGoToPads);
    m_bMain_Statistics->setToolTip(QStringLiteral("Statistics"));
}

QList<QPair<QString, QString>> TFormTasks::keyboardShortcuts() const
{
    QList<QPair<QString, QString>> rows;
    for (const auto& menu : commandMenus()) {
        for (const Command& command : m_commands) {
            if (command.menu == QLatin1String(menu.first) && !command.action->shortcuts().isEmpty()) {
                rows.append({keysText(command.action), command.action->text().remove(u'&')});
            }
        }
    }
    if (m_actionHelp) {
        rows.append({keysText(m_actionHelp), QStringLiteral("About")});
    }
    rows += otherKeys();
    return rows;
}

QDialog* TFormTasks::showKeyboardShortcuts()
{
    if (m_keyboardShortcutsWindow) {
        m_keyboardShortcutsWindow->raise();
        m_keyboardShortcutsWindow->activateWindow();
        return m_keyboardShortcutsWindow;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("FormKeyboardShortcuts"));
    m_keyboardShortcutsWindow = dialog;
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
