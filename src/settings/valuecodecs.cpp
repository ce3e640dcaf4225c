/*
 * Converts control property values to and from the text kept in the settings file, one
 * encode/decode pair per kind, and maps the property half of a "control.Property" entry to its
 * kind. Each decoder turns unreadable text into a fixed fallback instead of failing, so a damaged
 * file still loads.
 */
#include "valuecodecs.h"

#include "common/dates.h"

#include <QHash>

#include <cmath>

PropertyKind PropertyKindOf(const QString& propertyName)
{
    // Built once on first call; the lookup is case-sensitive, so "text" gives Unknown.
    static const QHash<QString, PropertyKind> kinds{
        {QStringLiteral("Text"), PropertyKind::Text},       {QStringLiteral("ItemIndex"), PropertyKind::ItemIndex},
        {QStringLiteral("Checked"), PropertyKind::Checked}, {QStringLiteral("Items"), PropertyKind::Items},
        {QStringLiteral("Lines"), PropertyKind::Lines},     {QStringLiteral("Date"), PropertyKind::Date},
        {QStringLiteral("Value"), PropertyKind::Value},     {QStringLiteral("Width"), PropertyKind::Width},
        {QStringLiteral("Height"), PropertyKind::Height},   {QStringLiteral("Left"), PropertyKind::Left},
        {QStringLiteral("Top"), PropertyKind::Top},         {QStringLiteral("Columns"), PropertyKind::Columns},
    };
    return kinds.value(propertyName, PropertyKind::Unknown);
}

bool IsEscapedKind(PropertyKind kind)
{
    return kind == PropertyKind::Text || kind == PropertyKind::Items || kind == PropertyKind::Lines;
}

bool SplitPropertyEntry(const QString& entry, QString& component, QString& property)
{
    if (entry.trimmed().isEmpty()) {
        return false;
    }
    // Exactly one dot is required: "Form.Edit1.Text" splits into three parts and is rejected, and
    // an entry with no dot gives one part.
    const QStringList parts = entry.split(u'.');
    if (parts.size() != 2) {
        return false;
    }
    component = parts.at(0);
    property = parts.at(1);
    return true;
}

QString EncodeChecked(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

bool DecodeChecked(const QString& text)
{
    // Only the exact text "1" is checked; "true", " 1" or an empty value read as unchecked.
    return text == u"1";
}

QString EncodeItemIndex(int index)
{
    return QString::number(index);
}

int DecodeItemIndex(const QString& text)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    return ok ? index : -1;
}

qint64 DecodeInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

QString EncodeFloatValue(double value)
{
    // Rounding through float first keeps the text stable across a save and load: 0.1 becomes
    // 0.100000001..., written as "0.10000".
    return QString::number(static_cast<double>(static_cast<float>(value)), 'f', 5);
}

double DecodeFloatValue(const QString& text)
{
    bool ok = false;
    // QString::toDouble always uses "." and ignores surrounding blanks, whatever the locale.
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString EncodeDate(const QDateTime& value)
{
    return DateTimeTextMs(value);
}

QDateTime DecodeDate(const QString& text, const QDateTime& now)
{
    const QDateTime parsed = ParseDateTime(text);
    // The fallback drops the time of day of now and uses midnight.
    return parsed.isValid() ? parsed : QDateTime(now.date(), QTime(0, 0));
}

QString EncodeColumns(const QList<int>& widths)
{
    QStringList parts;
    for (const int width : widths) {
        parts.append(QString::number(width));
    }
    return parts.join(u',');
}

QList<int> DecodeColumns(const QString& text)
{
    QList<int> widths;
    // Without this, splitting "" would yield one empty part and a list holding a single 0.
    if (text.isEmpty()) {
        return widths;
    }
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        // Each part is trimmed, so "120, 80,x" decodes to 120, 80, 0.
        widths.append(ok && width > 0 ? width : 0);
    }
    return widths;
}
