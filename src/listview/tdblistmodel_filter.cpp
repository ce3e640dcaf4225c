// The column quick filter.

#include "tdblistmodel.h"
#include "textcollation.h"

#include <QCollator>

#include <algorithm>

QStringList TDBListModel::GetUniqueValuesForField(const QString& column) const
{
    // An unknown column offers no values.
    const int dataColumn = GetDataColumnIdx(column);
    if (dataColumn < 0) {
        return {};
    }
    std::vector<QStringView> values(dataAr.size());
    for (size_t i = 0; i < dataAr.size(); ++i) {
        values[i] = dataAr[i].cell(dataColumn).trimmed();
        if (values[i].isEmpty()) {
            // Blank cells become EmptyFilterValue so that "empty" can itself be chosen.
            values[i] = EmptyFilterValue;
        }
    }
    const QCollator collator = TextCollator();
    const std::vector<int> order = CollationOrder(values, collator);
    // Values that collate equal are neighbours in order; of each such run the one loaded first is
    // offered.
    QStringList unique;
    // Stops after MaxFilterValues distinct values. For lines "b","B","a", the order is a(2), B(1),
    // b(0); the run B,b gives first = min(1,0) = 0, so "b" is offered.
    for (size_t i = 0; i < order.size() && unique.size() < MaxFilterValues;) {
        int first = order[i];
        size_t next = i + 1;
        while (next < order.size() && collator.compare(values[size_t(order[i])], values[size_t(order[next])]) == 0) {
            first = std::min(first, order[next]);
            ++next;
        }
        unique << values[size_t(first)].toString();
        i = next;
    }
    return unique;
}

void TDBListModel::applyValueFilter(const QString& column, const QString& value)
{
    const int dataColumn = GetDataColumnIdx(column);
    // EmptyFilterValue maps back to the empty text that a trimmed blank cell has.
    const QString wanted = value == EmptyFilterValue ? QString() : value;
    FillListView([&](const TLineData& line) { return line.cell(dataColumn).trimmed() == wanted; });
    // Narrowing the rows keeps the order the user chose.
    if (!sortByColumnStr.isEmpty()) {
        ReSort_last();
    }
    m_quickFilterColumn = dataColumn;
    m_quickFilterValue = value;
    if (!m_columns.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    }
}
