#include "tdblistdelegate.h"

#include "common/contrast.h"
#include "tdblistview.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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
    // White and black on a light desktop; a dark desktop's own colours otherwise.
    const QColor base = option.palette.color(QPalette::Active, QPalette::Base);
    if (dataColumn < 0) {
        // A column without data stays blank, selected or not.
        painter->fillRect(cell, base);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const auto [background, text] = RowColors(option.palette, selected, m_view->hasFocus());
    painter->save();
    // Each cell draws its right and bottom grid lines; its left and top ones are those of its
    // neighbours, drawn over again in the same colour. The pixels of a rectangle outlined in the grid
    // colour one pixel up and to the left, filled with the background, drawn as plain fills (a
    // rectangle drawn with a pen is stroked line by line, and a repaint draws every cell shown).
    const QRect inner(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1);
    const QColor grid = gridColor(option.palette);
    painter->fillRect(inner, background);
    painter->fillRect(QRect(cell.left() - 1, cell.top() - 1, cell.width() + 1, 1), grid);
    painter->fillRect(QRect(cell.left() - 1, cell.bottom(), cell.width() + 1, 1), grid);
    painter->fillRect(QRect(cell.left() - 1, cell.top(), 1, cell.height() - 1), grid);
    painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height() - 1), grid);

    TDBListView::PaintCell paintCell;
    paintCell.row = index.row();
    paintCell.line = model.GetDataLineByLV(index.row());
    paintCell.selected = selected;
    paintCell.column = model.dataColumns().at(dataColumn);
    paintCell.text = index.data(Qt::DisplayRole).toString();
    paintCell.rect = inner;
    paintCell.palette = &option.palette;
    paintCell.paint = m_view->paintNumber();
    painter->setPen(text);
    painter->setBrush(background);
    if (m_view->PaintCallback) {
        m_view->PaintCallback(paintCell, *painter);
    }

    const bool right = model.columns().at(index.column()).drawnRight();
    const QRect textRect = TextRect(cell, right);
    if (textRect.width() > 0 && !paintCell.text.isEmpty()) {
        const QString shown = fitsWithoutEliding(paintCell.text, textRect.width(), option.font)
                                  ? paintCell.text
                                  : elided(paintCell.text, textRect.width(), option);
        if (m_markTexts && paintCell.column.compare(m_markColumn, Qt::CaseInsensitive) == 0) {
            paintMarks(*painter, option, textRect, shown, selected);
        }
        if (paintCell.struckOut) {
            QFont font = painter->font();
            font.setStrikeOut(true);
            painter->setFont(font);
        }
        painter->drawText(textRect, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                          shown);
    }
    painter->restore();
}

TDBListDelegate::CellColors TDBListDelegate::RowColors(const QPalette& palette, bool selected, bool focused)
{
    if (!selected) {
        return {palette.color(QPalette::Active, QPalette::Base), palette.color(QPalette::Active, QPalette::Text)};
    }
    const QColor background = focused ? palette.color(QPalette::Active, QPalette::Highlight) : UnfocusedSelection;
    return {background, ReadableTextOn(background, SelectedText)};
}

QColor TDBListDelegate::gridColor(const QPalette& palette)
{
    // The light grey grid would glare on a dark list; there the palette's own mid tone divides cells.
    return palette.color(QPalette::Active, QPalette::Base).lightness() >= 128
               ? GridColor
               : palette.color(QPalette::Active, QPalette::Mid);
}

QRect TDBListDelegate::TextRect(const QRect& cell, bool right)
{
    const int bottom = cell.bottom() - 1;
    return right ? QRect(QPoint(cell.left() + 3, cell.top()), QPoint(cell.right() - 4, bottom))
                 : QRect(QPoint(cell.left() + 3, cell.top()), QPoint(cell.right() - 2, bottom));
}

QString TDBListDelegate::clippedText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TDBListModel& model = *m_view->listModel();
    if (!index.isValid() || model.dataColumnOf(index.column()) < 0) {
        return {};
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect = TextRect(option.rect, model.columns().at(index.column()).drawnRight());
    if (text.isEmpty() || fitsWithoutEliding(text, textRect.width(), option.font) ||
        option.fontMetrics.horizontalAdvance(text) <= textRect.width()) {
        return {};
    }
    return text;
}

bool TDBListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // The text a narrow column cuts off, then what the model says of the value.
    QStringList lines;
    if (const QString clipped = clippedText(option, index); !clipped.isEmpty()) {
        lines << clipped;
    }
    if (const QString own = index.data(Qt::ToolTipRole).toString(); !own.isEmpty()) {
        lines << own;
    }
    const QString text = lines.join(u'\n');
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
    }
    return true;
}

QString TDBListDelegate::elided(const QString& text, int width, const QStyleOptionViewItem& option) const
{
    // Enough for the cells of a few screens of rows; beyond it the texts are cut anew. Kept small: every
    // row scrolled to adds its cells until the limit clears them all, so the kept texts rise and fall by
    // up to the limit's worth (about 250 bytes a cell).
    constexpr qsizetype MaxKept = 1024;
    const int dpi = m_view->logicalDpiY();
    if (option.font != m_elidedFont || dpi != m_elidedDpi || m_elided.size() >= MaxKept) {
        m_elided.clear();
        m_elidedFont = option.font;
        m_elidedDpi = dpi;
    }
    const std::pair<QString, int> key(text, width);
    const auto kept = m_elided.constFind(key);
    if (kept != m_elided.cend()) {
        return *kept;
    }
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, width);
    m_elided.insert(key, shown);
    return shown;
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

void TDBListDelegate::markTexts(const QString& column, std::function<QStringList()> texts)
{
    m_markColumn = column;
    m_markTexts = std::move(texts);
    m_marksPaint = 0;
}

QStringList TDBListDelegate::markedTexts() const
{
    if (!m_markTexts) {
        return {};
    }
    if (m_marksPaint == 0 || m_marksPaint != m_view->paintNumber()) {
        m_marks = m_markTexts();
        m_marksPaint = m_view->paintNumber();
    }
    return m_marks;
}

QColor TDBListDelegate::MarkColor(const QPalette& palette)
{
    // A light yellow under dark text; a dim amber under the light text of a dark list.
    return palette.color(QPalette::Active, QPalette::Base).lightness() >= 128 ? QColor(0xFF, 0xEB, 0x8A)
                                                                              : QColor(0x6B, 0x55, 0x10);
}

void TDBListDelegate::paintMarks(QPainter& painter, const QStyleOptionViewItem& option, const QRect& textRect,
                                 const QString& shown, bool selected) const
{
    const QStringList texts = markedTexts();
    if (texts.isEmpty()) {
        return;
    }
    const QFontMetrics& metrics = option.fontMetrics;
    const QColor color = MarkColor(option.palette);
    const int top = textRect.top() + 1;
    const int height = textRect.height() - 1;
    for (const QString& text : texts) {
        if (text.isEmpty()) {
            continue;
        }
        for (qsizetype at = shown.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = shown.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            const int left = textRect.left() + metrics.horizontalAdvance(shown.first(at));
            const int width = metrics.horizontalAdvance(shown.sliced(at, qMin(text.size(), shown.size() - at)));
            if (selected) {
                // On the selection's colour a fill would hide the text: underlined in the text's colour.
                painter.fillRect(QRect(left, textRect.bottom() - 1, width, 2).intersected(textRect),
                                 painter.pen().color());
            } else {
                painter.fillRect(QRect(left, top, width, height).intersected(textRect), color);
            }
        }
    }
}
