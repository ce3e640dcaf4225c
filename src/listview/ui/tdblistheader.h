#pragma once

#include <QHeaderView>

// The list's column header: paints the sort images, and reports the pointer moving over a column
// and the right button pressed on one.
class TDBListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TDBListHeader(QWidget* parent = nullptr);

signals:
    void sectionHovered(int logicalIndex);
    void sectionRightPressed(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
