#include "tasklist.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/strings.h"
#include "listview/designcolumns.h"
#include "listview/tdblistmodel.h"
#include "repeatrule.h"
#include "sqlengine.h"
#include "taskdatabase.h"
#include "taskextras.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The open tasks of the loaded lines in each due-date window, by a look at every line: how a fresh load
// is counted when the list is compared with one.
TaskList::DueCounts CountEveryLine(const TDBListModel& model, const ListDueDates& dues, const QDateTime& now)
{
    TaskList::DueCounts counts;
    if (dues.empty()) {
        return counts;
    }
    const DueClock clock(now);
    const int completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
    const QList<qint32>& keys = model.primaryKeys();
    for (int index = 0; index < model.loadedCount() && index < keys.size(); ++index) {
        const auto due = dues.find(keys.at(index));
        if (due == dues.end() || (completion >= 0 && !model.cellView(index, completion).isEmpty())) {
            continue;
        }
        counts.overdue += IsDueIn(DueWindow::Overdue, due->second.day, due->second.allDay, clock) ? 1 : 0;
        counts.today += IsDueIn(DueWindow::Today, due->second.day, due->second.allDay, clock) ? 1 : 0;
    }
    return counts;
}

// How many of the sorted dates lie before the limit.
int CountBefore(const std::vector<double>& sorted, double limit)
{
    return int(std::lower_bound(sorted.begin(), sorted.end(), limit) - sorted.begin());
}

} // namespace

TaskList::TaskList(TaskDatabase& db, TDBListModel& model, QObject* parent) : QObject(parent), m_db(db), m_model(model)
{
    m_model.setK_desc_columns(ListViewDesignFor(kListName).descColumns);
    m_model.setDataSet(&m_dataSet);
    m_model.setEmptyLastColumns({kDueColumn});
    m_model.setColumnsOutsideFile({kDueColumn});
    m_dataSet.setDueDates(&m_dues);
    m_model.setCellToolTip([this](const TLineData& line, int dataColumn) {
        return dataColumn == m_model.GetDataColumnIdx(kDueColumn) ? dueToolTip(line.key()) : QString();
    });
}

QString TaskList::dueToolTip(int id) const
{
    const auto rule = m_rules.constFind(id);
    return rule == m_rules.cend() ? QString() : QStringLiteral("Repeats ") + DescribeRule(*rule);
}

ListColumns TaskList::DesignColumns()
{
    return ListViewDesignFor(kListName).columns;
}

QHash<QString, QString> TaskList::ColumnTitles()
{
    return {{QStringLiteral("id"), QStringLiteral("No.")},
            {QStringLiteral("category"), QStringLiteral("Category")},
            {QStringLiteral("description"), QStringLiteral("Description")},
            {QStringLiteral("input_date"), QStringLiteral("Entered")},
            {QStringLiteral("completion_date"), QStringLiteral("Completed")},
            {QStringLiteral("deletion_date"), QStringLiteral("Deleted")},
            {QStringLiteral("priority"), QStringLiteral("Position")},
            {kDueColumn, QStringLiteral("Due")}};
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

ListDueDates TaskList::loadDueDates(QHash<int, QString>* rules) const
{
    ListDueDates dues;
    QHash<int, QString> repeats;
    try {
        for (const auto& [id, extras] : LoadAllTaskExtras(m_db.db().handle())) {
            if (extras.due) {
                dues.emplace(id, ListDueDate{*extras.due, extras.dueAllDay});
            }
            if (!extras.repeat.isEmpty()) {
                repeats.insert(id, extras.repeat);
            }
        }
    } catch (const SqlError& error) {
        qWarning("Task list shown without due dates: %s", qPrintable(error.message()));
        dues.clear();
        repeats.clear();
    }
    if (rules) {
        *rules = std::move(repeats);
    }
    return dues;
}

void TaskList::reloadDueDate(int id)
{
    TaskExtras extras;
    try {
        extras = LoadTaskExtras(m_db.db().handle(), id);
    } catch (const SqlError& error) {
        qWarning("Due date of task %d not read: %s", id, qPrintable(error.message()));
    }
    if (extras.due) {
        m_dues[id] = ListDueDate{*extras.due, extras.dueAllDay};
    } else {
        m_dues.erase(id);
    }
    if (extras.repeat.isEmpty()) {
        m_rules.remove(id);
    } else {
        m_rules.insert(id, extras.repeat);
    }
}

void TaskList::reopen()
{
    m_countedBuilt = false;
    m_dataSet.close();
    m_dues = loadDueDates(&m_rules);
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
    const QList<qint32>& keys = m_model.primaryKeys();
    m_filteredIds.reserve(keys.size());
    const FilterColumns columns = filterColumns(m_model);
    m_model.FillListView([&](const TLineData& line) {
        if (!lineShown(columns, line)) {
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
    m_shownFilter = m_filter;
    m_shownGeneration = m_model.visibleGeneration();
    emit filtered();
}

int TaskList::recordCount() const
{
    // The loaded lines are the list query's rows, also after changes made in place.
    return m_model.loadedCount();
}

QString TaskList::countsText() const
{
    // The rows shown: the filter's, or fewer under a quick filter, or every loaded line after "Clear filter".
    return QStringLiteral("Total records: ") + QString::number(recordCount()) + QStringLiteral(", filtered: ") +
           QString::number(m_model.visibleCount());
}

bool TaskList::hasDueDates() const
{
    if (m_dues.empty()) {
        return false;
    }
    for (const qint32 key : m_model.primaryKeys()) {
        if (m_dues.count(key)) {
            return true;
        }
    }
    return false;
}

bool TaskList::isOverdue(const TLineData& line, const DueClock& clock) const
{
    const auto due = m_dues.find(line.key());
    return due != m_dues.end() && IsDueIn(DueWindow::Overdue, due->second.day, due->second.allDay, clock) &&
           line.GetValueXY_bydata(QStringLiteral("completion_date")).isEmpty();
}

TaskList::DueCounts TaskList::dueCounts(const QDateTime& now) const
{
    if (!m_countedBuilt || m_countedLines != m_model.loadedCount()) {
        buildCountedDues();
    }
    // The windows' bounds as IsDueIn draws them: an all-day date is overdue before today's midnight and
    // due today up to the next one; a date with a time is overdue before now.
    const DueClock clock(now);
    DueCounts counts;
    const int allDayOverdue = CountBefore(m_countedAllDay, clock.today);
    const int timedOverdue = CountBefore(m_countedTimed, clock.now);
    counts.overdue = allDayOverdue + timedOverdue;
    counts.today = CountBefore(m_countedAllDay, clock.today + 1) - allDayOverdue +
                   std::max(0, CountBefore(m_countedTimed, clock.today + 1) - timedOverdue);
    return counts;
}

void TaskList::buildCountedDues() const
{
    m_countedAllDay.clear();
    m_countedTimed.clear();
    const int completion = m_model.GetDataColumnIdx(QStringLiteral("completion_date"));
    const QList<qint32>& keys = m_model.primaryKeys();
    for (int index = 0; index < m_model.loadedCount() && index < keys.size() && !m_dues.empty(); ++index) {
        const auto due = m_dues.find(keys.at(index));
        if (due == m_dues.end() || !std::isfinite(due->second.day) ||
            (completion >= 0 && !m_model.cellView(index, completion).isEmpty())) {
            continue;
        }
        (due->second.allDay ? m_countedAllDay : m_countedTimed).push_back(due->second.day);
    }
    std::sort(m_countedAllDay.begin(), m_countedAllDay.end());
    std::sort(m_countedTimed.begin(), m_countedTimed.end());
    m_countedBuilt = true;
    m_countedLines = m_model.loadedCount();
}

std::optional<ListDueDate> TaskList::countedDue(int id, const TLineData* line) const
{
    const auto due = m_dues.find(id);
    if (due == m_dues.end() || !std::isfinite(due->second.day)) {
        return std::nullopt;
    }
    if (!line || !line->GetValueXY_bydata(QStringLiteral("completion_date")).isEmpty()) {
        return std::nullopt;
    }
    return due->second;
}

void TaskList::removeCountedDue(const std::optional<ListDueDate>& due)
{
    if (!due) {
        return;
    }
    std::vector<double>& dates = due->allDay ? m_countedAllDay : m_countedTimed;
    const auto at = std::lower_bound(dates.begin(), dates.end(), due->day);
    if (at != dates.end() && *at == due->day) {
        dates.erase(at);
    } else {
        m_countedBuilt = false;
    }
}

void TaskList::addCountedDue(const std::optional<ListDueDate>& due)
{
    if (!due) {
        return;
    }
    std::vector<double>& dates = due->allDay ? m_countedAllDay : m_countedTimed;
    dates.insert(std::upper_bound(dates.begin(), dates.end(), due->day), due->day);
}

QString TaskList::DueCountsText(const DueCounts& counts)
{
    QStringList parts;
    if (counts.overdue > 0) {
        parts << QStringLiteral("%1 overdue").arg(counts.overdue);
    }
    if (counts.today > 0) {
        parts << QStringLiteral("%1 due today").arg(counts.today);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

void TaskList::sortByPriority()
{
    m_model.SortBy(kPriorityColumn, true);
}

void TaskList::ensureSortedByPriority()
{
    // A list already in priority order would keep its order: skip the work (and the view's re-layout of
    // every row). The last sort alone does not say so: a quick filter or "Clear filter" shows the lines
    // in load order afterwards.
    if (m_model.lastSortColumn() != kPriorityColumn || !m_model.lastSortDefault() ||
        !m_model.visibleSortedBy(kPriorityColumn, true)) {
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
    const qsizetype row = task ? m_model.visibleLines().indexOf(task) : -1;
    if (row < 0) {
        return std::nullopt;
    }
    const int priorityColumn = m_model.GetDataColumnIdx(kPriorityColumn);
    const QStringView ownText = task->cell(priorityColumn);
    const std::optional<int> own = ToInt(ownText);
    if (!own) {
        throw AppError(QStringLiteral("'") + ownText.toString() + QStringLiteral("' is not a valid integer value"));
    }
    if (!m_model.visibleSortedBy(kPriorityColumn, true)) {
        return movePartnerByScan(*own, direction, priorityColumn);
    }
    const std::optional<MovePartner> partner = movePartnerBySort(row, *own, direction, priorityColumn);
    if (m_checkAgainstReload) {
        const std::optional<MovePartner> scanned = movePartnerByScan(*own, direction, priorityColumn);
        if ((partner ? partner->id : 0) != (scanned ? scanned->id : 0)) {
            qCritical("Move partner of task %d found in the sorted lines (%d) differs from every line's (%d)", id,
                      partner ? partner->id : 0, scanned ? scanned->id : 0);
            return scanned;
        }
    }
    return partner;
}

std::optional<MovePartner> TaskList::movePartnerBySort(qsizetype row, int own, MoveDirection direction,
                                                       int priorityColumn) const
{
    // The shown lines stand in the order of their priority's number, equal numbers in load order (a
    // cell that holds no number sorts as 0 and is passed over). The tasks beyond the task's own number
    // lie on one side of its row: the nearest number is the first met there, and of the tasks that
    // hold it the first in load order is the partner, as for movePartnerByScan.
    const QList<TLineData*>& rows = m_model.visibleLines();
    const auto beyond = [&](int priority) { return direction == MoveDirection::Up ? priority > own : priority < own; };
    for (const qsizetype step : {qsizetype(-1), qsizetype(1)}) {
        std::optional<MovePartner> partner;
        int partnerIndex = 0;
        for (qsizetype r = row + step; r >= 0 && r < rows.size(); r += step) {
            const TLineData* line = rows.at(r);
            const std::optional<int> priority = ToInt(line->cell(priorityColumn));
            if (!priority || (!partner && *priority == own)) {
                continue;
            }
            if (!partner) {
                if (!beyond(*priority)) {
                    break; // this side holds the tasks of the other direction
                }
                partner = MovePartner{line->key(), *priority};
                partnerIndex = line->index();
            } else if (*priority != partner->priority) {
                break;
            } else if (line->index() < partnerIndex) {
                partner->id = line->key();
                partnerIndex = line->index();
            }
        }
        if (partner) {
            return partner;
        }
    }
    return std::nullopt;
}

std::optional<MovePartner> TaskList::movePartnerByScan(int own, MoveDirection direction, int priorityColumn) const
{
    // The shown lines, walked in load order so the cell texts are read front to back.
    std::vector<bool> shown(size_t(m_model.loadedCount()), false);
    for (const TLineData* line : m_model.visibleLines()) {
        shown[size_t(line->index())] = true;
    }
    std::optional<MovePartner> partner;
    for (int index = 0; index < m_model.loadedCount(); ++index) {
        if (!shown[size_t(index)]) {
            continue;
        }
        const TLineData* line = m_model.loadedLine(index);
        const std::optional<int> read = ToInt(line->cell(priorityColumn));
        if (!read) {
            continue;
        }
        const int priority = *read;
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

// ---- changes without a reload

bool TaskList::canEditLines() const
{
    return m_dataSet.isActive() && m_model.keyColumn() >= 0 &&
           m_model.keyfield().compare(kKeyField, Qt::CaseInsensitive) == 0;
}

bool TaskList::shownAsFiltered() const
{
    return m_shownGeneration == m_model.visibleGeneration() && m_shownFilter == m_filter &&
           m_model.visibleFollowsLastSort();
}

bool TaskList::syncLine(int id)
{
    // The counted dates follow the line; a line that cannot be mirrored is reloaded with the rest.
    const bool counted = m_countedBuilt && m_countedLines == m_model.loadedCount();
    const TLineData* line = m_model.GetDataLineByPK(id);
    const std::optional<ListDueDate> countedBefore = counted ? countedDue(id, line) : std::nullopt;
    m_countedBuilt = false;
    reloadDueDate(id);
    TaskListDataSet row;
    row.setDueDates(&m_dues);
    row.prepare(m_db.db(), TaskDatabase::listQuerySql() + QStringLiteral(" and id = ?"), {id});
    const int fields = row.fieldCount();
    if (fields != m_model.dataColumns().size()) {
        return false;
    }
    for (int f = 0; f < fields; ++f) {
        if (row.fieldName(f) != m_model.dataColumns().at(f) || row.fieldType(f) != m_model.dataFieldTypes().at(f)) {
            return false;
        }
    }
    row.first();
    if (row.eof()) {
        if (line) {
            m_model.RemoveLine(line->index());
        }
        keepCounted(counted, countedBefore, id, nullptr);
        return true;
    }
    QVariantList values;
    values.reserve(fields);
    for (int f = 0; f < fields; ++f) {
        values << row.value(f);
    }
    row.next();
    if (!row.eof()) {
        // Two rows of one id: not a table this list can mirror line by line.
        return false;
    }
    int index = 0;
    if (line) {
        index = line->index();
        m_model.SetLineValues(index, values);
    } else {
        index = m_model.AppendLine(values);
    }
    keepCounted(counted, countedBefore, id, m_model.loadedLine(index));
    return true;
}

void TaskList::keepCounted(bool counted, const std::optional<ListDueDate>& before, int id, const TLineData* line)
{
    if (!counted) {
        return;
    }
    m_countedBuilt = true;
    removeCountedDue(before);
    addCountedDue(countedDue(id, line));
    m_countedLines = m_model.loadedCount();
}

TaskList::FilterColumns TaskList::filterColumns(const TDBListModel& model) const
{
    FilterColumns c;
    c.category = model.GetDataColumnIdx(QStringLiteral("category"));
    c.completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
    c.description = model.GetDataColumnIdx(QStringLiteral("description"));
    if (m_filter.hasDateRange()) {
        c.date = model.GetDataColumnIdx(m_filter.dateColumn);
    }
    if (DueWindowOf(m_filter.status)) {
        c.dueClock.emplace(appClock().now());
    }
    c.dues = &m_dues;
    if (!m_filter.keyword.isEmpty()) {
        if (m_queryReader) {
            c.query = m_queryReader(m_filter.keyword, appClock().now());
        }
        if (c.query) {
            c.priority = model.GetDataColumnIdx(kPriorityColumn);
        } else {
            c.keyword.emplace(m_filter.keyword);
        }
    }
    return c;
}

bool TaskList::lineShown(const FilterColumns& columns, const TLineData& line) const
{
    if (columns.query) {
        TaskValues task;
        task.description = line.cell(columns.description);
        task.category = line.cell(columns.category);
        task.completionDate = line.cell(columns.completion);
        if (columns.priority >= 0) {
            task.priority = line.cell(columns.priority);
        }
        if (const auto due = columns.dues->find(line.key()); due != columns.dues->end()) {
            task.due = due->second.day;
            task.dueAllDay = due->second.allDay;
        }
        const auto rule = m_rules.constFind(line.key());
        if (rule != m_rules.cend()) {
            task.repeat = *rule;
        }
        return m_filter.matchesQuery(task, *columns.query, columns.dueClock ? &*columns.dueClock : nullptr) &&
               (!m_filter.hasDateRange() || (columns.date >= 0 && m_filter.matchesDate(line.cell(columns.date))));
    }
    if (!m_filter.matchesCategoryAndStatus(line.cell(columns.category), line.cell(columns.completion)) ||
        (columns.keyword && !columns.keyword->foundIn(line.cell(columns.description)))) {
        return false;
    }
    if (columns.dueClock) {
        const auto due = columns.dues->find(line.key());
        if (due == columns.dues->end() ||
            !m_filter.matchesDue(due->second.day, due->second.allDay, *columns.dueClock)) {
            return false;
        }
    }
    return !m_filter.hasDateRange() || (columns.date >= 0 && m_filter.matchesDate(line.cell(columns.date)));
}

void TaskList::placeLine(int id)
{
    const TLineData* line = m_model.GetDataLineByPK(id);
    bool shown = false;
    if (line) {
        shown = lineShown(filterColumns(m_model), *line);
        m_model.PlaceLine(line->index(), shown);
    }
    const auto at = std::lower_bound(m_filteredIds.begin(), m_filteredIds.end(), id);
    const bool listed = at != m_filteredIds.end() && *at == id;
    if (shown && !listed) {
        m_filteredIds.insert(at, id);
    } else if (!shown && listed) {
        m_filteredIds.erase(at);
    }
}

void TaskList::tasksChanged(const QList<int>& ids)
{
    if (!canEditLines()) {
        refresh();
        return;
    }
    for (int id : ids) {
        if (!syncLine(id)) {
            refresh();
            return;
        }
    }
    if (shownAsFiltered()) {
        for (int id : ids) {
            placeLine(id);
        }
        emit filtered();
    } else {
        applyFilter();
        m_model.ReSort_last();
    }
    checkAgainstReload();
}

void TaskList::taskAdded(int id)
{
    if (!canEditLines() || !syncLine(id)) {
        reopen();
        filterChange();
        return;
    }
    if (shownAsFiltered() && m_model.lastSortColumn() == kPriorityColumn && m_model.lastSortDefault()) {
        placeLine(id);
        emit filtered();
    } else {
        filterChange();
    }
    checkAgainstReload();
}

void TaskList::checkAgainstReload()
{
    if (!m_checkAgainstReload) {
        return;
    }
    const QString difference = differenceFromReload();
    if (!difference.isEmpty()) {
        qCritical("Task list changed in place differs from a reload: %s", qPrintable(difference));
        refresh();
    }
}

QString TaskList::differenceFromReload() const
{
    const ListDueDates freshDues = loadDueDates();
    TaskListDataSet dataSet;
    dataSet.setDueDates(&freshDues);
    dataSet.prepare(m_db.db(), TaskDatabase::listQuerySql());
    TDBListModel fresh;
    fresh.setEmptyLastColumns({kDueColumn});
    fresh.setK_desc_columns(m_model.k_desc_columns());
    fresh.setColumns(m_model.columns());
    fresh.setDataSet(&dataSet);
    fresh.LoadDataIntoMemory(kKeyField);
    QList<int> ids;
    FilterColumns columns = filterColumns(fresh);
    columns.dues = &freshDues;
    fresh.FillListView([&](const TLineData& line) {
        const bool shown = lineShown(columns, line);
        if (shown) {
            ids << line.key();
        }
        return shown;
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    fresh.SortBy(m_model.lastSortColumn(), m_model.lastSortDefault());

    for (const qint32 key : fresh.primaryKeys()) {
        const auto mine = m_dues.find(key);
        const auto theirs = freshDues.find(key);
        if ((mine == m_dues.end()) != (theirs == freshDues.end()) ||
            (mine != m_dues.end() && !(mine->second == theirs->second))) {
            return QStringLiteral("due date of task %1").arg(key);
        }
    }
    if (fresh.dataColumns() != m_model.dataColumns()) {
        return QStringLiteral("columns: ") + m_model.dataColumns().join(u',') + QStringLiteral(" / reload ") +
               fresh.dataColumns().join(u',');
    }
    if (fresh.loadedCount() != m_model.loadedCount()) {
        return QStringLiteral("loaded lines: %1 / reload %2").arg(m_model.loadedCount()).arg(fresh.loadedCount());
    }
    for (int i = 0; i < fresh.loadedCount(); ++i) {
        const TLineData* mine = m_model.loadedLine(i);
        const TLineData* theirs = fresh.loadedLine(i);
        if (mine->key() != theirs->key()) {
            return QStringLiteral("line %1: key %2 / reload %3").arg(i).arg(mine->key()).arg(theirs->key());
        }
        for (int c = 0; c < fresh.dataColumns().size(); ++c) {
            if (mine->cell(c) != theirs->cell(c)) {
                return QStringLiteral("line %1, %2: \"%3\" / reload \"%4\"")
                    .arg(i)
                    .arg(fresh.dataColumns().at(c), mine->cell(c).toString(), theirs->cell(c).toString());
            }
        }
    }
    if (fresh.visibleCount() != m_model.visibleCount()) {
        return QStringLiteral("rows: %1 / reload %2").arg(m_model.visibleCount()).arg(fresh.visibleCount());
    }
    for (int row = 0; row < fresh.visibleCount(); ++row) {
        if (fresh.GetDataLineByLV(row)->index() != m_model.GetDataLineByLV(row)->index()) {
            return QStringLiteral("row %1: id %2 / reload %3")
                .arg(row)
                .arg(m_model.GetDataLineByLV(row)->key())
                .arg(fresh.GetDataLineByLV(row)->key());
        }
    }
    if (ids != m_filteredIds) {
        return QStringLiteral("filtered ids: %1 / reload %2").arg(m_filteredIds.size()).arg(ids.size());
    }
    const QDateTime now = appClock().now();
    const DueCounts counts = dueCounts(now);
    const DueCounts freshCounts = CountEveryLine(fresh, freshDues, now);
    if (!(counts == freshCounts)) {
        return QStringLiteral("due counts: %1 overdue, %2 today / reload %3, %4")
            .arg(counts.overdue)
            .arg(counts.today)
            .arg(freshCounts.overdue)
            .arg(freshCounts.today);
    }
    return {};
}

std::optional<BackupSnapshot> TaskList::backupSnapshot() const
{
    if (!canEditLines()) {
        return std::nullopt;
    }
    const QStringList names = {"id", "category", "description", "input_date", "completion_date", "priority"};
    QList<int> columns;
    for (const QString& name : names) {
        columns << m_model.GetDataColumnIdx(name);
        if (columns.last() < 0) {
            return std::nullopt;
        }
    }
    BackupSnapshot snapshot;
    snapshot.taken = appClock().now();
    snapshot.path = m_db.newBackupSnapshotPath();
    snapshot.lines = [store = m_model.cellStore(), columns] {
        const QChar tab(u'\t');
        // Dates are kept to the millisecond; the snapshot shows whole seconds, a missing one as the zero date.
        const auto date = [](QStringView cell) {
            return cell.isEmpty() ? QStringLiteral("1899-12-30 00:00:00") : cell.left(19).toString();
        };
        QStringList lines{TaskDatabase::BackupSnapshotHeader()};
        for (int line = 0; line < store.lines(); ++line) {
            // The list's rows are the tasks without a deletion date; the open ones have no completion date.
            if (!store.cell(line, columns[4]).isEmpty()) {
                continue;
            }
            const QStringView priority = store.cell(line, columns[5]);
            lines.append(store.cell(line, columns[0]) % tab % store.cell(line, columns[1]) % tab %
                         store.cell(line, columns[2]) % tab % date(store.cell(line, columns[3])) % tab %
                         (priority.isEmpty() ? QStringView(u"-1") : priority));
        }
        return lines;
    };
    return snapshot;
}
