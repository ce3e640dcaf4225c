/*
 * Turns second counts and fractional day counts into "1d 2h 3m 4s" texts, measures time since a
 * date-time, and times work with a stopwatch. Every "now" comes from appClock(), so a test clock
 * moves elapsed texts and the stopwatch together. DurationText and ElapsedText both end in
 * DurationTextSeconds, which splits the absolute value into days, hours, minutes and seconds.
 */
#include "durations.h"

#include "clock.h"

#include <cmath>

QString DurationTextSeconds(qint64 seconds)
{
    const bool negative = seconds < 0;
    qint64 rest = std::abs(seconds);
    const qint64 days = rest / 86400;
    rest %= 86400;
    const qint64 hours = rest / 3600;
    rest %= 3600;
    const qint64 minutes = rest / 60;
    const qint64 secs = rest % 60;
    QString text;
    if (days) {
        text += QString::number(days) + QStringLiteral("d ");
    }
    if (hours) {
        text += QString::number(hours) + QStringLiteral("h ");
    }
    if (minutes) {
        text += QString::number(minutes) + QStringLiteral("m ");
    }
    // Seconds appear when nonzero or when nothing else was written, so 0 gives "0s" and 3600 gives
    // "1h".
    if (secs || text.isEmpty()) {
        text += QString::number(secs) + QStringLiteral("s ");
    }
    text = text.trimmed();
    return negative ? QStringLiteral("(-)") + text : text;
}

QString DurationText(double days)
{
    // Day fractions rarely land exactly on a second (90061 s is 1.04237...d); a tenth of a
    // millisecond of tolerance keeps the truncation from losing a whole second.
    const auto seconds = static_cast<qint64>(std::floor(std::abs(days) * 86400.0 + 1e-4));
    const QString text = DurationTextSeconds(seconds);
    // The seconds here are never negative, so the sign is added only at this point and only when
    // something is left after truncation: -0.000001 days gives "0s", not "(-)0s".
    return days < 0 && seconds > 0 ? QStringLiteral("(-)") + text : text;
}

QString ElapsedText(const QDateTime& t)
{
    const qint64 ms = t.msecsTo(appClock().now());
    if (ms < 0) {
        return QStringLiteral("<expired>");
    }
    // Integer division truncates, so 1999 ms shows as "1s".
    return DurationTextSeconds(ms / 1000);
}

QString ElapsedDaysText(const QDateTime& date)
{
    return ElapsedText(QDateTime(date.date(), appClock().now().time()));
}

double SecondsBetween(const QDateTime& a, const QDateTime& b)
{
    // b.msecsTo(a) is a minus b, so a later a gives a positive count.
    return static_cast<double>(b.msecsTo(a)) / 1000.0;
}

double SecondsBetweenAbs(const QDateTime& a, const QDateTime& b)
{
    return std::abs(SecondsBetween(a, b));
}

void Stopwatch::reset()
{
    m_start = appClock().now();
}

qint64 Stopwatch::elapsedMs() const
{
    return m_start.msecsTo(appClock().now());
}

QString Stopwatch::text() const
{
    return QString::number(elapsedMs()) + QStringLiteral(" ms");
}

Stopwatch& appStopwatch()
{
    static Stopwatch stopwatch;
    return stopwatch;
}
