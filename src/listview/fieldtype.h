#pragma once

#include <QString>

// The type a dataset reports for one of its fields. Adapters map their own types onto these: an
// SQLite INTEGER key column is Integer (LargeInt sorts as text, like every "other" type).
enum class FieldType
{
    Unknown,
    String,
    WideString,
    SmallInt, // 16-bit signed
    Integer,  // 32-bit signed
    Word,     // 16-bit unsigned
    AutoInc,
    LargeInt, // 64-bit signed
    Boolean,
    Float,
    Currency,
    BCD,
    FMTBcd,
    Extended,
    Date,
    Time,
    DateTime,
    Memo,
};

// How a field's values are compared when the list is sorted by it.
enum class SortCategory
{
    Text,
    Integer,
    Float,
    Date,
    Other
};

SortCategory sortCategoryOf(FieldType type);

// Date and date-time fields: their cells hold the fixed date-time text and show in the user's format.
bool isDateField(FieldType type);

// What a column built from a field looks like.
struct ColumnKind
{
    bool rightAligned; // right-aligned, with the numeric marker
    int width;
};

ColumnKind columnKindOf(FieldType type);
