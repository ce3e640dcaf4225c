#include "appicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The icon as a drawing rather than a set of bitmaps: every size and every screen scale is drawn
// afresh, so the icon stays sharp on high-density screens and in large task switchers.
class AppIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal size = std::min(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2, size, size);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(mode == QIcon::Disabled ? QColor(0x90, 0x90, 0x90) : QColor(0x2D, 0x6C, 0xC0));
        painter->drawRoundedRect(square, size / 6.0, size / 6.0);
        painter->setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(square.x() + size * 0.25, square.y() + size * 0.52);
        tick.lineTo(square.x() + size * 0.43, square.y() + size * 0.70);
        tick.lineTo(square.x() + size * 0.76, square.y() + size * 0.32);
        painter->drawPath(tick);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels already (QIcon multiplies before asking); the drawing is in points.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 0) {
            scale = 1;
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), (QSizeF(size) / scale).toSize()), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24),   QSize(32, 32),  QSize(48, 48),
                QSize(64, 64), QSize(128, 128), QSize(256, 256)};
    }

    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("RizozAppIcon"); }
};

} // namespace

QIcon AppIcon()
{
    return QIcon(new AppIconEngine);
}
