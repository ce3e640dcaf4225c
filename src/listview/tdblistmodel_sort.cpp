// Sorting of the visible lines.

#include "common/strings.h"
#include "tdblistmodel.h"
#include "textcollation.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

qint64 integerKey(QStringView text)
{
    return ToInt64(text).value_or(0);
}

float floatKey(QStringView text, const QLocale& locale)
{
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok) {
        // Cells hold numbers in the user's format; a decimal comma must not make them all 0.
        value = locale.toDouble(text, &ok);
    }
    const float key = ok ? float(value) : 0.0f;
    return std::isnan(key) ? 0.0f : key;
}

// Sorts lines by their keys, equal keys in load order: the order depends on the lines alone, not on
// the order they had before, so a line edited later can be put back into its place by a search.
template <typename Key>
void sortByKeys(QList<TLineData*>& lines, std::vector<std::pair<Key, TLineData*>>& keyed, int order)
{
    const auto byIndex = [](const TLineData* a, const TLineData* b) { return a->index() < b->index(); };
    if (order >= 0) {
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return a.first < b.first || (!(b.first < a.first) && byIndex(a.second, b.second));
        });
    } else {
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return b.first < a.first || (!(a.first < b.first) && byIndex(a.second, b.second));
        });
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i] = keyed[size_t(i)].second;
    }
}

template <typename Key, typename KeyOf> void sortLines(QList<TLineData*>& lines, int order, KeyOf keyOf)
{
    std::vector<std::pair<Key, TLineData*>> keyed;
    keyed.reserve(size_t(lines.size()));
    for (TLineData* line : std::as_const(lines)) {
        keyed.emplace_back(keyOf(*line), line);
    }
    sortByKeys(lines, keyed, order);
}

// Ranks run from 0 to below the number of loaded lines, so a counting sort orders the lines in two
// passes over the loaded lines; lines of equal rank come in load order.
void sortByRanks(QList<TLineData*>& lines, std::vector<TLineData>& loaded, const std::vector<int>& ranks, int order)
{
    const size_t buckets = ranks.size() + 1;
    std::vector<int> start(buckets + 1, 0);
    std::vector<char> shown(loaded.size(), 0);
    for (const TLineData* line : std::as_const(lines)) {
        shown[size_t(line->index())] = 1;
    }
    const auto bucketOf = [&](const TLineData& line) {
        const auto rank = size_t(ranks[size_t(line.index())]);
        return order >= 0 ? rank : buckets - 1 - rank;
    };
    for (const TLineData& line : loaded) {
        if (shown[size_t(line.index())]) {
            ++start[bucketOf(line) + 1];
        }
    }
    for (size_t b = 1; b < start.size(); ++b) {
        start[b] += start[b - 1];
    }
    QList<TLineData*> sorted(lines.size());
    for (TLineData& line : loaded) {
        if (shown[size_t(line.index())]) {
            sorted[start[bucketOf(line)]++] = &line;
        }
    }
    lines = std::move(sorted);
}

// The text order of the list: the collation, texts that collate equal by their code units (as
// CollationOrder ranks them).
int compareTexts(const QCollator& collator, QStringView a, QStringView b)
{
    if (a == b) {
        return 0;
    }
    const int c = collator.compare(a, b);
    if (c != 0) {
        return c < 0 ? -1 : 1;
    }
    return a < b ? -1 : 1;
}

// Whether the first texts repeat enough that ranking distinct texts pays off.
bool fewDistinct(const std::vector<QStringView>& texts)
{
    const size_t sample = std::min<size_t>(texts.size(), 512);
    std::unordered_set<std::u16string_view> seen;
    for (size_t i = 0; i < sample; ++i) {
        seen.emplace(texts[i].utf16(), size_t(texts[i].size()));
    }
    return seen.size() * 2 < sample;
}

} // namespace

void TDBListModel::setK_desc_columns(const QString& columns)
{
    FdescColumns = columns;
    FdescColumns.remove(u' ');
}

bool TDBListModel::isDescendingByDefault(const QString& column) const
{
    QString name = column;
    name.remove(u' ');
    const QString list = u',' + FdescColumns + u',';
    return list.contains(u',' + name + u',', Qt::CaseInsensitive);
}

void TDBListModel::ColumnClick(int lvColumnIdx)
{
    if (lvColumnIdx < 0 || lvColumnIdx >= m_columns.size()) {
        return;
    }
    _columnToSortPrev = _columnToSort;
    _columnToSort = m_columns.at(lvColumnIdx).caption;
    bool defaultSort = true;
    if (_columnToSortPrev.compare(_columnToSort, Qt::CaseInsensitive) == 0) {
        defaultSort = isDescendingByDefault(_columnToSort) ? _sortOrder != -1 : _sortOrder == -1;
    }
    SortBy(_columnToSort, defaultSort);
}

void TDBListModel::SortBy(const QString& columnStr, bool defaultSort)
{
    sortByColumnStr = columnStr;
    sortByDefaultSort = defaultSort;
    const int lvColumn = GetColumnId(columnStr);
    if (lvColumn < 0) {
        return;
    }
    _sortOrder = isDescendingByDefault(columnStr) ? -1 : 1;
    if (!defaultSort) {
        _sortOrder = -_sortOrder;
    }
    _dataColumnToSortId = GetDataColumnIdx(columnStr);
    _dataColumnToSortFieldtype = dataFieldTypesAr.value(_dataColumnToSortId, FieldType::Unknown);

    for (ListColumn& column : m_columns) {
        column.imageIndex = ListColumn::NoImage;
    }
    m_columns[lvColumn].imageIndex = _sortOrder == 1 ? 0 : 1;
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QList<const TLineData*> persistentLines;
    persistentLines.reserve(persistent.size());
    for (const QModelIndex& index : persistent) {
        persistentLines << LvItems.at(index.row());
    }
    if (_dataColumnToSortId >= 0) {
        sortVisibleLines(_dataColumnToSortId, _dataColumnToSortFieldtype, _sortOrder);
        m_visibleOrder = VisibleOrder::Sorted;
        m_sortedColumn = columnStr;
        m_sortedDefault = defaultSort;
    } else {
        // A column without data sorts nothing: the lines stand in load order, as after a filter.
        std::sort(LvItems.begin(), LvItems.end(), [](auto a, auto b) { return a->index() < b->index(); });
        m_visibleOrder = VisibleOrder::LoadOrder;
    }
    if (!persistent.isEmpty()) {
        std::vector<int> newRow(dataAr.size(), -1);
        for (qsizetype row = 0; row < LvItems.size(); ++row) {
            newRow[size_t(LvItems.at(row)->index())] = int(row);
        }
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i) {
            moved << index(newRow[size_t(persistentLines.at(i)->index())], persistent.at(i).column());
        }
        changePersistentIndexList(persistent, moved);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sortChanged();
}

void TDBListModel::sortVisibleLines(int dataColumn, FieldType type, int order)
{
    switch (sortCategoryOf(type)) {
    case SortCategory::Integer:
        sortLines<qint64>(LvItems, order, [&](const TLineData& line) { return integerKey(line.cell(dataColumn)); });
        return;
    case SortCategory::Float: {
        const QLocale locale;
        sortLines<float>(LvItems, order,
                         [&](const TLineData& line) { return floatKey(line.cell(dataColumn), locale); });
        return;
    }
    case SortCategory::Date:
        if (emptyLast(dataColumn)) {
            // Empty cells after the dates whatever the direction: the direction goes into the key.
            sortLines<std::pair<bool, qint64>>(LvItems, 1, [&](const TLineData& line) {
                const QStringView cell = line.cell(dataColumn);
                const qint64 key = DateSortKey(cell);
                return std::pair<bool, qint64>(cell.isEmpty(), order >= 0 ? key : -key);
            });
            return;
        }
        sortLines<qint64>(LvItems, order, [&](const TLineData& line) { return DateSortKey(line.cell(dataColumn)); });
        return;
    case SortCategory::Text:
    case SortCategory::Other:
        break;
    }
    // Text: ranking every loaded line once pays off when most of them are shown; a small filtered
    // set is cheaper to compare directly. Both give the same order.
    if (!m_textRanks.contains(dataColumn) && LvItems.size() * 2 < qsizetype(dataAr.size())) {
        const QCollator collator = TextCollator();
        std::sort(LvItems.begin(), LvItems.end(), [&](const TLineData* a, const TLineData* b) {
            const int c = compareTexts(collator, a->cell(dataColumn), b->cell(dataColumn));
            return c != 0 ? (order >= 0 ? c < 0 : c > 0) : a->index() < b->index();
        });
        return;
    }
    sortByRanks(LvItems, dataAr, textRanks(dataColumn), order);
}

bool TDBListModel::lineBefore(const TLineData& a, const TLineData& b) const
{
    int c = 0;
    if (m_visibleOrder == VisibleOrder::Sorted) {
        const int column = _dataColumnToSortId;
        const QStringView ta = a.cell(column);
        const QStringView tb = b.cell(column);
        const auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (sortCategoryOf(_dataColumnToSortFieldtype)) {
        case SortCategory::Integer:
            c = three(integerKey(ta), integerKey(tb));
            break;
        case SortCategory::Float: {
            const QLocale locale;
            c = three(floatKey(ta, locale), floatKey(tb, locale));
            break;
        }
        case SortCategory::Date:
            if (emptyLast(column) && (ta.isEmpty() || tb.isEmpty())) {
                // Not turned round by the direction below.
                c = (ta.isEmpty() - tb.isEmpty()) * _sortOrder;
            } else {
                c = three(DateSortKey(ta), DateSortKey(tb));
            }
            break;
        case SortCategory::Text:
        case SortCategory::Other:
            c = compareTexts(TextCollator(), ta, tb);
            break;
        }
        c *= _sortOrder;
    }
    return c != 0 ? c < 0 : a.index() < b.index();
}

bool TDBListModel::emptyLast(int dataColumn) const
{
    return !m_emptyLastColumns.isEmpty() &&
           m_emptyLastColumns.contains(dataColumnsAr.value(dataColumn), Qt::CaseInsensitive);
}

bool TDBListModel::visibleSortedBy(const QString& columnStr, bool defaultSort) const
{
    return m_visibleOrder == VisibleOrder::Sorted && m_sortedColumn == columnStr && m_sortedDefault == defaultSort &&
           GetColumnId(columnStr) >= 0;
}

bool TDBListModel::visibleFollowsLastSort() const
{
    if (GetColumnId(sortByColumnStr) < 0 || GetDataColumnIdx(sortByColumnStr) < 0) {
        return m_visibleOrder == VisibleOrder::LoadOrder;
    }
    return visibleSortedBy(sortByColumnStr, sortByDefaultSort);
}

const std::vector<int>& TDBListModel::textRanks(int dataColumn) const
{
    if (m_ranksLocale != QLocale()) {
        m_textRanks.clear();
        m_ranksLocale = QLocale();
    }
    auto it = m_textRanks.find(dataColumn);
    if (it != m_textRanks.end()) {
        return *it;
    }
    std::vector<QStringView> texts(dataAr.size());
    for (size_t i = 0; i < dataAr.size(); ++i) {
        texts[i] = cellView(int(i), dataColumn);
    }
    // A column of few distinct values (a category) is ranked by its distinct texts; a column of
    // mostly different texts (a description) is ranked as it is, which saves the hashing.
    std::vector<int> distinctOf;
    std::vector<QStringView> distinct;
    if (fewDistinct(texts)) {
        std::unordered_map<std::u16string_view, int> index;
        distinctOf.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::u16string_view key(texts[i].utf16(), size_t(texts[i].size()));
            const auto [found, added] = index.try_emplace(key, int(distinct.size()));
            if (added) {
                distinct.push_back(texts[i]);
            }
            distinctOf[i] = found->second;
        }
    }
    const std::vector<QStringView>& ranked = distinctOf.empty() ? texts : distinct;
    const std::vector<int> order = CollationOrder(ranked, TextCollator());
    // Identical texts share a rank, so a sort keeps their lines in their previous order.
    std::vector<int> rankOf(ranked.size());
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && ranked[size_t(order[i])] != ranked[size_t(order[i - 1])]) {
            ++rank;
        }
        rankOf[size_t(order[i])] = rank;
    }
    std::vector<int> ranks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ranks[i] = rankOf[distinctOf.empty() ? i : size_t(distinctOf[i])];
    }
    return *m_textRanks.insert(dataColumn, std::move(ranks));
}
