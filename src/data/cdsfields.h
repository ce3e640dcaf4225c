#pragma once

#include <QList>
#include <QString>

// Field types and field definitions of the in-memory table, and the one-line schema that defines
// them ("name:type:size" per field, separated by tabs).

enum class CdsFieldType
{
    WideString,
    String, // 8-bit string
    Boolean,
    WideMemo,
    Integer,
    BCD,
    Date,
    Time,
    DateTime,
    Currency,
    Float,
    SmallInt,
    Word,
    LargeInt,
    Text, // text memo
    Blob,
    AutoInc,
};

struct CdsFieldDef
{
    QString name;
    CdsFieldType type = CdsFieldType::WideString;
    int size = 0;
    bool required = false;
    int precision = 0; // decimal fields
    int scale = 0;
};
using CdsFieldDefs = QList<CdsFieldDef>;

// AppError "Unknown field type \"x\" in function StringToDataType" for a name not in the table.
CdsFieldType StringToDataType(const QString& name);
// The export name of a type; AppError "unknown field type in DataTypeToString" when it has none.
QString DataTypeToString(CdsFieldType type);
// The XML data-packet fieldtype and its attributes (each with a leading space); AppError "unknown
// field type in DataTypeToXMLString" when the type has none.
struct CdsXmlType
{
    QString fieldType;
    QString attributes;
};
CdsXmlType DataTypeToXMLString(CdsFieldType type, int size);

bool IsStringType(CdsFieldType type);  // wide and 8-bit strings
bool IsMemoType(CdsFieldType type);    // wide and text memos
bool IsFloatType(CdsFieldType type);   // float, currency, decimal
bool IsIntegerType(CdsFieldType type); // 16, 32 and 64 bits, unsigned 16
bool IsDateType(CdsFieldType type);    // date, time, date-time

// One field definition; AppError for an unknown type or an impossible size.
CdsFieldDef ParseFieldSpec(const QString& spec);
// A schema line separated by tabs: empty definitions skipped, repeated names get "_1" appended
// until they are new.
// More fields than any table the program reads or writes; a schema line with more is refused.
inline constexpr int kMaxSchemaFields = 1024;
CdsFieldDefs ParseSchemaLine(const QString& line);
