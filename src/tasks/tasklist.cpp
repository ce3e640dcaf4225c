#include "tasklist.h"

#include "common/apperror.h"
#include "listview/designcolumns.h"
#include "listview/tdblistmodel.h"
#include "taskdatabase.h"

#include <algorithm>
#include <vector>

TaskList::TaskList(TaskDatabase& db, TDBListModel& model, QObject* parent) : QObject(parent), m_db(db), m_model(model)
{
    m_model.setK_desc_columns(ListViewDesignFor(kListName).descColumns);
    m_model.setDataSet(&m_dataSet);
}

ListColumns TaskList::DesignColumns()
{
    return ListViewDesignFor(kListName).columns;
}

ListColumns TaskList::WithoutColumns(const ListColumns& columns, const QStringList& captions)
{
    ListColumns kept;
    for (const ListColumn& column : columns) {
        if (!captions.contains(column.caption, Qt::CaseInsensitive)) {
            kept << column;
        }
    }
    return kept;
}

void TaskList::reopen()
{
    m_dataSet.close();
    m_dataSet.prepare(m_db.db(), TaskDatabase::listQuerySql());
    try {
        m_model.LoadDataIntoMemory(kKeyField);
    } catch (...) {
        m_dataSet.release();
        throw;
    }
}

void TaskList::applyFilter()
{
    m_filteredIds.clear();
    const int categoryColumn = m_model.GetDataColumnIdx(QStringLiteral("category"));
    const int completionColumn = m_model.GetDataColumnIdx(QStringLiteral("completion_date"));
    const int descriptionColumn = m_model.GetDataColumnIdx(QStringLiteral("description"));
    const int dateColumn = m_filter.hasDateRange() ? m_model.GetDataColumnIdx(m_filter.dateColumn) : -1;
    const QList<qint32>& keys = m_model.primaryKeys();
    m_filteredIds.reserve(keys.size());
    m_model.FillListView([&](const TLineData& line) {
        if (!m_filter.matches(line.cell(categoryColumn), line.cell(completionColumn), line.cell(descriptionColumn))) {
            return false;
        }
        if (m_filter.hasDateRange() && (dateColumn < 0 || !m_filter.matchesDate(line.cell(dateColumn)))) {
            return false;
        }
        m_filteredIds.append(keys.at(line.index()));
        return true;
    });
    // Rows come in the order they were stored, which is usually the order of their ids already.
    if (!std::is_sorted(m_filteredIds.begin(), m_filteredIds.end())) {
        std::sort(m_filteredIds.begin(), m_filteredIds.end());
    }
    m_filteredIds.erase(std::unique(m_filteredIds.begin(), m_filteredIds.end()), m_filteredIds.end());
    emit filtered();
}

QString TaskList::countsText() const
{
    return QStringLiteral("Total records: ") + QString::number(recordCount()) + QStringLiteral(", filtered: ") +
           QString::number(m_filteredIds.size());
}

void TaskList::sortByPriority()
{
    m_model.SortBy(kPriorityColumn, true);
}

void TaskList::ensureSortedByPriority()
{
    // The sort is stable, so a list already in priority order keeps its order: skip the work (and
    // the view's re-layout of every row).
    if (m_model.lastSortColumn().compare(kPriorityColumn, Qt::CaseInsensitive) != 0 || !m_model.lastSortDefault()) {
        sortByPriority();
    }
}

void TaskList::filterChange()
{
    applyFilter();
    sortByPriority();
}

void TaskList::refresh()
{
    reopen();
    applyFilter();
    m_model.ReSort_last();
}

int TaskList::rowCount() const
{
    return m_model.visibleCount();
}

int TaskList::rowOfId(int id) const
{
    // By key, then by line object: no cell text is read, which on a large list means no cache miss per
    // row (the rows are in display order, the cell texts in load order).
    TLineData* line = m_model.GetDataLineByPK(id);
    return line ? int(m_model.visibleLines().indexOf(line)) : -1;
}

std::optional<int> TaskList::idAt(int row) const
{
    const TLineData* line = m_model.GetDataLineByLV(row);
    if (!line) {
        return std::nullopt;
    }
    return line->key();
}

QString TaskList::valueAt(int row, const QString& column) const
{
    return m_model.valueAt(row, column);
}

std::optional<MovePartner> TaskList::findMovePartner(int id, MoveDirection direction) const
{
    const TLineData* task = m_model.GetDataLineByPK(id);
    if (!task) {
        return std::nullopt;
    }
    // The shown lines, walked in load order so the cell texts are read front to back.
    std::vector<bool> shown(size_t(m_model.loadedCount()), false);
    for (const TLineData* line : m_model.visibleLines()) {
        shown[size_t(line->index())] = true;
    }
    if (!shown[size_t(task->index())]) {
        return std::nullopt;
    }
    const int priorityColumn = m_model.GetDataColumnIdx(kPriorityColumn);
    bool ok = false;
    const QStringView ownText = task->cell(priorityColumn);
    const int own = ownText.toInt(&ok);
    if (!ok) {
        throw AppError(QStringLiteral("'") + ownText.toString() + QStringLiteral("' is not a valid integer value"));
    }
    std::optional<MovePartner> partner;
    for (int index = 0; index < m_model.loadedCount(); ++index) {
        if (!shown[size_t(index)]) {
            continue;
        }
        const TLineData* line = m_model.loadedLine(index);
        const int priority = line->cell(priorityColumn).toInt(&ok);
        if (!ok) {
            continue;
        }
        const bool beyond = direction == MoveDirection::Up ? priority > own : priority < own;
        if (!beyond) {
            continue;
        }
        const bool nearer =
            !partner || (direction == MoveDirection::Up ? priority < partner->priority : priority > partner->priority);
        if (nearer) {
            partner = MovePartner{line->key(), priority};
        }
    }
    return partner;
}
