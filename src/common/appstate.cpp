/*
 * Keeps the exit-request flag in an atomic, so threads read and set it without a lock.
 */
#include "appstate.h"

#include <atomic>

namespace {
std::atomic<bool> g_exitRequested{false};
} // namespace

bool ExitRequested()
{
    return g_exitRequested.load();
}

void SetExitRequested(bool requested)
{
    g_exitRequested.store(requested);
}
