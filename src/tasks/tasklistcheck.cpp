/*
 * Checks a task list that was changed in place against one loaded afresh from the database.
 * differenceFromReload builds a second model from a new due-date map and the list query, giving it
 * the live model's columns, filter and sort. It then compares the two step by step and returns a
 * text naming the first mismatch. checkAgainstReload runs this only while m_checkAgainstReload is
 * set, logs any difference and refreshes the list. CountEveryLine supplies the reference due
 * counts that the list's cached counts must match.
 */
#include "common/clock.h"
#include "listview/tdblistmodel.h"
#include "tasklist.h"

#include <algorithm>

namespace {

// The open tasks of the loaded lines in each due-date window, by a look at every line: how a fresh load
// is counted when the list is compared with one.
TaskList::DueCounts CountEveryLine(const TDBListModel& model, const ListDueDates& dues, const QDateTime& now)
{
    TaskList::DueCounts counts;
    // With no due dates at all, both counts stay zero.
    if (dues.empty()) {
        return counts;
    }
    const DueClock clock(now);
    const int completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
    const QList<qint32>& keys = model.primaryKeys();
    // The walk stops at whichever is shorter, the loaded lines or the key list.
    for (int index = 0; index < model.loadedCount() && index < keys.size(); ++index) {
        const auto due = dues.find(keys.at(index));
        // Lines without a due date are skipped, and so are completed lines. When the model has no
        // completion_date column (index -1), no line counts as completed.
        if (due == dues.end() || (completion >= 0 && !model.cellView(index, completion).isEmpty())) {
            continue;
        }
        // The overdue and today windows are tested separately, so IsDueIn alone decides whether a
        // line falls in one, the other or neither.
        counts.overdue += IsDueIn(DueWindow::Overdue, due->second.day, due->second.allDay, clock) ? 1 : 0;
        counts.today += IsDueIn(DueWindow::Today, due->second.day, due->second.allDay, clock) ? 1 : 0;
    }
    return counts;
}

} // namespace

void TaskList::checkAgainstReload()
{
    if (!m_checkAgainstReload) {
        return;
    }
    const QString difference = differenceFromReload();
    if (!difference.isEmpty()) {
        qCritical("Task list changed in place differs from a reload: %s", qPrintable(difference));
        // The reload replaces the in-place state, so after a logged mismatch the list goes on from
        // what the database holds.
        refresh();
    }
}

QString TaskList::differenceFromReload() const
{
    // The due-date map lives on this stack for the whole comparison, because both the dataset and
    // the filter columns only point at it.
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
    // The key of each line the filter shows is recorded while filling. Since the list is then
    // sorted and deduplicated before it is compared with m_filteredIds, fill order and repeats do
    // not matter.
    fresh.FillListView([&](const TLineData& line) {
        const bool shown = lineShown(columns, line);
        if (shown) {
            ids << line.key();
        }
        return shown;
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // The fresh model is sorted by the live list's last sort column and direction, so that visible
    // rows can be compared position by position.
    fresh.SortBy(m_model.lastSortColumn(), m_model.lastSortDefault());

    // The checks run from due dates and loaded data to the rows, filter and counts derived from
    // them, and only the first mismatch is reported. Due dates are checked only for keys the fresh
    // model holds.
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
        // Rows are matched by the index of the loaded line they show, while the message names the
        // task keys.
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
    // The live counts come from dueCounts' sorted caches and the fresh ones from a walk over every
    // line, both taken at the same instant.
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
