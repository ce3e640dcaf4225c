#pragma once

#include <QDateTime>

// When an editor that saves itself writes its file. A change starts a 5-second countdown; a change
// within 30 s of the last save starts the countdown anew, any later change leaves a running countdown
// alone. So a single change is saved 5 s later and continuous typing is saved about every 35 s.
// The decisions use appClock(), by distances between two readings (|now - then|), never by a
// wall-clock deadline: setting the clock back must not hold a save back by the size of the jump.
// A timer only has to wake the owner after msecsLeft() and ask isDue().
class SaveScheduler
{
public:
    static constexpr int kDelayMs = 5000;
    static constexpr int kRestartWindowSeconds = 30;

    // Record a change of the text.
    void changed();
    // Stop the countdown (a save started, or the editor was emptied).
    void stop() { m_pending = false; }
    // Record a save attempt (successful or not): stops the countdown.
    void saved();

    bool isPending() const { return m_pending; }
    bool isDue() const;
    // Milliseconds until the countdown ends (0 when due or not pending).
    qint64 msecsLeft() const;
    QDateTime lastSaved() const { return m_lastSaved; }

private:
    bool m_pending = false;
    // When the running countdown started.
    QDateTime m_countFrom;
    // The zero of the old date scale, so the first change never counts as "soon after a save".
    QDateTime m_lastSaved = dateScaleZero();

    // Made once: a local date-time looks up the time zone, which at 20,000 notes costs a noticeable
    // part of the start.
    static const QDateTime& dateScaleZero();
};
