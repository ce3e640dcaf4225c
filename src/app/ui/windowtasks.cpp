/*
 * Wires the task page into the main window. The constructor builds the stored list layout, the
 * backup snapshot writer, the page with its panels, reminders and category links, and then the
 * transfer actions. These parts are joined by signals and by std::function hooks that call back
 * into this object; each of the window's own hooks is checked before it is called, so any of them
 * may stay unset. createDatabaseProblemPanel must run before loadTaskDatabase, which uses the
 * panel. m_started is set only by start, and it gates the settings panel's refresh, storing the
 * list layout and the closing snapshot.
 */
#include "windowtasks.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "maintenancepage.h"
#include "settings/ui/storedvalue.h"
#include "settingspanel.h"
#include "stats/ui/statisticspage.h"
#include "sync/syncscheduler.h"
#include "sync/ui/synccontrols.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/databaseproblempanel.h"
#include "tasks/ui/taskreminders.h"
#include "tasks/ui/taskspage.h"
#include "tasks/ui/tasktransferactions.h"
#include "windowtaskdatabase.h"

#include <QLayout>
#include <QVBoxLayout>

WindowTasks::WindowTasks(TaskDatabase& db, QWidget* window, QWidget* holder, QWidget* filterBar, QStatusBar* statusBar,
                         SettingsPanel& settings, MaintenancePage& maintenance)
    : QObject(window), m_db(db), m_settings(settings), m_maintenance(maintenance), m_holder(holder),
      m_filterBar(filterBar)
{
    // The same key is read in firstShowBeforeLoad and written in storeTaskListChoices, so the
    // layout survives between runs.
    m_taskListLayout = new StoredValue(QStringLiteral("taskListLayout"), this);
    m_taskBackups = new TaskBackups(m_db, this);
    // Until this hook is set, TaskBackups writes nothing, because isWanted checks that the
    // function exists before calling it.
    m_taskBackups->wanted = [this] { return m_maintenance.taskBackupsWanted(); };
    // The lambda reads this object's showSaveNote at call time, so the window may set that hook
    // after construction.
    m_taskBackups->showSaveNote = [this](const QString& text) {
        if (showSaveNote) {
            showSaveNote(text);
        }
    };
    // The page must exist before setUpTaskTransfer, which hands *m_page to TaskTransferActions.
    setUpTasksPage(holder, filterBar, statusBar);
    setUpTaskTransfer(window);
}

void WindowTasks::setUpTasksPage(QWidget* holder, QWidget* filterBar, QStatusBar* statusBar)
{
    m_page = new TasksPage(m_db, holder);
    holder->layout()->addWidget(m_page);
    m_page->placeFilterControls(filterBar);
    m_page->placeDueCounts(statusBar);
    m_page->createPanels();
    m_page->createManageCategoriesPage(m_settings.categoriesPage());

    // Reads as false while the window has not set pageShowing.
    m_page->isPageShowing = [this] { return pageShowing && pageShowing(); };
    // After a task is added, the snapshot is taken from the page's list rather than read again
    // from the table.
    m_page->writeBackupSnapshot = [this] { m_taskBackups->writeOfList(m_page->taskList()); };
    m_page->askBeforeCompleting = [this] { return m_settings.askBeforeCompleting(); };
    // The page's signals are re-emitted as this object's own, so the window connects only to
    // WindowTasks.
    connect(m_page, &TasksPage::operationDone, this, &WindowTasks::operationDone);
    connect(m_page, &TasksPage::showPageRequested, this, &WindowTasks::showPageRequested);
    connect(m_page, &TasksPage::countsChanged, this, &WindowTasks::countsChanged);
    connect(m_page, &TasksPage::appliedFilterCleared, this, &WindowTasks::appliedFilterCleared);
    // The categories page lists the categories' counts as they are when the settings panel opens.
    connect(&m_settings, &SettingsPanel::opening, this, [this] {
        // Before start the list may never have loaded, so the page is not asked to recount.
        if (m_started) {
            m_page->settingsPanelOpening();
        }
    });
    // The reminders are created here, but they only begin in start, after the database has loaded.
    m_reminders = new TaskReminders(m_db, *m_page, this);
    m_reminders->trayMessage = [this](const QString& title, const QString& body) {
        if (trayMessage) {
            trayMessage(title, body);
        }
    };
    m_reminders->bringToFront = [this] {
        if (bringToFront) {
            bringToFront();
        }
    };

    // The maintenance page's category load and save requests go straight to the page, not through
    // this object.
    connect(&m_maintenance, &MaintenancePage::loadCategoriesRequested, m_page, &TasksPage::loadCategories);
    connect(&m_maintenance, &MaintenancePage::saveCategoriesRequested, m_page, &TasksPage::saveCategories);
}

QList<PageCommand> WindowTasks::commands() const
{
    return m_page->commands();
}

void WindowTasks::firstShowBeforeLoad()
{
    // The stored values are in place: the list starts as the user left it.
    m_page->startChoices = TaskListChoices::decode(m_taskListLayout->text());
    m_page->removeStartColumns();
}

void WindowTasks::storeTaskListChoices()
{
    // A list that never loaded says nothing about the user's choice: the stored one stays.
    if (m_started) {
        // The encoded text is what firstShowBeforeLoad decodes on the next start.
        m_taskListLayout->setText(m_page->listChoices().encode());
    }
}

// Tasks coming from outside the window and going out of it: "Import tasks...", "Export tasks..." and
// changes committed by tasks-cli.

void WindowTasks::setUpTaskTransfer(QWidget* window)
{
    m_transfer = new TaskTransferActions(m_db, *m_page, window);
    // Transfers change the table directly, so their snapshot is read from the table and not from
    // the list.
    m_transfer->writeBackupSnapshot = [this] { m_taskBackups->write(); };
    // Transfer messages take the same operationDone path as the page's own messages.
    m_transfer->showOperationMessage = [this](const QString& text) { emit operationDone(text); };
    // Reads as false until followSync has stored the sync controls.
    m_transfer->syncRunning = [this] { return m_sync && m_sync->scheduler().running(); };
    connect(&m_maintenance, &MaintenancePage::importTasksRequested, this, &WindowTasks::importTasks);
    connect(&m_maintenance, &MaintenancePage::renumberTasksRequested, m_transfer, &TaskTransferActions::renumberTasks);
}

void WindowTasks::checkExternalTaskChanges()
{
    m_transfer->checkExternalChanges();
}

void WindowTasks::importTasks()
{
    m_transfer->importTasks();
}

ImportTasksDialog* WindowTasks::importTasksFrom(const QString& path)
{
    return m_transfer->importTasksFrom(path);
}

void WindowTasks::exportTasks()
{
    m_transfer->openExportWindow();
}

void WindowTasks::followSync(SyncControls& sync)
{
    // Kept so that the transfer's syncRunning hook can ask the scheduler.
    m_sync = &sync;
    sync.applyChanges = [this](QList<TaskUndo::Step> steps, const QStringList& categories, bool changed) {
        // The page first applies the sync's steps. Only then is the commit watch moved past them,
        // so the sync's own commits are not reread as another program's.
        m_page->followSync(std::move(steps), categories, changed);
        // The sync's commits are followed now: the watch for other programs starts from here.
        m_transfer->followCommittedChanges();
    };
    sync.revealTask = [this](int id) { m_page->revealTask(id); };
}

void WindowTasks::followStatistics(StatisticsPage& statistics)
{
    connect(m_page, &TasksPage::categoryNamesChanged, &statistics, &StatisticsPage::setCategoryNames);
    connect(&statistics, &StatisticsPage::showTasksRequested, m_page, &TasksPage::applyFilter);
}

// The task database's part of the first show: opening it, and the task page's notice when it cannot be
// opened.

void WindowTasks::createDatabaseProblemPanel()
{
    m_databaseProblem = new DatabaseProblemPanel(m_holder);
    connect(m_databaseProblem, &DatabaseProblemPanel::retryRequested, this, &WindowTasks::retryRequested);
    // Index 0 places the notice above the page in the holder; the cast takes the holder's layout
    // to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_holder->layout())->insertWidget(0, m_databaseProblem);
}

bool WindowTasks::loadTaskDatabase(QString* problem)
{
    // An empty text means the database opened and the page loaded; otherwise OpenTaskDatabase has
    // already closed the database.
    const QString text = OpenTaskDatabase(m_db, *m_page);
    setTaskPageUsable(text.isEmpty(), text);
    // A caller that only needs the result may pass null for problem.
    if (!text.isEmpty() && problem) {
        *problem = text;
    }
    return text.isEmpty();
}

void WindowTasks::setTaskPageUsable(bool usable, const QString& problem)
{
    // The notice, the page, the filter bar, the settings categories and the maintenance page all
    // follow this one flag, so they change together.
    m_databaseProblem->setProblem(usable ? QString() : problem);
    m_page->setEnabled(usable);
    m_filterBar->setEnabled(usable);
    m_settings.setCategoriesEnabled(usable);
    m_maintenance.setTaskDatabaseOpen(usable);
}

void WindowTasks::start()
{
    m_page->installCategoryPainter();
    m_reminders->start();
    // Set last, after the category painter and the reminders are in place.
    m_started = true;
}

bool WindowTasks::escape()
{
    // Esc first closes a floating panel; a filter is cleared only when no panel was open.
    if (m_page->escapePanels()) {
        return true;
    }
    // Short-circuit: clearAppliedFilter is not called unless the task page is the one shown.
    return pageShowing && pageShowing() && m_page->clearAppliedFilter();
}

void WindowTasks::closeWork()
{
    if (m_started) {
        // The error is caught here so that finish below still runs.
        try {
            m_taskBackups->write();
        } catch (const AppError& error) {
            ShowError(error.message());
        }
    }
    // Every snapshot asked for is on disk (or reported) before the process ends.
    m_taskBackups->finish();
}
