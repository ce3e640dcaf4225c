/*
 * Turns alert texts into notices on the application thread. A call from another thread re-posts
 * itself there. Each text then becomes a fading popup in a free slot, or goes to
 * AppendPendingAlert while the active window is full screen. popupAlerts returns one service,
 * built on first use.
 */
#include "popupalerts.h"

#include "tformfadingpopup.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

void PopupAlertService::showAlert(const QString& text)
{
    if (QThread::currentThread() != qApp->thread()) {
        // Windows belong to the user-interface thread: hand the notice over.
        QMetaObject::invokeMethod(
            qApp, [this, text] { showAlert(text); }, Qt::QueuedConnection);
        return;
    }
    if (FullScreenWindowInFront()) {
        AppendPendingAlert(text);
    } else {
        TFormFadingPopup::CreateForm(text, -1, 3000);
    }
}

PopupAlertService& popupAlerts()
{
    static PopupAlertService service;
    return service;
}

bool FullScreenWindowInFront()
{
    const QWidget* active = QApplication::activeWindow();
    return active && active->isFullScreen();
}
