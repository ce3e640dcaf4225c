#pragma once

#include <QStyledItemDelegate>

class TDBListView;

// Paints one cell of the list: background by selection and focus, the grid, then the owner's
// paint hook, then the text on one line with an ellipsis.
class TDBListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static inline const QColor GridColor{0xC8, 0xD0, 0xD4};
    static inline const QColor SelectedText{0xFE, 0xFE, 0xFE};
    static inline const QColor UnfocusedSelection{0xAA, 0xAA, 0xAA};

    explicit TDBListDelegate(TDBListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TDBListView* m_view;
};
