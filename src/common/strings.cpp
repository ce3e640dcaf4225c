/*
 * Implements the shared text helpers on QString. The search helpers treat an empty search text as
 * never found and return their input unchanged where they would otherwise edit it.
 * Case-insensitive variants compare toLower forms. StrFormatIndexed turns QVariant values into
 * text through the local valueText. ToInt narrows ToInt64, which reads plain decimal digits itself
 * before falling back to QStringView::toLongLong.
 */
#include "strings.h"

#include <QLocale>

#include <limits>

bool StrContains(const QString& s, const QString& sub)
{
    // QString::contains would report an empty sub as found; the explicit check makes it false.
    return !sub.isEmpty() && s.contains(sub);
}

bool StrContainsCI(const QString& s, const QString& sub)
{
    return StrContains(s.toLower(), sub.toLower());
}

bool StrStartsWith(const QString& s, const QString& sub)
{
    return !sub.isEmpty() && s.startsWith(sub);
}

bool StrEndsWith(const QString& s, const QString& sub)
{
    return !sub.isEmpty() && s.endsWith(sub);
}

QString StrAfter(const QString& s, const QString& delim)
{
    const qsizetype at = delim.isEmpty() ? -1 : s.indexOf(delim);
    // Splits at the first delim only, e.g. "a=b=c" after "=" gives "b=c".
    return at < 0 ? s : s.mid(at + delim.size());
}

QString StrBefore(const QString& s, const QString& delim)
{
    const qsizetype at = delim.isEmpty() ? -1 : s.indexOf(delim);
    return at < 0 ? s : s.left(at);
}

int StrLastPos(const QString& s, const QString& sub)
{
    if (sub.isEmpty()) {
        return 0;
    }
    // lastIndexOf is 0-based and gives -1 when absent, so adding 1 yields the 1-based position or
    // 0. For example, "abcabc" with "bc" gives 5.
    return static_cast<int>(s.lastIndexOf(sub)) + 1;
}

QString StrReplaceAll(const QString& s, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty()) {
        return s;
    }
    QString result = s;
    return result.replace(oldText, newText, Qt::CaseSensitive);
}

QString StrReplaceAllCI(const QString& s, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty()) {
        return s;
    }
    // Search in the lower-case form, copy from the original, so untouched text keeps its case.
    const QString lower = s.toLower();
    const QString needle = oldText.toLower();
    QString result;
    qsizetype from = 0;
    // from moves past each match, so matches do not overlap. For example, "AbAB" with "ab"
    // replaced by "x" gives "xx".
    for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, from)) {
        result += QStringView(s).mid(from, at - from);
        result += newText;
        from = at + needle.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

QString StrRemoveSuffix(const QString& s, const QString& suffix)
{
    const QString text = s.trimmed();
    const QString tail = suffix.trimmed();
    const int at = StrLastPos(text, tail);
    // The last occurrence must end exactly at the end of text. For "file.txt" and ".txt": at = 5 =
    // 8 - 4 + 1, so the result is "file". An empty suffix gives at = 0, and text is returned
    // unchanged.
    if (at > 0 && at == text.size() - tail.size() + 1) {
        return text.left(at - 1);
    }
    return text;
}

QStringList StrSplit(const QString& s, const QString& delim, bool trim)
{
    QStringList pieces;
    if (s.isEmpty()) {
        return pieces;
    }
    if (delim.isEmpty()) {
        pieces.append(s);
    } else {
        // Empty parts are kept, e.g. "a,,b," gives ["a", "", "b", ""]. An empty delim yields s as
        // the single piece.
        pieces = s.split(delim, Qt::KeepEmptyParts, Qt::CaseSensitive);
    }
    if (trim) {
        for (QString& piece : pieces) {
            piece = piece.trimmed();
        }
    }
    return pieces;
}

bool StrInListCI(const QString& s, const QStringList& list)
{
    const QString wanted = s.trimmed().toLower();
    for (const QString& item : list) {
        if (item.trimmed().toLower() == wanted) {
            return true;
        }
    }
    return false;
}

namespace {
bool valueText(const QVariant& value, QString& text)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        text = value.toString();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        // Uses the default QLocale without grouping, so 1234.567 becomes "1234.57", with "." or
        // "," as that locale's decimal separator.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        text = locale.toString(value.toDouble(), 'f', 2);
        return true;
    }
    case QMetaType::QChar:
        text = QString(value.toChar());
        return true;
    case QMetaType::QString:
        text = value.toString();
        return true;
    default:
        // An invalid QVariant, or one with no string conversion, returns false, which the caller
        // renders as "Unknown".
        if (value.isValid() && value.canConvert<QString>()) {
            text = value.toString();
            return true;
        }
        return false;
    }
}
} // namespace

QString StrFormatIndexed(const QString& pattern, const QVariantList& values)
{
    // One pass over the pattern, so a value whose text contains "{n}" is not expanded again.
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0) {
            break;
        }
        qsizetype end = open + 1;
        // Only ASCII digits extend the index; digits from other scripts end it.
        while (end < pattern.size() && pattern.at(end).isDigit() && pattern.at(end).unicode() < 128) {
            ++end;
        }
        bool ok = false;
        // "{}" gives an empty string and ok false. Digits too many for an int also fail.
        const int index = pattern.mid(open + 1, end - open - 1).toInt(&ok);
        result += QStringView(pattern).mid(i, open - i);
        // Values are checked by index, e.g. "a{0}b{5}" with one value "X" gives "aXb{5}". On any
        // failure only the "{" is copied and scanning resumes right after it, so "{{0}" gives "{"
        // followed by the value.
        if (ok && end < pattern.size() && pattern.at(end) == u'}' && index < values.size()) {
            QString text;
            result += valueText(values.at(index), text) ? text : QStringLiteral("Unknown");
            i = end + 1;
        } else {
            result += u'{';
            i = open + 1;
        }
    }
    result += QStringView(pattern).mid(i);
    return result;
}

QString PadLeftZeros(const QString& s, int width)
{
    // A width at or below the length leaves s unchanged, e.g. "7" at width 3 gives "007".
    return s.size() >= width ? s : QString(width - s.size(), u'0') + s;
}

QString DigitsOnly(const QString& s)
{
    QString digits;
    for (const QChar c : s) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    // The result is the string "-1" rather than an empty string.
    return digits.isEmpty() ? QStringLiteral("-1") : digits;
}

int LineListIndexCI(const QStringList& list, const QString& s)
{
    const QString wanted = s.trimmed().toLower();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).trimmed().toLower() == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<qint64> ToInt64(QStringView s)
{
    // Only "-" is taken as a sign here. "+5", surrounding blanks or a lone "-" fall through to
    // toLongLong, which decides.
    const bool negative = !s.isEmpty() && s.front() == u'-';
    const QStringView digits = negative ? s.sliced(1) : s;
    // Up to eighteen digits always fit 64 bits.
    if (!digits.isEmpty() && digits.size() <= 18) {
        qint64 value = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (plain) {
            return negative ? -value : value;
        }
    }
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<int> ToInt(QStringView s)
{
    // As QStringView::toInt: the 64-bit number, when an int holds it.
    const std::optional<qint64> value = ToInt64(s);
    // Values outside the int range give nullopt, e.g. "3000000000".
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*value);
}
