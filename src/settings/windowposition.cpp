#include "windowposition.h"

#include <QStringList>

#include <algorithm>

namespace {
constexpr int kFarOff = -100;
// How much of a window must lie on some screen for the user to reach it.
constexpr int kMinVisible = 50;

bool reachable(const QRect& geometry, const QList<QRect>& screens)
{
    if (screens.isEmpty()) {
        return true;
    }
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(geometry);
        if (common.width() >= qMin(kMinVisible, geometry.width()) &&
            common.height() >= qMin(kMinVisible, geometry.height())) {
            return true;
        }
    }
    return false;
}
} // namespace

QRect MaximizedInsetRect(const QRect& workArea)
{
    const int dx = workArea.width() / 16;
    const int dy = workArea.height() / 8;
    return {workArea.left() + dx, workArea.top() + dy, workArea.width() - 2 * dx, workArea.height() - 2 * dy};
}

WindowPlacement PlanWindowPlacement(const QString& value, const QRect& current, const QRect& workArea,
                                    const QList<QRect>& screens)
{
    if (value.trimmed().isEmpty()) {
        return {workArea, false};
    }
    QStringList fields = value.split(u',');
    for (QString& field : fields) {
        field = field.trimmed();
    }
    bool leftOk = false;
    bool topOk = false;
    int left = fields.value(0).toInt(&leftOk);
    int top = fields.value(1).toInt(&topOk);
    const bool farOff = !leftOk || !topOk || left < kFarOff || top < kFarOff;
    if (farOff || fields.value(4) == u"Max") {
        return {MaximizedInsetRect(workArea), true};
    }

    bool ok = false;
    int width = fields.value(2).toInt(&ok);
    if (!ok || width <= 0) {
        width = current.width();
    }
    int height = fields.value(3).toInt(&ok);
    if (!ok || height <= 0) {
        height = current.height();
    }
    // A stored size larger than all screens together (a damaged file, or another program's value)
    // would make the window, and every image drawn for it, that large: clamp it to the screens. A
    // position beyond the screens is brought back the same way, before it can overflow the far edge.
    QRect bounds = workArea;
    for (const QRect& screen : screens) {
        bounds = bounds.united(screen);
    }
    if (!bounds.isEmpty()) {
        width = std::min(width, bounds.width());
        height = std::min(height, bounds.height());
        left = std::min(left, bounds.right());
        top = std::min(top, bounds.bottom());
    }
    QRect geometry(left, top, width, height);
    if (!reachable(geometry, screens)) {
        // Stored on a screen that is no longer there: keep the size, bring it to the work area.
        geometry.setSize(geometry.size().boundedTo(workArea.size()));
        geometry.moveTopLeft(workArea.topLeft());
    }
    return {geometry, false};
}

std::optional<QString> WindowPositionValue(const QRect& normalGeometry, bool maximized, const QRect& workArea)
{
    const QRect rect = maximized ? MaximizedInsetRect(workArea) : normalGeometry;
    if (rect.left() < kFarOff || rect.top() < kFarOff) {
        return std::nullopt;
    }
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.width())
        .arg(rect.height())
        .arg(maximized ? QStringLiteral("Max") : QStringLiteral("Normal"));
}
