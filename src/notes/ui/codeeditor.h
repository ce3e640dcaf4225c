#pragma once

#include <QPlainTextEdit>

// A plain text editor with a line-number gutter. The gutter paints only the visible lines and
// changes its width only when the number of digits of the line count changes, so typing into a large
// document costs no more than the editor itself.
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    int gutterWidth() const;
    void paintGutter(QPaintEvent* event);

signals:
    void focusEntered();
    // A key or mouse button was released in the editor (the tool buttons follow the selection).
    void inputReleased();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);

    QWidget* m_gutter;
    int m_digits = 0;
};
