/*
 * Runs a notice window that deletes itself. CreateForm takes a slot when the notice places itself,
 * sizes the window to the label, masks its corners, places it near the work area's right edge and
 * starts the delay timer. When that timer fires, the fade timer lowers the opacity step by step
 * until it reaches zero, then closes the window. Closing, by the fade or by a click, deletes the
 * window, and the destructor gives the slot back.
 */
#include "tformfadingpopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kStripHeight = 24;
constexpr int kMinimumWidth = 110;
constexpr int kLabelLeft = 30;
constexpr int kRightMargin = 50;
constexpr int kEndPieceWidth = 8;

// The background strip and its rounded right end, drawn instead of loaded from pictures.
QPixmap strip(int width, bool endPiece)
{
    QPixmap pixmap(width, kStripHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, kStripHeight);
    gradient.setColorAt(0, QColor(255, 252, 224));
    gradient.setColorAt(1, QColor(240, 228, 170));
    QPainterPath shape;
    if (endPiece) {
        // The end piece's rectangle starts 8 px left of the pixmap, so only its rounded right end
        // falls inside the 8-px image.
        shape.addRoundedRect(QRectF(-kEndPieceWidth, 0.5, 2 * kEndPieceWidth - 0.5, kStripHeight - 1), 6, 6);
    } else {
        // The long strip runs 10 px past the pixmap's right edge, so only its left corners stay
        // rounded; the end piece supplies the right ones.
        shape.addRoundedRect(QRectF(0.5, 0.5, width + 10, kStripHeight - 1), 6, 6);
    }
    painter.fillPath(shape, gradient);
    painter.setPen(QColor(190, 170, 100));
    painter.drawPath(shape);
    return pixmap;
}

QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, placement uses the fixed area 0,0 1024 by 768.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

TFormFadingPopup::TFormFadingPopup()
    // A tip-type window: unmanaged, undecorated, no task-bar button, never activated by showing it.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      Image1(new QLabel(this)), Image2(new QLabel(this)), Label1x(new QLabel(this)), TimerKickFading(new QTimer(this)),
      TimerFade(new QTimer(this))
{
    setObjectName(QStringLiteral("FormFadingPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A notice closing must never end the program while its main window sits in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 1000, kStripHeight);
    Image1->setPixmap(strip(1000, false));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(strip(kEndPieceWidth, true));

    Label1x->setObjectName(QStringLiteral("Label1x"));
    Label1x->move(kLabelLeft, 5);
    Label1x->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = Label1x->font();
    font.setPixelSize(11);
    Label1x->setFont(font);
    QPalette palette = Label1x->palette();
    palette.setColor(QPalette::WindowText, QColor(16, 16, 16));
    Label1x->setPalette(palette);

    TimerKickFading->setObjectName(QStringLiteral("TimerKickFading"));
    TimerKickFading->setInterval(3000);
    TimerFade->setObjectName(QStringLiteral("TimerFade"));
    TimerFade->setInterval(10);
    connect(TimerKickFading, &QTimer::timeout, this, &TFormFadingPopup::TimerKickFadingTimer);
    connect(TimerFade, &QTimer::timeout, this, &TFormFadingPopup::TimerFadeTimer);
}

TFormFadingPopup::~TFormFadingPopup()
{
    fadingSlots().release(m_slot);
}

int TFormFadingPopup::widthFor(int labelWidth)
{
    // A label 200 px wide gives 30 + 200 + 50 = 280. A 20 px label gives 100, which is raised to
    // the 110 minimum.
    return std::max(kMinimumWidth, kLabelLeft + labelWidth + kRightMargin);
}

TFormFadingPopup* TFormFadingPopup::CreateForm(const QString& msg, int screen_y, int delay_ms)
{
    auto* form = new TFormFadingPopup();
    const QRect area = workArea();
    int top = screen_y;
    if (screen_y == -1) {
        // Only self-placed notices take a slot. With a caller-given top, m_slot keeps its initial
        // value and positionTaken returns -1.
        form->m_slot = fadingSlots().take();
        form->_positionTaken = form->m_slot.slot;
        top = area.top() + FadingSlots::topOf(form->_positionTaken, area.height());
    }
    form->m_opacity = 255;
    form->setWindowOpacity(1.0);
    // A negative delay is clamped to 0.
    form->TimerKickFading->setInterval(std::max(0, delay_ms));
    form->TimerKickFading->start();

    form->Label1x->setText(msg);
    form->Label1x->adjustSize();
    const int width = widthFor(form->Label1x->width());
    form->setFixedSize(width, kStripHeight);
    form->Image2->setGeometry(width - kEndPieceWidth, 0, kEndPieceWidth, kStripHeight);
    // The corners outside the rounded strip are see-through, as a colour key would make them.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, kStripHeight), 6, 6);
    form->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    form->Image2->raise();
    form->Label1x->raise();
    // The right edge sits 50 px in from the work area's right edge.
    form->move(area.left() + area.width() - width - kRightMargin, top);
    form->show();
    return form;
}

void TFormFadingPopup::TimerKickFadingTimer()
{
    TimerKickFading->stop();
    TimerFade->start();
}

void TFormFadingPopup::TimerFadeTimer()
{
    TimerFade->stop();
    // Each 10 ms tick takes 3 off 255, so the fade lasts 85 ticks, about 850 ms. The timer is
    // restarted only while some opacity remains.
    m_opacity = std::max(0, m_opacity - 3);
    setWindowOpacity(m_opacity / 255.0);
    if (m_opacity > 0) {
        TimerFade->start();
    } else {
        close();
    }
}

void TFormFadingPopup::mousePressEvent(QMouseEvent* event)
{
    // A click dismisses the notice at once.
    QWidget::mousePressEvent(event);
    close();
}
