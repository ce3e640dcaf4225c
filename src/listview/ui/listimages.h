#pragma once

#include <QPixmap>

// The list's small pictures, drawn in code so they stay crisp at any scale. A scale of 0 takes the
// screen's device pixel ratio; the pixmaps keep their logical size at every scale.

// 7x7 sort image: 0 an upward triangle (ascending), 1 a downward one (descending).
QPixmap SortImage(int index, qreal scale = 0);
// The 15x13 funnel of the quick-filter button; light while the pointer is on it.
QPixmap FunnelImage(bool light, qreal scale = 0);
