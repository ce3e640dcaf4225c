#include "listimages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>

namespace {

// A pixmap of this logical size, made with as many device pixels as the screen has.
QPixmap scaledPixmap(QSize size, qreal scale)
{
    if (scale <= 0) {
        scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    }
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QPixmap SortImage(int index, qreal scale)
{
    QPixmap pixmap = scaledPixmap(QSize(7, 7), scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    if (pixmap.devicePixelRatio() > 1) {
        painter.setRenderHint(QPainter::Antialiasing);
    }
    // At one pixel per point the apex sits on a whole pixel; finer screens get the true middle.
    const qreal middle = pixmap.devicePixelRatio() > 1 ? 3.5 : 3;
    if (index == 0) {
        painter.drawPolygon(QPolygonF({QPointF(middle, 1), QPointF(7, 6), QPointF(0, 6)}));
    } else {
        painter.drawPolygon(QPolygonF({QPointF(0, 1), QPointF(7, 1), QPointF(middle, 6)}));
    }
    return pixmap;
}

QPixmap FunnelImage(bool light, qreal scale)
{
    QPixmap pixmap = scaledPixmap(QSize(15, 13), scale);
    pixmap.fill(light ? QColor(0xE8, 0xF0, 0xFF) : QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&pixmap);
    if (pixmap.devicePixelRatio() > 1) {
        painter.setRenderHint(QPainter::Antialiasing);
    }
    const QColor ink = light ? QColor(0x70, 0x90, 0xC0) : QColor(0x30, 0x30, 0x30);
    painter.setPen(ink);
    painter.setBrush(light ? QColor(0xC8, 0xDC, 0xFF) : QColor(0x90, 0x90, 0x90));
    painter.drawPolygon(
        QPolygonF({QPointF(2, 2), QPointF(12, 2), QPointF(8, 7), QPointF(8, 11), QPointF(6, 10), QPointF(6, 7)}));
    return pixmap;
}
