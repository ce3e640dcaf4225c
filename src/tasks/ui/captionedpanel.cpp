/*
 * Builds a framed panel with a caption row (a bold label and a flat close button) above a body
 * layout that the panel's users fill through body(). The panel starts hidden, and a click on the
 * close button is only passed on as closeClicked; hiding the panel is left to whoever listens.
 */
#include "captionedpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CaptionedPanel::CaptionedPanel(const QString& caption, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 6);
    auto* top = new QHBoxLayout;
    m_caption = new QLabel(caption, this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    top->addWidget(m_caption);
    top->addStretch();
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    // The button takes no focus, so tabbing through the body's fields skips it.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(tr("Close"));
    // A screen reader says "Close" (not the sign) and the key that does the same; the panel is
    // announced by its caption.
    m_close->setAccessibleName(tr("Close"));
    m_close->setAccessibleDescription(tr("Closes the panel (Esc)"));
    setAccessibleName(caption);
    top->addWidget(m_close);
    outer->addLayout(top);
    m_body = new QVBoxLayout;
    // Stretch factor 1 gives the body all of the panel's extra height, while the caption row keeps
    // its own height.
    outer->addLayout(m_body, 1);
    hide();

    connect(m_close, &QToolButton::clicked, this, &CaptionedPanel::closeClicked);
}

QString CaptionedPanel::caption() const
{
    return m_caption->text();
}
