/*
 * Routes transient notices to the installed AlertService, or appends them with a time stamp to the
 * pending-alerts log when no service is installed.
 */
#include "alerts.h"

#include "clock.h"
#include "dates.h"
#include "paths.h"
#include "textfiles.h"

namespace {
AlertService* g_alertService = nullptr;
} // namespace

AlertService* alertService()
{
    return g_alertService;
}

void setAlertService(AlertService* service)
{
    g_alertService = service;
}

void ShowAlert(const QString& text)
{
    if (g_alertService) {
        g_alertService->showAlert(text);
    } else {
        AppendPendingAlert(text);
    }
}

void AppendPendingAlert(const QString& text)
{
    // The time comes from appClock, so a test clock gives fixed lines.
    AppendLine(ResolveDataPath(QStringLiteral("pending_alerts.log")),
               DateTimeText(appClock().now()) + QStringLiteral(": ") + text);
}
