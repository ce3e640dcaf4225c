#pragma once

#include "common/textsearch.h"
#include "listview/listcolumn.h"
#include "taskdatabase.h"
#include "taskfilter.h"
#include "tasklistdataset.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>
#include <vector>

class TaskDatabase;
class TDBListModel;
class TLineData;

// The neighbour a task swaps priorities with when it moves.
struct MovePartner
{
    int id = 0;
    int priority = 0;
};

enum class MoveDirection
{
    Up,
    Down
};

// The task list's data side: the list query, the list's in-memory lines, the filter and the ids it
// lets through, and the refresh every change ends with. The list model belongs to the view.
class TaskList : public QObject
{
    Q_OBJECT

public:
    // The list's name: its design and its columns file go by it.
    static inline const QString kListName = QStringLiteral("TasksDbListView1");
    static inline const QString kKeyField = QStringLiteral("id");
    static inline const QString kPriorityColumn = QStringLiteral("priority");
    // The due date column: the lines carry it after the list query's columns; it is shown once a task has
    // a due date, and the columns file never holds it.
    static inline const QString kDueColumn = TaskListDataSet::kDueField;

    TaskList(TaskDatabase& db, TDBListModel& model, QObject* parent = nullptr);

    // The columns the task list is designed with; the first show removes completion_date and
    // deletion_date (the completion date stays readable from the lines).
    static ListColumns DesignColumns();
    static inline const QStringList kColumnsRemovedAtStart = {QStringLiteral("completion_date"),
                                                              QStringLiteral("deletion_date")};
    static ListColumns WithoutColumns(const ListColumns& columns, const QStringList& captions);
    // The header text of each field ("input_date" reads "Entered"); the columns files keep the field names.
    static QHash<QString, QString> ColumnTitles();

    TaskDatabase& database() const { return m_db; }
    TDBListModel& model() const { return m_model; }

    // Closes and reopens the list query and loads its rows into the list with key "id". The visible
    // lines stay empty until the next applyFilter().
    void reopen();
    // Every row the list query holds (open and completed tasks).
    int recordCount() const;

    const TaskFilter& filter() const { return m_filter; }
    void setFilter(const TaskFilter& filter) { m_filter = filter; }
    void setCategoryFilter(const QString& category) { m_filter.category = category; }
    void setStatusFilter(TaskStatus status) { m_filter.status = status; }
    void setKeyword(const QString& keyword) { m_filter.keyword = keyword; }
    // Reads the keyword as query words (cat:Work due:week ...) at every run of the filter; without one
    // the keyword is a plain text.
    void setQueryReader(TaskQueryReader reader) { m_queryReader = reader; }

    // Rebuilds the visible lines from the loaded lines and the filtered-id list; emits filtered().
    void applyFilter();
    // The ids of the tasks shown, ascending, each once.
    const QList<int>& filteredIds() const { return m_filteredIds; }
    // "Total records: N, filtered: M".
    QString countsText() const;

    // The due dates of the loaded tasks, read with every load and kept in step with each task changed.
    const ListDueDates& dueDates() const { return m_dues; }
    // The due column's tooltip of a loaded task: its repeat rule in words ("Repeats every Monday"); "" for
    // none.
    QString dueToolTip(int id) const;
    // A loaded task (open or completed) has a due date.
    bool hasDueDates() const;
    // Whether the loaded task is overdue: open, due before now.
    bool isOverdue(const TLineData& line, const DueClock& clock) const;
    // The open tasks each due-date status would show, whatever the category and keyword.
    struct DueCounts
    {
        int overdue = 0;
        int today = 0;
        bool operator==(const DueCounts&) const = default;
    };
    DueCounts dueCounts(const QDateTime& now) const;
    // "3 overdue · 5 due today"; empty when both are none.
    static QString DueCountsText(const DueCounts& counts);

    // Highest priority first.
    void sortByPriority();
    // Sorts by priority unless the list already is in that order.
    void ensureSortedByPriority();
    // What a change of a filter does to the list: filter, then sort by priority.
    void filterChange();
    // What every change of a task ends with: reopen, reload, filter and repeat the last sort.
    void refresh();

    // ---- the same results without a reload
    // After tasks were changed, added or removed in the table: reaches what refresh() shows (rows, order,
    // counts, filtered ids) by reading only these tasks' rows and updating their lines and rows in place.
    // When the shown lines are not the filter's (a quick filter) or not in the last sort's order, the
    // loaded lines are filtered and sorted again; when a row cannot be read as the list reads it, the
    // whole refresh runs. Undoing a change ends the same way.
    void tasksChanged(const QList<int>& ids);
    void taskChanged(int id) { tasksChanged({id}); }
    // After a task was added and the filter set to show it: what reopen() and filterChange() show,
    // reached the same way (in place when the filter and the sort by priority already hold).
    void taskAdded(int id);

    // The backup snapshot of the open tasks taken from the loaded lines, which mirror the table after
    // every change made through the list: nothing is read from the database. None when no lines with
    // the list's columns are loaded.
    std::optional<BackupSnapshot> backupSnapshot() const;

    // Compares the list with a fresh load of the list query under the same filter and sort: loaded
    // lines, keys, shown rows and their order, filtered ids and counts. Empty when equal, otherwise the
    // first difference.
    QString differenceFromReload() const;
    // After every change made in place, compare with a reload and reload when they differ (on by
    // default in debug builds).
    void setCheckAgainstReload(bool on) { m_checkAgainstReload = on; }

    // Lookups in the visible lines.
    int rowCount() const;
    int rowOfId(int id) const;
    // The id of a visible row; nullopt when there is no such row.
    std::optional<int> idAt(int row) const;
    QString valueAt(int row, const QString& column) const;

    // The shown task that the task with this id swaps priorities with: moving up, the smallest priority
    // above its own; moving down, the largest below. Tasks of the same priority never qualify, nor do
    // tasks whose priority is empty. Raises AppError when the task's own priority is no number.
    std::optional<MovePartner> findMovePartner(int id, MoveDirection direction) const;

signals:
    // After every run of the filter.
    void filtered();

private:
    // The lines of the loaded list can be edited one by one (a load with the key "id" is in memory).
    bool canEditLines() const;
    // The shown lines are this filter's, unchanged since, in the order ReSort_last would give them.
    bool shownAsFiltered() const;
    // Reads the task's row into the loaded lines (added, updated or removed). False when the row does
    // not come as the list's lines do (other columns or types).
    bool syncLine(int id);
    // Shows or hides the task's line as the filter says, at its place in the order; keeps the filtered ids.
    void placeLine(int id);
    // The data columns the filter reads, looked up once per pass.
    struct FilterColumns
    {
        int category = -1;
        int completion = -1;
        int description = -1;
        int date = -1;                    // of the date range; -1 without one
        std::optional<DueClock> dueClock; // under a due-date status
        const ListDueDates* dues = nullptr;
        std::optional<CaselessNeedle> keyword;  // the filter's keyword, when it has one
        std::shared_ptr<const TaskQuery> query; // the keyword read as query words, when it has them
        int priority = -1;                      // read with a query only
    };
    FilterColumns filterColumns(const TDBListModel& model) const;
    // The filter's verdict on one loaded line (category, status, keyword and date range).
    bool lineShown(const FilterColumns& columns, const TLineData& line) const;
    // findMovePartner's two ways: from the task's row when the shown lines are in priority order, and
    // through every shown line.
    std::optional<MovePartner> movePartnerBySort(qsizetype row, int own, MoveDirection direction,
                                                 int priorityColumn) const;
    std::optional<MovePartner> movePartnerByScan(int own, MoveDirection direction, int priorityColumn) const;
    void checkAgainstReload();
    // The due dates stored for the tasks (all of them, or one); none when they cannot be read, so the
    // list still shows the tasks. The repeat rules read along go to rules when given.
    ListDueDates loadDueDates(QHash<int, QString>* rules = nullptr) const;
    void reloadDueDate(int id);
    // The due date the counts take a loaded task by (its line, null when not loaded): an open task's finite
    // due date; none otherwise.
    std::optional<ListDueDate> countedDue(int id, const TLineData* line) const;
    // Takes a task's counted due date out of the sorted dates, or puts it in.
    void removeCountedDue(const std::optional<ListDueDate>& due);
    void addCountedDue(const std::optional<ListDueDate>& due);
    void buildCountedDues() const;
    // After syncLine changed a line (now line, null when removed): its old counted date out, its new one in
    // (when the dates were kept).
    void keepCounted(bool counted, const std::optional<ListDueDate>& before, int id, const TLineData* line);

    TaskDatabase& m_db;
    TDBListModel& m_model;
    TaskListDataSet m_dataSet;
    TaskFilter m_filter;
    TaskQueryReader m_queryReader = nullptr;
    ListDueDates m_dues;
    // The repeat rules of the loaded tasks, for the due column's tooltip; kept in step with m_dues.
    QHash<int, QString> m_rules;
    // The due dates the counts take (those of the loaded open tasks), all-day dates and dates with a time
    // each sorted, so counting is a few binary searches rather than a look at every loaded task. Built
    // on the first count after a load, kept in step with every line changed since; m_countedLines is the
    // number of loaded lines they were kept for.
    mutable std::vector<double> m_countedAllDay;
    mutable std::vector<double> m_countedTimed;
    mutable bool m_countedBuilt = false;
    mutable int m_countedLines = -1;
    QList<int> m_filteredIds;
    // The filter the shown lines were built with, and the model's generation of that build.
    TaskFilter m_shownFilter;
    quint64 m_shownGeneration = 0;
#ifdef NDEBUG
    bool m_checkAgainstReload = false;
#else
    bool m_checkAgainstReload = true;
#endif
};
