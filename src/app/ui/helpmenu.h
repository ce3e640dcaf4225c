#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class TTovanaProject;
class TTovanaUpgrade;

// The main window's "&Help" menu, F1 (About) and the update component: the menu is added to the
// window's menu bar, F1 to the window, and the automatic update check waits for the settings.
class HelpMenu : public QObject
{
    Q_OBJECT

public:
    HelpMenu(QMainWindow* window, TTovanaProject* settings);

    QMenu* menu() const { return m_menu; }
    // "About" (F1).
    QAction* aboutAction() const { return m_about; }
    TTovanaUpgrade* upgrade() const { return m_upgrade; }

signals:
    // "Keyboard shortcuts" was chosen.
    void keyboardShortcutsRequested();
    // The new build's installer replaces this program: it ends as at "Exit".
    void exitRequested();

private:
    void showFeedback();
    void showAbout();

    QMainWindow* m_window;
    QMenu* m_menu = nullptr;
    QAction* m_about = nullptr;
    TTovanaUpgrade* m_upgrade = nullptr;
};
