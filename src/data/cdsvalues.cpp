/*
 * Turns the text of one table cell into a typed QVariant for a field type, and renders a cell as
 * attribute text for the debug XML data packet. CdsCellValue first undoes the &lt; and &gt;
 * escapes. It then parses booleans, decimals, range-checked whole numbers and dates, and on
 * failure it fills the error string and returns a null value. CdsRowValueText reuses CdsCellValue
 * for the types it must normalise and otherwise emits the cell text, XML-escaped for text types.
 * Dates go through a CdsDateReader supplied by the caller, so one reader carries its chosen order
 * across all cells of a load.
 */
#include "common/apperror.h"
#include "common/dates.h"
#include "data/clientdataset.h"
#include "data/clientdataset_p.h"

#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <limits>

// Returns the cell itself when it has no '&'. Only &lt; and &gt; are turned back; any other entity
// stays as written.
QString unescapeAngles(const QString& cell)
{
    if (!cell.contains('&')) {
        return cell;
    }
    QString s = cell;
    s.replace("&lt;", "<");
    s.replace("&gt;", ">");
    return s;
}

// This is the type name used in messages; Blob and AutoInc, which DataTypeToString rejects, both
// show as "blob".
QString typeLabel(CdsFieldType type)
{
    try {
        return DataTypeToString(type);
    } catch (const AppError&) {
        return "blob";
    }
}

namespace {
// Each '&' is escaped character by character before any entity is produced, so the entities added
// here are never escaped twice. Each UTF-16 code unit of 128 or more becomes a decimal reference,
// e.g. é (233) gives "&#233;". A character outside the BMP therefore yields two references, one
// per surrogate.
QString xmlEscapeString(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == '&') {
            out += "&amp;";
        } else if (c >= 128) {
            out += "&#" + QString::number(c) + ";";
        } else {
            out += ch;
        }
    }
    // After the loop, line breaks become numeric references and then quotes and angle brackets are
    // escaped; none of these characters occur in the references made above.
    out.replace("\r\n", "&#013;&#010;");
    out.replace("\"", "&quot;");
    out.replace("<", "&lt;");
    out.replace(">", "&gt;");
    return out;
}

// Milliseconds follow the seconds with no separator, so 13:05:09.042 gives "13:05:09042".
QString timeOfDayXml(const QTime& t)
{
    return t.toString("hh:mm:ss") + t.toString("zzz");
}

// Tries h:mm:ss.zzz, then h:mm:ss, then h:mm. For example "7:30" gives 07:30:00 on ZeroDate's
// date, in UTC, and the result is invalid when no format matches.
QDateTime timeOnly(const QString& text)
{
    const QTime t = QTime::fromString(text.trimmed(), "h:mm:ss.zzz");
    const QTime t2 = t.isValid() ? t : QTime::fromString(text.trimmed(), "h:mm:ss");
    const QTime t3 = t2.isValid() ? t2 : QTime::fromString(text.trimmed(), "h:mm");
    return t3.isValid() ? QDateTime(ZeroDate().date(), t3, Qt::UTC) : QDateTime();
}
// A number with "." or "," before its decimals, surrounded by blanks or not.
double parseDecimal(const QString& cell, bool& ok)
{
    const QStringView text = QStringView(cell).trimmed();
    // Short plain numbers (nearly all of them) without building a string.
    char buffer[64];
    // The fast path needs text that fits the buffer (at most 63 characters) and is ASCII only;
    // commas become dots as the characters are copied.
    if (text.size() < qsizetype(sizeof buffer)) {
        qsizetype n = 0;
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                plain = false;
                break;
            }
            buffer[n++] = u == u',' ? '.' : char(u);
        }
        // std::from_chars does not accept a leading '+', so it is skipped, except before a '-'
        // ("+-5" keeps its '+' and fails here).
        const char* begin = buffer + (n > 0 && buffer[0] == '+' && (n < 2 || buffer[1] != '-') ? 1 : 0);
        double value = 0;
        const auto [end, error] = std::from_chars(begin, buffer + n, value);
        // The result is accepted only when every character was consumed, e.g. "12,5" gives 12.5;
        // "12abc" or any non-ASCII text falls through.
        if (plain && n > 0 && error == std::errc() && end == buffer + n) {
            ok = true;
            return value;
        }
    }
    // The fallback handles long or non-ASCII text and whatever from_chars refused: commas become
    // dots, then the C locale parses it. For example "1,234.5" becomes "1.234.5" and fails,
    // leaving ok false.
    QString s = text.toString();
    s.replace(',', '.');
    return QLocale::c().toDouble(s, &ok);
}
} // namespace

QVariant CdsCellValue(CdsFieldType type, const QString& rawCell, CdsDateReader& dates, QString* error)
{
    // An empty cell is null for every type and sets no error.
    if (rawCell.isEmpty()) {
        return {};
    }
    const QString cell = unescapeAngles(rawCell);
    switch (type) {
    // Only "1", "0" and true or false in any case are read; any other text becomes null without an
    // error.
    case CdsFieldType::Boolean: {
        if (cell == "1" || cell.compare("true", Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (cell == "0" || cell.compare("false", Qt::CaseInsensitive) == 0) {
            return false;
        }
        return {};
    }
    case CdsFieldType::Float:
    case CdsFieldType::Currency:
    case CdsFieldType::BCD: {
        bool ok = false;
        const double v = parseDecimal(cell, ok);
        // The error string is written only on failure, so the caller must pass a non-null pointer
        // and treat a non-empty string as failure; the returned value is then null.
        if (!ok) {
            *error = QCoreApplication::translate("CdsValues", "\"%1\" is not a number").arg(cell);
            return {};
        }
        return v;
    }
    case CdsFieldType::Integer:
    case CdsFieldType::SmallInt:
    case CdsFieldType::Word:
    case CdsFieldType::LargeInt:
    case CdsFieldType::AutoInc: {
        bool ok = false;
        const qint64 v = cell.trimmed().toLongLong(&ok);
        if (!ok) {
            *error = QCoreApplication::translate("CdsValues", "\"%1\" is not a whole number").arg(cell);
            return {};
        }
        // The ranges are 32-bit signed for Integer and AutoInc, -32768..32767 for SmallInt,
        // 0..65535 for Word, and the full 64-bit range for LargeInt. For example "70000" read as
        // SmallInt parses but is out of range.
        qint64 low = std::numeric_limits<qint64>::min();
        qint64 high = std::numeric_limits<qint64>::max();
        if (type == CdsFieldType::Integer || type == CdsFieldType::AutoInc) {
            low = std::numeric_limits<qint32>::min();
            high = std::numeric_limits<qint32>::max();
        } else if (type == CdsFieldType::SmallInt) {
            low = -32768;
            high = 32767;
        } else if (type == CdsFieldType::Word) {
            low = 0;
            high = 65535;
        }
        if (v < low || v > high) {
            *error =
                QCoreApplication::translate("CdsValues", "\"%1\" is out of range for %2").arg(cell, typeLabel(type));
            return {};
        }
        return v;
    }
    case CdsFieldType::Date:
    case CdsFieldType::Time:
    case CdsFieldType::DateTime: {
        // A Time cell first tries the plain clock formats, so "7:30" is read without consulting
        // the date reader or its order.
        if (type == CdsFieldType::Time) {
            const QDateTime t = timeOnly(cell);
            if (t.isValid()) {
                return t;
            }
        }
        QDateTime t = dates.read(cell);
        if (!t.isValid()) {
            *error = QCoreApplication::translate("CdsValues", "\"%1\" is not a date (%2)").arg(cell, dates.error());
            return {};
        }
        // Date keeps only the day, at midnight, and Time keeps only the clock, on ZeroDate's date.
        if (type == CdsFieldType::Date) {
            t.setTime(QTime(0, 0));
        } else if (type == CdsFieldType::Time) {
            t.setDate(ZeroDate().date());
        }
        return t;
    }
    // Strings, memos and Blob keep the unescaped text.
    default:
        return cell;
    }
}

// Builds the attribute text for one cell of a debug ROW. The cell is converted again through
// CdsCellValue and the error is ignored. Numbers keep their own text with ',' turned to '.',
// unreadable booleans give an empty string, and unreadable dates give ZeroDate.
QString CdsRowValueText(CdsFieldType type, const QString& cell, CdsDateReader& dates)
{
    if (cell.isEmpty()) {
        return {};
    }
    QString error;
    const QVariant v = CdsCellValue(type, cell, dates, &error);
    switch (type) {
    case CdsFieldType::Boolean:
        return v.isNull() ? QString() : (v.toBool() ? "TRUE" : "FALSE");
    case CdsFieldType::Float:
    case CdsFieldType::Currency:
    case CdsFieldType::BCD:
        return unescapeAngles(cell).replace(',', '.');
    case CdsFieldType::Date:
    case CdsFieldType::Time:
    case CdsFieldType::DateTime: {
        // Example: 2013-04-05 13:05:09.042 gives "20130405T13:05:09042".
        const QDateTime t = v.isValid() ? v.toDateTime() : ZeroDate();
        return t.toString("yyyyMMdd") + "T" + timeOfDayXml(t.time());
    }
    case CdsFieldType::Integer:
    case CdsFieldType::SmallInt:
    case CdsFieldType::Word:
    case CdsFieldType::LargeInt:
    case CdsFieldType::AutoInc:
        return unescapeAngles(cell);
    default:
        // Only text-like types are XML-escaped; number texts are written out unescaped.
        return xmlEscapeString(unescapeAngles(cell));
    }
}
