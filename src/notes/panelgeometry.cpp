#include "panelgeometry.h"

#include <algorithm>

QPoint KeepPanelInside(const QRect& panel, const QSize& area, int keep)
{
    const int left = std::max(0, std::min(panel.left(), area.width() - keep));
    const int top = std::max(0, std::min(panel.top(), area.height() - keep));
    return {left, top};
}
