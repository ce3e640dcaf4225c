/*
 * Stores all the cell text of the lines in one string, m_cells. m_cellStart holds columns+1
 * offsets per line: the start of each cell, then the line's end. An edit appends the new text at
 * the end and counts the old text in m_deadChars. compactCells rewrites the string once dead text
 * passes a threshold. LvItems points into dataAr, so any growth or erase of dataAr must re-point
 * it. The points are carried across as line indexes through visibleIndexes and setVisibleIndexes.
 * Every edit drops the m_textRanks cache, because ranks cover all loaded lines.
 */
#include "tdblistmodel.h"
#include "tdblistmodel_p.h"

#include <algorithm>

// --- Line edits ---

void TDBListModel::appendCells(const QVariantList& values)
{
    // With three columns, four starts are pushed; the last one marks where the line ends.
    const CellEncoder encoder;
    for (qsizetype f = 0; f < dataColumnsAr.size(); ++f) {
        m_cellStart.push_back(m_cells.size());
        encoder.append(m_cells, values.value(f), dataFieldTypesAr.at(f));
    }
    m_cellStart.push_back(m_cells.size());
}

void TDBListModel::compactCells()
{
    // Edited lines leave their old text behind; once that is most of the text, write the lines anew.
    const size_t stride = size_t(dataColumnsAr.size()) + 1;
    QString cells;
    cells.reserve(m_cells.size() - m_deadChars);
    std::vector<qsizetype> starts;
    starts.reserve(m_cellStart.size());
    for (size_t line = 0; line < dataAr.size(); ++line) {
        // The line's text is copied next to the previous one. If it sat at 100..130 and cells
        // holds 40 characters, every start shifts by 40 - 100.
        const qsizetype from = m_cellStart[line * stride];
        for (size_t c = 0; c < stride; ++c) {
            starts.push_back(cells.size() + m_cellStart[line * stride + c] - from);
        }
        // Only text from the line's first start to its end is copied, so text left behind by edits
        // is dropped.
        cells += QStringView(m_cells).mid(from, m_cellStart[line * stride + stride - 1] - from);
    }
    m_cells = std::move(cells);
    m_cellStart = std::move(starts);
    m_deadChars = 0;
}

QList<int> TDBListModel::visibleIndexes() const
{
    QList<int> indexes;
    indexes.reserve(LvItems.size());
    for (const TLineData* line : LvItems) {
        indexes << line->index();
    }
    return indexes;
}

void TDBListModel::setVisibleIndexes(const QList<int>& indexes)
{
    for (qsizetype row = 0; row < indexes.size(); ++row) {
        // Needs exactly one valid dataAr index per row of LvItems.
        LvItems[row] = &dataAr[size_t(indexes.at(row))];
    }
}

int TDBListModel::AppendLine(const QVariantList& values)
{
    const int index = int(dataAr.size());
    // A full vector reallocates on emplace_back and leaves LvItems pointing at freed lines. The
    // indexes are taken first, then growth is 25% plus 16, so 64 lines reserve 96.
    if (dataAr.size() == dataAr.capacity()) {
        // The lines move: the visible list is pointed at their new places.
        const QList<int> visible = visibleIndexes();
        dataAr.reserve(dataAr.size() + dataAr.size() / 4 + 16);
        dataAr.emplace_back(this, index);
        setVisibleIndexes(visible);
    } else {
        dataAr.emplace_back(this, index);
    }
    appendCells(values);
    // The key is 0 when there is no key column.
    primaryKeysValuesAr << (m_keyColumn >= 0 ? keyOf(values.value(m_keyColumn)) : 0);
    m_textRanks.clear();
    return index;
}

void TDBListModel::SetLineValues(int lineIndex, const QVariantList& values)
{
    if (lineIndex < 0 || size_t(lineIndex) >= dataAr.size()) {
        return;
    }
    const size_t stride = size_t(dataColumnsAr.size()) + 1;
    const size_t first = size_t(lineIndex) * stride;
    // The old text stays in m_cells as dead text.
    m_deadChars += m_cellStart[first + stride - 1] - m_cellStart[first];
    // Written at the end, then its starts moved into the line's place.
    const size_t at = m_cellStart.size();
    appendCells(values);
    // Starts are absolute offsets, so the new ones copy over the old ones unchanged; the tail they
    // came from is then cut off.
    std::copy(m_cellStart.begin() + qsizetype(at), m_cellStart.end(), m_cellStart.begin() + qsizetype(first));
    m_cellStart.resize(at);
    if (m_keyColumn >= 0) {
        primaryKeysValuesAr[lineIndex] = keyOf(values.value(m_keyColumn));
    }
    m_textRanks.clear();
    // Compacts only past 4096 dead characters and half the text: 10000 characters with 5001 dead
    // compacts.
    if (m_deadChars > 4096 && m_deadChars * 2 > m_cells.size()) {
        compactCells();
    }
    const int row = rowOfLine(lineIndex);
    if (row >= 0 && !m_columns.isEmpty()) {
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    }
}

void TDBListModel::RemoveLine(int lineIndex)
{
    if (lineIndex < 0 || size_t(lineIndex) >= dataAr.size()) {
        return;
    }
    const int row = rowOfLine(lineIndex);
    if (row >= 0) {
        // The row is removed between beginRemoveRows and endRemoveRows, which waits until dataAr
        // and the starts agree again.
        beginRemoveRows({}, row, row);
        LvItems.removeAt(row);
    }
    // Taken after the row is gone; lines after the removed one move down one place.
    QList<int> visible = visibleIndexes();
    for (int& index : visible) {
        if (index > lineIndex) {
            --index;
        }
    }
    const size_t stride = size_t(dataColumnsAr.size()) + 1;
    const size_t first = size_t(lineIndex) * stride;
    m_deadChars += m_cellStart[first + stride - 1] - m_cellStart[first];
    m_cellStart.erase(m_cellStart.begin() + qsizetype(first), m_cellStart.begin() + qsizetype(first + stride));
    dataAr.erase(dataAr.begin() + lineIndex);
    for (size_t i = size_t(lineIndex); i < dataAr.size(); ++i) {
        // Renumbered so index() stays equal to the line's position in dataAr, which visibleIndexes
        // and the sorts rely on.
        dataAr[i].m_index = int(i);
    }
    primaryKeysValuesAr.removeAt(lineIndex);
    setVisibleIndexes(visible);
    m_textRanks.clear();
    if (m_deadChars > 4096 && m_deadChars * 2 > m_cells.size()) {
        compactCells();
    }
    if (row >= 0) {
        endRemoveRows();
    }
}

int TDBListModel::rowOfLine(int lineIndex) const
{
    if (lineIndex < 0 || size_t(lineIndex) >= dataAr.size()) {
        return -1;
    }
    // A linear search; -1 when the line is not shown.
    return int(LvItems.indexOf(&dataAr[size_t(lineIndex)]));
}

bool TDBListModel::PlaceLine(int lineIndex, bool visible)
{
    if (lineIndex < 0 || size_t(lineIndex) >= dataAr.size()) {
        return false;
    }
    TLineData* line = &dataAr[size_t(lineIndex)];
    const int row = rowOfLine(lineIndex);
    // Hiding a line that is not shown changes nothing and still returns true.
    if (!visible) {
        if (row >= 0) {
            beginRemoveRows({}, row, row);
            LvItems.removeAt(row);
            endRemoveRows();
        }
        return true;
    }
    // The first place, among the other visible lines, whose line does not come before this one.
    const qsizetype others = LvItems.size() - (row >= 0 ? 1 : 0);
    const auto other = [&](qsizetype i) { return LvItems.at(row >= 0 && i >= row ? i + 1 : i); };
    qsizetype low = 0;
    qsizetype high = others;
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (lineBefore(*other(mid), *line)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const int target = int(low);
    if (row < 0) {
        beginInsertRows({}, target, target);
        LvItems.insert(target, line);
        endInsertRows();
    } else if (target != row) {
        // beginMoveRows takes the place before the move, so moving row 1 down to 3 passes 4;
        // QList::move puts the line at 3.
        beginMoveRows({}, row, row, {}, target > row ? target + 1 : target);
        LvItems.move(row, target);
        endMoveRows();
    }
    return true;
}

CellStore TDBListModel::cellStore() const
{
    CellStore store;
    store.m_cells = m_cells;
    store.m_starts = m_cellStart;
    store.m_columns = int(dataColumnsAr.size());
    return store;
}
