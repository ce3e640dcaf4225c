#include "vendorserver.h"

#include "common/cmdline.h"
#include "common/sections.h"

#include <QMutex>
#include <QUrl>

namespace {
QMutex g_mutex;
QString g_configured;
} // namespace

QString NormalizeVendorServer(const QString& url)
{
    QString u = url.trimmed();
    while (u.endsWith(u'/')) {
        u.chop(1);
    }
    const QUrl parsed(u, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        return {};
    }
    return u;
}

QString VendorServerFromLines(const QStringList& settingsLines)
{
    return NormalizeVendorServer(ReadSection(settingsLines, kVendorServerSection).value(0));
}

void SetConfiguredVendorServer(const QString& url)
{
    QMutexLocker lock(&g_mutex);
    g_configured = NormalizeVendorServer(url);
}

QString VendorServerUrl()
{
    const QString fromSwitch = SwitchValue(QStringLiteral("server"));
    if (!fromSwitch.isEmpty()) {
        return NormalizeVendorServer(fromSwitch);
    }
    QMutexLocker lock(&g_mutex);
    return g_configured;
}

bool VendorServerConfigured()
{
    return !VendorServerUrl().isEmpty();
}

QString VendorServerAddress(const QString& pathAndQuery)
{
    const QString base = VendorServerUrl();
    return base.isEmpty() ? QString() : base + pathAndQuery;
}
