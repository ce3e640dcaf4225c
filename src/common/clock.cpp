/*
 * Holds the process-wide clock; passing nullptr restores the system clock, so appClock never
 * dereferences null.
 */
#include "clock.h"

namespace {
SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
} // namespace

Clock& appClock()
{
    return *g_clock;
}

void setAppClock(Clock* clock)
{
    g_clock = clock ? clock : &g_systemClock;
}
