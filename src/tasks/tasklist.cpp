/*
 * Loads the task list query into the model, keeping due dates and repeat rules alongside the
 * lines. It filters the loaded lines into visible lines plus an ascending list of filtered ids,
 * and answers row and move-partner lookups. After a change, tasksChanged and taskAdded mirror
 * single rows in place through syncLine and placeLine when canEditLines and shownAsFiltered allow
 * it. Otherwise they fall back to the full path: reopen, then applyFilter, then a sort. m_dues,
 * m_rules and the counted-due caches are kept in step with the loaded lines by every one of these
 * paths.
 */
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
#include <vector>

TaskList::TaskList(TaskDatabase& db, TDBListModel& model, QObject* parent) : QObject(parent), m_db(db), m_model(model)
{
    // The data set reads due dates through a pointer to the member m_dues, so replacing its
    // contents (as reopen does) needs no new setDueDates call.
    m_model.setK_desc_columns(ListViewDesignFor(kListName).descColumns);
    m_model.setDataSet(&m_dataSet);
    m_model.setEmptyLastColumns({kDueColumn});
    m_model.setColumnsOutsideFile({kDueColumn});
    m_dataSet.setDueDates(&m_dues);
    // The column index is looked up on every call. Only cells of the due column get the
    // repeat-rule text; all other cells get an empty tooltip.
    m_model.setCellToolTip([this](const TLineData& line, int dataColumn) {
        return dataColumn == m_model.GetDataColumnIdx(kDueColumn) ? dueToolTip(line.key()) : QString();
    });
}

QString TaskList::dueToolTip(int id) const
{
    // m_rules holds only non-empty rules, so a task without one finds nothing here and gets an
    // empty string.
    const auto rule = m_rules.constFind(id);
    return rule == m_rules.cend() ? QString() : tr("Repeats %1").arg(DescribeRule(*rule));
}

ListColumns TaskList::DesignColumns()
{
    return ListViewDesignFor(kListName).columns;
}

QHash<QString, QString> TaskList::ColumnTitles()
{
    return {{QStringLiteral("id"), tr("No.")},
            {QStringLiteral("category"), tr("Category")},
            {QStringLiteral("description"), tr("Description")},
            {QStringLiteral("input_date"), tr("Entered")},
            {QStringLiteral("completion_date"), tr("Completed")},
            {QStringLiteral("deletion_date"), tr("Deleted")},
            {QStringLiteral("priority"), tr("Position")},
            {kDueColumn, tr("Due")}};
}

ListColumns TaskList::WithoutColumns(const ListColumns& columns, const QStringList& captions)
{
    ListColumns kept;
    for (const ListColumn& column : columns) {
        // Captions are compared ignoring case; the kept columns stay in their original order.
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
        // This is one read of every task's extras. Only present due dates and non-empty repeat
        // rules are stored.
        for (const auto& [id, extras] : LoadAllTaskExtras(m_db.db().handle())) {
            if (extras.due) {
                dues.emplace(id, ListDueDate{*extras.due, extras.dueAllDay});
            }
            if (!extras.repeat.isEmpty()) {
                repeats.insert(id, extras.repeat);
            }
        }
    } catch (const SqlError& error) {
        // On a database error both maps are emptied, dropping any partial results, so the list
        // still shows its tasks without due dates; rules still receives the empty map.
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
        // The error is only logged; the steps below still run with extras as it was constructed.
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
    // The counted dates describe the old lines, so they are invalidated before anything is
    // reloaded.
    m_countedBuilt = false;
    m_dataSet.close();
    // Due dates and rules are replaced before the query is prepared and its rows loaded.
    m_dues = loadDueDates(&m_rules);
    m_dataSet.prepare(m_db.db(), TaskDatabase::listQuerySql());
    try {
        m_model.LoadDataIntoMemory(kKeyField);
    } catch (...) {
        // If loading fails in any way, the data set is released and the exception goes on to the
        // caller.
        m_dataSet.release();
        throw;
    }
}

void TaskList::applyFilter()
{
    // Ids are collected while the model fills its visible lines; each id is taken from primaryKeys
    // at the line's load index.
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
    // After sorting, duplicates are dropped, so m_filteredIds is ascending with each id once;
    // placeLine's binary search depends on this.
    m_filteredIds.erase(std::unique(m_filteredIds.begin(), m_filteredIds.end()), m_filteredIds.end());
    // Recording the filter and the model's generation lets shownAsFiltered tell later whether the
    // visible lines still are this filter's.
    m_shownFilter = m_filter;
    m_shownGeneration = m_model.visibleGeneration();
    emit filtered();
}

int TaskList::recordCount() const
{
    // The loaded lines are the list query's rows, also after changes made in place.
    return m_model.loadedCount();
}

// %L formats both numbers with the locale's digit grouping.
QString TaskList::countsText() const
{
    // The rows shown: the filter's, or fewer under a quick filter, or every loaded line after "Clear filter".
    return tr("Total records: %L1, filtered: %L2").arg(recordCount()).arg(m_model.visibleCount());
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

// Unlike refresh, this does no reload and always sorts by priority rather than repeating the last
// sort.
void TaskList::filterChange()
{
    applyFilter();
    sortByPriority();
}

void TaskList::refresh()
{
    // reopen leaves the visible lines empty, so applyFilter must follow before ReSort_last
    // restores the user's last sort.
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
    // Returns -1 both for an unknown id and for a loaded line that is currently hidden.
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
    // A task that is not shown has no partner.
    if (row < 0) {
        return std::nullopt;
    }
    const int priorityColumn = m_model.GetDataColumnIdx(kPriorityColumn);
    const QStringView ownText = task->cell(priorityColumn);
    const std::optional<int> own = ToInt(ownText);
    if (!own) {
        throw AppError(tr("'%1' is not a valid integer value").arg(ownText.toString()));
    }
    // The fast walk from the task's row is only valid when the shown lines are in priority order;
    // otherwise every shown line is scanned.
    if (!m_model.visibleSortedBy(kPriorityColumn, true)) {
        return movePartnerByScan(*own, direction, priorityColumn);
    }
    const std::optional<MovePartner> partner = movePartnerBySort(row, *own, direction, priorityColumn);
    if (m_checkAgainstReload) {
        const std::optional<MovePartner> scanned = movePartnerByScan(*own, direction, priorityColumn);
        // An id of 0 stands for "no partner" here. When the two ways disagree, the scan's answer
        // is returned.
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
    // Moving up looks for larger numbers, moving down for smaller ones.
    const auto beyond = [&](int priority) { return direction == MoveDirection::Up ? priority > own : priority < own; };
    // Both sides of the row are tried, up the list first. In priority order only one side holds
    // the larger (or smaller) numbers, and a side that starts with the other kind is abandoned.
    for (const qsizetype step : {qsizetype(-1), qsizetype(1)}) {
        std::optional<MovePartner> partner;
        int partnerIndex = 0;
        for (qsizetype r = row + step; r >= 0 && r < rows.size(); r += step) {
            const TLineData* line = rows.at(r);
            const std::optional<int> priority = ToInt(line->cell(priorityColumn));
            // Cells without a number are skipped. The task's own number is skipped only until a
            // partner is found.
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
    // In-place edits need an active data set whose lines are keyed by a column named id, in any
    // letter case.
    return m_dataSet.isActive() && m_model.keyColumn() >= 0 &&
           m_model.keyfield().compare(kKeyField, Qt::CaseInsensitive) == 0;
}

bool TaskList::shownAsFiltered() const
{
    // All three must hold: no change to the visible lines since applyFilter, the same filter, and
    // the visible order still that of the last sort.
    return m_shownGeneration == m_model.visibleGeneration() && m_shownFilter == m_filter &&
           m_model.visibleFollowsLastSort();
}

bool TaskList::syncLine(int id)
{
    // The counted dates follow the line; a line that cannot be mirrored is reloaded with the rest.
    const bool counted = m_countedBuilt && m_countedLines == m_model.loadedCount();
    const TLineData* line = m_model.GetDataLineByPK(id);
    const std::optional<ListDueDate> countedBefore = counted ? countedDue(id, line) : std::nullopt;
    // Cleared before any early return, so a line that cannot be mirrored leaves the counts to be
    // rebuilt.
    m_countedBuilt = false;
    reloadDueDate(id);
    TaskListDataSet row;
    row.setDueDates(&m_dues);
    // The list query narrowed to this id, so the row comes with the same columns and due dates as
    // a full load.
    row.prepare(m_db.db(), TaskDatabase::listQuerySql() + QStringLiteral(" and id = ?"), {id});
    const int fields = row.fieldCount();
    // Any difference in column count, name or type makes the caller fall back to a full reload.
    if (fields != m_model.dataColumns().size()) {
        return false;
    }
    for (int f = 0; f < fields; ++f) {
        if (row.fieldName(f) != m_model.dataColumns().at(f) || row.fieldType(f) != m_model.dataFieldTypes().at(f)) {
            return false;
        }
    }
    row.first();
    // No row means the task is no longer in the list query; its line is removed if one was loaded.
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
    // A loaded line is overwritten at its index; a new task's row is appended as a new line.
    if (line) {
        index = line->index();
        m_model.SetLineValues(index, values);
    } else {
        index = m_model.AppendLine(values);
    }
    keepCounted(counted, countedBefore, id, m_model.loadedLine(index));
    return true;
}

TaskList::FilterColumns TaskList::filterColumns(const TDBListModel& model) const
{
    FilterColumns c;
    c.category = model.GetDataColumnIdx(QStringLiteral("category"));
    c.completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
    c.description = model.GetDataColumnIdx(QStringLiteral("description"));
    // Without a date range the date index stays -1, and lineShown does not read it.
    if (m_filter.hasDateRange()) {
        c.date = model.GetDataColumnIdx(m_filter.dateColumn);
    }
    if (DueWindowOf(m_filter.status)) {
        // The clock reads "now" once per pass, so every line is judged against the same moment.
        c.dueClock.emplace(appClock().now());
    }
    c.dues = &m_dues;
    if (!m_filter.keyword.isEmpty()) {
        if (m_queryReader) {
            // The reader runs on each pass with the current time. When it returns null, the
            // keyword is searched as plain text instead.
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
    // In the query path the task's values are gathered from its cells, the due-date map and the
    // repeat rules; the priority cell is read only when its column was found.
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
    // Under a due-date status, a task with no entry in the due-date map is hidden.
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
        // Only a loaded line can be shown; a removed task ends up absent from m_filteredIds.
        shown = lineShown(filterColumns(m_model), *line);
        m_model.PlaceLine(line->index(), shown);
    }
    // The binary search relies on m_filteredIds being ascending, which applyFilter and this insert
    // both preserve.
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
    // Any task that cannot be mirrored makes the whole list reload, which also replaces the lines
    // already synced.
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
    // Only when the visible lines are still this filter's, in the last sort's order, can each task
    // be placed where it belongs; otherwise everything is filtered and re-sorted.
    if (shownAsFiltered()) {
        for (int id : ids) {
            placeLine(id);
        }
        emit filtered();
    } else {
        applyFilter();
        m_model.ReSort_last();
    }
    // Runs after every in-place path. Per the header, it compares the list with a reload and
    // reloads when they differ, when that check is on.
    checkAgainstReload();
}

void TaskList::taskAdded(int id)
{
    // The fallback matches what reopen followed by filterChange shows, including the sort by
    // priority rather than the last sort.
    if (!canEditLines() || !syncLine(id)) {
        reopen();
        filterChange();
        return;
    }
    // In-place placement also requires the last sort to be the default priority sort, since
    // filterChange would sort by priority.
    if (shownAsFiltered() && m_model.lastSortColumn() == kPriorityColumn && m_model.lastSortDefault()) {
        placeLine(id);
        emit filtered();
    } else {
        filterChange();
    }
    checkAgainstReload();
}

std::optional<BackupSnapshot> TaskList::backupSnapshot() const
{
    if (!canEditLines()) {
        return std::nullopt;
    }
    // The column indices below are used by position in this order: 0 id, 1 category, 2
    // description, 3 input date, 4 completion date, 5 priority.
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
    // The line builder captures the cell store and the column indices, not this object.
    snapshot.lines = [store = m_model.cellStore(), columns] {
        const QChar tab(u'\t');
        // Dates are kept to the millisecond; the snapshot shows whole seconds, a missing one as the zero date.
        const auto date = [](QStringView cell) {
            // The text is cut to 19 characters, "yyyy-MM-dd hh:mm:ss"; an empty cell gets the
            // fixed zero-date text.
            return cell.isEmpty() ? QStringLiteral("1899-12-30 00:00:00") : cell.left(19).toString();
        };
        QStringList lines{TaskDatabase::BackupSnapshotHeader()};
        for (int line = 0; line < store.lines(); ++line) {
            // The list's rows are the tasks without a deletion date; the open ones have no completion date.
            if (!store.cell(line, columns[4]).isEmpty()) {
                continue;
            }
            const QStringView priority = store.cell(line, columns[5]);
            // One tab-separated line per open task; an empty priority is written as -1.
            lines.append(store.cell(line, columns[0]) % tab % store.cell(line, columns[1]) % tab %
                         store.cell(line, columns[2]) % tab % date(store.cell(line, columns[3])) % tab %
                         (priority.isEmpty() ? QStringView(u"-1") : priority));
        }
        return lines;
    };
    return snapshot;
}
