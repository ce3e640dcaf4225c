// The column quick filter.

#include "tdblistmodel.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

QStringList TDBListModel::GetUniqueValuesForField(const QString& column) const
{
    const int dataColumn = GetDataColumnIdx(column);
    if (dataColumn < 0) {
        return {};
    }
    // Distinct texts in load order first, so among values equal but for letter case the first one
    // loaded is the one offered.
    QSet<QString> seen;
    QStringList values;
    for (const TLineData& line : dataAr) {
        QString value = line.cell(dataColumn).trimmed().toString();
        if (value.isEmpty()) {
            value = EmptyFilterValue;
        }
        if (!seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(values.begin(), values.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList unique;
    for (const QString& value : std::as_const(values)) {
        if (unique.isEmpty() || collator.compare(unique.last(), value) != 0) {
            unique << value;
            if (unique.size() >= MaxFilterValues) {
                break;
            }
        }
    }
    return unique;
}

void TDBListModel::applyValueFilter(const QString& column, const QString& value)
{
    const int dataColumn = GetDataColumnIdx(column);
    const QString wanted = value == EmptyFilterValue ? QString() : value;
    FillListView([&](const TLineData& line) { return line.cell(dataColumn).trimmed() == wanted; });
}
