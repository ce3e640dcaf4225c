#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QTreeWidget;
class SettingsPanel;
class MaintenancePage;
class TaskDatabase;
class TasksPage;
class PadsPage;
class DraftPadPage;
class SearchPanel;
class TTovanaProject;

// The main window: the page buttons and pages, the floating panels, the status bar, the main
// and tray menus and the command table. The pages' own work lives in their page classes; this
// window composes them and runs the lifecycle (first show, hide to tray, close).
class TFormTasks : public QMainWindow
{
    Q_OBJECT

public:
    enum class Page
    {
        Tasks,
        DraftPad,
        Pads,
        Statistics,
        Settings
    };
    enum StatusPanel
    {
        StatusState = 0,
        StatusSaveNote = 1,
        StatusCounts = 2
    };

    explicit TFormTasks(QWidget* parent = nullptr);
    ~TFormTasks() override;

    bool flagApplicationInitialized = false;
    TTovanaProject* ApplicationSettings = nullptr;

    // Called once, when the first show's work is done (the splash window closes then).
    std::function<void()> onFirstShowDone;

    void showPage(Page page);
    Page currentPage() const;

    // Status bar.
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    // The transient save note: panel 1 widens to 100 pixels and clears itself 2000 ms later.
    void showSaveNote(const QString& text);

    // Tray and lifecycle.
    void hideToTray();
    void showFromTray();
    // The real exit: set the exit-requested flag and close the window.
    void requestExit();
    // The second-instance hand-over: show and bring to the front; the tray icon stays as it is.
    void bringToFront();
    // Esc: the first matching rule of the floating panels, the tray, minimising.
    void escape();
    // Open the options panel on "General" (0) or "Manage Categories" (1).
    void openSettingsPanel(int page);

    QSystemTrayIcon* trayIcon() const { return m_tray; }
    TaskDatabase& database() const { return *m_db; }
    MaintenancePage* maintenancePage() const { return m_maintenance; }
    SettingsPanel* settingsPanel() const { return m_panelSettings; }
    QCheckBox* cbMinimizeToTray() const;
    QCheckBox* cbCloseToTray() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createPages();
    void createToolBar();
    void createMenus();
    void createStatusBar();
    void createTray();
    void createActions();
    QAction* addCommand(const QString& name, const QList<QKeySequence>& keys, const std::function<void()>& run);

    void FormShow();
    void closeWork();
    void writeTaskBackupSnapshot();
    void bExportEntireDatabaseClick();

    // Each page's part of the window lives in the file of that page (formtasks_<page>.cpp):
    // set-up at construction, its steps of the first show in their order, Esc, and close work.
    void setUpTasksPage();
    void tasksFirstShowBeforeLoad();  // before anything is loaded: list columns
    void tasksFirstShowLoad();        // categories, recount, task list, filters, focus
    void tasksFirstShowAfterLoad();   // cell painter
    bool escapeTasksPanels();         // true when a task panel was closed
    void tasksSettingsPanelOpening(); // recount and fill the category list
    void setUpNotesPages();
    void notesFirstShowBeforeLoad(); // backup folder housekeeping, draft pad tool buttons
    void notesFirstShowLoadDraftPad();
    void notesFirstShowLoadPads();
    void notesFirstShowAfterLoad(); // archiving old backups
    void notesCloseWork();          // draft pad snapshot, saving modified editors
    void setUpSearchPanel();        // search box in panelSearch, editor find/replace commands
    void timerShowTableEditStateTimer();
    void timerHideWhenIconicTimer();

    std::unique_ptr<TaskDatabase> m_db;
    TasksPage* m_tasksPage = nullptr;
    PadsPage* m_padsPage = nullptr;
    DraftPadPage* m_draftPadPage = nullptr;
    SearchPanel* m_searchPanel = nullptr;

    QStackedWidget* m_pcMain = nullptr;
    QWidget* m_panelTopFilters = nullptr;
    QWidget* m_panelSearch = nullptr;
    QWidget* m_tsTasks = nullptr;
    QWidget* m_tsDraftPad = nullptr;
    QWidget* m_tsPads = nullptr;
    QWidget* m_tsSettings = nullptr;
    QWidget* m_tsDebug = nullptr;
    QWidget* m_tsTasksStatistics = nullptr;
    QButtonGroup* m_pageButtons = nullptr;
    QToolButton* m_bMain_Tasks = nullptr;
    QToolButton* m_bMain_Draftpad = nullptr;
    QToolButton* m_bMain_Pads = nullptr;
    QToolButton* m_bMain_Statistics = nullptr;
    SettingsPanel* m_panelSettings = nullptr;
    MaintenancePage* m_maintenance = nullptr;
    QLabel* m_statusPanels[3] = {};
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QTimer* m_timerShowTableEditState = nullptr;
    QTimer* m_timerHideWhenIconic = nullptr;
    QElapsedTimer m_stateMessageAge;
};
