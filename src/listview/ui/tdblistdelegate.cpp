#include "tdblistdelegate.h"

#include "tdblistview.h"

#include <QPainter>

TDBListDelegate::TDBListDelegate(TDBListView* view) : QStyledItemDelegate(view), m_view(view)
{}

void TDBListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TDBListModel& model = *m_view->listModel();
    if (!model.canDraw()) {
        return;
    }
    const QRect& cell = option.rect;
    const int dataColumn = model.dataColumnOf(index.column());
    if (dataColumn < 0) {
        // A column without data stays blank, selected or not.
        painter->fillRect(cell, Qt::white);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = Qt::white;
    QColor text = Qt::black;
    if (selected) {
        background =
            m_view->hasFocus() ? option.palette.color(QPalette::Active, QPalette::Highlight) : UnfocusedSelection;
        text = SelectedText;
    }
    painter->save();
    // Each cell draws its right and bottom grid lines; its left and top ones are those of its
    // neighbours, drawn over again in the same colour.
    painter->setPen(GridColor);
    painter->setBrush(background);
    painter->drawRect(cell.adjusted(-1, -1, -1, -1));
    const QRect inner(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1);

    TDBListView::PaintCell paintCell;
    paintCell.row = index.row();
    paintCell.line = model.GetDataLineByLV(index.row());
    paintCell.selected = selected;
    paintCell.column = model.dataColumns().at(dataColumn);
    paintCell.text = index.data(Qt::DisplayRole).toString();
    paintCell.rect = inner;
    painter->setPen(text);
    painter->setBrush(background);
    if (m_view->PaintCallback) {
        m_view->PaintCallback(paintCell, *painter);
    }

    const bool right = model.columns().at(index.column()).drawnRight();
    const QRect textRect = right
                               ? QRect(QPoint(cell.left() + 3, inner.top()), QPoint(cell.right() - 4, inner.bottom()))
                               : QRect(QPoint(cell.left() + 3, inner.top()), QPoint(cell.right() - 2, inner.bottom()));
    if (textRect.width() > 0 && !paintCell.text.isEmpty()) {
        const QString shown = fitsWithoutEliding(paintCell.text, textRect.width(), option.font)
                                  ? paintCell.text
                                  : option.fontMetrics.elidedText(paintCell.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                          shown);
    }
    painter->restore();
}

bool TDBListDelegate::fitsWithoutEliding(const QString& text, int width, const QFont& font) const
{
    if (!m_haveAdvances || font != m_advanceFont) {
        const QFontMetricsF metrics(font);
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            m_advance[c] = metrics.horizontalAdvance(QChar(c));
        }
        m_advanceFont = font;
        m_haveAdvances = true;
    }
    // Kerning and rounding can add a little to the sum; the margin covers it.
    qreal total = 2;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            return false;
        }
        total += m_advance[c.unicode()];
    }
    return total <= width;
}

QSize TDBListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(m_view->listModel()->columns().value(index.column()).width, option.fontMetrics.height() + 4);
}
