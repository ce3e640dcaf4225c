// The CalDAV sync's part of the main window: Options → Sync, and the task list following what a sync
// changed.
#include "formtasks.h"
#include "settingspanel.h"
#include "sync/ui/synccontrols.h"
#include "tasks/ui/taskspage.h"
#include "tasks/ui/tasktransferactions.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

void TFormTasks::setUpSync()
{
    m_syncControls = new SyncControls(database(), m_panelSettings->syncPage(), statusBar(), this);
    m_sync = &m_syncControls->scheduler();
    m_syncControls->tasksShown = [this] { return !m_closed && taskDatabaseReady(); };
    m_syncControls->applyChanges = [this](QList<TaskUndo::Step> steps, const QStringList& categories, bool changed) {
        m_tasksPage->followSync(std::move(steps), categories, changed);
        // The sync's commits are followed now: the watch for other programs starts from here.
        m_transfer->followCommittedChanges();
    };
    m_syncControls->revealTask = [this](int id) { m_tasksPage->revealTask(id); };
    m_syncControls->showOperationMessage = [this](const QString& text) { showOperationMessage(text); };

    QAction* sync = m_optionsMenu->addAction(QStringLiteral("Sync"));
    sync->setObjectName(QStringLiteral("miSync"));
    connect(sync, &QAction::triggered, this, [this] {
        openSettingsPanel(SettingsPanel::Sync);
        m_syncControls->showSettings();
    });
}
