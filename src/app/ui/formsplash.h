#pragma once

#include <QWidget>

// The small "Loading" window shown near the bottom-right corner while the main window loads.
class TFormSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TFormSplash(QWidget* parent = nullptr);

    // Show at the bottom-right of the work area and paint at once.
    void showNow();
};
