/*
 * Builds a small always-on-top dialog with one fixed-size "Loading" label, and shows it near the
 * bottom-right of the work area, painted at once.
 */
#include "formsplash.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(tr("Rizoz Manager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* label = new QLabel(tr("Loading"), this);
    label->setObjectName(QStringLiteral("lblLoading"));
    layout->addWidget(label);
    setFixedSize(128, 37);
}

void TFormSplash::showNow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        // Uses the frame size so the border also stays 10 pixels inside the work area. For
        // example, right 1919 and frame width 140 give x 1769.
        move(work.right() - 10 - frameGeometry().width(), work.bottom() - 10 - frameGeometry().height());
    }
    show();
    repaint();
    // Lets pending paint and show events run while holding back clicks and keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
