#include "formtasks.h"

#include "app/quickcapture.h"
#include "appicon.h"
#include "closereport.h"
#include "commandmenus.h"
#include "common/apperror.h"
#include "common/appstate.h"
#include "common/cmdline.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "common/ui/widgethelpers.h"
#include "listview/listcolumn.h"
#include "listview/ui/tdblistview.h"
#include "maintenancepage.h"
#include "notes/ui/notespages.h"
#include "search/ui/editorsearch.h"
#include "search/ui/searchpanel.h"
#include "searchhookup.h"
#include "settings/mainwindowsettings.h"
#include "settings/ui/ttovanaproject.h"
#include "settingspanel.h"
#include "stats/ui/statisticspage.h"
#include "sync/syncscheduler.h"
#include "sync/ui/synccontrols.h"
#include "tasks/taskdatabase.h"
#include "traymenu.h"
#include "windownotes.h"
#include "windowtray.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QPixmapCache>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kTitle = QStringLiteral("Rizoz Manager");
} // namespace

TFormTasks::TFormTasks(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormTasks"));
    setWindowIcon(AppIcon());
    const QString title = kTitle.trimmed();
    const bool debugSwitch = HasSwitch(QStringLiteral("debug"));
    setWindowTitle(debugSwitch ? tr("debug - %1", "the window title with the debug switch").arg(title) : title);
    QCoreApplication::instance()->installEventFilter(this);
    // The style draws scroll bars, buttons and icons from pixmaps it keeps in Qt's cache, one per size and
    // state: every new length of a scroll bar's handle (a note typed into, a list that grew) adds some.
    // Qt keeps up to 10 MB and trims the cache only while the program is idle, so a window in steady use
    // filled all of it; the pixmaps of this window's screens take far less than 2 MB.
    QPixmapCache::setCacheLimit(2048);

    // The settings component watches this window's show and close events before the window's
    // own handlers: stored option values are in place when the first show's work runs.
    ApplicationSettings = new TTovanaProject(this);
    ApplicationSettings->setObjectName(QStringLiteral("ApplicationSettings"));
    ApplicationSettings->setPropertiesList(MainWindowPropertiesList() + MainWindowStoredChoices());

    // "Reset Columns" asked for the design columns: drop the stored layouts before any list reads them.
    ApplyColumnsResetRequest();

    m_db = std::make_unique<TaskDatabase>(AppSettingsFolder(), this);

    createPages();
    m_status = new WindowStatusBar(statusBar());
    createMenus();
    createTray();

    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    trayNotice = [this](const QString& text) { trayIcon()->showMessage(kTitle, text); };

    setUpTasksPage();
    setUpSync();
    setUpStatisticsPage();
    setUpNotesPages();
    setUpSearchPanel();
    setUpQuickCapture();
    m_windowNotes->setUpRecovery();
    m_tasks->createDatabaseProblemPanel();
    createCommands();
    m_frame->orderTabAsSeen();
    m_maintenance->connectOwnButtons(*m_db);

    // A database that cannot be created is reported; the first use of it then fails as well.
    try {
        m_db->createIfMissing();
    } catch (const AppError& error) {
        ShowError(error.message());
    }

    showPage(Page::Tasks);
    resize(1000, 700);
}

TFormTasks::~TFormTasks()
{
    // The application's events stop coming here before the members go.
    QCoreApplication::instance()->removeEventFilter(this);
}

void TFormTasks::createPages()
{
    // The frame's holders first; the page buttons come after these pages' controls (see orderTabAsSeen).
    m_frame = new WindowFrame(this);
    connect(m_frame, &WindowFrame::pageChosen, this, [this](Page page) {
        if (currentPage() != page) {
            showPage(page);
        }
    });
    QWidget* settingsHolder = m_frame->holder(Page::Settings);
    m_maintenance = new MaintenancePage(settingsHolder);
    settingsHolder->layout()->addWidget(m_maintenance);
    m_panelSettings = new SettingsPanel(m_frame->central());
    m_frame->createToolBar();
}

void TFormTasks::createCommands()
{
    // The go-to commands, the pages' commands, then Esc and the maintenance page.
    const QString go = QStringLiteral("miGo");
    QList<PageCommand> commands = {
        {QStringLiteral("ActionGoToTableView"),
         tr("Tasks"),
         {QKeySequence(Qt::CTRL | Qt::Key_Q)},
         [this] { showPage(Page::Tasks); },
         go},
        {QStringLiteral("ActionGoToDraftPad"),
         tr("Draft pad"),
         {QKeySequence(Qt::CTRL | Qt::Key_W)},
         [this] { showPage(Page::DraftPad); },
         go},
        {QStringLiteral("Action_GoToPads"),
         tr("Notes"),
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         [this] { goToNotes(); },
         go},
        {QStringLiteral("ActionGoToStatistics"),
         tr("Statistics"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         [this] { showPage(Page::Statistics); },
         go},
    };
    commands += m_tasks->commands();
    commands += m_syncControls->commands();
    commands += m_notes->commands();
    commands += m_searchPanel->commands();
    commands += {QStringLiteral("ActionEscape"),
                 tr("Close panel or minimise"),
                 {QKeySequence(Qt::Key_Escape)},
                 [this] { escape(); },
                 go,
                 true};
    commands += {QStringLiteral("ActionDebug"),
                 tr("Maintenance page"),
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
                 [this] { showPage(Page::Settings); },
                 go};
    m_commands->addCommands(commands);
    m_syncControls->setActions(m_commands->action(u"ActionSyncNow"), m_commands->action(u"ActionSyncCancel"));

    // The page buttons' tooltips name their keys.
    const auto tipWithKeys = [this](QWidget* button, const QString& tip, QStringView command) {
        button->setToolTip(tr("%1 (%2)", "a page button's tooltip: the page and its keys")
                               .arg(tip, KeysText(m_commands->action(command))));
    };
    tipWithKeys(m_frame->button(Page::Tasks), tr("Tasks"), u"ActionGoToTableView");
    tipWithKeys(m_frame->button(Page::DraftPad), tr("Draft pad"), u"ActionGoToDraftPad");
    tipWithKeys(m_frame->button(Page::Pads), tr("Notes"), u"Action_GoToPads");
    tipWithKeys(m_frame->button(Page::Statistics), tr("Statistics"), u"ActionGoToStatistics");
}

void TFormTasks::createMenus()
{
    m_commands = new WindowCommands(this, ApplicationSettings);
    TovanaUpgrade1 = m_commands->upgrade();
    connect(m_commands, &WindowCommands::exitRequested, this, &TFormTasks::requestExit);
    connect(m_commands, &WindowCommands::settingsRequested, this, &TFormTasks::openSettingsPanel);
}

void TFormTasks::createTray()
{
    m_tray = new WindowTray(kTitle, this, *m_panelSettings);
    m_tray->available = [this] { return trayAvailable && trayAvailable(); };
    m_tray->notice = [this](const QString& text) {
        if (trayNotice) {
            trayNotice(text);
        }
    };
    m_tray->windowClosed = [this] { return m_closed; };
    TrayMenu* menu = &m_tray->menu();
    connect(menu, &TrayMenu::showRequested, this, &TFormTasks::showFromTray);
    const auto showing = [this](Page page) {
        return [this, page] {
            showFromTray();
            showPage(page);
        };
    };
    connect(menu, &TrayMenu::tasksRequested, this, showing(Page::Tasks));
    connect(menu, &TrayMenu::draftPadRequested, this, showing(Page::DraftPad));
    connect(menu, &TrayMenu::notesRequested, this, showing(Page::Pads));
    connect(menu, &TrayMenu::newTaskRequested, this, &TFormTasks::openTaskCapture);
    connect(menu, &TrayMenu::appendDraftRequested, this, &TFormTasks::openDraftCapture);
    connect(menu, &TrayMenu::exitRequested, this, &TFormTasks::requestExit);
}

QSystemTrayIcon* TFormTasks::trayIcon() const
{
    return m_tray->icon();
}

void TFormTasks::showPage(Page page)
{
    // The category and status filters and the record counts belong to the task list.
    m_frame->filterBar()->setVisible(page == Page::Tasks);
    m_status->showCounts(page == Page::Tasks);
    if (page == Page::Pads) {
        ensureNotesLoaded();
    }
    // The page first: the button's change then finds it shown and does not show it a second time.
    m_frame->stack()->setCurrentWidget(m_frame->holder(page));
    m_frame->markPage(page);
    if (page == Page::DraftPad && m_notes) {
        m_notes->focusDraftPad();
    } else if (page == Page::Statistics) {
        m_statisticsPage->bTasksStats_CalcClick();
    }
}

TFormTasks::Page TFormTasks::currentPage() const
{
    QWidget* current = m_frame->stack()->currentWidget();
    for (Page page : {Page::DraftPad, Page::Pads, Page::Statistics, Page::Settings}) {
        if (current == m_frame->holder(page)) {
            return page;
        }
    }
    return Page::Tasks;
}

void TFormTasks::hideToTray()
{
    m_tray->hideWindow();
}

void TFormTasks::showFromTray()
{
    bringToFront();
    m_tray->update();
}

void TFormTasks::bringToFront()
{
    ForceForeground(this);
}

void TFormTasks::requestExit()
{
    SetExitRequested();
    close();
}

void TFormTasks::terminate()
{
    // A signal to end (SIGTERM, the terminal gone) ends the process whatever is on screen: no message
    // waits for an answer from then on (the report of the close goes to the log, the unsaved text to
    // the recovery folder), and a box left open, the close report of an earlier exit included, is
    // closed so its event loop lets the exit through.
    m_terminating = true;
    CloseLeftoverDialogs();
    if (m_closed) {
        QApplication::quit();
        return;
    }
    requestExit();
}

void TFormTasks::escape()
{
    // Esc in the search box takes back the search before anything else.
    if (m_searchPanel->escape()) {
        return;
    }
    if (m_tasks->escape()) {
        return;
    }
    if (m_panelSettings->escape()) {
        return;
    }
    if (m_syncControls->escape()) {
        return;
    }
    if (m_panelSettings->minimizeToTray()) {
        hideToTray();
    } else {
        showMinimized();
    }
}

void TFormTasks::openSettingsPanel(int page)
{
    m_panelSettings->open(page);
}

void TFormTasks::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!flagApplicationInitialized) {
        FormShow();
    }
}

void TFormTasks::FormShow()
{
    // The draft pad and the notes do not depend on the task database: they load once, whatever the
    // database does. Each step reports its own failure, and the steps after it still run.
    if (!m_notesLoadStarted) {
        m_notesLoadStarted = true;
        try {
            m_tasks->firstShowBeforeLoad();
        } catch (const AppError& error) {
            ShowError(error.message());
        }
        m_windowNotes->firstShowBeforeLoad();
        m_notes->loadDraftPad();
        // The notes wait until the first frame is painted (see eventFilter); a window that is not
        // painted soon (started hidden) loads them a moment later all the same.
        m_notesLoadWaiting = true;
        QTimer::singleShot(1000, this, &TFormTasks::ensureNotesLoaded);
        if (m_closed) {
            return;
        }
    }
    // A database that cannot be opened is shown on the task page, with its controls disabled; the
    // next show (or "Try again") tries again.
    QString databaseProblem;
    const bool databaseReady = m_tasks->loadTaskDatabase(&databaseProblem);
    m_commands->setTaskCommandsEnabled(databaseReady);
    if (m_closed) {
        return;
    }
    if (!m_firstShowDone) {
        // The start-up is over either way: the splash goes and later copies are answered, also
        // while the message below waits for the user.
        m_firstShowDone = true;
        m_tray->update();
        m_statisticsPage->setInitialPeriod();
        showPage(Page::Tasks);
        m_windowNotes->firstShowDone();
        if (onFirstShowDone) {
            onFirstShowDone();
        }
        // The splash had the keyboard and is gone now: the keys typed from here on go to this window's
        // focused box (the new task's description) rather than to no window until the user clicks.
        if (isVisible() && !isMinimized()) {
            activateWindow();
        }
    }
    if (databaseReady) {
        m_tasks->start();
        m_syncControls->start();
        flagApplicationInitialized = true;
    } else if (!m_databaseErrorShown) {
        // The box once; a later try updates the notice on the page.
        m_databaseErrorShown = true;
        ShowError(databaseProblem);
    }
}

void TFormTasks::closeEvent(QCloseEvent* event)
{
    // Without a notification area a window closed "to the tray" would keep running unseen: closing
    // it then ends the program as "Exit" does.
    if (m_panelSettings->closeToTray() && !ExitRequested() && m_tray->usable()) {
        m_closeMessages.reset();
        event->ignore();
        hideToTray();
        return;
    }
    if (m_closed) {
        // Asked again while the close work waits on a message: that close goes on.
        event->accept();
        return;
    }
    m_closed = true;
    const QString report = runCloseWork();
    if (!report.isEmpty() && m_terminating) {
        qWarning().noquote() << report;
    } else if (!report.isEmpty()) {
        ShowError(report);
    }
    event->accept();
    trayIcon()->hide();
    // A message box left open from before the exit (the start-up error, when SIGTERM or the session's
    // end comes) would keep its own event loop, and so the process, alive.
    CloseLeftoverDialogs();
    QApplication::quit();
}

QString TFormTasks::runCloseWork()
{
    // Every step's failure is collected and reported once, in one message, with where the text that
    // could not be saved went; a box per failed file (with the window frozen between them) helps no one.
    // The collection may have started already, with the close event (the window position is stored
    // before this window sees the event).
    if (!m_closeMessages) {
        m_closeMessages = std::make_unique<CollectedMessages>();
    }
    closeWork();
    m_tasks->storeTaskListChoices();
    ApplicationSettings->SaveSettingsX();
    const QStringList kept = m_windowNotes->keepUnsavedText();
    const QStringList problems = m_closeMessages->problems();
    m_closeMessages.reset();
    return CloseReport(problems, kept);
}

void TFormTasks::closeWithoutDisplay()
{
    // The display is gone (the X server ended, the session vanished): nothing can be shown, so every
    // message goes to the log, and the close work runs as on any other exit.
    if (m_closed) {
        return;
    }
    m_closed = true;
    SetExitRequested();
    setDialogService(nullptr);
    // No close event comes, which would store the window position.
    ApplicationSettings->FormSize_Save();
    const QString report = runCloseWork();
    if (!report.isEmpty()) {
        ShowError(report);
    }
}

bool TFormTasks::eventFilter(QObject* watched, QEvent* event)
{
    // The first frame of this window is being painted: the notes load right after it.
    if (m_notesLoadWaiting && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        m_notesLoadWaiting = false;
        QTimer::singleShot(0, this, &TFormTasks::ensureNotesLoaded);
    }
    // A quit of the application (the session manager's "die" at logout, or any other quit request) ends
    // the program whatever the tray options say: the close work must run before the session goes.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !m_closed) {
        requestExit();
    }
    // A close that ends the program: from here on its messages are collected for the one report (the
    // settings component stores the window position before closeEvent runs).
    if (event->type() == QEvent::Close && watched == this && !m_closed && !m_closeMessages &&
        (ExitRequested() || !m_panelSettings->closeToTray() || !m_tray->usable())) {
        m_closeMessages = std::make_unique<CollectedMessages>();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormTasks::closeWork()
{
    // Each step runs even when an earlier one fails, so an unwritable backup never costs a note.
    // A sync under way stops at once; its changes so far are kept and the rest go with the next one.
    m_syncControls->scheduler().shutdown();
    m_tasks->closeWork();
    m_windowNotes->closeWork();
    for (const QString& problem : TDBListView::SaveAllColumnsLayouts()) {
        ShowError(problem);
    }
}

void TFormTasks::commitSessionData()
{
    m_tasks->storeTaskListChoices();
    ApplicationSettings->FormSize_Save();
    ApplicationSettings->SaveSettingsX();
    m_notes->saveModifiedEditors();
}

void TFormTasks::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        m_tray->windowMinimized();
    }
}

// The task page's part of the main window.

void TFormTasks::setUpTasksPage()
{
    m_tasks = new WindowTasks(database(), this, m_frame->holder(Page::Tasks), m_frame->filterBar(), statusBar(),
                              *m_panelSettings, *m_maintenance);
    m_tasks->pageShowing = [this] { return currentPage() == Page::Tasks; };
    m_tasks->trayMessage = [this](const QString& title, const QString& body) { m_tray->showMessage(title, body); };
    m_tasks->bringToFront = [this] { bringToFront(); };
    m_tasks->showSaveNote = [this](const QString& text) { m_status->showSaveNote(text); };
    connect(m_tasks, &WindowTasks::operationDone, m_status, &WindowStatusBar::showOperationMessage);
    connect(m_tasks, &WindowTasks::showPageRequested, this, [this] { showPage(Page::Tasks); });
    connect(m_tasks, &WindowTasks::countsChanged, this,
            [this](const QString& text) { m_status->setText(StatusCounts, text); });
    connect(m_tasks, &WindowTasks::retryRequested, this, [this] {
        if (!flagApplicationInitialized) {
            FormShow();
        }
    });

    connect(m_commands, &WindowCommands::importRequested, m_tasks, &WindowTasks::importTasks);
    connect(m_commands, &WindowCommands::exportRequested, m_tasks, &WindowTasks::exportTasks);
}

// The CalDAV sync's part of the main window: its status line and Options → Sync.

void TFormTasks::setUpSync()
{
    m_syncControls = new SyncControls(database(), m_panelSettings->syncPage(), statusBar(), this);
    m_syncControls->tasksShown = [this] { return !m_closed && taskDatabaseReady(); };
    m_syncControls->showOperationMessage = [this](const QString& text) { m_status->showOperationMessage(text); };
    m_tasks->followSync(*m_syncControls);

    connect(m_commands, &WindowCommands::syncSettingsRequested, this, [this] {
        openSettingsPanel(SettingsPanel::Sync);
        m_syncControls->showSettings();
    });
}

// The statistics page's part of the main window.

void TFormTasks::setUpStatisticsPage()
{
    QWidget* statisticsHolder = m_frame->holder(Page::Statistics);
    m_statisticsPage = new StatisticsPage(database(), statisticsHolder);
    statisticsHolder->layout()->addWidget(m_statisticsPage);
    m_statisticsPage->isApplicationInitialized = [this] { return flagApplicationInitialized; };
    m_tasks->followStatistics(*m_statisticsPage);
    // A number of a report lists its tasks; when that filter is cleared, the report shows again.
    connect(m_tasks, &WindowTasks::appliedFilterCleared, this, [this] { showPage(Page::Statistics); });
}

// The notes and draft pad pages' part of the main window.

void TFormTasks::setUpNotesPages()
{
    m_windowNotes = new WindowNotes(m_frame->holder(Page::Pads), m_frame->holder(Page::DraftPad), *m_maintenance,
                                    *ApplicationSettings, this);
    m_windowNotes->ensureNotesLoaded = [this] { ensureNotesLoaded(); };
    m_windowNotes->followPages(pageSwitch());
    m_notes = &m_windowNotes->pages();
}

WindowPageSwitch TFormTasks::pageSwitch()
{
    return {[this](Page page) { showPage(page); }, [this] { return currentPage(); }, [this] { goToNotes(); }};
}

void TFormTasks::goToNotes()
{
    if (currentPage() == Page::Pads) {
        m_notes->focusNotesTree();
    } else {
        showPage(Page::Pads);
    }
}

void TFormTasks::ensureNotesLoaded()
{
    if (m_notesLoadDone || !m_notesLoadStarted || m_closed) {
        return;
    }
    m_notesLoadDone = true;
    m_notesLoadWaiting = false;
    m_notes->loadPads();
}

// The search panel's part of the main window.

void TFormTasks::setUpSearchPanel()
{
    m_searchPanel = new SearchPanel(this, m_frame->searchHolder());
    HookUpSearchPanel(*m_searchPanel, m_frame->searchHolder(), m_tasks->page(), *m_windowNotes->padsPage(),
                      *m_windowNotes->draftPadPage(), pageSwitch(), [this] { ensureNotesLoaded(); });
    m_searchPanel->editorSearch().setStatusText = [this](const QString& text) { m_status->setText(StatusState, text); };
}

// The tray's quick capture: a new task or lines for the draft pad, typed in a small window while the
// main window stays where it is (hidden in the tray, or behind other windows).

void TFormTasks::setUpQuickCapture()
{
    m_quickCapture = new QuickCaptureActions(m_tasks->page(), *m_notes, this);
    m_quickCapture->taskDatabaseReady = [this] { return taskDatabaseReady(); };
    m_quickCapture->showTaskPage = [this] {
        showFromTray();
        showPage(Page::Tasks);
    };
    m_quickCapture->bringToFront = [this] { bringToFront(); };
}

SyncScheduler* TFormTasks::syncScheduler() const
{
    return &m_syncControls->scheduler();
}
