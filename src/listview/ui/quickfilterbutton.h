#pragma once

#include <QWidget>

// The small funnel button shown in the header of the column under the pointer.
class QuickFilterButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 15;
    static constexpr int ButtonHeight = 13;

    explicit QuickFilterButton(QWidget* parent = nullptr);
    bool isLight() const { return m_light; }
    void setLight(bool light);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_light = false;
};
