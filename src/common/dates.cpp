/*
 * Formats and parses the program's date texts, builds time-stamped file names, shifts dates by
 * calendar months, and converts date-times to and from fractional day numbers counted from the
 * zero day. The text functions wrap QDateTime::toString and fromString with fixed formats.
 * TimeStampedName takes "now" from appClock(), so a test clock controls the stamp. ToDayNumber and
 * FromDayNumber share the cached zero day, and FromDayNumber checks IsCalendarDayNumber first, so
 * an out-of-range double gives an invalid QDateTime instead of a conversion.
 */
#include "dates.h"

#include "clock.h"

#include <QFileInfo>

#include <cmath>

QString DateTimeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString DateTimeTextMs(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString TimeStampText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"));
}

QDateTime ParseDateTime(const QString& s)
{
    QString text = s.trimmed();
    // An ISO text with "T" between date and time then matches the space-separated formats.
    text.replace(u'T', u' ');
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd hh:mm"), QStringLiteral("yyyy-MM-dd")};
    // The first format that parses the whole text to a valid date-time wins; if none does, a
    // default, invalid QDateTime is returned.
    for (const QString& format : formats) {
        const QDateTime t = QDateTime::fromString(text, format);
        if (t.isValid()) {
            return t;
        }
    }
    return {};
}

QString TimeStampedName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts only after the last slash, so "a.b/c" (slash 3, dot 1) has no extension and the
    // stamp goes at the end.
    const bool hasExtension = dot > slash;
    QString base = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    if (!base.endsWith(u'_')) {
        base += u'_';
    }
    return base + TimeStampText(appClock().now()) + extension;
}

QDateTime AddMonths(const QDateTime& t, int months, int years, int days)
{
    const QDate d = t.date();
    // Months counted from year 0: month 11 of year Y plus 3 months gives Y*12 + 10 + 3, so year
    // Y+1 and month 13 % 12 + 1 = 2.
    int total = d.year() * 12 + (d.month() - 1) + months + years * 12;
    const int year = total / 12;
    const int month = total % 12 + 1;
    // Clamped before the extra days are added, so the 31st moved into a 30-day month becomes the
    // 30th, then days are added.
    const int day = std::min(d.day(), QDate(year, month, 1).daysInMonth());
    return QDateTime(QDate(year, month, day).addDays(days), t.time());
}

QDateTime ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

namespace {
// The calendar day of day number 0, without building a local date-time (which costs a time zone
// look-up) at every conversion.
QDate zeroDay()
{
    static const QDate day(1899, 12, 30);
    return day;
}
} // namespace

double ToDayNumber(const QDateTime& t)
{
    const qint64 days = zeroDay().daysTo(t.date());
    // Milliseconds over the 86400000 of a day, so noon adds 0.5.
    const double fraction = t.time().msecsSinceStartOfDay() / 86400000.0;
    return static_cast<double>(days) + fraction;
}

bool IsCalendarDayNumber(double days)
{
    // Day numbers of 0001-01-01 and of the day after 9999-12-31.
    constexpr double kFirst = -693593.0;
    constexpr double kEnd = 2958466.0;
    return std::isfinite(days) && days >= kFirst && days < kEnd;
}

QDateTime FromDayNumber(double days)
{
    if (!IsCalendarDayNumber(days)) {
        return QDateTime();
    }
    double whole = std::floor(days);
    // Rounding can reach a full day for a fraction just below 1, which QTime cannot hold; it then
    // rolls over to the next midnight.
    auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    if (msecs >= 86400000) {
        whole += 1;
        msecs = 0;
    }
    // Built from the wall-clock time of day, so a daylight-saving change on that day does not
    // shift it by an hour.
    return QDateTime(zeroDay().addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(msecs));
}
