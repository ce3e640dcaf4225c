// The task page's part of the main window.
#include "formtasks.h"
#include "maintenancepage.h"
#include "settings/ui/storedvalue.h"
#include "settingspanel.h"
#include "sync/ui/synccontrols.h"
#include "tasks/tasksnapshotwriter.h"
#include "tasks/ui/taskreminders.h"
#include "tasks/ui/taskspage.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>

void TFormTasks::setUpTasksPage()
{
    m_tasksPage = new TasksPage(database(), m_tsTasks);
    m_tsTasks->layout()->addWidget(m_tasksPage);
    m_tasksPage->placeFilterControls(m_panelTopFilters);
    m_tasksPage->placeDueCounts(statusBar());
    m_tasksPage->createPanels();
    m_tasksPage->createManageCategoriesPage(m_panelSettings->categoriesPage());

    m_tasksPage->isPageShowing = [this] { return currentPage() == Page::Tasks; };
    m_tasksPage->writeBackupSnapshot = [this] { writeTaskBackupSnapshotOfList(); };
    m_tasksPage->askBeforeCompleting = [this] { return m_panelSettings->cbAskBeforeCompleting->isChecked(); };
    connect(m_tasksPage, &TasksPage::operationDone, this, &TFormTasks::showOperationMessage);
    connect(m_tasksPage, &TasksPage::showPageRequested, this, [this] { showPage(Page::Tasks); });
    connect(m_tasksPage, &TasksPage::countsChanged, this,
            [this](const QString& text) { setStatusText(StatusCounts, text); });
    m_reminders = new TaskReminders(database(), *m_tasksPage, this);
    m_reminders->trayMessage = [this](const QString& title, const QString& body) {
        if (m_tray && m_tray->isVisible()) {
            m_tray->showMessage(title, body, QSystemTrayIcon::Information);
        }
    };
    m_reminders->bringToFront = [this] { bringToFront(); };

    connect(m_maintenance->bLoadCategories, &QPushButton::clicked, m_tasksPage, &TasksPage::loadCategories);
    connect(m_maintenance->bSaveCategories, &QPushButton::clicked, m_tasksPage, &TasksPage::saveCategories);
}

void TFormTasks::tasksFirstShowBeforeLoad()
{
    // The stored values are in place: the list starts as the user left it.
    m_tasksPage->startChoices = TaskListChoices::decode(m_taskListLayout->text());
    // The stored layout is decoded into startChoices before the load in tasksFirstShowLoad, so the
    // first fill of the list can start from it.
    m_tasksPage->removeStartColumns();
}

void TFormTasks::storeTaskListChoices()
{
    // A list that never loaded says nothing about the user's choice: the stored one stays.
    if (taskDatabaseReady()) {
        // Saves the current choices in the same text form that TaskListChoices::decode reads back
        // at the next first show.
        m_taskListLayout->setText(m_tasksPage->listChoices().encode());
    }
}

void TFormTasks::tasksFirstShowLoad()
{
    // Errors thrown here reach loadTaskDatabase, which turns them into the problem panel's text
    // and closes the database.
    m_tasksPage->firstShowLoad();
}

void TFormTasks::tasksFirstShowAfterLoad()
{
    m_tasksPage->installCategoryPainter();
    // The reminders and the sync start only after the list has loaded, so what they change can be
    // followed on the page.
    m_reminders->start();
    m_syncControls->start();
}

bool TFormTasks::escapeTasksPanels()
{
    // Passes on the page's answer about whether Escape closed one of its panels.
    return m_tasksPage->escapePanels();
}

void TFormTasks::tasksSettingsPanelOpening()
{
    m_tasksPage->settingsPanelOpening();
}

void TFormTasks::writeTaskBackupSnapshotOfList()
{
    // The snapshot is written only while the tasks backup checkbox in maintenance is on.
    if (!m_maintenance->cb_InsaneBackup_Tasks->isChecked()) {
        return;
    }
    // When the list gives no snapshot, the writer is called without one and decides for itself
    // what to write.
    if (std::optional<BackupSnapshot> snapshot = m_tasksPage->taskList().backupSnapshot()) {
        m_taskSnapshots->write(std::move(*snapshot));
    } else {
        m_taskSnapshots->write();
    }
}
