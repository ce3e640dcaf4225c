#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A floating panel over a page: a bold caption with a close button on the right, and a body below.
// The close button emits closeClicked(); what closing means is the owner's business.
class CaptionedPanel : public QFrame
{
    Q_OBJECT

public:
    CaptionedPanel(const QString& caption, QWidget* parent);

    QString caption() const;
    QVBoxLayout* body() const { return m_body; }
    QToolButton* closeButton() const { return m_close; }

signals:
    void closeClicked();

private:
    QLabel* m_caption;
    QToolButton* m_close;
    QVBoxLayout* m_body;
};
