#include "saveschedule.h"

#include "common/clock.h"

void SaveScheduler::changed()
{
    const QDateTime now = appClock().now();
    const qint64 sinceSave = std::abs(m_lastSaved.msecsTo(now));
    if (sinceSave < qint64(kRestartWindowSeconds) * 1000 || !m_pending) {
        m_dueAt = now.addMSecs(kDelayMs);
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
    return m_pending && appClock().now() >= m_dueAt;
}

qint64 SaveScheduler::msecsLeft() const
{
    if (!m_pending) {
        return 0;
    }
    return std::max<qint64>(0, appClock().now().msecsTo(m_dueAt));
}
