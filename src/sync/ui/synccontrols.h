#pragma once

#include "common/ui/pagecommand.h"
#include "tasks/taskundo.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;
class SyncPage;
class SyncScheduler;
class TaskDatabase;
struct SyncReport;

// The CalDAV sync of the tasks in the main window: the scheduler, the Sync page of the options, the
// status bar's line with its cancel and show-conflict buttons, and the commands. The task list
// follows what a sync changed through applyChanges.
class SyncControls : public QObject
{
    Q_OBJECT

public:
    // page: the options panel's Sync page the account controls go in.
    SyncControls(TaskDatabase& db, QWidget* page, QStatusBar* statusBar, QObject* parent);

    // Whether the task list is there to follow a sync (the database loaded, the window not closed).
    std::function<bool()> tasksShown;
    // The task list follows a finished sync: the categories it brought, its undo steps, and whether it
    // changed anything here.
    std::function<void(QList<TaskUndo::Step> steps, const QStringList& categories, bool changed)> applyChanges;
    // Show the task in the list (the conflict copy).
    std::function<void(int id)> revealTask;
    // What the sync did, for the status bar.
    std::function<void(const QString& text)> showOperationMessage;

    SyncScheduler& scheduler() const { return *m_sync; }
    SyncPage* page() const { return m_page; }

    // "Sync now" and "Cancel sync"; the window hands back the actions it made of them (setActions), which
    // follow whether a sync is set up and running.
    QList<PageCommand> commands();
    void setActions(QAction* syncNow, QAction* cancel);

    // Options → "Sync": the account shown, its address box focused.
    void showSettings();
    // Once the task database is loaded: the account, the watch of task changes, and the start's sync.
    // A second call does nothing.
    void start();
    // Esc: a running sync stops; true when there was one.
    bool escape();

private:
    void updateControls();
    void finished(const SyncReport& report);
    // Names the "(conflict)" copies the last sync made, and offers to show the first.
    void showConflicts(int count);

    TaskDatabase& m_db;
    SyncScheduler* m_sync = nullptr;
    SyncPage* m_page = nullptr;
    QLabel* m_lblSyncStatus = nullptr;
    QToolButton* m_bSyncCancel = nullptr;
    QToolButton* m_bSyncShowConflict = nullptr;
    QPointer<QAction> m_actionSyncNow;
    QPointer<QAction> m_actionSyncCancel;
    bool m_started = false;
};
