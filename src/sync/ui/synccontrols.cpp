/*
 * Wires the CalDAV sync into the main window. The constructor makes the scheduler, puts the Sync
 * page into the options panel, adds a status label with cancel and show-conflict buttons to the
 * status bar, and routes the scheduler's statusChanged and finished signals here. start must run
 * once the task database is loaded: it reads the settings, hooks the window's SQLite connection so
 * every write to a task tells the scheduler of a local change, and plans the start's sync when
 * syncing is automatic. When a sync finishes, its undo steps and new categories go to the window
 * through applyChanges, and any conflict copies it made are named.
 */
#include "synccontrols.h"

#include "common/apperror.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "sync/ui/syncpage.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

namespace {
// A change of a task through the window's connection (the sync's own connection is another): the sync
// that follows changes carries it.
void taskRowChanged(void* scheduler, int, const char*, const char* table, sqlite3_int64)
{
    // sqlite3_update_hook fires for every row written through this connection, so writes to other
    // tables are filtered out here. The sync's own writes go through its separate connection and
    // never reach this hook.
    if (qstrcmp(table, "tasks") == 0 || qstrcmp(table, "task_extras") == 0) {
        static_cast<SyncScheduler*>(scheduler)->localChange();
    }
}

// The start's sync waits this long, so the window is drawn and answers first.
constexpr int kStartDelayMs = 1500;
} // namespace

SyncControls::SyncControls(TaskDatabase& db, QWidget* page, QStatusBar* statusBar, QObject* parent)
    : QObject(parent), m_db(db)
{
    m_sync = new SyncScheduler(parent);
    m_sync->setObjectName(QStringLiteral("syncScheduler"));
    m_sync->setDataFolder(m_db.dataFolder());

    m_page = new SyncPage(*m_sync, page);
    page->layout()->addWidget(m_page);
    // Returns an empty string on success and the error's message otherwise; SyncPage::save treats
    // a non-empty result as "not saved" and then leaves the scheduler's settings as they were.
    m_page->storeSettings = [this](const SyncSettings& settings) {
        try {
            SaveSyncSettings(m_db, settings);
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    };

    m_lblSyncStatus = new QLabel(statusBar);
    m_lblSyncStatus->setObjectName(QStringLiteral("lblSyncStatus"));
    // Plain text, so a status or message shows as typed and is never read as markup.
    m_lblSyncStatus->setTextFormat(Qt::PlainText);
    m_bSyncCancel = new QToolButton(statusBar);
    m_bSyncCancel->setObjectName(QStringLiteral("bSyncCancel"));
    m_bSyncCancel->setText(QStringLiteral("×"));
    m_bSyncCancel->setToolTip(tr("Cancel the sync (Esc)"));
    m_bSyncCancel->setAutoRaise(true);
    m_bSyncCancel->hide();
    // After a sync that made "(conflict)" copies: one click shows the first of them in the list.
    m_bSyncShowConflict = new QToolButton(statusBar);
    m_bSyncShowConflict->setObjectName(QStringLiteral("bSyncShowConflict"));
    m_bSyncShowConflict->setText(tr("Show"));
    m_bSyncShowConflict->setToolTip(tr("Show the conflict copy in the task list"));
    m_bSyncShowConflict->setAutoRaise(true);
    m_bSyncShowConflict->hide();
    statusBar->addPermanentWidget(m_lblSyncStatus);
    statusBar->addPermanentWidget(m_bSyncShowConflict);
    statusBar->addPermanentWidget(m_bSyncCancel);
    connect(m_bSyncCancel, &QToolButton::clicked, m_sync, &SyncScheduler::cancel);
    connect(m_bSyncShowConflict, &QToolButton::clicked, this, [this] {
        m_bSyncShowConflict->hide();
        // showConflicts stores the id as a property; 0 (no copy found) never reaches revealTask.
        const int id = m_bSyncShowConflict->property("taskId").toInt();
        // revealTask runs only while the task list is there to show the task.
        if (id > 0 && tasksShown && tasksShown() && revealTask) {
            revealTask(id);
        }
    });

    connect(m_sync, &SyncScheduler::statusChanged, this, [this](const QString& status) {
        // SyncStatusLine may put "Sync canceled" in place of the scheduler's text; updateControls
        // keeps the cancel button and the actions in step with whether a sync runs.
        const QString text = SyncStatusLine(*m_sync, status);
        m_lblSyncStatus->setText(text);
        m_lblSyncStatus->setToolTip(text);
        updateControls();
    });
    connect(m_sync, &SyncScheduler::finished, this, &SyncControls::finished);
}

QList<PageCommand> SyncControls::commands()
{
    const QString tasks = QStringLiteral("miTasks");
    return {
        {QStringLiteral("ActionSyncNow"),
         tr("Sync now"),
         {QKeySequence(Qt::Key_F5)},
         [this] { m_sync->syncNow(); },
         tasks,
         true},
        {QStringLiteral("ActionSyncCancel"), tr("Cancel sync"), {}, [this] { m_sync->cancel(); }, tasks},
    };
}

void SyncControls::setActions(QAction* syncNow, QAction* cancel)
{
    m_actionSyncNow = syncNow;
    m_actionSyncCancel = cancel;
    updateControls();
}

void SyncControls::showSettings()
{
    m_page->showSettings();
    m_page->edSyncUrl->setFocus();
}

bool SyncControls::escape()
{
    // False lets Esc go on to its other uses when no sync runs.
    if (!m_sync->running()) {
        return false;
    }
    m_sync->cancel();
    return true;
}

void SyncControls::updateControls()
{
    const bool running = m_sync->running();
    m_bSyncCancel->setVisible(running);
    if (m_actionSyncNow) {
        // "Sync now" depends only on whether an account is set up, not on whether a sync is
        // running.
        m_actionSyncNow->setEnabled(m_sync->configured());
    }
    if (m_actionSyncCancel) {
        m_actionSyncCancel->setEnabled(running);
    }
}

void SyncControls::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    try {
        // If the settings cannot be read, the sync stays off: no hook and no start's sync, and
        // m_started stays true, so a later call does not retry.
        m_sync->setSettings(LoadSyncSettings(m_db));
    } catch (const AppError& e) {
        m_lblSyncStatus->setText(tr("Sync off: its settings cannot be read"));
        m_lblSyncStatus->setToolTip(e.message());
        return;
    }
    // SQLite keeps one update hook per connection, so this replaces any earlier one; the scheduler
    // pointer comes back as the hook's first argument.
    sqlite3_update_hook(m_db.db().handle(), &taskRowChanged, m_sync);
    m_page->showSettings();
    updateControls();
    if (m_sync->automatic()) {
        QTimer::singleShot(kStartDelayMs, m_sync, &SyncScheduler::syncOnStart);
    }
}

void SyncControls::showConflicts(int count)
{
    // The copies a sync makes are the newest tasks that carry the mark.
    QList<int> ids;
    QStringList copies;
    try {
        // substr(description, -n) takes the last n characters, so this matches descriptions ending
        // with the mark, newest id first, at most count rows. Example: count 3 and marked ids 10,
        // 12, 15 step as 15, 12, 10; prepending gives [10, 12, 15], so ids.value(0) is the oldest
        // of those copies.
        SqlStatement s(m_db.db().handle(),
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
        // A failed query is only logged: the message still goes out with the count, and the Show
        // button stays hidden because no id was read.
        qWarning().noquote() << e.message();
    }
    if (showOperationMessage) {
        showOperationMessage(SyncConflictsText(copies, count));
    }
    // ids.value(0) is 0 for an empty list, which the click handler ignores.
    m_bSyncShowConflict->setProperty("taskId", ids.value(0));
    m_bSyncShowConflict->setVisible(!ids.isEmpty());
}

void SyncControls::finished(const SyncReport& report)
{
    // The steps and categories are taken before the check below, so when no task list is shown
    // they are dropped rather than handed over later.
    QList<TaskUndo::Step> steps = m_sync->takeUndoSteps();
    const QStringList categories = m_sync->takeNewCategories();
    if (!tasksShown || !tasksShown()) {
        return;
    }
    // New categories count as a change on their own. Example: a sync that added, updated and
    // removed nothing but brought one new category still gives true.
    const bool changedHere =
        report.added + report.updated + report.removed + report.conflictCopies > 0 || !categories.isEmpty();
    if (applyChanges) {
        applyChanges(std::move(steps), categories, changedHere);
    }
    if (report.conflictCopies > 0) {
        showConflicts(report.conflictCopies);
    } else if (report.ok()) {
        m_bSyncShowConflict->hide();
    }
    if (!report.problems.isEmpty()) {
        // The problems follow the status text in the tooltip, one per line.
        m_lblSyncStatus->setToolTip(m_sync->statusText() + u'\n' + report.problems.join(u'\n'));
    }
}
