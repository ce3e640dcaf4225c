#pragma once

#include <QFrame>

#include <functional>

class QToolButton;

// The floating, captioned panel of one note: a header bar with the caption and a close button, a
// sizing border, dragging by the header, and the pull-back that keeps 100 pixels of it in the notes area.
class NotePanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 22;
    static constexpr int kBorder = 4;

    explicit NotePanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setActiveCaption(bool active);
    bool isActiveCaption() const { return m_active; }
    // Maximized panels have no border and cannot be dragged or sized.
    void setMaximizedLook(bool maximized);
    bool isMaximizedLook() const { return m_maximized; }
    // The body below the header (the editor frame).
    void setBody(QWidget* body);
    // The size of the notes area, for the pull-back.
    std::function<QSize()> areaSize;
    // Apply the pull-back now.
    void keepInside();
    QToolButton* closeButton() const { return m_close; }

signals:
    void closeClicked();
    // Mouse pressed on the panel or its header (also mouse activation).
    void pressed();
    // Dragging or sizing ended.
    void released();
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void updateMargins();

    QString m_caption;
    QToolButton* m_close;
    QWidget* m_header;
    QWidget* m_body = nullptr;
    bool m_active = false;
    bool m_maximized = false;
    bool m_dragging = false;
    Qt::Edges m_sizing;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
