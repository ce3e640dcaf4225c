/*
 * Draws a markup caption as a clickable label and turns pointer, keyboard and screen-reader input
 * into one clicked() signal. Every caption change goes through textChanged, which sets cursor,
 * focus policy and size from shownText and repaints. paintEvent measures the markup, places it by
 * the vertical alignment and draws it in currentTextColor, or twice in etched colours when
 * disabled. Hover, press and focus state are set by the event handlers and read by paintEvent. The
 * first label constructed installs an accessibility factory for the whole process.
 */
#include "linklabel.h"

#include "common/contrast.h"
#include "controls/linkmarkup.h"

#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocumentFragment>

namespace {

// What a screen reader reads: a link (or text) named by its words, with "press" for a link.
class LinkLabelAccessible final : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(TTovanaLinkLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override { return label()->isLink() ? QAccessible::Link : QAccessible::StaticText; }
    QString text(QAccessible::Text which) const override
    {
        // The caption's words are the name only while no accessible name was set; every other text
        // comes from the base class.
        if (which == QAccessible::Name && label()->accessibleName().isEmpty()) {
            return label()->plainText();
        }
        return QAccessibleWidget::text(which);
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->isLink() && label()->isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString& action) override
    {
        // The conditions are checked again because a reader may call an action it listed before
        // the label changed. A press emits clicked() just as a mouse click does.
        if (action == pressAction() && label()->isLink() && label()->isEnabled()) {
            emit label()->clicked();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    TTovanaLinkLabel* label() const { return static_cast<TTovanaLinkLabel*>(widget()); }
};

// Qt asks this factory for an interface. Returning nullptr for objects not named TTovanaLinkLabel
// leaves them to other factories and the default.
QAccessibleInterface* linkLabelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TTovanaLinkLabel") && object && object->isWidgetType()) {
        return new LinkLabelAccessible(static_cast<TTovanaLinkLabel*>(object));
    }
    return nullptr;
}

void installAccessibleFactory()
{
    // The static local runs the lambda once per process, so every constructor can call this and
    // the factory is still installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(linkLabelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TTovanaLinkLabel::TTovanaLinkLabel(QWidget* parent) : QWidget(parent)
{
    installAccessibleFactory();
    textChanged();
}

TTovanaLinkLabel::TTovanaLinkLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    installAccessibleFactory();
    textChanged();
}

QString TTovanaLinkLabel::plainText() const
{
    return QTextDocumentFragment::fromHtml(shownText()).toPlainText().simplified();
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
    // The marker may sit anywhere in the caption: "Remove<x>" is shown as "<a href=><u>Remove<x>",
    // a link underlined from its start. The <x> itself is an unknown tag, which the markup drops.
    return m_text.contains(QLatin1String("<x>")) ? QStringLiteral("<a href=><u>") + m_text : m_text;
}

bool TTovanaLinkLabel::isLink() const
{
    // Any "href" substring in any letter case makes the label a link, whether or not it is inside
    // an <a> tag.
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
    // Pure blue applies only while no font was set on this widget itself. After setFont, the
    // palette colour is used unless setFontColor overrides both.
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
    setFocusPolicy(isLink() ? Qt::StrongFocus : Qt::NoFocus);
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
    // The left edge moves so the right edge stays put. A label at x 100 with width 50 ends at 149;
    // growing to 80 moves its left to 149 + 1 - 80 = 70.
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
    // With height 30 and a text height of 17, centring gives top 6 and bottom alignment gives 13.
    // A taller text gives a negative top.
    if (m_alignment & Qt::AlignVCenter) {
        top = (height() - textHeight) / 2;
    } else if (m_alignment & Qt::AlignBottom) {
        top = height() - textHeight;
    }
    const QRect area(0, top, width(), textHeight);
    if (hasFocus()) {
        // The focus frame in the selection colour, which stands out from the window (see
        // DarkPalette) where the style's own dotted frame would be faint.
        painter.save();
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.restore();
    }
    if (isEnabled()) {
        painter.setPen(currentTextColor());
        DrawMarkup(painter, area, MarkupState::Normal, shown);
    } else {
        // Etched look: a light copy one pixel down and right, then the dark copy over it.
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
    // Only links change colour under the pointer, so plain labels skip the repaint.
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
    // A click needs a left press and a left release still inside the label, so dragging out before
    // releasing cancels it. The signal comes last, after the base handler.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}

void TTovanaLinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is masked out so that keypad Enter counts. Any other modifier, or a
    // non-link, passes the key to the base handler.
    if (isLink() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTovanaLinkLabel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TTovanaLinkLabel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TTovanaLinkLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font changes the measured size, so an auto-sized label fits itself again. Palette and
    // enabled changes only alter colours.
    if (event->type() == QEvent::FontChange) {
        sizeToText();
        update();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        update();
    }
}
