#pragma once

#include "common/clock.h"

// A clock that stands still until told to move; installs itself for its lifetime.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0))) : m_now(start)
    {
        setAppClock(this);
    }
    ~FakeClock() override { setAppClock(nullptr); }

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
