#pragma once

#include "commandmenus.h"
#include "common/ui/pagecommand.h"

#include <QObject>
#include <QPointer>

class HelpMenu;
class QAction;
class QDialog;
class QMainWindow;
class TTovanaProject;
class TTovanaUpgrade;

// The main window's menus and commands: the File, Options and Help menus, every page's commands as the
// window's own actions (their keys work wherever the focus is in the window) listed in the commands'
// menus, and the keyboard-shortcuts window. What the menus' entries do is the window's: they are signals.
class WindowCommands : public QObject
{
    Q_OBJECT

public:
    // The File, Options and Help menus in the window's menu bar.
    WindowCommands(QMainWindow* window, TTovanaProject* settings);
    ~WindowCommands() override;

    // The commands as the window's actions, in the order of their menus, then the commands' menus (before
    // Help); after every command exists.
    void addCommands(const QList<PageCommand>& commands);
    // The action made of the command of that name; nullptr when there is none.
    QAction* action(QStringView objectName) const;
    // The commands that act on tasks, and "Manage categories", rest while the task database is not open.
    void setTaskCommandsEnabled(bool enabled);

    // Help → "Keyboard shortcuts": every command's keys, in a window that does not block (shown, not
    // waited for; a second call brings the open one forward).
    QDialog* showKeyboardShortcuts();
    // The lines of that window: keys, then what they do.
    QList<QPair<QString, QString>> keyboardShortcuts() const;
    TTovanaUpgrade* upgrade() const;

signals:
    void importRequested();
    void exportRequested();
    // "Exit", or the new build's installer replacing this program.
    void exitRequested();
    // Options → "General" or "Manage categories" (SettingsPanel's pages).
    void settingsRequested(int page);
    // Options → "Sync".
    void syncSettingsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    QAction* addCommand(const PageCommand& command);

    QMainWindow* m_window;
    // The window's commands, in the order of their menus.
    QList<WindowCommand> m_commands;
    HelpMenu* m_help = nullptr;
    QAction* m_manageCategoriesAction = nullptr;
    QPointer<QDialog> m_keyboardShortcutsWindow;
};
