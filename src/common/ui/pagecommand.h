#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

// A command a page offers the main window. The window makes it an action of its own, so its keys work
// wherever the focus is in the window, and lists it in a menu and in the keyboard-shortcuts window.
struct PageCommand
{
    // The action's object name ("ActionTasksAddEntry") and its caption in the menu.
    QString objectName;
    QString text;
    QList<QKeySequence> keys;
    std::function<void()> run;
    // The object name of the menu that lists it ("miTasks"); empty: in no menu.
    QString menu;
    // A separator comes before it in its menu.
    bool separatorBefore = false;
    // It acts on tasks: it rests while the task database is not open.
    bool needsTaskDatabase = false;
};
