/*
 * Save timing rests only on appClock() readings: changed() starts or keeps the countdown, saved()
 * clears it, and isDue() and msecsLeft() measure from its start.
 */
#include "saveschedule.h"

#include "common/clock.h"

namespace {
qint64 distanceMs(const QDateTime& a, const QDateTime& b)
{
    return std::abs(a.msecsTo(b));
}
} // namespace

const QDateTime& SaveScheduler::dateScaleZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

void SaveScheduler::changed()
{
    const QDateTime now = appClock().now();
    // E.g. after a save at 0 s, a change at 10 s restarts the countdown; at 40 s, a running
    // countdown keeps its start.
    if (distanceMs(m_lastSaved, now) < qint64(kRestartWindowSeconds) * 1000 || !m_pending) {
        m_countFrom = now;
        m_pending = true;
    }
}

void SaveScheduler::saved()
{
    m_pending = false;
    m_lastSaved = appClock().now();
}

bool SaveScheduler::isDue() const
{
    return m_pending && distanceMs(m_countFrom, appClock().now()) >= kDelayMs;
}

qint64 SaveScheduler::msecsLeft() const
{
    if (!m_pending) {
        return 0;
    }
    return std::max<qint64>(0, kDelayMs - distanceMs(m_countFrom, appClock().now()));
}
