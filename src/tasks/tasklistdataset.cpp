#include "tasklistdataset.h"

#include "listview/celltext.h"
#include "sqldates.h"
#include "sqlquery.h"

namespace {

// The table's 16-bit integer columns; other columns take their type from the values they hold.
bool isSmallIntColumn(const QString& name)
{
    return name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("priority"), Qt::CaseInsensitive) == 0;
}

FieldType typeFromValues(const SqlQuery& query, int field)
{
    for (int row = 0; row < query.recordCount(); ++row) {
        const QVariant value = query.rawValue(row, field);
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return FieldType::Integer;
        case QMetaType::Double:
            return FieldType::Float;
        case QMetaType::UnknownType:
            continue;
        default:
            return FieldType::WideString;
        }
    }
    return FieldType::WideString;
}

} // namespace

void TaskListDataSet::setQuery(const SqlQuery* query)
{
    m_query = query;
    m_row = 0;
    m_types.clear();
    if (!m_query) {
        return;
    }
    for (int field = 0; field < m_query->fieldCount(); ++field) {
        const QString name = m_query->fieldNames().at(field);
        if (m_query->isDateField(field)) {
            m_types << FieldType::DateTime;
        } else if (isSmallIntColumn(name)) {
            m_types << FieldType::SmallInt;
        } else {
            m_types << typeFromValues(*m_query, field);
        }
    }
}

bool TaskListDataSet::isActive() const
{
    return m_query && m_query->isOpen();
}

int TaskListDataSet::fieldCount() const
{
    return isActive() ? m_query->fieldCount() : 0;
}

QString TaskListDataSet::fieldName(int field) const
{
    return m_query->fieldNames().value(field);
}

FieldType TaskListDataSet::fieldType(int field) const
{
    return m_types.value(field, FieldType::Unknown);
}

bool TaskListDataSet::eof() const
{
    return !isActive() || m_row >= m_query->recordCount();
}

QVariant TaskListDataSet::value(int field) const
{
    QVariant raw = m_query->rawValue(m_row, field);
    if (!raw.isValid() || !m_query->isDateField(field)) {
        return raw;
    }
    if (raw.typeId() == QMetaType::QString) {
        return raw;
    }
    const DayNumberParts parts = SplitDayNumber(raw.toDouble());
    QString text;
    AppendFixedDateTime(text, parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay));
    return text;
}
