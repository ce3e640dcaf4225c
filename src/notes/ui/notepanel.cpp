/*
 * Lays out, draws and moves the floating panel of one note. The header is a plain child widget
 * whose paint and mouse events are handled in this frame's event filter: it paints the caption bar
 * and drags the panel. Presses on the frame's own border size the panel instead. Both paths emit
 * pressed on a press and released when the button comes up. keepInside runs after a drag or size
 * and on each resize, and it needs the areaSize callback set by the owner. The maximized look
 * removes the border and turns off dragging and sizing.
 */
#include "notepanel.h"

#include "common/contrast.h"
#include "notes/colortext.h"
#include "notes/panelgeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Header fill colours, picked by m_active in the header's paint handler and converted through
// ToQColor.
constexpr qint32 clActiveCaption = static_cast<qint32>(0xFF000002);
constexpr qint32 clInactiveCaption = static_cast<qint32>(0xFF000003);
// Smallest width and height, in pixels, that sizing can shrink the panel to.
constexpr int kMinimumSize = 120;
} // namespace

NotePanel::NotePanel(QWidget* parent) : QFrame(parent), m_close(new QToolButton(this)), m_header(new QWidget(this))
{
    setObjectName(QStringLiteral("HostCaptionPanel"));
    setAutoFillBackground(true);
    setMouseTracking(true);
    m_header->setFixedHeight(kHeaderHeight);
    m_header->installEventFilter(this);
    // The header must get mouse events, because dragging is handled in the event filter.
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setToolTip(tr("Close"));
    // Read out in words, with the key that does the same.
    m_close->setAccessibleName(tr("Close note"));
    m_close->setAccessibleDescription(tr("Closes the note (Ctrl+F4)"));
    m_close->setAutoRaise(true);
    // With the layout's 2-pixel top and bottom margins below, the button fills the header's
    // height: 18 + 2 + 2 = 22.
    m_close->setFixedSize(kHeaderHeight - 4, kHeaderHeight - 4);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 2, 2, 2);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    updateMargins();
    connect(m_close, &QToolButton::clicked, this, &NotePanel::closeClicked);
}

void NotePanel::setBody(QWidget* body)
{
    m_body = body;
    body->setParent(this);
    // The body is added below the header with stretch 1, so it takes all the height the header
    // leaves.
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

void NotePanel::setCaption(const QString& caption)
{
    m_caption = caption;
    m_header->update();
    // The caption (drawn, not a label) names the note's editor for a screen reader.
    setAccessibleName(caption);
    if (m_body) {
        // Only the first editor found inside the body gets the name.
        if (auto* editor = m_body->findChild<QPlainTextEdit*>()) {
            editor->setAccessibleName(caption);
        }
    }
}

void NotePanel::setActiveCaption(bool active)
{
    if (m_active != active) {
        m_active = active;
        m_header->update();
    }
}

void NotePanel::setMaximizedLook(bool maximized)
{
    m_maximized = maximized;
    updateMargins();
}

void NotePanel::updateMargins()
{
    const int border = m_maximized ? 0 : kBorder;
    layout()->setContentsMargins(border, border, border, border);
    setFrameStyle(m_maximized ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
    setLineWidth(1);
    update();
}

void NotePanel::keepInside()
{
    // Does nothing while maximized, since the panel then fills the view, or before the owner has
    // set areaSize.
    if (m_maximized || !areaSize) {
        return;
    }
    // KeepPanelInside gives the top-left the panel should have; the panel is moved only when that
    // differs from its place.
    const QPoint at = KeepPanelInside(geometry(), areaSize());
    if (at != pos()) {
        move(at);
    }
}

bool NotePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_header) {
        return QFrame::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(m_header);
        const QColor caption = ToQColor(m_active ? clActiveCaption : clInactiveCaption);
        painter.fillRect(m_header->rect(), caption);
        painter.setPen(ReadableTextOn(caption, Qt::white));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        // The text starts 5 px in and stops 4 px short of the close button; longer captions are
        // cut with an ellipsis.
        const QRect textRect = m_header->rect().adjusted(5, 0, -(m_close->width() + 4), 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, textRect.width()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Any button raises the panel and reports the press. Only a left press on a panel that is
        // not maximized starts a drag, which records the press point and the panel's geometry.
        raise();
        emit pressed();
        if (e->button() == Qt::LeftButton && !m_maximized) {
            m_dragging = true;
            m_pressGlobal = e->globalPosition().toPoint();
            m_pressGeometry = geometry();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // New place = top-left at the press + mouse travel since the press. For example, a
            // panel at (100,50) with the mouse moved by (+30,-10) goes to (130,40). Working from
            // the press avoids drift.
            move(m_pressGeometry.topLeft() + e->globalPosition().toPoint() - m_pressGlobal);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            // The pull-back runs once, when the drag ends, not while the panel moves.
            keepInside();
        }
        emit released();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

Qt::Edges NotePanel::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (m_maximized) {
        return edges;
    }
    // The grip is the border plus one pixel: with kBorder 4, the outer 5 pixels on each side size
    // the panel.
    const int grip = kBorder + 1;
    if (pos.x() < grip) {
        edges |= Qt::LeftEdge;
    } else if (pos.x() >= width() - grip) {
        edges |= Qt::RightEdge;
    }
    if (pos.y() < grip) {
        edges |= Qt::TopEdge;
    } else if (pos.y() >= height() - grip) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void NotePanel::mousePressEvent(QMouseEvent* event)
{
    raise();
    emit pressed();
    // Other buttons still raise the panel but start no sizing.
    m_sizing = event->button() == Qt::LeftButton ? edgesAt(event->position().toPoint()) : Qt::Edges();
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
}

void NotePanel::mouseMoveEvent(QMouseEvent* event)
{
    // Outside a sizing, mouse moves only set the cursor for the edge under the mouse; mouse
    // tracking delivers them without a button held.
    if (!m_sizing) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            // Top-left and bottom-right corners take the falling diagonal; the other two corners
            // take the rising one.
            const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
            setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        } else if (horizontal) {
            setCursor(Qt::SizeHorCursor);
        } else if (vertical) {
            setCursor(Qt::SizeVerCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    // Each moved edge is taken from the press geometry plus the total mouse travel, and is held
    // kMinimumSize from the opposite edge. For example, a left edge at 100 with the right edge at
    // 400 can move no further right than 280.
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    QRect r = m_pressGeometry;
    if (m_sizing & Qt::LeftEdge) {
        r.setLeft(std::min(r.left() + delta.x(), r.right() - kMinimumSize));
    }
    if (m_sizing & Qt::RightEdge) {
        r.setRight(std::max(r.right() + delta.x(), r.left() + kMinimumSize));
    }
    if (m_sizing & Qt::TopEdge) {
        r.setTop(std::min(r.top() + delta.y(), r.bottom() - kMinimumSize));
    }
    if (m_sizing & Qt::BottomEdge) {
        r.setBottom(std::max(r.bottom() + delta.y(), r.top() + kMinimumSize));
    }
    setGeometry(r);
}

void NotePanel::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    if (m_sizing) {
        m_sizing = {};
        keepInside();
    }
    emit released();
}

void NotePanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Resizes also come from layouts and code, so the pull-back runs here too; resized lets the
    // owner record the new size.
    keepInside();
    emit resized();
}
