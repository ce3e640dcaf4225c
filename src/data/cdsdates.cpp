/*
 * Reads date-and-time texts into UTC QDateTime values by the reading m_format selects. Format 0
 * guesses a layout from the first text and keeps it; -1 follows the locale's short date order; 1
 * and 2 need slashes; 10 uses ParseDateTime. Most paths end in readOrdered, which splits the date
 * from the time at the first space, builds the date in the chosen part order and reads the time
 * with readTime. A failure returns an invalid QDateTime and leaves a translated reason in m_error,
 * which read clears first.
 */
#include "data/cdsdates.h"

#include "common/dates.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {
// Part orders passed as readOrdered's order argument; any value other than the first two reads as
// day-month-year.
enum Order
{
    YearMonthDay,
    MonthDayYear,
    DayMonthYear
};

// "h:nn", "h:nn:ss" or "h:nn:ss.zzz", optionally followed by AM or PM.
bool readTime(QString text, bool allowAmPm, QTime& time)
{
    text = text.trimmed();
    int addHours = 0;
    bool amPm = false;
    // With AM/PM the hour must be 1 to 12, and hour % 12 makes 12 wrap: "12:05 AM" is 0:05, "12:05
    // PM" is 12:05 and "1:05 PM" is 13:05.
    if (allowAmPm && (text.endsWith("AM", Qt::CaseInsensitive) || text.endsWith("PM", Qt::CaseInsensitive))) {
        amPm = true;
        addHours = text.endsWith("PM", Qt::CaseInsensitive) ? 12 : 0;
        text.chop(2);
        text = text.trimmed();
    }
    // No time, or only AM/PM, means midnight.
    if (text.isEmpty()) {
        time = QTime(0, 0);
        return true;
    }
    static const QRegularExpression re(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?$)");
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    int hour = m.captured(1).toInt();
    if (amPm) {
        if (hour < 1 || hour > 12) {
            return false;
        }
        hour = hour % 12 + addHours;
    }
    QString ms = m.captured(4);
    // Fraction digits are padded on the right to milliseconds, so ".5" is 500 ms and ".05" is 50
    // ms.
    while (!ms.isEmpty() && ms.size() < 3) {
        ms += '0';
    }
    time = QTime(hour, m.captured(2).toInt(), m.captured(3).toInt(), ms.toInt());
    // QTime rejects fields out of range, such as 24:00 or 10:60, so such texts fail.
    return time.isValid();
}

// "yyyy-mm-dd", optionally followed by " hh:mm", ":ss" and ".zzz", read without building any text;
// false for anything else (the general reader then decides).
bool readIsoQuickly(const QString& text, QDateTime& result)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    // Reads exactly `digits` ASCII digits at position `at`. It fails past the end of the text or
    // on any other character.
    const auto number = [&](qsizetype at, int digits, int& value) {
        if (at + digits > n) {
            return false;
        }
        value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t c = p[at + i].unicode();
            if (c < u'0' || c > u'9') {
                return false;
            }
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (n < 10 || !number(0, 4, y) || p[4] != u'-' || !number(5, 2, mo) || p[7] != u'-' || !number(8, 2, d)) {
        return false;
    }
    qsizetype at = 10;
    if (n > at) {
        // The time must be exactly " hh:mm"; ":ss" and then ".zzz" are optional, and the
        // milliseconds must end the text. "2024-03-05 14:30:15.250" fills all fields in 23
        // characters.
        if (p[at] != u' ' || !number(at + 1, 2, h) || at + 3 >= n || p[at + 3] != u':' || !number(at + 4, 2, mi)) {
            return false;
        }
        at += 6;
        if (n > at) {
            if (p[at] != u':' || !number(at + 1, 2, sec)) {
                return false;
            }
            at += 3;
            if (n > at) {
                if (p[at] != u'.' || n != at + 4 || !number(at + 1, 3, ms)) {
                    return false;
                }
                at += 4;
            }
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) {
        return false;
    }
    result = QDateTime(date, time, Qt::UTC);
    return true;
}

int fullYear(int year, int digits)
{
    if (digits <= 2) {
        // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. Years of three or more
        // digits are taken as written.
        return year < 50 ? year + 2000 : year + 1900;
    }
    return year;
}
} // namespace

QDateTime CdsDateReader::readOrdered(const QString& text, QChar separator, int order, bool allowAmPm)
{
    const QString trimmed = text.trimmed();
    // Only the first space splits the date from the time; everything after it goes to readTime.
    const qsizetype space = trimmed.indexOf(' ');
    const QString datePart = space < 0 ? trimmed : trimmed.left(space);
    const QString timePart = space < 0 ? QString() : trimmed.mid(space + 1);
    const QStringList parts = datePart.split(separator);
    if (parts.size() != 3) {
        m_error = QCoreApplication::translate("CdsDates", "the date does not have 3 parts");
        return {};
    }
    bool ok[3];
    const int a = parts[0].toInt(&ok[0]);
    const int b = parts[1].toInt(&ok[1]);
    const int c = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) {
        m_error = QCoreApplication::translate("CdsDates", "the date has a part that is not a number");
        return {};
    }
    QDate date;
    switch (order) {
    // Year-first dates take the year as written, without the two-digit pivot.
    case YearMonthDay:
        date = QDate(a, b, c);
        break;
    case MonthDayYear:
        date = QDate(fullYear(c, int(parts[2].size())), a, b);
        break;
    default:
        date = QDate(fullYear(c, int(parts[2].size())), b, a);
        break;
    }
    QTime time;
    // QDate is invalid for days such as 31 February, so "no such day" is reported before the time
    // is read.
    if (!date.isValid()) {
        m_error = QCoreApplication::translate("CdsDates", "no such day");
        return {};
    }
    if (!readTime(timePart, allowAmPm, time)) {
        m_error = QCoreApplication::translate("CdsDates", "the time of day cannot be read");
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

QDateTime CdsDateReader::readSlashed(const QString& text, bool monthFirst)
{
    if (!text.contains('/')) {
        m_error = QCoreApplication::translate("CdsDates", "k-Date format should contain a forward slash");
        return {};
    }
    // The three-part check applies only to the part before the first space. readOrdered then reads
    // the text with AM/PM allowed.
    const QString datePart = text.trimmed().section(' ', 0, 0);
    if (datePart.split('/').size() != 3) {
        m_error = QCoreApplication::translate("CdsDates", "k-Date does not have 3 parts");
        return {};
    }
    return readOrdered(text, '/', monthFirst ? MonthDayYear : DayMonthYear, true);
}

QDateTime CdsDateReader::readLocale(const QString& text)
{
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat).toLower();
    const qsizetype d = format.indexOf('d');
    const qsizetype m = format.indexOf('m');
    const qsizetype y = format.indexOf('y');
    // The order follows where d, m and y first appear in the lower-cased short format.
    // "dd/MM/yyyy" has d at 0 and m at 3, so it reads day-month-year; month-day-year is used when
    // no other order fits.
    int order = MonthDayYear;
    if (y >= 0 && y < m && y < d) {
        order = YearMonthDay;
    } else if (d >= 0 && d < m) {
        order = DayMonthYear;
    }
    const QString trimmed = text.trimmed();
    // Parts of the date are separated by anything that is no letter or digit; a month may be a name.
    QStringList parts;
    qsizetype pos = 0;
    QString current;
    // Collects up to three runs of letters and digits. pos is left on the separator after the
    // third run, and the rest of the text, the time, is passed on.
    for (; pos < trimmed.size() && parts.size() < 3; ++pos) {
        const QChar ch = trimmed.at(pos);
        if (ch.isLetterOrNumber()) {
            current += ch;
        } else if (!current.isEmpty()) {
            parts << current;
            current.clear();
            if (parts.size() == 3) {
                break;
            }
        }
    }
    if (!current.isEmpty() && parts.size() < 3) {
        parts << current;
    }
    if (parts.size() != 3) {
        m_error = QCoreApplication::translate("CdsDates", "the date does not have 3 parts");
        return {};
    }
    // The month is the first part for month-day-year and the second otherwise. A month that does
    // not start with a digit is matched against the locale's short and long month names, ignoring
    // case. A name with no match later fails as not a number.
    const int monthIndex = order == YearMonthDay ? 1 : (order == MonthDayYear ? 0 : 1);
    QString& month = parts[monthIndex];
    if (!month.at(0).isDigit()) {
        for (int i = 1; i <= 12; ++i) {
            if (month.compare(locale.monthName(i, QLocale::ShortFormat), Qt::CaseInsensitive) == 0 ||
                month.compare(locale.monthName(i, QLocale::LongFormat), Qt::CaseInsensitive) == 0) {
                month = QString::number(i);
                break;
            }
        }
    }
    const int yearIndex = order == YearMonthDay ? 0 : 2;
    // A year of one or two digits gets "20" in front: "5" becomes "2005" and "24" becomes "2024".
    if (parts[yearIndex].size() <= 2) {
        parts[yearIndex] = "20" + parts[yearIndex].rightJustified(2, '0');
    }
    // For a day-month-year locale whose short name for March is "Mar", "5 Mar 24 14:30" becomes
    // "5/3/2024", and the time follows.
    return readOrdered(parts.join('/') + " " + trimmed.mid(pos), '/', order, true);
}

QDateTime CdsDateReader::read(const QString& text)
{
    m_error.clear();
    switch (m_format) {
    case 0: {
        // m_mode 0 means no layout is chosen yet. The first text fixes the mode, and later texts
        // reuse it unchecked. A dash at index 4 means year first; a space at index 10 means month
        // first with a time; a leading digit means day first; anything else means month first with
        // AM/PM.
        if (m_mode == 0) {
            if (text.size() >= 5 && text.at(4) == '-') {
                m_mode = 4;
            } else if (text.size() >= 11 && text.at(10) == ' ') {
                m_mode = 3;
            } else if (!text.isEmpty() && text.at(0).isDigit()) {
                m_mode = 2;
            } else {
                m_mode = 1;
            }
        }
        switch (m_mode) {
        case 4: {
            QDateTime quick;
            // The fast reader takes only the exact ISO layout; other dashed texts go to
            // readOrdered.
            if (readIsoQuickly(text, quick)) {
                return quick;
            }
            return readOrdered(text, '-', YearMonthDay, false);
        }
        case 3:
            return readOrdered(text, '/', MonthDayYear, false);
        case 2:
            return readOrdered(text, '/', DayMonthYear, false);
        default:
            return readOrdered(text, '/', MonthDayYear, true);
        }
    }
    case -1:
        return readLocale(text);
    case 1:
        return readSlashed(text, true);
    case 2:
        return readSlashed(text, false);
    case 10: {
        const QDateTime t = ParseDateTime(text);
        if (!t.isValid()) {
            m_error = QCoreApplication::translate("CdsDates", "the text is not of the form yyyy-mm-dd hh:nn:ss.zzz");
            return {};
        }
        // The date and time fields are kept, and the result is marked UTC whatever time spec
        // ParseDateTime gave.
        return QDateTime(t.date(), t.time(), Qt::UTC);
    }
    default:
        m_error = QCoreApplication::translate("CdsDates", "could not convert date: %1").arg(text);
        return {};
    }
}
