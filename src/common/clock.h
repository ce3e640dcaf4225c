#pragma once

#include <QDateTime>

// The one source of "now", so date logic can be tested at fixed times.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The process-wide clock; a system clock unless a test installs another (not owned).
Clock& appClock();
void setAppClock(Clock* clock);
