#include "linklabel.h"

#include "common/contrast.h"
#include "controls/linkmarkup.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TTovanaLinkLabel::TTovanaLinkLabel(QWidget* parent) : QWidget(parent)
{
    textChanged();
}

TTovanaLinkLabel::TTovanaLinkLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    textChanged();
}

void TTovanaLinkLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    textChanged();
}

QString TTovanaLinkLabel::shownText() const
{
    return m_text.contains(QLatin1String("<x>")) ? QStringLiteral("<a href=><u>") + m_text : m_text;
}

bool TTovanaLinkLabel::isLink() const
{
    return shownText().contains(QLatin1String("href"), Qt::CaseInsensitive);
}

void TTovanaLinkLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    sizeToText();
}

void TTovanaLinkLabel::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TTovanaLinkLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QColor TTovanaLinkLabel::fontColor() const
{
    if (m_fontColor) {
        return *m_fontColor;
    }
    if (isLink() && !testAttribute(Qt::WA_SetFont)) {
        return QColor(0, 0, 255);
    }
    return palette().color(QPalette::WindowText);
}

void TTovanaLinkLabel::setFontColor(const QColor& color)
{
    m_fontColor = color;
    update();
}

QColor TTovanaLinkLabel::currentTextColor() const
{
    const QColor colour = m_hover && isLink() ? QColor(255, 0, 0) : fontColor();
    // Blue and red links keep their hue but take the shade that reads on this background (pure blue
    // on a dark window, or red on a light grey one, would not).
    return isLink() ? ReadableTintOn(palette().color(backgroundRole()), colour) : colour;
}

QSize TTovanaLinkLabel::sizeHint() const
{
    return textSize();
}

// Bold, italic and the rest come from the markup only.
QFont TTovanaLinkLabel::plainFont() const
{
    QFont plain = font();
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    return plain;
}

QSize TTovanaLinkLabel::textSize() const
{
    return MarkupTextSize(plainFont(), shownText());
}

void TTovanaLinkLabel::textChanged()
{
    setCursor(isLink() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    sizeToText();
    update();
}

void TTovanaLinkLabel::sizeToText()
{
    updateGeometry();
    if (!m_autoSize) {
        return;
    }
    const QSize size = textSize();
    QRect bounds = geometry();
    if (m_alignment & Qt::AlignRight) {
        bounds.setLeft(bounds.right() + 1 - size.width());
    }
    bounds.setSize(size);
    setGeometry(bounds);
}

void TTovanaLinkLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setFont(plainFont());
    const QColor background = palette().color(backgroundRole());
    if (!m_transparent) {
        painter.fillRect(rect(), background);
    }
    // The background is already filled; text runs draw on it without a box of their own, which would
    // otherwise cover the etched copy of disabled text.
    painter.setBrush(QBrush(background, Qt::NoBrush));

    const QString shown = shownText();
    const int textHeight = MarkupTextHeight(painter, rect(), MarkupState::Normal, shown);
    int top = 0;
    if (m_alignment & Qt::AlignVCenter) {
        top = (height() - textHeight) / 2;
    } else if (m_alignment & Qt::AlignBottom) {
        top = height() - textHeight;
    }
    const QRect area(0, top, width(), textHeight);
    if (isEnabled()) {
        painter.setPen(currentTextColor());
        DrawMarkup(painter, area, MarkupState::Normal, shown);
    } else {
        painter.setPen(palette().color(QPalette::Light));
        DrawMarkup(painter, area.translated(1, 1), MarkupState::Disabled, shown);
        painter.setPen(palette().color(QPalette::Dark));
        DrawMarkup(painter, area, MarkupState::Disabled, shown);
    }
}

void TTovanaLinkLabel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    if (isLink()) {
        update();
    }
}

void TTovanaLinkLabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    if (isLink()) {
        update();
    }
}

void TTovanaLinkLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TTovanaLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}

void TTovanaLinkLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        sizeToText();
        update();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        update();
    }
}
