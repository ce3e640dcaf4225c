#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QAction;
class QDialog;
class QMenuBar;
class QWidget;

// One of the main window's commands: its action (the window's own, so its keys work anywhere in the
// window) and where its menus list it.
struct WindowCommand
{
    QAction* action = nullptr;
    QString menu;
    bool separatorBefore = false;
    bool needsTaskDatabase = false;
};

// An action's keys as the user reads them ("Ctrl+Q, F5").
QString KeysText(const QAction* action);

// The commands' menus (Go, Tasks, Notes, Find), each listing its commands in their order, inserted in the
// bar before `before` (nullptr: at its end).
void AddCommandMenus(QMenuBar* bar, QAction* before, const QList<WindowCommand>& commands);

// The lines of the keyboard-shortcuts window: keys, then what they do. Every command with keys, menu by
// menu, then About (when given), then the keys that are not commands of a menu.
QList<QPair<QString, QString>> KeyboardShortcutRows(const QList<WindowCommand>& commands, const QAction* about);

// Help → "Keyboard shortcuts": shows the rows in a window that does not block (shown, not waited for)
// and keeps it in `open`; when `open` still holds one, brings that forward instead.
QDialog* ShowKeyboardShortcutsWindow(QPointer<QDialog>& open, QWidget* parent,
                                     const QList<QPair<QString, QString>>& rows);
