/*
 * Builds the tasks page and turns its controls' signals into calls on the category list, task
 * list, task and category operations and undo stack it owns. The constructor makes the widgets
 * first and wires their signals last, because TaskList wraps the list view's model and the
 * handlers reach through the owned objects. Most commands read the selection, run an operation
 * inside ReportErrors and hand the returned TaskChange to applyChange, which refreshes the undo
 * actions, the category drop-downs and the selection. Each filter run recounts the due tasks, sets
 * the empty-list line and emits countsChanged; a minute timer repaints the overdue marks.
 * firstShowLoad reads startChoices, and the paint callback shares one clock reading per paint.
 */
#include "taskspage.h"

#include "changecategorypanel.h"
#include "common/apperror.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "common/ui/reporterrors.h"
#include "common/ui/widgethelpers.h"
#include "duefieldseditor.h"
#include "edittaskpanel.h"
#include "listview/ui/tdblistview.h"
#include "managecategoriespage.h"
#include "newtaskstrip.h"
#include "tasklistlook.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskrenumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption)
{
    // Auto-raise draws the button frame only under the mouse; callers put a space before each
    // caption.
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

QString QuotedForStatus(const QString& description)
{
    // One line, and short enough to leave room for the rest of the message.
    constexpr int kMaxShown = 60;
    QString text = description.simplified();
    if (text.size() > kMaxShown) {
        // simplified() first folds line breaks and runs of spaces into single spaces. Past 60
        // characters, 59 are kept, a trailing space is trimmed and an ellipsis added, so the
        // result is at most 62 characters with the quotes.
        text = text.left(kMaxShown - 1).trimmed() + QChar(0x2026);
    }
    return u'"' + text + u'"';
}

QString CategoryFilterShown(const QString& category)
{
    return category == kAllCategories ? TasksPage::tr("All") : category;
}

QString CategoryFilterOf(const QString& shown)
{
    // Only the exact translated "All" maps back to kAllCategories; any other text is taken as a
    // category name as it stands.
    return shown == TasksPage::tr("All") ? kAllCategories : shown;
}

TasksPage::TasksPage(TaskDatabase& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TasksPage"));
    createControls();
    // Order matters here: TaskList needs the list view's model from createControls, both operation
    // objects share the one TaskUndo, and connectControls needs m_list to connect its filtered
    // signal.
    m_categories = std::make_unique<CategoryList>(db.dataFolder());
    m_list = std::make_unique<TaskList>(db, *TasksDbListView1->listModel(), this);
    m_operations = std::make_unique<TaskOperations>(db, *m_categories, *m_list);
    // The page's writeBackupSnapshot hook may be unset; when set, its errors go through
    // ReportErrors here.
    m_operations->writeBackupSnapshot = [this] {
        if (writeBackupSnapshot) {
            ReportErrors(writeBackupSnapshot);
        }
    };
    m_categoryOperations = std::make_unique<CategoryOperations>(*m_categories, db, *m_list);
    m_undo = std::make_unique<TaskUndo>(db, *m_list);
    m_operations->setUndo(m_undo.get());
    m_categoryOperations->setUndo(m_undo.get());
    connectControls();
    createUndoActions();
    createAppliedFilterBanner();
}

TasksPage::~TasksPage() = default;

void TasksPage::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    newTaskStrip = new NewTaskStrip(this);
    // The lambda reads m_categories only when called; m_categories is made later in the
    // constructor, so the strip must not call it while being built.
    newTaskStrip->categoryNames = [this] { return m_categories->sortedNames(); };
    // The strip owns the new-entry widgets; the page keeps its own pointers to them under the
    // page's names.
    gbNewTask = newTaskStrip;
    cbNewCategory = newTaskStrip->cbNewCategory;
    edDescription = newTaskStrip->edDescription;
    bAddEntry = newTaskStrip->bAddEntry;
    newDueFields = newTaskStrip->newDueFields;
    cbEntryFields = newTaskStrip->cbEntryFields;
    layout->addWidget(gbNewTask);

    auto* actions = new QHBoxLayout;
    bMarkCompleted = flatButton(this, "bMarkCompleted", u' ' + tr("Mark completed"));
    bChangeTaskCategory = flatButton(this, "bChangeTaskCategory", u' ' + tr("Change category"));
    bDeleteEntry = flatButton(this, "bDeleteEntry", u' ' + tr("Delete"));
    bTaskPriorityMoveUp = flatButton(this, "bTaskPriorityMoveUp", u' ' + tr("Move up"));
    bTaskPriorityMoveDown = flatButton(this, "bTaskPriorityMoveDown", u' ' + tr("Move down"));
    for (QToolButton* button :
         {bMarkCompleted, bChangeTaskCategory, bDeleteEntry, bTaskPriorityMoveUp, bTaskPriorityMoveDown}) {
        actions->addWidget(button);
    }
    // The tooltips name the keys that do the same.
    bMarkCompleted->setToolTip(tr("Mark the selected task completed (Ctrl+P)"));
    bChangeTaskCategory->setToolTip(tr("File the selected task under another category"));
    bDeleteEntry->setToolTip(tr("Delete the selected task (Ctrl+D)"));
    bTaskPriorityMoveUp->setToolTip(tr("Move the selected task up (Ctrl+Up)"));
    bTaskPriorityMoveDown->setToolTip(tr("Move the selected task down (Ctrl+Down)"));
    // Hidden until updateMoveButtons finds the list sorted by priority.
    bTaskPriorityMoveUp->hide();
    bTaskPriorityMoveDown->hide();
    lblMoveUnavailable = new QLabel(this);
    lblMoveUnavailable->setObjectName(QStringLiteral("lblMoveUnavailable"));
    lblMoveUnavailable->setEnabled(false);
    lblMoveUnavailable->hide();
    actions->addWidget(lblMoveUnavailable);
    actions->addStretch();
    layout->addLayout(actions);

    TasksDbListView1 = new TDBListView(this);
    TasksDbListView1->setObjectName(TaskList::kListName);
    TasksDbListView1->setAccessibleName(tr("Tasks"));
    TasksDbListView1->setAccessibleDescription(
        tr("The tasks of the filter. F2 edits the selected task, Delete deletes it, Ctrl+P marks it completed."));
    // Widths are raised twice: here to fit whole dates and 16-bit numbers, then below to fit the
    // header words.
    TasksDbListView1->setColumns(WithValuesInFull(TaskList::DesignColumns(), TasksDbListView1->fontMetrics()));
    TasksDbListView1->setStretchColumn(QStringLiteral("description"));
    // The headers read in words; the columns files keep the field names. A design column is at least
    // as wide as its words and the sort mark.
    TasksDbListView1->listModel()->setHeaderTitles(TaskList::ColumnTitles());
    ListColumns columns = TasksDbListView1->listModel()->columns();
    for (ListColumn& column : columns) {
        const QString title = TasksDbListView1->listModel()->headerTitle(column.caption);
        // The extra 24 pixels leave room for the sort mark beside the title.
        column.width = std::max(column.width, TasksDbListView1->fontMetrics().horizontalAdvance(title) + 24);
    }
    // setColumns runs a second time so the raised widths take effect.
    TasksDbListView1->setColumns(columns);
    layout->addWidget(TasksDbListView1, 1);

    cbCategories = new QComboBox(this);
    cbCategories->setObjectName(QStringLiteral("cbCategories"));
    cbCategories->setEditable(true);
    cbCategories->setInsertPolicy(QComboBox::NoInsert);
    cbCategories->setMaxVisibleItems(30);
    cbCategories->setMinimumWidth(170);
    // The "All" entry is index 0, which firstShowLoad selects.
    cbCategories->addItem(CategoryFilterShown(kAllCategories));
    cbCategories->setToolTip(tr("Show the tasks of one category (Ctrl+Tab)"));
    cbTaskStatus = new QComboBox(this);
    cbTaskStatus->setObjectName(QStringLiteral("cbTaskStatus"));
    // Shown in the window's language; the item's data is the status as the settings keep it.
    for (const QString& status : TaskStatusTexts()) {
        // Each item shows translated text but holds the untranslated status text as data, which
        // listChoices saves and firstShowLoad looks up with findData.
        cbTaskStatus->addItem(TaskStatusShownText(TaskStatusFromText(status)), status);
    }
    edKeyword = new QLineEdit(this);
    edKeyword->setObjectName(QStringLiteral("edKeyword"));
    edKeyword->hide();
    lblDueCounts = new QLabel(this);
    lblDueCounts->setObjectName(QStringLiteral("lblDueCounts"));
    lblDueCounts->setTextFormat(Qt::PlainText);
    lblDueCounts->setToolTip(
        tr("Choose the status \"%1\" or \"%2\" to list these tasks")
            .arg(TaskStatusShownText(TaskStatus::Overdue), TaskStatusShownText(TaskStatus::DueToday)));
    // Stays hidden until placeDueCounts puts it in a status bar and there is text to show.
    lblDueCounts->hide();
}

void TasksPage::connectControls()
{
    connect(newTaskStrip, &NewTaskStrip::addRequested, this, &TasksPage::addEntry);
    connect(bMarkCompleted, &QToolButton::clicked, this, &TasksPage::markCompleted);
    connect(bDeleteEntry, &QToolButton::clicked, this, &TasksPage::deleteEntry);
    connect(bChangeTaskCategory, &QToolButton::clicked, this, &TasksPage::openChangeCategory);
    // The move buttons hand the focus to the list first: moving works on the focused list.
    connect(bTaskPriorityMoveUp, &QToolButton::clicked, this, [this] {
        TasksDbListView1->setFocus();
        moveUp();
    });
    connect(bTaskPriorityMoveDown, &QToolButton::clicked, this, [this] {
        TasksDbListView1->setFocus();
        moveDown();
    });
    // The move buttons and the hint follow the sort column.
    connect(TasksDbListView1, &TDBListView::OnSortChanged, this, &TasksPage::updateMoveButtons);
    connect(TasksDbListView1, &QAbstractItemView::doubleClicked, this, &TasksPage::openEditPanel);
    // The filter gives F2, Delete and typed characters their own meanings on the list.
    TasksDbListView1->installEventFilter(this);

    // The combos pass true and the keyword box false to filterControlChanged.
    connect(cbCategories, &QComboBox::currentTextChanged, this, [this] { filterControlChanged(true); });
    connect(cbTaskStatus, &QComboBox::currentTextChanged, this, [this] { filterControlChanged(true); });
    connect(edKeyword, &QLineEdit::textChanged, this, [this] { filterControlChanged(false); });
    // After each filter run the due counts are recounted, countsChanged carries the new count text
    // (the reminders refresh on it), and the empty-list line is set from the record count, shown
    // rows and keyword.
    connect(m_list.get(), &TaskList::filtered, this, [this] {
        updateDueView();
        emit countsChanged(m_list->countsText());
        TasksDbListView1->setEmptyText(
            EmptyListText(m_list->recordCount(), m_list->rowCount(), m_list->filter().keyword));
    });
    // Tasks fall due while the list stands still: the counts and the overdue marks follow each minute.
    auto* dueTimer = new QTimer(this);
    dueTimer->setObjectName(QStringLiteral("dueMinuteTimer"));
    // 60 × 1000 milliseconds, one minute.
    dueTimer->setInterval(60 * 1000);
    connect(dueTimer, &QTimer::timeout, this, [this] {
        updateDueView();
        TasksDbListView1->viewport()->update();
    });
    dueTimer->start();
    // The header's quick filter and "Clear filter" rebuild the shown rows without the task filter.
    connect(TasksDbListView1->listModel(), &QAbstractItemModel::modelReset, this,
            [this] { emit countsChanged(m_list->countsText()); });
}

void TasksPage::placeDueCounts(QStatusBar* statusBar)
{
    // Until this runs, updateDueView sets the text but leaves the label hidden, so it never shows
    // outside a status bar; placing it shows any text counted so far.
    statusBar->addPermanentWidget(lblDueCounts);
    m_dueCountsPlaced = true;
    lblDueCounts->setVisible(!lblDueCounts->text().isEmpty());
}

void TasksPage::updateDueView()
{
    const QString text = TaskList::DueCountsText(m_list->dueCounts(appClock().now()));
    lblDueCounts->setText(text);
    if (m_dueCountsPlaced) {
        lblDueCounts->setVisible(!text.isEmpty());
    }
    // Decided once, on the first update that finds any due date. A start choice of "hidden" keeps
    // the column out; listChoices then saves "hidden" again unless the user shows the column.
    if (!m_dueColumnDecided && m_list->hasDueDates()) {
        m_dueColumnDecided = true;
        if (startChoices.dueColumn != u"hidden") {
            showDueColumn();
        }
    }
}

void TasksPage::showDueColumn()
{
    TDBListModel* model = TasksDbListView1->listModel();
    // Already shown, so no second due column is added.
    if (model->IsColumnVisible(TaskList::kDueColumn)) {
        return;
    }
    ListColumn due;
    due.caption = TaskList::kDueColumn;
    bool known = false;
    // dueColumn holds either "hidden" or a saved pixel width. A positive number is used, capped at
    // 2000 ("5000" gives 2000); otherwise the width of a full due date in bold, the weight overdue
    // dates are painted in.
    const int width = startChoices.dueColumn.toInt(&known);
    QFont bold = TasksDbListView1->font();
    bold.setBold(true);
    due.width = known && width > 0 ? std::min(width, 2000) : DueColumnWidth(QFontMetrics(bold));
    ListColumns columns = model->columns();
    // Beside the description, where the eye reads the task.
    const int description = model->GetColumnId(QStringLiteral("description"));
    // Right after the description column, or at the end when there is none.
    columns.insert(description >= 0 ? description + 1 : columns.size(), due);
    // The selected id is read before setColumns and selected again after, so the same task stays
    // selected.
    const std::optional<int> selected = selectedId();
    TasksDbListView1->setColumns(columns);
    if (selected) {
        selectId(*selected);
    }
}

void TasksPage::createPanels()
{
    // The panels are parented to the page; escapePanels checks them for null, so the page works
    // before this runs.
    panel_EditTask = new EditTaskPanel(this);
    cpanelChangeCategory = new ChangeCategoryPanel(this);
    connect(panel_EditTask, &EditTaskPanel::saveRequested, this, &TasksPage::saveEdit);
    connect(panel_EditTask, &EditTaskPanel::closeRequested, this, &TasksPage::closeEditPanel);
    connect(cpanelChangeCategory, &ChangeCategoryPanel::okClicked, this, &TasksPage::changeCategory);
}

ManageCategoriesPage* TasksPage::createManageCategoriesPage(QWidget* page)
{
    manageCategoriesPage = new ManageCategoriesPage(*m_categoryOperations, page);
    // A page without a layout gets a vertical one so the manager has somewhere to go.
    if (!page->layout()) {
        new QVBoxLayout(page);
    }
    page->layout()->addWidget(manageCategoriesPage);
    // Name changes refill the drop-downs; colour changes only repaint, since the painter looks the
    // colours up on every paint.
    connect(manageCategoriesPage, &ManageCategoriesPage::namesChanged, this, &TasksPage::refillCategoryDropDowns);
    connect(manageCategoriesPage, &ManageCategoriesPage::categoryRenamed, this, &TasksPage::categoryRenamed);
    connect(manageCategoriesPage, &ManageCategoriesPage::colorsChanged, this,
            [this] { TasksDbListView1->viewport()->update(); });
    return manageCategoriesPage;
}

// ---- first show

void TasksPage::removeStartColumns()
{
    QStringList removed;
    for (const QString& column : TaskList::kColumnsRemovedAtStart) {
        // A listed column is dropped unless the saved startColumnsShown names it, compared without
        // case.
        if (!startChoices.startColumnsShown.contains(column, Qt::CaseInsensitive)) {
            removed << column;
        }
    }
    TasksDbListView1->setColumns(TaskList::WithoutColumns(TasksDbListView1->listModel()->columns(), removed));
}

TaskListChoices TasksPage::listChoices() const
{
    TaskListChoices choices;
    choices.status = cbTaskStatus->currentData().toString();
    const TDBListModel* model = TasksDbListView1->listModel();
    choices.sortColumn = model->lastSortColumn();
    choices.sortDefault = model->lastSortDefault();
    for (const QString& column : TaskList::kColumnsRemovedAtStart) {
        if (model->IsColumnVisible(column)) {
            choices.startColumnsShown << column;
        }
    }
    // A shown due column saves its width. A hidden one saves "hidden" once decided, or the start
    // value unchanged when no due date has been seen, so a saved width survives a session without
    // dated tasks.
    if (const int due = model->GetColumnId(TaskList::kDueColumn); due >= 0) {
        choices.dueColumn = QString::number(model->columns().at(due).width);
    } else {
        choices.dueColumn = m_dueColumnDecided ? QStringLiteral("hidden") : startChoices.dueColumn;
    }
    return choices;
}

void TasksPage::firstShowLoad()
{
    // Categories load and are counted before the list reopens.
    m_categories->load();
    recountCategories();
    m_list->reopen();
    {
        // Both combos are set with signals blocked, so filterControlChanged runs only once, at the
        // end, with the category filter already set.
        const QSignalBlocker blocker(cbCategories);
        cbCategories->setCurrentIndex(0);
    }
    if (const int status = cbTaskStatus->findData(startChoices.status); status >= 0) {
        const QSignalBlocker blocker(cbTaskStatus);
        cbTaskStatus->setCurrentIndex(status);
    }
    m_list->setCategoryFilter(CategoryFilterOf(cbCategories->currentText()));
    filterControlChanged(true);
    // The sort the user left (the filter change sorts by priority).
    TDBListModel* model = TasksDbListView1->listModel();
    // Re-sorts only when the saved column still exists and differs from the sort the filter run
    // left, then selects the first row.
    if (!startChoices.sortColumn.isEmpty() && model->GetDataColumnIdx(startChoices.sortColumn) >= 0 &&
        (startChoices.sortColumn != model->lastSortColumn() || startChoices.sortDefault != model->lastSortDefault())) {
        model->SortBy(startChoices.sortColumn, startChoices.sortDefault);
        selectFirst();
    }
    // A start is most often for writing a task down: the new-entry box has the keys.
    edDescription->setFocus();
}

const DueClock& TasksPage::paintClock(quint64 paint)
{
    // Reading the clock in local time looks at the system's time zone file each time: once a paint.
    if (!m_paintClock || m_paintClockPaint != paint) {
        m_paintClock.emplace(appClock().now());
        m_paintClockPaint = paint;
    }
    return *m_paintClock;
}

void TasksPage::installCategoryPainter()
{
    TasksDbListView1->PaintCallback = [this](const TDBListView::PaintCell& cell, QPainter& canvas) {
        // Without a cell palette, the view's own palette is used.
        const QPalette& palette = cell.palette ? *cell.palette : TasksDbListView1->palette();
        // Under "Both", finished tasks read as finished: struck through in a subdued (still readable) colour.
        const bool completed = m_list->filter().status == TaskStatus::Both && cell.line &&
                               !cell.line->GetValueXY_bydata(QStringLiteral("completion_date")).isEmpty();
        // Overdue tasks read in red, and their due date in bold so the mark does not rest on colour alone.
        if (cell.line && !m_list->dueDates().empty() && m_list->isOverdue(*cell.line, paintClock(cell.paint))) {
            // Selected cells keep the pen the view set for them.
            if (!cell.selected) {
                canvas.setPen(OverdueTaskTextColor(palette));
            }
            if (cell.column.compare(TaskList::kDueColumn, Qt::CaseInsensitive) == 0) {
                QFont font = canvas.font();
                font.setBold(true);
                canvas.setFont(font);
            }
        }
        // Runs after the overdue check, so a finished task that is overdue takes the subdued pen.
        if (completed) {
            cell.struckOut = true;
            if (!cell.selected) {
                canvas.setPen(CompletedTaskTextColor(palette));
            }
        }
        // Only unselected category cells get category colours.
        if (cell.selected || cell.column.compare(QLatin1String("category"), Qt::CaseInsensitive) != 0) {
            return;
        }
        const TCategoryRecord* record = m_categories->find(cell.text);
        // A category name with no record keeps the pens already set.
        if (!record) {
            return;
        }
        const CategoryCellColors colors = CategoryCellColorsFor(record->RowBackColor, record->FontColor, palette);
        // With fillBackground false the row's own background shows; otherwise the cell is filled
        // and the brush set to the same colour.
        if (colors.fillBackground) {
            canvas.fillRect(cell.rect, colors.background);
            canvas.setBrush(colors.background);
        }
        canvas.setPen(colors.text);
    };
    TasksDbListView1->viewport()->update();
}

bool TasksPage::escapePanels()
{
    // One panel closes per call, the edit panel first; the result tells the caller whether Esc was
    // used.
    if (panel_EditTask && panel_EditTask->isVisible()) {
        closeEditPanel();
        return true;
    }
    if (cpanelChangeCategory && cpanelChangeCategory->isVisible()) {
        cpanelChangeCategory->hide();
        return true;
    }
    return false;
}

void TasksPage::settingsPanelOpening()
{
    // The recount and the refill run together, and any error is reported rather than stopping the
    // panel from opening.
    ReportErrors([this] {
        recountCategories();
        if (manageCategoriesPage) {
            manageCategoriesPage->fill();
        }
    });
}

// ---- helpers

bool TasksPage::pageShowing() const
{
    // The isPageShowing hook, when set, decides; otherwise visibility relative to the window.
    return isPageShowing ? isPageShowing() : isVisibleTo(window());
}

std::optional<int> TasksPage::selectedId() const
{
    return m_list->idAt(TasksDbListView1->selectedRow());
}

void TasksPage::selectRow(int row)
{
    TDBListModel* model = TasksDbListView1->listModel();
    // Negative or past-the-end rows are ignored, as is any row of an empty list.
    if (row < 0 || row >= model->rowCount()) {
        return;
    }
    const QModelIndex index = model->index(row, 0);
    // The whole row is selected and made current, clearing any earlier selection.
    TasksDbListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    TasksDbListView1->scrollTo(index);
}

void TasksPage::selectFirst()
{
    selectRow(0);
}

void TasksPage::selectId(int id)
{
    // As SetSelecterByPK("id", id), found through the key list instead of the cell texts, and the
    // selected row scrolled into view.
    const int row = m_list->rowOfId(id);
    if (row >= 0) {
        selectRow(row);
        return;
    }
    // The refresh has left no row selected (a reload drops the selection; the task's row is gone).
    TasksDbListView1->selectionModel()->clear();
}

void TasksPage::applyChange(const TaskChange& change)
{
    updateUndoActions();
    if (change.categoriesChanged) {
        refillCategoryDropDowns();
    }
    // A selected id wins over a selected row; a negative value means none. The problem is shown
    // after the selection is set.
    if (change.selectId >= 0) {
        selectId(change.selectId);
    } else if (change.selectRow >= 0) {
        selectRow(change.selectRow);
    }
    if (!change.problem.isEmpty()) {
        ShowError(change.problem);
    }
}

void TasksPage::updateMoveButtons()
{
    const QString column = TasksDbListView1->listModel()->lastSortColumn();
    // The buttons show only under the priority sort; with no sort column, neither the buttons nor
    // the hint show.
    const bool byPriority = column == TaskList::kPriorityColumn;
    bTaskPriorityMoveUp->setVisible(byPriority);
    bTaskPriorityMoveDown->setVisible(byPriority);
    lblMoveUnavailable->setVisible(!byPriority && !column.isEmpty());
    // The columns as their headers name them.
    const TDBListModel* model = TasksDbListView1->listModel();
    const QString position = model->headerTitle(TaskList::kPriorityColumn);
    // Sorted by description, the hint names the description column and the priority column by
    // their header titles.
    lblMoveUnavailable->setText(
        tr("Move up/down: the list is sorted by %1; click the \"%2\" header (or press Ctrl+Up/Down) to sort by "
           "position")
            .arg(model->headerTitle(column), position));
}

// ---- commands

void TasksPage::focusCategories()
{
    // Each call swaps focus between the category box and the list.
    emit showPageRequested();
    if (cbCategories->hasFocus()) {
        TasksDbListView1->setFocus();
    } else {
        cbCategories->setFocus();
    }
}

void TasksPage::markCompleted()
{
    // Nothing happens while the page is hidden or no row is selected.
    if (!pageShowing()) {
        return;
    }
    const int row = TasksDbListView1->selectedRow();
    if (row < 0) {
        return;
    }
    // The description is read before the operation, while the row still holds the task.
    const QString description = m_list->valueAt(row, QStringLiteral("description"));
    // Without the askBeforeCompleting hook the operation is told to ask.
    const bool ask = askBeforeCompleting ? askBeforeCompleting() : true;
    ReportErrors([this, row, ask, &description] {
        const TaskChange change = m_operations->markCompleted(row, ask);
        applyChange(change);
        if (change.done) {
            emit operationDone(tr("Completed %1 — Ctrl+Z to undo").arg(QuotedForStatus(description)));
        }
    });
}

void TasksPage::completeTask(int id)
{
    ReportErrors([this, id] { applyChange(m_operations->completeById(id)); });
}

void TasksPage::revealTask(int id)
{
    emit showPageRequested();
    // A task outside the filter widens it to all categories and "Both"; the combos' signals rerun
    // the filter before the task is selected.
    if (m_list->rowOfId(id) < 0) {
        cbCategories->setCurrentText(CategoryFilterShown(kAllCategories));
        cbTaskStatus->setCurrentIndex(cbTaskStatus->findData(TaskStatusText(TaskStatus::Both)));
    }
    selectId(id);
    TasksDbListView1->setFocus();
}

void TasksPage::deleteEntry()
{
    if (!pageShowing()) {
        return;
    }
    const int row = TasksDbListView1->selectedRow();
    if (row < 0) {
        return;
    }
    const QString description = m_list->valueAt(row, QStringLiteral("description"));
    ReportErrors([this, row, &description] {
        const TaskChange change = m_operations->deleteTask(row);
        applyChange(change);
        if (change.done) {
            emit operationDone(tr("Deleted %1 — Ctrl+Z to undo").arg(QuotedForStatus(description)));
        }
    });
}

void TasksPage::move(MoveDirection direction)
{
    // Runs only with the list focused, which is why the move buttons focus it first.
    if (!pageShowing() || !TasksDbListView1->hasFocus()) {
        return;
    }
    ReportErrors([this, direction] { applyChange(m_operations->move(selectedId(), direction)); });
}

bool TasksPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TasksDbListView1) {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // F2 acts on release, with auto-repeat ignored, so holding F2 opens the panel once.
            if (key->key() == Qt::Key_F2 && !key->isAutoRepeat()) {
                openEditPanel();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Delete does what Ctrl+D does, question included.
            if (key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                deleteEntry();
                return true;
            }
            // Typed characters do not search the list.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            if (modifiers == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint()) {
                return true;
            }
        }
    }
    // All other events and watched objects go on to the base class.
    return QWidget::eventFilter(watched, event);
}
