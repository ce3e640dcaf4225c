#include "celltext.h"

#include "common/dates.h"

#include <QDateTime>

namespace {

void appendDigits(char16_t*& p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    p += width;
}

// The digits of text[from, from + n) as a number, or -1 when one of them is no digit.
int readDigits(QStringView text, qsizetype from, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[from + i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The usual forms "yyyy-MM-dd", "yyyy-MM-dd hh:mm", "... :ss", "... .zzz" (T or space between date
// and time). False when the text has another shape; the caller then asks ParseDateTime.
bool parseUsualForm(QStringView s, QDate& date, QTime& time, bool& shapeKnown)
{
    shapeKnown = false;
    const qsizetype n = s.size();
    if (n != 10 && n != 16 && n != 19 && n != 23) {
        return false;
    }
    if (s[4] != u'-' || s[7] != u'-') {
        return false;
    }
    if (n > 10 && ((s[10] != u' ' && s[10] != u'T') || s[13] != u':')) {
        return false;
    }
    if (n > 16 && s[16] != u':') {
        return false;
    }
    if (n > 19 && s[19] != u'.') {
        return false;
    }
    const int y = readDigits(s, 0, 4);
    const int mo = readDigits(s, 5, 2);
    const int d = readDigits(s, 8, 2);
    const int h = n > 10 ? readDigits(s, 11, 2) : 0;
    const int mi = n > 10 ? readDigits(s, 14, 2) : 0;
    const int sec = n > 16 ? readDigits(s, 17, 2) : 0;
    const int ms = n > 19 ? readDigits(s, 20, 3) : 0;
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || ms < 0) {
        return false;
    }
    shapeKnown = true;
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec, ms)) {
        return false;
    }
    date = QDate(y, mo, d);
    time = QTime(h, mi, sec, ms);
    return true;
}

QString longTimeWithoutZone(const QLocale& locale)
{
    // Qt's long time format names the time zone ("t"); the list shows clock times only.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (!quoted && c == u't') {
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

} // namespace

CellEncoder::CellEncoder(const QLocale& locale) : m_locale(locale)
{
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

void CellEncoder::append(QString& out, const QVariant& value, FieldType type) const
{
    if (value.isNull()) {
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (!isDateField(type)) {
            out += QString::number(value.toLongLong());
            return;
        }
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (!isDateField(type)) {
            out += m_locale.toString(value.toDouble(), 'g', 15);
            return;
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        AppendFixedDateTime(out, t.date(), t.time());
        return;
    }
    case QMetaType::QDate:
        AppendFixedDateTime(out, value.toDate(), QTime(0, 0));
        return;
    case QMetaType::QString:
        if (!isDateField(type)) {
            out += value.toString();
            return;
        }
        break;
    default:
        break;
    }
    if (isDateField(type)) {
        // A date kept as text (SQLite) or as a day number is brought to the fixed form; anything
        // unreadable stays as the dataset wrote it.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double days = value.toDouble();
            if (!IsCalendarDayNumber(days)) {
                // No date: kept as the number, which shows as it is and sorts as the zero date.
                out += QString::number(days, 'g', 17);
                return;
            }
            const QDateTime t = FromDayNumber(days);
            AppendFixedDateTime(out, t.date(), t.time());
            return;
        }
        const QString text = value.toString();
        QDate date;
        QTime time;
        if (ParseCellDateTime(text, date, time)) {
            AppendFixedDateTime(out, date, time);
        } else {
            out += text;
        }
        return;
    }
    out += value.toString();
}

QString CellEncoder::text(const QVariant& value, FieldType type) const
{
    QString out;
    append(out, value, type);
    return out;
}

void AppendFixedDateTime(QString& out, QDate date, QTime time)
{
    if (!date.isValid()) {
        return;
    }
    if (!time.isValid()) {
        time = QTime(0, 0);
    }
    const qsizetype at = out.size();
    out.resize(at + 23);
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + at;
    // One calendar conversion for all three parts (each of year(), month() and day() does its own).
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        out.resize(at);
        out += DateTimeTextMs(QDateTime(date, time));
        return;
    }
    appendDigits(p, year, 4);
    *p++ = u'-';
    appendDigits(p, month, 2);
    *p++ = u'-';
    appendDigits(p, day, 2);
    *p++ = u' ';
    appendDigits(p, time.hour(), 2);
    *p++ = u':';
    appendDigits(p, time.minute(), 2);
    *p++ = u':';
    appendDigits(p, time.second(), 2);
    *p++ = u'.';
    appendDigits(p, time.msec(), 3);
}

bool ParseCellDateTime(QStringView text, QDate& date, QTime& time)
{
    const QStringView s = text.trimmed();
    if (s.isEmpty()) {
        return false;
    }
    bool shapeKnown = false;
    if (parseUsualForm(s, date, time, shapeKnown)) {
        return true;
    }
    if (shapeKnown) {
        return false;
    }
    const QDateTime t = ParseDateTime(s.toString());
    if (!t.isValid()) {
        return false;
    }
    date = t.date();
    time = t.time();
    return true;
}

qint64 DateSortKey(QStringView text)
{
    static const qint64 zeroDay = ZeroDate().date().toJulianDay();
    QDate date;
    QTime time;
    if (!ParseCellDateTime(text, date, time)) {
        return 0;
    }
    return (date.toJulianDay() - zeroDay) * 86400000 + time.msecsSinceStartOfDay();
}

RegionalDateFormat::RegionalDateFormat(const QLocale& locale)
    : m_locale(locale), m_dateFormat(locale.dateFormat(QLocale::ShortFormat)),
      m_timeFormat(longTimeWithoutZone(locale)), m_minuteFormat(locale.timeFormat(QLocale::ShortFormat))
{}

QString RegionalDateFormat::display(QStringView cell) const
{
    if (cell.isEmpty()) {
        return QString();
    }
    QDate date;
    QTime time;
    if (!ParseCellDateTime(cell, date, time)) {
        return cell.toString();
    }
    QString out = m_locale.toString(date, m_dateFormat);
    if (time != QTime(0, 0)) {
        // A time set to the minute (a due time) in hours and minutes; one taken from the clock (an entry
        // date) with its seconds.
        const bool wholeMinute = time.second() == 0 && time.msec() == 0;
        out += u' ' + m_locale.toString(time, wholeMinute ? m_minuteFormat : m_timeFormat);
    }
    return out;
}
