/*
 * Keeps a line-number gutter in the editor's left viewport margin: the editor reserves the margin,
 * a child Gutter widget covers it and sends its painting back to paintGutter, and the editor's
 * update requests scroll or repaint it as the text moves.
 */
#include "codeeditor.h"

#include <QPainter>
#include <QTextBlock>

namespace {
// Only a surface: its width hint and its painting both come from the editor.
class Gutter : public QWidget
{
public:
    explicit Gutter(CodeEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintGutter(event); }

private:
    CodeEditor* m_editor;
};
} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateGutter);
    updateGutterWidth();
}

int CodeEditor::gutterWidth() const
{
    // At least two digits wide.
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(2, m_digits);
}

void CodeEditor::updateGutterWidth()
{
    int digits = 1;
    // Digits of the line count, e.g. 9 lines give 1, 10 give 2, 1234 give 4; an empty document
    // counts as one line.
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) {
        ++digits;
    }
    // Margins and geometry are reset only when the digit count or the reserved margin differs, so
    // most new lines cost nothing here.
    if (digits == m_digits && viewportMargins().left() == gutterWidth()) {
        return;
    }
    m_digits = digits;
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void CodeEditor::updateGutter(const QRect& rect, int dy)
{
    // A scroll moves the drawn numbers by the same dy; otherwise only the requested strip is
    // repainted.
    if (dy != 0) {
        m_gutter->scroll(0, dy);
    } else {
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    }
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void CodeEditor::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    emit focusEntered();
}

void CodeEditor::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    emit inputReleased();
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    emit inputReleased();
}

void CodeEditor::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // The viewport and the gutter both start at the contents rect's top, so this offset places
    // numbers level with their lines.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int lineHeight = fontMetrics().height();
    const int width = m_gutter->width() - 4;
    // Stops once a block starts below the damaged area; hidden blocks still advance the number.
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.drawText(0, int(top), width, lineHeight, Qt::AlignRight, QString::number(number + 1));
        }
        block = block.next();
        top += height;
        ++number;
    }
}
