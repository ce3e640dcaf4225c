#pragma once

#include <array>

// The ten places where fading notices stand, counted upwards from the bottom of the work area.
// Process-wide and used on the user-interface thread only.
class FadingSlots
{
public:
    static constexpr int kCount = 10;
    static constexpr int kStep = 30;

    struct Taken
    {
        int slot;  // 1 to 10
        bool owns; // false when all were taken and the notice shares slot 1
    };

    // The first free slot, marked taken; slot 1 (not owned) when all ten are taken.
    Taken take();
    // Frees a slot this notice owns; anything else is ignored.
    void release(const Taken& taken);
    bool isTaken(int slot) const;
    void clear() { m_taken.fill(false); }

    // Top of a notice in a slot: work-area height - slot * 30 - 30 (relative to the work area).
    static int topOf(int slot, int workAreaHeight) { return workAreaHeight - slot * kStep - kStep; }

private:
    std::array<bool, kCount> m_taken{};
};

FadingSlots& fadingSlots();
