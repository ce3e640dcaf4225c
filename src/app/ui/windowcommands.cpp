/*
 * Builds the File and Options menus itself and puts a HelpMenu after them. Each PageCommand
 * becomes a QAction owned by the window, recorded in m_commands together with its menu, its
 * separator flag and its task-database flag. That list drives the rest: AddCommandMenus places the
 * actions in menus ahead of Help, action() finds one by name, setTaskCommandsEnabled switches the
 * flagged ones, and the shortcut rows are read from it. The menu entries only emit signals. An
 * event filter on the whole application, installed by the constructor and removed by the
 * destructor, lets the window's Ctrl+E win in text boxes.
 */
#include "windowcommands.h"

#include "helpmenu.h"
#include "settingspanel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

WindowCommands::WindowCommands(QMainWindow* window, TTovanaProject* settings) : QObject(window), m_window(window)
{
    createMenus();
    m_help = new HelpMenu(window, settings);
    connect(m_help, &HelpMenu::exitRequested, this, &WindowCommands::exitRequested);
    connect(m_help, &HelpMenu::keyboardShortcutsRequested, this, [this] { showKeyboardShortcuts(); });
    // The filter sits on the application, so it sees the ShortcutOverride sent to whichever widget
    // has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowCommands::~WindowCommands()
{
    // instance() is null once the application object is gone; then there is no filter left to
    // remove.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

void WindowCommands::createMenus()
{
    QMenuBar* bar = m_window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("miFile"));
    QAction* import = file->addAction(tr("Import tasks..."));
    import->setObjectName(QStringLiteral("miImportTasks"));
    connect(import, &QAction::triggered, this, &WindowCommands::importRequested);
    QAction* exportTasks = file->addAction(tr("Export tasks..."));
    exportTasks->setObjectName(QStringLiteral("miExportTasks"));
    connect(exportTasks, &QAction::triggered, this, &WindowCommands::exportRequested);
    file->addSeparator();
    QAction* exit = file->addAction(tr("Exit"));
    exit->setObjectName(QStringLiteral("miExit"));
    connect(exit, &QAction::triggered, this, &WindowCommands::exitRequested);

    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("miOptions"));
    QAction* general = options->addAction(tr("General"));
    general->setObjectName(QStringLiteral("miGeneral"));
    connect(general, &QAction::triggered, this, [this] { emit settingsRequested(SettingsPanel::General); });
    m_manageCategoriesAction = options->addAction(tr("Manage categories"));
    m_manageCategoriesAction->setObjectName(QStringLiteral("miManageCategories"));
    connect(m_manageCategoriesAction, &QAction::triggered, this,
            [this] { emit settingsRequested(SettingsPanel::ManageCategories); });
    QAction* sync = options->addAction(tr("Sync"));
    sync->setObjectName(QStringLiteral("miSync"));
    connect(sync, &QAction::triggered, this, &WindowCommands::syncSettingsRequested);
}

QAction* WindowCommands::addCommand(const PageCommand& command)
{
    // A command without text takes its object name as its caption, so no entry is ever blank.
    auto* action = new QAction(command.text.isEmpty() ? command.objectName : command.text, m_window);
    action->setObjectName(command.objectName);
    action->setShortcuts(command.keys);
    // With WindowShortcut the keys work anywhere in this window, not only while a particular page
    // has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    // The window is the context of the connection, so the connection ends when the window is
    // destroyed.
    connect(action, &QAction::triggered, m_window, command.run);
    // The action is added to the window itself, so its keys work even while it sits in no visible
    // menu.
    m_window->addAction(action);
    m_commands.append({action, command.menu, command.separatorBefore, command.needsTaskDatabase});
    return action;
}

void WindowCommands::addCommands(const QList<PageCommand>& commands)
{
    for (const PageCommand& command : commands) {
        addCommand(command);
    }
    // The menus are built once the whole list exists. The Help menu's action marks where the
    // commands' menus go, ahead of it.
    AddCommandMenus(m_window->menuBar(), m_help->menu()->menuAction(), m_commands);
}

QAction* WindowCommands::action(QStringView objectName) const
{
    // A linear search by object name; if two commands share a name, the first one in menu order
    // wins.
    for (const WindowCommand& command : m_commands) {
        if (command.action->objectName() == objectName) {
            return command.action;
        }
    }
    return nullptr;
}

void WindowCommands::setTaskCommandsEnabled(bool enabled)
{
    for (const WindowCommand& command : m_commands) {
        if (command.needsTaskDatabase) {
            command.action->setEnabled(enabled);
        }
    }
    // "Manage categories" is an Options entry, not a page command, so it is switched on its own.
    m_manageCategoriesAction->setEnabled(enabled);
}

QList<QPair<QString, QString>> WindowCommands::keyboardShortcuts() const
{
    // The rows come from the command list plus the Help menu's About action.
    return KeyboardShortcutRows(m_commands, m_help->aboutAction());
}

QDialog* WindowCommands::showKeyboardShortcuts()
{
    // m_keyboardShortcutsWindow is a QPointer, so it reads null again after that window is
    // deleted.
    return ShowKeyboardShortcutsWindow(m_keyboardShortcutsWindow, m_window, keyboardShortcuts());
}

TTovanaUpgrade* WindowCommands::upgrade() const
{
    return m_help->upgrade();
}

bool WindowCommands::eventFilter(QObject* watched, QEvent* event)
{
    // One-line boxes take Ctrl+E as "end of line" on Linux; the window's go-to-notes key wins in them.
    // An editable combo box asks its box itself, past this filter: it is answered here too.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* combo = qobject_cast<QComboBox*>(watched);
        // An editable combo box counts as the box itself; otherwise only a QLineEdit qualifies,
        // and for any other widget box stays null.
        auto* box = (combo && combo->isEditable()) ? static_cast<QWidget*>(combo) : qobject_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Ctrl+E in a box of this window is taken. Ctrl+Shift+E, or a box in another
        // window, keeps the box's own handling.
        if (box && box->window() == m_window && key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
            // Ignoring the override keeps the box from taking the key as its own, so the window's
            // shortcut gets it. Returning true stops the event from going any further.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
