#pragma once

#include "common/ui/pagecommand.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/duewindow.h"
#include "tasks/tasklist.h"
#include "tasks/tasklistchoices.h"
#include "tasks/taskoperations.h"
#include "tasks/taskundo.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ChangeCategoryPanel;
class EditTaskPanel;
class ManageCategoriesPage;
class NewTaskStrip;
class QCheckBox;
class QComboBox;
class DueFieldDialog;
class DueFieldsEditor;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class TaskDatabase;
class TDBListView;

// A task's description as a status message quotes it: on one line, cut short with an ellipsis.
QString QuotedForStatus(const QString& description);
// The category filter's "All" is shown in the window's language and kept (and compared) as the English
// kAllCategories: the text the drop-down shows for a filter value, and the filter value of a shown text.
QString CategoryFilterShown(const QString& category);
QString CategoryFilterOf(const QString& shown);

// The task page: the new-entry strip, the action buttons and the task list, with the filter controls,
// the two floating panels and the category management page it creates for the main window to place.
// Commands and buttons come here; the work is done by TaskOperations, TaskList and CategoryOperations,
// and this class mirrors their results in the controls (selection, drop-downs, counts).
class TasksPage : public QWidget
{
    Q_OBJECT

public:
    TasksPage(TaskDatabase& db, QWidget* parent);
    ~TasksPage() override;

    // ---- placement by the main window
    // Adds cbCategories, cbTaskStatus and the hidden edKeyword to the filter bar's layout.
    void placeFilterControls(QWidget* filterBar);
    // Puts lblDueCounts into the status bar; it shows while there are overdue tasks or tasks due today.
    void placeDueCounts(QStatusBar* statusBar);
    // Creates panel_EditTask and cpanelChangeCategory floating over this page: they belong to it, so they
    // are out of sight (and out of reach of keys and clicks) while another page shows, and back with it.
    void createPanels();
    // Fills the settings panel's page "Manage Categories".
    ManageCategoriesPage* createManageCategoriesPage(QWidget* page);

    // ---- first show, in this order
    // The list columns completion_date and deletion_date are removed (their values stay readable),
    // except those the user's stored choice shows.
    void removeStartColumns();
    // The user's choices as the close stores them, and as the first show applies them (set before it).
    TaskListChoices listChoices() const;
    TaskListChoices startChoices;
    // Categories file, recount and drop-downs; the task list loaded, "All" and the status filter applied;
    // the list focused. Raises AppError when the database cannot be read.
    void firstShowLoad();
    // The category cells take their category's colours.
    void installCategoryPainter();

    // Esc: closes the edit panel, else hides the change-category panel; true when one was closed.
    bool escapePanels();
    // The settings panel opens: recount and fill lvCategories.
    void settingsPanelOpening();

    // ---- commands
    // The page's commands with their keys, in the order of their menus, for the main window.
    QList<PageCommand> commands();
    void addEntry(bool fromCommand);
    // Adds a task typed elsewhere (the tray's quick capture) as the new-entry strip adds one: the same
    // checks and messages. The strip, the page shown and the list's filters stay as they are; the new
    // task is selected when the filters show it. False when nothing was added.
    // The fields at the end of the description ("due:fri #Work") are read as in the description box.
    bool addTaskFrom(const QString& categoryText, const QString& description);
    // The categories the new-entry strip offers, and the one it shows.
    QStringList newEntryCategories() const;
    QString newEntryCategory() const;
    // The line the description box's preview would show for this text (empty while fields are not read).
    QString entryPreview(const QString& description) const;
    void prepareNewEntry();
    void focusDescription();
    void focusCategories();
    void markCompleted();
    // A reminder's actions: complete the task without asking; show the page with the task selected
    // (under "All" and "Both" when the filter hides it).
    void completeTask(int id);
    void revealTask(int id);
    void deleteEntry();
    void moveUp() { move(MoveDirection::Up); }
    void moveDown() { move(MoveDirection::Down); }
    void openEditPanel();
    // "Due date…", "Reminder…", "Repeat…": a small window with the box of that field of the selected
    // task; OK saves it (one undo step) and the status bar says the dates the task has now.
    void editDueDate();
    void editReminder();
    void editRepeat();
    void saveEdit();
    void closeEditPanel();
    void openChangeCategory();
    void changeCategory();
    // Ctrl+Z / Ctrl+Shift+Z on this page: the last task operation taken back or made again.
    void undo();
    void redo();
    // The task list's context menu: "Undo <operation>" and "Redo <operation>" (the caller owns it).
    QMenu* createListContextMenu(QWidget* parent);
    TaskUndo& undoHistory() const { return *m_undo; }

    // ---- filters
    // The keyword filter on descriptions (the search box sets it); runs the filter as a change of
    // edKeyword does.
    void setKeyword(const QString& keyword);
    void clearKeyword() { setKeyword(QString()); }
    QString keyword() const;
    // Ids of the tasks shown, ascending.
    const QList<int>& filteredIds() const { return m_list->filteredIds(); }
    // The list filtered from elsewhere (a number of a report): exactly the tasks of the filter's
    // category, status and date range, with no keyword, under a banner naming them. The filters the
    // user had are restored by clearAppliedFilter (Esc, or the banner's "Clear filter"), which is
    // false when no such filter was on.
    void applyFilter(const TaskFilter& request);
    bool clearAppliedFilter();
    bool hasAppliedFilter() const;

    // ---- categories
    void loadCategories();
    void saveCategories();
    // Recount from the table and refill the drop-downs.
    void recountCategories();
    // Refills cbNewCategory and cbCategories, keeping the category filter's text and firing nothing.
    void refillCategoryDropDowns();
    // Reads the table again after another program (tasks-cli, an import) changed it: categories and
    // list, keeping the filters and the selected task (the caller re-reads the id counter).
    // The undo history is dropped (its steps no longer describe the table); why says so, for the status bar
    // when Ctrl+Z then has nothing to undo (empty: another program changed the tasks).
    void reloadFromDatabase(const QString& why = QString());
    // After an import: the page shown with filters that show the tasks (category "All", no keyword, and
    // "Both" when some of them are completed), the first of them in list order selected.
    void showImportedTasks(const QList<int>& ids);
    // The same after a sync of this program changed the table: the undo history stays (its steps check the
    // rows before replaying) and takes the sync's steps; the scroll position and an open edit stay too.
    void reloadAfterSync(QList<TaskUndo::Step> steps);
    // A finished sync: the categories it brought are registered, and the list re-read when it changed
    // anything here.
    void followSync(QList<TaskUndo::Step> steps, const QStringList& newCategories, bool changed);

    // True while the page is the one shown; by default, while it is visible within its window.
    std::function<bool()> isPageShowing;
    // Whether marking a task completed asks first (by default it does).
    std::function<bool()> askBeforeCompleting;
    // Writes the task backup snapshot (when that option is on); called after a task was added. A
    // failure is shown and the add goes on: the task is already stored.
    std::function<void()> writeBackupSnapshot;

    TaskList& taskList() const { return *m_list; }
    CategoryList& categories() const { return *m_categories; }
    TaskOperations& operations() const { return *m_operations; }
    CategoryOperations& categoryOperations() const { return *m_categoryOperations; }

    // The new-entry strip, and its controls as the page's tests and callers know them.
    NewTaskStrip* newTaskStrip;
    QGroupBox* gbNewTask;
    QComboBox* cbNewCategory;
    QLineEdit* edDescription;
    QPushButton* bAddEntry;
    // Due date, reminder and repeat of the new task, and whether "due:", "remind:", "repeat:" and
    // "#Category" at the end of the description are read as fields.
    DueFieldsEditor* newDueFields;
    QCheckBox* cbEntryFields;
    QToolButton* bMarkCompleted;
    QToolButton* bChangeTaskCategory;
    QToolButton* bDeleteEntry;
    QToolButton* bTaskPriorityMoveUp;
    QToolButton* bTaskPriorityMoveDown;
    // In place of the move buttons while another column is sorted: why they are gone, and the way back.
    QLabel* lblMoveUnavailable;
    TDBListView* TasksDbListView1;
    QComboBox* cbCategories;
    QComboBox* cbTaskStatus;
    QLineEdit* edKeyword;
    // "3 overdue · 5 due today" (placeDueCounts).
    QLabel* lblDueCounts;
    QAction* actUndoTask = nullptr;
    QAction* actRedoTask = nullptr;
    EditTaskPanel* panel_EditTask = nullptr;
    ChangeCategoryPanel* cpanelChangeCategory = nullptr;
    ManageCategoriesPage* manageCategoriesPage = nullptr;

signals:
    // Show this page (as the go-to-tasks command does).
    void showPageRequested();
    // "Total records: N, filtered: M", after every run of the filter.
    void countsChanged(const QString& text);
    // A task was added: the search box empties.
    void searchBoxCleared();
    // The names of the category filter changed ("All" first): the statistics drop-down follows.
    void categoryNamesChanged(const QStringList& filterNames);
    // What a completion, deletion, undo or redo did, in words for the status bar.
    void operationDone(const QString& text);
    // The filter applied from elsewhere was taken away: the place it came from may show again.
    void appliedFilterCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The warning that task ids run out soon, after an add that took one of the last ids.
    void warnNearIdCeiling(int addedId);
    bool m_ceilingWarned = false;
    void createControls();
    void connectControls();
    bool pageShowing() const;
    void move(MoveDirection direction);
    void openDueFieldDialog(int field);
    void saveDueField(DueFieldDialog* dialog);
    // The add of a checked new task and what the page mirrors of it; false when it was refused.
    bool storeNewTask(const QString& categoryText, const QString& description, const TaskExtras& extras = {});
    void applyChange(const TaskChange& change);
    void selectFirst();
    void selectRow(int row);
    void selectId(int id);
    std::optional<int> selectedId() const;
    // What a change of a filter control does: show the page (unless the keyword changed), filter,
    // sort by priority and select the first row.
    void filterControlChanged(bool showPage);
    void updateMoveButtons();
    // After the list changed: the due counts, and the due column once the first due date is there.
    void updateDueView();
    void showDueColumn();
    bool m_dueCountsPlaced = false;
    // The due column was shown (or left hidden as the user chose) for the first due date: from then on
    // it is the user's to show or hide.
    bool m_dueColumnDecided = false;
    void categoryRenamed(const CategoryRename& rename);
    void createUndoActions();
    void updateUndoActions();
    void replayStep(bool forward);
    // Why the undo history was last dropped; empty while nothing dropped it.
    QString m_undoDroppedBecause;
    void createAppliedFilterBanner();
    // Shown above the list while a filter applied from elsewhere is on; the category and status texts
    // the user had before it.
    QWidget* m_appliedFilterBanner = nullptr;
    QLabel* m_appliedFilterLabel = nullptr;
    std::pair<QString, QString> m_appliedFilterReturn;

    std::unique_ptr<CategoryList> m_categories;
    std::unique_ptr<TaskList> m_list;
    // The clock the overdue marks of one paint of the list are measured by.
    const DueClock& paintClock(quint64 paint);
    std::optional<DueClock> m_paintClock;
    quint64 m_paintClockPaint = 0;
    std::unique_ptr<TaskOperations> m_operations;
    std::unique_ptr<CategoryOperations> m_categoryOperations;
    std::unique_ptr<TaskUndo> m_undo;
};
