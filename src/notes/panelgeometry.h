#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a note panel that was dragged or resized goes so that at least `keep` pixels of it stay inside
// the notes area (left ≤ width − keep, top ≤ height − keep) and its header is never above or left of it.
QPoint KeepPanelInside(const QRect& panel, const QSize& area, int keep = 100);
