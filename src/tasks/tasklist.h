#pragma once

#include "listview/listcolumn.h"
#include "taskfilter.h"
#include "tasklistdataset.h"

#include <QList>
#include <QObject>

#include <optional>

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

    TaskList(TaskDatabase& db, TDBListModel& model, QObject* parent = nullptr);

    // The columns the task list is designed with; the first show removes completion_date and
    // deletion_date (the completion date stays readable from the lines).
    static ListColumns DesignColumns();
    static inline const QStringList kColumnsRemovedAtStart = {QStringLiteral("completion_date"),
                                                              QStringLiteral("deletion_date")};
    static ListColumns WithoutColumns(const ListColumns& columns, const QStringList& captions);

    TaskDatabase& database() const { return m_db; }
    TDBListModel& model() const { return m_model; }

    // Closes and reopens the list query and loads its rows into the list with key "id". The visible
    // lines stay empty until the next applyFilter().
    void reopen();
    // Every row the list query holds (open and completed tasks).
    int recordCount() const { return m_dataSet.recordCount(); }

    const TaskFilter& filter() const { return m_filter; }
    void setFilter(const TaskFilter& filter) { m_filter = filter; }
    void setCategoryFilter(const QString& category) { m_filter.category = category; }
    void setStatusFilter(TaskStatus status) { m_filter.status = status; }
    void setKeyword(const QString& keyword) { m_filter.keyword = keyword; }

    // Rebuilds the visible lines from the loaded lines and the filtered-id list; emits filtered().
    void applyFilter();
    // The ids of the tasks shown, ascending, each once.
    const QList<int>& filteredIds() const { return m_filteredIds; }
    // "Total records: N, filtered: M".
    QString countsText() const;

    // Highest priority first.
    void sortByPriority();
    // Sorts by priority unless the list already is in that order.
    void ensureSortedByPriority();
    // What a change of a filter does to the list: filter, then sort by priority.
    void filterChange();
    // What every change of a task ends with: reopen, reload, filter and repeat the last sort.
    void refresh();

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
    TaskDatabase& m_db;
    TDBListModel& m_model;
    TaskListDataSet m_dataSet;
    TaskFilter m_filter;
    QList<int> m_filteredIds;
};
