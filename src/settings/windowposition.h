#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The stored window position: one line "left,top,width,height,state" of the client area, where state
// is "Normal" or "Max". For a maximized window the rectangle is not the window's own but one inside the
// work area, inset by a sixteenth of its width left and right and an eighth of its height top and bottom, so
// that the window has a sensible size when it is restored from maximized.

QRect MaximizedInsetRect(const QRect& workArea);

struct WindowPlacement
{
    // The client area (without the frame a window manager adds): stored and restored as such, so a
    // decorated window comes back where it was.
    QRect geometry;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// Where to put the window for a stored value. current: the window's design geometry (kept for a
// width or height that is not a positive number); workArea: the primary screen without desktop bars;
// screens: the usable areas of all screens, to bring back a window stored on a screen that is gone.
//  - empty value: the whole work area, not maximized;
//  - left or top not a number or below -100: maximized;
//  - otherwise the stored rectangle, or maximized when the state is "Max".
WindowPlacement PlanWindowPlacement(const QString& value, const QRect& current, const QRect& workArea,
                                    const QList<QRect>& screens);

// The value to store for a window, or nothing when it lies far off the screen (left or top below -100).
std::optional<QString> WindowPositionValue(const QRect& normalGeometry, bool maximized, const QRect& workArea);
