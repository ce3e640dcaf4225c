/*
 * Draws the funnel pixmap at the widget's device pixel ratio, lights it while the pointer is over
 * it, and emits clicked on a left-button release inside its bounds.
 */
#include "quickfilterbutton.h"

#include "listimages.h"

#include <QMouseEvent>
#include <QPainter>

QuickFilterButton::QuickFilterButton(QWidget* parent) : QWidget(parent)
{
    setFixedSize(ButtonWidth, ButtonHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Filter by a value of this column"));
    // Starts hidden; whoever owns it shows it.
    hide();
}

void QuickFilterButton::setLight(bool light)
{
    // Repaints only when the state changes.
    if (m_light != light) {
        m_light = light;
        update();
    }
}

void QuickFilterButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, FunnelImage(m_light, devicePixelRatioF()));
}

void QuickFilterButton::enterEvent(QEnterEvent*)
{
    setLight(true);
}

void QuickFilterButton::leaveEvent(QEvent*)
{
    setLight(false);
}

void QuickFilterButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the button before release emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}
