#pragma once

#include "common/alerts.h"

// Shows ShowAlert's notices as fading notification windows for 3000 ms, or keeps them in
// "pending_alerts.log" while a full-screen window of the program is in front (a notice would
// stand over it). Install it once at start: setAlertService(&popupAlerts()).
class PopupAlertService : public AlertService
{
public:
    void showAlert(const QString& text) override;
};

PopupAlertService& popupAlerts();
// The active window is full screen.
bool FullScreenWindowInFront();
