#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A label whose caption is link markup (see controls/linkmarkup.h). A caption with "href" in it looks
// like a link: hand cursor, blue text (red while the pointer is over it). The label sizes itself to its
// caption unless auto-size is switched off. Clicking it emits clicked(); parts of the text are not
// clickable on their own. A link is also a control for the keyboard (a Tab stop; Space or Enter
// presses it) and for a screen reader (a link named by its words, which it can press).
class TTovanaLinkLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)

public:
    explicit TTovanaLinkLabel(QWidget* parent = nullptr);
    explicit TTovanaLinkLabel(const QString& text, QWidget* parent = nullptr);

    // The caption as set.
    QString text() const { return m_text; }
    void setText(const QString& text);
    // The markup drawn: a caption containing "<x>" gets "<a href=><u>" in front.
    QString shownText() const;
    bool isLink() const;

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // Transparent labels leave their background to the parent; others fill it with their window colour.
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on);
    // Vertical part: where the text sits (top, centre, bottom). Horizontal part: a right-aligned label keeps
    // its right edge when it sizes itself.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // The text colour when the pointer is not over the label: the colour set here; otherwise pure blue for
    // a link using its parent's font, else the palette's window text colour.
    QColor fontColor() const;
    void setFontColor(const QColor& color);
    // The colour the text is drawn in right now.
    QColor currentTextColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The caption's words without the markup (what a screen reader says).
    QString plainText() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont plainFont() const;
    QSize textSize() const;
    void textChanged();
    void sizeToText();

    QString m_text;
    bool m_autoSize = true;
    bool m_transparent = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    std::optional<QColor> m_fontColor;
    bool m_hover = false;
    bool m_pressed = false;
};
