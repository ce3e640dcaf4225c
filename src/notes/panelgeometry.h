#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a note panel that was dragged or resized goes so that at least `keep` pixels of it stay inside
// the notes area (left ≤ width − keep, top ≤ height − keep) and its header is never above or left of it.
QPoint KeepPanelInside(const QRect& panel, const QSize& area, int keep = 100);

// Where a panel that is not maximized opens: where it was, unless another panel's corner is already
// there (taken); then one step down and right of it, and so on, each place with the whole panel inside
// the area when it fits. A cascade that reaches the area's edge starts again at the top, a step further
// right. Panels whose place is free keep it, even partly outside.
QPoint CascadePanel(const QRect& panel, const QList<QPoint>& taken, const QSize& area, int step = 24);
