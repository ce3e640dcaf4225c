#include "listimages.h"

#include <QPainter>
#include <QPolygon>

QPixmap SortImage(int index)
{
    QPixmap pixmap(7, 7);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    if (index == 0) {
        painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(7, 6), QPoint(0, 6)}));
    } else {
        painter.drawPolygon(QPolygon({QPoint(0, 1), QPoint(7, 1), QPoint(3, 6)}));
    }
    return pixmap;
}

QPixmap FunnelImage(bool light)
{
    QPixmap pixmap(15, 13);
    pixmap.fill(light ? QColor(0xE8, 0xF0, 0xFF) : QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&pixmap);
    const QColor ink = light ? QColor(0x70, 0x90, 0xC0) : QColor(0x30, 0x30, 0x30);
    painter.setPen(ink);
    painter.setBrush(light ? QColor(0xC8, 0xDC, 0xFF) : QColor(0x90, 0x90, 0x90));
    painter.drawPolygon(
        QPolygon({QPoint(2, 2), QPoint(12, 2), QPoint(8, 7), QPoint(8, 11), QPoint(6, 10), QPoint(6, 7)}));
    return pixmap;
}
