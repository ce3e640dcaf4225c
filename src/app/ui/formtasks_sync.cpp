// The CalDAV sync's part of the main window: Options → Sync, "Sync now", the status bar, and the task
// list following what a sync changed.
#include "common/apperror.h"
#include "formtasks.h"
#include "settingspanel.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "sync/ui/syncpage.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"
#include "tasks/ui/tasktransferactions.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

namespace {
// A change of a task through the window's connection (the sync's own connection is another): the sync
// that follows changes carries it.
void taskRowChanged(void* scheduler, int, const char*, const char* table, sqlite3_int64)
{
    if (qstrcmp(table, "tasks") == 0 || qstrcmp(table, "task_extras") == 0) {
        static_cast<SyncScheduler*>(scheduler)->localChange();
    }
}

// The start's sync waits this long, so the window is drawn and answers first.
constexpr int kStartDelayMs = 1500;
} // namespace

void TFormTasks::setUpSync()
{
    m_sync = new SyncScheduler(this);
    m_sync->setObjectName(QStringLiteral("syncScheduler"));
    m_sync->setDataFolder(database().dataFolder());

    m_syncPage = new SyncPage(*m_sync, m_panelSettings->syncPage());
    SyncPage* page = m_syncPage;
    m_panelSettings->syncPage()->layout()->addWidget(page);
    page->storeSettings = [this](const SyncSettings& settings) {
        try {
            SaveSyncSettings(database(), settings);
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    };

    m_lblSyncStatus = new QLabel(statusBar());
    m_lblSyncStatus->setObjectName(QStringLiteral("lblSyncStatus"));
    m_lblSyncStatus->setTextFormat(Qt::PlainText);
    m_bSyncCancel = new QToolButton(statusBar());
    m_bSyncCancel->setObjectName(QStringLiteral("bSyncCancel"));
    m_bSyncCancel->setText(QStringLiteral("×"));
    m_bSyncCancel->setToolTip(QStringLiteral("Cancel the sync (Esc)"));
    m_bSyncCancel->setAutoRaise(true);
    m_bSyncCancel->hide();
    // After a sync that made "(conflict)" copies: one click shows the first of them in the list.
    m_bSyncShowConflict = new QToolButton(statusBar());
    QToolButton* showConflict = m_bSyncShowConflict;
    showConflict->setObjectName(QStringLiteral("bSyncShowConflict"));
    showConflict->setText(QStringLiteral("Show"));
    showConflict->setToolTip(QStringLiteral("Show the conflict copy in the task list"));
    showConflict->setAutoRaise(true);
    showConflict->hide();
    statusBar()->addPermanentWidget(m_lblSyncStatus);
    statusBar()->addPermanentWidget(showConflict);
    statusBar()->addPermanentWidget(m_bSyncCancel);
    connect(m_bSyncCancel, &QToolButton::clicked, m_sync, &SyncScheduler::cancel);
    connect(showConflict, &QToolButton::clicked, this, [this, showConflict] {
        showConflict->hide();
        const int id = showConflict->property("taskId").toInt();
        if (id > 0 && taskDatabaseReady()) {
            m_tasksPage->revealTask(id);
        }
    });

    QAction* sync = m_optionsMenu->addAction(QStringLiteral("Sync"));
    sync->setObjectName(QStringLiteral("miSync"));
    connect(sync, &QAction::triggered, this, [this, page] {
        openSettingsPanel(SettingsPanel::Sync);
        page->showSettings();
        page->edSyncUrl->setFocus();
    });

    connect(m_sync, &SyncScheduler::statusChanged, this, [this](const QString& status) {
        const QString text = SyncStatusLine(*m_sync, status);
        m_lblSyncStatus->setText(text);
        m_lblSyncStatus->setToolTip(text);
        updateSyncControls();
    });
    connect(m_sync, &SyncScheduler::finished, this, &TFormTasks::syncFinished);
}

QList<PageCommand> TFormTasks::syncCommands()
{
    const QString tasks = QStringLiteral("miTasks");
    return {
        {QStringLiteral("ActionSyncNow"),
         QStringLiteral("Sync now"),
         {QKeySequence(Qt::Key_F5)},
         [this] { m_sync->syncNow(); },
         tasks,
         true},
        {QStringLiteral("ActionSyncCancel"), QStringLiteral("Cancel sync"), {}, [this] { m_sync->cancel(); }, tasks},
    };
}

void TFormTasks::updateSyncControls()
{
    const bool running = m_sync->running();
    m_bSyncCancel->setVisible(running);
    if (m_actionSyncNow) {
        m_actionSyncNow->setEnabled(m_sync->configured());
    }
    if (m_actionSyncCancel) {
        m_actionSyncCancel->setEnabled(running);
    }
}

void TFormTasks::startSync()
{
    if (m_syncStarted) {
        return;
    }
    m_syncStarted = true;
    try {
        m_sync->setSettings(LoadSyncSettings(database()));
    } catch (const AppError& e) {
        m_lblSyncStatus->setText(QStringLiteral("Sync off: its settings cannot be read"));
        m_lblSyncStatus->setToolTip(e.message());
        return;
    }
    sqlite3_update_hook(database().db().handle(), &taskRowChanged, m_sync);
    m_syncPage->showSettings();
    updateSyncControls();
    if (m_sync->automatic()) {
        QTimer::singleShot(kStartDelayMs, m_sync, &SyncScheduler::syncOnStart);
    }
}

void TFormTasks::showSyncConflicts(int count)
{
    // The copies a sync makes are the newest tasks that carry the mark.
    QList<int> ids;
    QStringList copies;
    try {
        SqlStatement s(database().db().handle(),
                       QStringLiteral("select id, description from tasks where deletion_date is null"
                                      " and substr(description, -?) = ? order by id desc limit ?"));
        s.bind(1, int(SyncEngine::kConflictMark.size()));
        s.bind(2, SyncEngine::kConflictMark);
        s.bind(3, count);
        while (s.step()) {
            ids.prepend(static_cast<int>(s.int64Value(0)));
            copies.prepend(s.textValue(1));
        }
    } catch (const AppError& e) {
        qWarning().noquote() << e.message();
    }
    const QString text = SyncConflictsText(copies, count);
    showOperationMessage(text);
    m_bSyncShowConflict->setProperty("taskId", ids.value(0));
    m_bSyncShowConflict->setVisible(!ids.isEmpty());
}

void TFormTasks::syncFinished(const SyncReport& report)
{
    QList<TaskUndo::Step> steps = m_sync->takeUndoSteps();
    const QStringList categories = m_sync->takeNewCategories();
    if (m_closed || !taskDatabaseReady()) {
        return;
    }
    for (const QString& category : categories) {
        try {
            if (!m_tasksPage->categories().find(category)) {
                m_tasksPage->categories().registerCategory(category);
            }
        } catch (const AppError& e) {
            qWarning().noquote() << e.message();
        }
    }
    const bool changedHere =
        report.added + report.updated + report.removed + report.conflictCopies > 0 || !categories.isEmpty();
    if (changedHere) {
        m_tasksPage->reloadAfterSync(std::move(steps));
    }
    if (report.conflictCopies > 0) {
        showSyncConflicts(report.conflictCopies);
    } else if (report.ok()) {
        m_bSyncShowConflict->hide();
    }
    // The sync's commits are followed now: the watch for other programs starts from here.
    m_transfer->followCommittedChanges();
    if (!report.problems.isEmpty()) {
        m_lblSyncStatus->setToolTip(m_sync->statusText() + u'\n' + report.problems.join(u'\n'));
    }
}
