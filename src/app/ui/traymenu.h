#pragma once

#include <QObject>

class QMenu;
class StoredValue;
class QSystemTrayIcon;
class QWidget;

// The main window's tray icon and its menu: show the window (also a click on the icon), go to one of
// the three pages, the quick capture, exit. Each entry is a signal the window answers.
class TrayMenu : public QObject
{
    Q_OBJECT

public:
    TrayMenu(const QString& toolTip, QWidget* window);

    QSystemTrayIcon* icon() const { return m_tray; }
    // The notice of the first hide to the tray (a window that vanishes looks like a program that ended):
    // its text the first time, kept as given in the settings file; empty from then on.
    QString firstHideNotice();

signals:
    void showRequested();
    void tasksRequested();
    void draftPadRequested();
    void notesRequested();
    void newTaskRequested();
    void appendDraftRequested();
    void exitRequested();

private:
    QSystemTrayIcon* m_tray;
    QMenu* m_menu;
    StoredValue* m_noticeShown;
};
