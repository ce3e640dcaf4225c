/*
 * Horizontal header that paints each section through the style, adding a sort image when the
 * model's SortImageRole gives one, and emits signals for the pointer moving over a section and the
 * right button pressed on one.
 */
#include "tdblistheader.h"

#include "listimages.h"
#include "listview/tdblistmodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

TDBListHeader::TDBListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setHighlightSections(false);
    setMouseTracking(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDBListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QVariant image =
        model() ? model()->headerData(logicalIndex, orientation(), TDBListModel::SortImageRole) : QVariant();
    // No data or a negative value draws no image; 0 and 1 pick the up and down triangles.
    if (image.isValid() && image.toInt() >= 0) {
        option.icon = QIcon(SortImage(image.toInt(), devicePixelRatioF()));
        option.iconAlignment = Qt::AlignVCenter;
    }
    const QPointF origin = painter->brushOrigin();
    // Patterned fills the style draws start at the section's corner; the painter's origin is put
    // back afterwards.
    painter->setBrushOrigin(option.rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
}

void TDBListHeader::mouseMoveEvent(QMouseEvent* event)
{
    // The base handling runs first so resizing and moving sections still work.
    QHeaderView::mouseMoveEvent(event);
    const int section = logicalIndexAt(event->position().toPoint());
    // logicalIndexAt gives -1 past the last section.
    if (section >= 0) {
        emit sectionHovered(section);
    }
}

void TDBListHeader::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        const int section = logicalIndexAt(event->position().toPoint());
        if (section >= 0) {
            emit sectionRightPressed(section);
        }
    }
}
