#pragma once

#include "controls/fadingslots.h"

#include <QWidget>

class QLabel;
class QTimer;

// A small borderless notice near the lower right corner of the screen: stays on top, takes no
// focus, shows for a while, then fades out and frees itself. Up to ten stand one above the other,
// each in its own slot; more share the lowest place.
class TFormFadingPopup : public QWidget
{
    Q_OBJECT

public:
    // Create and show a notice. A screen_y of -1 picks the first free slot; otherwise screen_y is
    // the window's top on the screen. The notice starts fading after delay_ms.
    static TFormFadingPopup* CreateForm(const QString& msg, int screen_y, int delay_ms);

    ~TFormFadingPopup() override;

    // The slot this notice stands in (1 to 10), -1 when the caller gave its top.
    int positionTaken() const { return _positionTaken; }
    // 255 (opaque) down to 0 while fading.
    int opacity() const { return m_opacity; }

    // The width a notice has for this label width: 110, or wider to fit the label.
    static int widthFor(int labelWidth);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    TFormFadingPopup();
    void TimerKickFadingTimer();
    void TimerFadeTimer();

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1x;
    QTimer* TimerKickFading;
    QTimer* TimerFade;
    int _positionTaken = -1;
    FadingSlots::Taken m_slot{-1, false};
    int m_opacity = 255;
};
