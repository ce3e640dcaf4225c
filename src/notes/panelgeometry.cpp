#include "panelgeometry.h"

#include <algorithm>

QPoint KeepPanelInside(const QRect& panel, const QSize& area, int keep)
{
    const int left = std::max(0, std::min(panel.left(), area.width() - keep));
    const int top = std::max(0, std::min(panel.top(), area.height() - keep));
    return {left, top};
}

QPoint CascadePanel(const QRect& panel, const QList<QPoint>& taken, const QSize& area, int step)
{
    if (!taken.contains(panel.topLeft())) {
        return panel.topLeft();
    }
    // The farthest a corner goes with the whole panel inside (0 when the panel is larger than the area).
    const int maxLeft = std::max(0, area.width() - panel.width());
    const int maxTop = std::max(0, area.height() - panel.height());
    const QPoint start(std::clamp(panel.left(), 0, maxLeft), std::clamp(panel.top(), 0, maxTop));
    QPoint at = start;
    int column = 0;
    // Every place of the area in steps is tried once at most; a full area reuses the first place.
    const int places = (maxLeft / std::max(1, step) + 1) * (maxTop / std::max(1, step) + 1);
    for (int tries = 0; taken.contains(at) && tries < places; ++tries) {
        at += QPoint(step, step);
        if (at.x() > maxLeft || at.y() > maxTop) {
            ++column;
            at = QPoint(column * step, 0);
            if (at.x() > maxLeft) {
                column = 0;
                at = QPoint(0, 0);
            }
        }
    }
    return taken.contains(at) ? start : at;
}
