#pragma once

#include "common/ui/pagecommand.h"

#include <QObject>
#include <QString>

#include <functional>

class DatabaseProblemPanel;
class ImportTasksDialog;
class MaintenancePage;
class QStatusBar;
class QWidget;
class SettingsPanel;
class StatisticsPage;
class SyncControls;
class StoredValue;
class TaskBackups;
class TaskDatabase;
class TaskReminders;
class TaskTransferActions;
class TasksPage;

// The task page in the main window: placed in its page holder, with its filter controls in the filter bar,
// its due counts in the status bar and its categories in the settings panel; its reminders, the task
// backup snapshots, import, export, renumbering and the watch for other programs' commits; the first
// show's loading of the task database, with the page's notice when it cannot be opened; and the list's
// layout kept in the settings file.
class WindowTasks : public QObject
{
    Q_OBJECT

public:
    // window: the parent of the windows the page's transfers open.
    WindowTasks(TaskDatabase& db, QWidget* window, QWidget* holder, QWidget* filterBar, QStatusBar* statusBar,
                SettingsPanel& settings, MaintenancePage& maintenance);

    // Whether the task page is the one shown.
    std::function<bool()> pageShowing;
    // A reminder's balloon at the tray icon (nothing while the icon is hidden).
    std::function<void(const QString& title, const QString& body)> trayMessage;
    // A reminder's "Open": the window to the front.
    std::function<void()> bringToFront;
    // The status bar's short note of a written backup snapshot.
    std::function<void(const QString& text)> showSaveNote;

    TasksPage& page() const { return *m_page; }
    // The page's commands with their keys, in the order of their menus.
    QList<PageCommand> commands() const;

    // The task list follows a finished sync (what it changed, its conflict copies); the watch for other
    // programs' commits leaves the sync's own to it.
    void followSync(SyncControls& sync);
    // The statistics page offers the task page's categories, and a number of a report lists its tasks.
    void followStatistics(StatisticsPage& statistics);

    // The notice on the page while the database cannot be opened; "Try again" emits retryRequested.
    void createDatabaseProblemPanel();

    // Before anything is loaded: the list starts as the user left it (its columns).
    void firstShowBeforeLoad();
    // Opens the task database and loads the page; false (with the notice shown on the page, the page and
    // the controls of its work disabled, and the problem in words in problem) when it cannot be opened.
    bool loadTaskDatabase(QString* problem);
    // Once loaded: the category colours and the reminders.
    void start();
    // Esc on the task page's part: its floating panels, then a filter applied from elsewhere while the
    // page shows; true when one was closed.
    bool escape();
    // The list's layout as the user left it, kept in the settings file; a list that never loaded says
    // nothing about the user's choice, and the stored one stays.
    void storeTaskListChoices();
    // The close: the last backup snapshot (when the list loaded), and every snapshot asked for on disk.
    void closeWork();

    // "Import tasks...": asks for a file, then importTasksFrom.
    void importTasks();
    ImportTasksDialog* importTasksFrom(const QString& path);
    // "Export tasks...": the save window (not waited for).
    void exportTasks();
    // Re-reads the task table when another program (tasks-cli) committed a change since the last look.
    void checkExternalTaskChanges();

signals:
    // What an operation did, for the status bar.
    void operationDone(const QString& text);
    // The page wants to be shown (a reminder's task, an import's tasks).
    void showPageRequested();
    // The record counts for the status bar.
    void countsChanged(const QString& text);
    // "Try again" on the database notice.
    void retryRequested();
    // The filter a report applied was cleared (Esc, or the banner's "Clear filter"): the report shows again.
    void appliedFilterCleared();

private:
    void setUpTasksPage(QWidget* holder, QWidget* filterBar, QStatusBar* statusBar);
    void setUpTaskTransfer(QWidget* window);
    void setTaskPageUsable(bool usable, const QString& problem);

    TaskDatabase& m_db;
    SettingsPanel& m_settings;
    MaintenancePage& m_maintenance;
    QWidget* m_holder = nullptr;
    QWidget* m_filterBar = nullptr;
    // Task backup snapshots, written off this thread.
    TaskBackups* m_taskBackups = nullptr;
    TasksPage* m_page = nullptr;
    TaskReminders* m_reminders = nullptr;
    TaskTransferActions* m_transfer = nullptr;
    SyncControls* m_sync = nullptr;
    DatabaseProblemPanel* m_databaseProblem = nullptr;
    // The task list's layout as the user left it (TaskListChoices).
    StoredValue* m_taskListLayout = nullptr;
    bool m_started = false;
};
