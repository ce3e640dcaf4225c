/*
 * Maps a dataset field type to the comparison used when sorting by it and to the alignment and
 * width of a column built from it.
 */
#include "fieldtype.h"

// Word, LargeInt, Currency, FMTBcd, Extended, Time, Boolean, Memo and Unknown all fall to Other;
// Time is not sorted as a date.
SortCategory sortCategoryOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
        return SortCategory::Text;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return SortCategory::Integer;
    case FieldType::Float:
    case FieldType::BCD:
        return SortCategory::Float;
    case FieldType::Date:
    case FieldType::DateTime:
        return SortCategory::Date;
    default:
        return SortCategory::Other;
    }
}

bool isDateField(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

// Numeric types are right-aligned and 64 wide, text is 200, dates are 120, and everything else is
// left-aligned at 64. Word and LargeInt are not in the numeric list.
ColumnKind columnKindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::AutoInc:
    case FieldType::FMTBcd:
    case FieldType::Extended:
        return {true, 64};
    case FieldType::String:
    case FieldType::WideString:
        return {false, 200};
    case FieldType::Date:
    case FieldType::DateTime:
        return {false, 120};
    default:
        return {false, 64};
    }
}
