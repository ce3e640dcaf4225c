#pragma once

#include "app/quickcapture.h"
#include "quickcaptureactions.h"
#include "windowcommands.h"
#include "windowframe.h"
#include "windowstatusbar.h"
#include "windowtasks.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class CaptureWindow;
class CollectedMessages;
class ImportTasksDialog;
class QDialog;
class QSystemTrayIcon;
class SettingsPanel;
class SyncControls;
class SyncScheduler;
class WindowTray;
class MaintenancePage;
class TaskDatabase;
class NotesPages;
class SearchPanel;
class StatisticsPage;
class TTovanaProject;
class TTovanaUpgrade;
class WindowNotes;

// The main window: the frame (WindowFrame: page buttons, page holders, the top row; WindowStatusBar),
// page switching, the tray (WindowTray), and the order of the start and the close. The pages' own work
// lives in their classes (WindowTasks, WindowNotes, the statistics and search pages, SyncControls), the
// menus and the command table in WindowCommands; the window places them and calls them in their order.
class TFormTasks : public QMainWindow
{
    Q_OBJECT

public:
    using Page = WindowPage;
    enum StatusPanel
    {
        StatusState = WindowStatusBar::State,
        StatusSaveNote = WindowStatusBar::SaveNote,
        StatusCounts = WindowStatusBar::Counts
    };

    explicit TFormTasks(QWidget* parent = nullptr);
    ~TFormTasks() override;

    bool flagApplicationInitialized = false;
    TTovanaProject* ApplicationSettings = nullptr;
    TTovanaUpgrade* TovanaUpgrade1 = nullptr;

    // Called once, when the first show's work is done, whether or not the task database could be
    // opened (the splash window closes then and later copies are answered).
    std::function<void()> onFirstShowDone;
    // Whether the desktop has a notification area; without one hiding to the tray minimises and
    // closing the window ends the program (nothing would be left to bring it back).
    std::function<bool()> trayAvailable;
    // Shows the one notice of the first hide to the tray (by default a balloon at the tray icon).
    std::function<void(const QString& text)> trayNotice;

    void showPage(Page page);
    Page currentPage() const;

    // Status bar (WindowStatusBar).
    QString statusText(int panel) const { return m_status->text(panel); }
    void showSaveNote(const QString& text) { m_status->showSaveNote(text); }
    QString operationMessage() const { return m_status->operationMessage(); }

    // Tray and lifecycle.
    void hideToTray();
    void showFromTray();
    // The real exit: set the exit-requested flag and close the window.
    void requestExit();
    // The exit a signal asks for: as requestExit, but nothing waits for an answer on screen.
    void terminate();
    // The second-instance hand-over: show and bring to the front; the tray icon stays as it is.
    void bringToFront();
    // Esc: the first matching rule of the floating panels, the tray, minimising.
    void escape();
    // Help → "Keyboard shortcuts": every command's keys, in a window that does not block (shown,
    // not waited for; a second call brings the open one forward).
    QDialog* showKeyboardShortcuts() { return m_commands->showKeyboardShortcuts(); }
    // The lines of that window: keys, then what they do.
    QList<QPair<QString, QString>> keyboardShortcuts() const { return m_commands->keyboardShortcuts(); }
    // Open the options panel on "General" (0) or "Manage Categories" (1).
    void openSettingsPanel(int page);
    // The session manager's checkpoint (not a quit): store the options, the window position and every
    // modified editor, and keep running.
    void commitSessionData();
    // The display connection is lost: the close work runs with every message going to the log.
    void closeWithoutDisplay();
    // The window closed for good (the close work ran); the program is ending.
    bool hasClosed() const { return m_closed; }
    // The notes load after the window's first frame (the task page does not need them); anything that
    // needs them earlier loads them now. Does nothing once they are loaded (or failed to load).
    void ensureNotesLoaded();
    bool notesLoadDone() const { return m_notesLoadDone; }
    // The task database is open and the task page usable.
    bool taskDatabaseReady() const { return flagApplicationInitialized; }

    // Opens the import window for a file and returns it (shown, not waited for); nullptr when the
    // file cannot be read.
    ImportTasksDialog* importTasksFrom(const QString& path) { return m_tasks->importTasksFrom(path); }
    // Re-reads the task table when another program (tasks-cli) committed a change since the last look.
    void checkExternalTaskChanges() { m_tasks->checkExternalTaskChanges(); }

    // The tray's quick capture: "New task..." and "Append to draft pad..."
    // open a small window and leave the main window as it is.
    void openTaskCapture() { m_quickCapture->openTaskCapture(); }
    void openDraftCapture() { m_quickCapture->openDraftCapture(); }
    // The window of a capture request (Show brings the main window to the front).
    void openCapture(CaptureRequest request) { m_quickCapture->open(request); }
    // The capture window (nullptr until first opened).
    CaptureWindow* captureWindow() const { return m_quickCapture->captureWindow(); }

    QSystemTrayIcon* trayIcon() const;
    TaskDatabase& database() const { return *m_db; }
    MaintenancePage* maintenancePage() const { return m_maintenance; }
    StatisticsPage* statisticsPage() const { return m_statisticsPage; }
    // The CalDAV sync of the tasks.
    SyncScheduler* syncScheduler() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pages the window makes itself: the maintenance page and the settings panel.
    void createPages();
    // The menus and the command table (WindowCommands), before the pages exist.
    void createMenus();
    void createTray();
    // Every command of the window and its pages as the window's actions, in the order of their menus.
    void createCommands();

    // Each page's set-up at construction: placing it in its holder and wiring it to the window (page
    // switching, status bar, tray); the flows between pages are their own signals.
    void setUpTasksPage();
    void setUpSync();
    void setUpStatisticsPage();
    void setUpNotesPages();
    void setUpSearchPanel();
    void setUpQuickCapture();

    // Shows the notes page, or focuses its tree when it shows already.
    void goToNotes();
    // showPage, currentPage and goToNotes, for the pages' helpers.
    WindowPageSwitch pageSwitch();

    // The first show's steps, in their order; a later show, or "Try again", runs those that need the
    // task database again.
    void FormShow();
    // The close work, the settings and keeping unsaved text; the one message to show (empty: all saved).
    QString runCloseWork();
    void closeWork();

    // The menus and the window's commands.
    WindowCommands* m_commands = nullptr;

    // The pages, through what the window asks of them.
    std::unique_ptr<TaskDatabase> m_db;
    WindowTasks* m_tasks = nullptr;
    WindowNotes* m_windowNotes = nullptr;
    NotesPages* m_notes = nullptr;
    SearchPanel* m_searchPanel = nullptr;
    StatisticsPage* m_statisticsPage = nullptr;
    SettingsPanel* m_panelSettings = nullptr;
    MaintenancePage* m_maintenance = nullptr;
    SyncControls* m_syncControls = nullptr;
    QuickCaptureActions* m_quickCapture = nullptr;

    // The frame.
    WindowFrame* m_frame = nullptr;
    WindowStatusBar* m_status = nullptr;

    // The tray.
    WindowTray* m_tray = nullptr;

    // The messages of the close under way, shown as one report at its end.
    std::unique_ptr<CollectedMessages> m_closeMessages;

    bool m_notesLoadStarted = false;
    // The notes load is waiting for the first frame; done (whatever its outcome).
    bool m_notesLoadWaiting = false;
    bool m_notesLoadDone = false;
    bool m_firstShowDone = false;
    bool m_databaseErrorShown = false;
    bool m_closed = false;
    // Ending on a signal: no message box may hold the exit.
    bool m_terminating = false;
};
