#pragma once

#include <QString>

// Transient notices ("Clearing backup folder"). Core code raises them with ShowAlert; the program
// installs the service that shows them (the fading notification window). Without one, or while a
// full-screen window is in front, a notice is kept in "pending_alerts.log" in the data folder.
class AlertService
{
public:
    virtual ~AlertService() = default;
    virtual void showAlert(const QString& text) = 0;
};

// The installed service (not owned); nullptr when none.
AlertService* alertService();
void setAlertService(AlertService* service);

void ShowAlert(const QString& text);
// Appends DateTimeText(now) + ": " + text as a line to "pending_alerts.log" in the data folder
// (errors ignored).
void AppendPendingAlert(const QString& text);
