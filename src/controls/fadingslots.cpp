#include "fadingslots.h"

FadingSlots::Taken FadingSlots::take()
{
    for (int i = 0; i < kCount; ++i) {
        if (!m_taken[i]) {
            m_taken[i] = true;
            return {i + 1, true};
        }
    }
    return {1, false};
}

void FadingSlots::release(const Taken& taken)
{
    // A notice that only shares slot 1 must not free it while its first owner still stands there.
    if (taken.owns && taken.slot >= 1 && taken.slot <= kCount) {
        m_taken[taken.slot - 1] = false;
    }
}

bool FadingSlots::isTaken(int slot) const
{
    return slot >= 1 && slot <= kCount && m_taken[slot - 1];
}

FadingSlots& fadingSlots()
{
    static FadingSlots instance;
    return instance;
}
