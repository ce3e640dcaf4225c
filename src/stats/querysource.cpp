/*
 * Reads a cell of the current query row by field name; a missing column or invalid value gives an
 * invalid QVariant, and types other than the four listed come back as text.
 */
#include "stats/querysource.h"

QVariant QuerySource::value(int field) const
{
    const int column = m_query.fieldIndex(m_fields.at(field).name);
    if (column < 0) {
        return {};
    }
    const QVariant v = m_query.value(m_row, column);
    if (!v.isValid()) {
        return {};
    }
    switch (m_fields.at(field).type) {
    case CdsFieldType::Integer:
    case CdsFieldType::LargeInt:
        return v.toLongLong();
    case CdsFieldType::Float:
        return v.toDouble();
    case CdsFieldType::DateTime:
        return v.toDateTime();
    default:
        return v.toString();
    }
}
