/*
 * Maps the type names used in schema lines to CdsFieldType, maps types back to export names and
 * XML data-packet types, and parses one tab-separated schema line into field definitions.
 * ParseSchemaLine splits the line and passes each definition to ParseFieldSpec. ParseFieldSpec
 * splits it on ':' and resolves the type through StringToDataType and the name table, which is
 * built on first use. It then sets size, the required flag and decimal precision, and
 * ParseSchemaLine makes the names unique. The Is*Type predicates group the types for
 * ParseFieldSpec's size rules and for callers, and every failure throws AppError with a translated
 * message.
 */
#include "data/cdsfields.h"

#include "common/apperror.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {
// One target type and every name that maps to it; the table below is flattened from a list of
// these.
struct TypeNames
{
    CdsFieldType type;
    std::initializer_list<const char*> names;
};

// The name-to-type hash is built once, on the first call, by the lambda; later calls return the
// same static hash. Keys are stored as written, so lower-case keys match a lowered input and
// "System." keys match only exact text. A name listed under two types would keep the later entry,
// because insert replaces the value.
const QHash<QString, CdsFieldType>& typeByName()
{
    static const QHash<QString, CdsFieldType> table = [] {
        const TypeNames all[] = {
            {CdsFieldType::WideString,
             {"ansistring", "string", "char", "sqlnchar", "sqlnvarchar", "nchar", "datetimeoffset", "nvarchar",
              "System.String"}},
            {CdsFieldType::String,
             {"memo", "sqlchar", "sqluniqueidentifier", "sqlvarchar", "uniqueidentifier", "varchar", "System.Guid"}},
            {CdsFieldType::Boolean, {"boolean", "bit", "sqlbit", "System.boolean"}},
            {CdsFieldType::WideMemo, {"widememo", "widetext", "sqlntext", "ntext", "sqlxml", "xml"}},
            {CdsFieldType::Integer, {"integer", "int", "sqlint", "sqltimestamp", "System.Int32"}},
            {CdsFieldType::BCD, {"bcd", "money", "numeric", "sqldecimal", "decimal", "System.Decimal"}},
            {CdsFieldType::Date, {"date"}},
            {CdsFieldType::Time, {"time"}},
            {CdsFieldType::DateTime,
             {"datetime", "sqldatetime", "sqlsmalldatetime", "datetime2", "smalldatetime", "System.DateTime"}},
            {CdsFieldType::Currency, {"currency", "sqlmoney", "sqlsmallmoney", "smallmoney"}},
            {CdsFieldType::Float, {"float", "real", "sqlfloat", "sqlreal", "System.Double", "System.Single"}},
            {CdsFieldType::SmallInt,
             {"smallint", "sqlsmallint", "sqltinyint", "tinyint", "System.Int16", "System.Byte"}},
            {CdsFieldType::Word, {"word"}},
            {CdsFieldType::LargeInt, {"largeint", "sqlbigint", "bigint", "System.Int64"}},
            {CdsFieldType::Text, {"text", "sqltext"}},
            {CdsFieldType::Blob,
             {"blob", "sqlbinary", "sqlimage", "sqlsql_variant", "sqlvarbinary", "binary", "image", "sql_variant",
              "varbinary", "timestamp", "System.Byte[]"}},
            {CdsFieldType::AutoInc, {"autoinc"}},
        };
        QHash<QString, CdsFieldType> byName;
        for (const TypeNames& entry : all) {
            for (const char* name : entry.names) {
                byName.insert(QString::fromLatin1(name), entry.type);
            }
        }
        return byName;
    }();
    return table;
}

// True when the text reads as an int, e.g. "10" but not "10.5" or "x"; the parsed value itself is
// discarded.
bool isWholeNumber(const QString& s)
{
    bool ok = false;
    s.toInt(&ok);
    return ok;
}
} // namespace

// Example: "NVarChar" is lowered to "nvarchar" and found as WideString, while "System.Int32" is
// looked up as written and gives Integer. A name that is found nowhere still resolves to
// WideString when it contains ".geography" or ".hierarchyid" in any case, such as "x.Geography".
// Any other unknown name throws.
CdsFieldType StringToDataType(const QString& name)
{
    const auto& table = typeByName();
    // "System." names are compared exactly, all others in lower case.
    const auto it = name.startsWith("System.") ? table.find(name) : table.find(name.toLower());
    // A key found through the lowered name is accepted only if it is not a "System." key, so those
    // keys are reached solely through the exact lookup.
    if (it != table.end() && (name.startsWith("System.") || !it.key().startsWith("System."))) {
        return it.value();
    }
    const QString lower = name.toLower();
    if (lower.contains(".geography") || lower.contains(".hierarchyid")) {
        return CdsFieldType::WideString;
    }
    throw AppError(
        QCoreApplication::translate("CdsFields", "Unknown field type \"%1\" in function StringToDataType").arg(name));
}

// Only Blob and AutoInc have no export name; they fall through to the AppError, and every other
// enum value returns from the switch.
QString DataTypeToString(CdsFieldType type)
{
    switch (type) {
    case CdsFieldType::WideString:
        return "string";
    case CdsFieldType::String:
        return "AnsiString";
    case CdsFieldType::Boolean:
        return "boolean";
    case CdsFieldType::WideMemo:
        return "WideText";
    case CdsFieldType::Integer:
        return "Integer";
    case CdsFieldType::BCD:
        return "BCD";
    case CdsFieldType::Date:
        return "Date";
    case CdsFieldType::Time:
        return "Time";
    case CdsFieldType::DateTime:
        return "DateTime";
    case CdsFieldType::Currency:
        return "Currency";
    case CdsFieldType::Float:
        return "Float";
    case CdsFieldType::SmallInt:
        return "SmallInt";
    case CdsFieldType::Word:
        return "Word";
    case CdsFieldType::LargeInt:
        return "LargeInt";
    case CdsFieldType::Text:
        return "Text";
    case CdsFieldType::Blob:
    case CdsFieldType::AutoInc:
        break;
    }
    throw AppError(QCoreApplication::translate("CdsFields", "unknown field type in DataTypeToString"));
}

// Only the two string types use the width, e.g. size 50 gives " WIDTH="100"". Blob maps to
// string.uni without a width, and AutoInc has no XML type, so it throws.
CdsXmlType DataTypeToXMLString(CdsFieldType type, int size)
{
    // Two bytes a character; a field as wide as an int allows still gets its width.
    const QString width = QString(" WIDTH=\"%1\"").arg(qint64(size) * 2);
    switch (type) {
    case CdsFieldType::WideString:
    case CdsFieldType::String:
        return {"string.uni", width};
    case CdsFieldType::Boolean:
        return {"boolean", {}};
    case CdsFieldType::WideMemo:
        return {"bin.hex", " SUBTYPE=\"WideText\""};
    case CdsFieldType::Integer:
    case CdsFieldType::SmallInt:
        return {"i4", {}};
    case CdsFieldType::BCD:
        return {"fixed", " DECIMALS=\"4\" WIDTH=\"32\""};
    case CdsFieldType::Date:
    case CdsFieldType::Time:
    case CdsFieldType::DateTime:
        return {"dateTime", {}};
    case CdsFieldType::Currency:
        return {"r8", " SUBTYPE=\"Money\""};
    case CdsFieldType::Float:
        return {"r8", {}};
    case CdsFieldType::Word:
    case CdsFieldType::LargeInt:
        return {"i8", {}};
    case CdsFieldType::Text:
        return {"bin.hex", " SUBTYPE=\"Text\""};
    case CdsFieldType::Blob:
        return {"string.uni", {}};
    case CdsFieldType::AutoInc:
        break;
    }
    throw AppError(QCoreApplication::translate("CdsFields", "unknown field type in DataTypeToXMLString"));
}

bool IsStringType(CdsFieldType type)
{
    return type == CdsFieldType::WideString || type == CdsFieldType::String;
}

bool IsMemoType(CdsFieldType type)
{
    return type == CdsFieldType::WideMemo || type == CdsFieldType::Text;
}

bool IsFloatType(CdsFieldType type)
{
    return type == CdsFieldType::Float || type == CdsFieldType::Currency || type == CdsFieldType::BCD;
}

bool IsIntegerType(CdsFieldType type)
{
    return type == CdsFieldType::Integer || type == CdsFieldType::SmallInt || type == CdsFieldType::Word ||
           type == CdsFieldType::LargeInt || type == CdsFieldType::AutoInc;
}

bool IsDateType(CdsFieldType type)
{
    return type == CdsFieldType::Date || type == CdsFieldType::Time || type == CdsFieldType::DateTime;
}

// Trace of "Amount:decimal:10:2": the parts are Amount, decimal, 10 and 2. The type resolves to
// BCD, which skips the size rules, and both numbers are whole, so precision is 10 and scale is 2.
// "Name" alone gets type String, which the table maps to WideString, with size 200.
CdsFieldDef ParseFieldSpec(const QString& spec)
{
    QStringList parts = spec.split(':');
    for (QString& part : parts) {
        part = part.trimmed();
    }
    CdsFieldDef field;
    field.name = parts.value(0);
    // The field is required only when the exact text ":REQ" appears in the spec as given, before
    // any trimming.
    field.required = spec.contains(":REQ");
    QString typeName = parts.value(1);
    // A missing type, or REQ in the type position as in "Name:REQ", falls back to String.
    if (typeName.isEmpty() || typeName == "REQ") {
        typeName = "String";
    }
    field.type = StringToDataType(typeName);

    // The size rules apply to strings and memos only; every other type keeps size 0.
    if (IsStringType(field.type) || IsMemoType(field.type)) {
        if (parts.size() < 3) {
            field.size = 200;
        } else {
            const QString size = parts.at(2);
            if (size == "MAX") {
                if (IsMemoType(field.type)) {
                    throw AppError(QCoreApplication::translate("CdsFields", "unknown fieldtype for nvarchar(MAX)"));
                }
                // MAX on a string type gives 20000; on a memo type it is refused just above.
                field.size = 20000;
            } else if (size == "2147483647" || size == "1073741823" || size.isEmpty() || size == "REQ") {
                field.size = 2000;
            } else {
                bool ok = false;
                field.size = size.toInt(&ok);
                if (!ok || field.size <= 0) {
                    throw AppError(QCoreApplication::translate("CdsFields",
                                                               "Field size \"%1\" is not a number in the field \"%2\"")
                                       .arg(size, spec.trimmed()));
                }
                // This exact size turns the field into a wide memo, whatever string or memo type
                // was named, e.g. "Notes:nvarchar:536870911".
                if (field.size == 536870911) {
                    field.type = CdsFieldType::WideMemo;
                }
            }
        }
    }
    // This is checked on the raw spec, so any spec containing this text, e.g.
    // "Id:uniqueidentifier", ends with size 100, replacing the 200 set above.
    if (spec.contains("uniqueidentifier")) {
        field.size = 100;
    }
    // BCD defaults to precision 19 and scale 4; the third and fourth parts replace these only when
    // both are whole numbers.
    if (field.type == CdsFieldType::BCD) {
        field.precision = 19;
        field.scale = 4;
        if (parts.size() >= 4 && isWholeNumber(parts.at(2)) && isWholeNumber(parts.at(3))) {
            field.precision = parts.at(2).toInt();
            field.scale = parts.at(3).toInt();
        }
    }
    return field;
}

CdsFieldDefs ParseSchemaLine(const QString& line)
{
    CdsFieldDefs fields;
    // Names (trimmed when read) compare with case ignored. A name already taken gets "_1" until it is
    // free; the names made so from one name stay taken, so the next duplicate starts after the last
    // of them (a file repeating one name hundreds of times took seconds when each started afresh).
    QSet<QString> taken;
    QHash<QString, int> suffixesMade;
    // The line is split on tabs, and only definitions that are blank after trimming are skipped.
    for (const QString& spec : line.split('\t')) {
        if (spec.trimmed().isEmpty()) {
            continue;
        }
        // The limit is checked before adding, so 1024 definitions are accepted and the 1025th
        // non-blank one throws.
        if (fields.size() >= kMaxSchemaFields) {
            throw AppError(
                QCoreApplication::translate("CdsFields", "The table has more than %1 fields.").arg(kMaxSchemaFields));
        }
        CdsFieldDef field = ParseFieldSpec(spec);
        const QString written = field.name.toCaseFolded();
        // Trace for three fields named "Id": the second starts from 0 recorded suffixes, finds
        // "Id" taken and becomes "Id_1" (1 recorded). The third starts with one "_1", finds "Id_1"
        // taken and becomes "Id_1_1" (2 recorded).
        if (taken.contains(written)) {
            int suffixes = suffixesMade.value(written);
            field.name += QStringLiteral("_1").repeated(suffixes);
            while (taken.contains(field.name.toCaseFolded())) {
                field.name += QStringLiteral("_1");
                ++suffixes;
            }
            suffixesMade.insert(written, suffixes);
        }
        // The final name is registered too, so a later field literally named "Id_1" is itself
        // given a suffix.
        taken.insert(field.name.toCaseFolded());
        fields.append(field);
    }
    return fields;
}
