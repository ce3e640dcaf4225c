#pragma once

#include <QDateTime>
#include <QString>

// Durations as texts, elapsed times and the stopwatch. "Now" comes from appClock().

// The absolute value, truncated to whole seconds, as "1d 2h 3m 4s" with zero parts left out
// ("0s" when everything is zero); "(-)" in front when negative.
QString DurationText(double days);
QString DurationTextSeconds(qint64 seconds);
// Time from t until now as DurationText; "<expired>" when t lies in the future.
QString ElapsedText(const QDateTime& t);
// ElapsedText of date's calendar day at the current time of day (so whole days).
QString ElapsedDaysText(const QDateTime& date);
// (a - b) in seconds, and its absolute value.
double SecondsBetween(const QDateTime& a, const QDateTime& b);
double SecondsBetweenAbs(const QDateTime& a, const QDateTime& b);

// Measures milliseconds from a reset.
class Stopwatch
{
public:
    Stopwatch() { reset(); }
    void reset();
    qint64 elapsedMs() const;
    // elapsedMs() + " ms"
    QString text() const;

private:
    QDateTime m_start;
};

// The process-wide stopwatch (main thread only).
Stopwatch& appStopwatch();
