/*
 * Exposes an in-memory table through the list dataset interface, translating the table's field
 * types into the list's.
 */
#include "stats/cdslistdataset.h"

void CdsListDataSet::open()
{
    // With no table, open does nothing and isActive stays false.
    if (m_cds) {
        m_cds->open();
    }
}

FieldType CdsListDataSet::fieldType(int field) const
{
    // Needs a table set; unlike fieldCount, this does not check for null.
    return ListFieldTypeOf(m_cds->fieldDef(field).type);
}

FieldType ListFieldTypeOf(CdsFieldType type)
{
    // Blob fields are shown as String and both memo-like types as Memo; a type not listed here
    // falls through to Unknown.
    switch (type) {
    case CdsFieldType::WideString:
        return FieldType::WideString;
    case CdsFieldType::String:
    case CdsFieldType::Blob:
        return FieldType::String;
    case CdsFieldType::Boolean:
        return FieldType::Boolean;
    case CdsFieldType::WideMemo:
    case CdsFieldType::Text:
        return FieldType::Memo;
    case CdsFieldType::Integer:
        return FieldType::Integer;
    case CdsFieldType::BCD:
        return FieldType::BCD;
    case CdsFieldType::Date:
        return FieldType::Date;
    case CdsFieldType::Time:
        return FieldType::Time;
    case CdsFieldType::DateTime:
        return FieldType::DateTime;
    case CdsFieldType::Currency:
        return FieldType::Currency;
    case CdsFieldType::Float:
        return FieldType::Float;
    case CdsFieldType::SmallInt:
        return FieldType::SmallInt;
    case CdsFieldType::Word:
        return FieldType::Word;
    case CdsFieldType::LargeInt:
        return FieldType::LargeInt;
    case CdsFieldType::AutoInc:
        return FieldType::AutoInc;
    }
    return FieldType::Unknown;
}
