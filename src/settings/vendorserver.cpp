/*
 * Resolves the vendor server base URL and its public key. The command-line switch is checked on
 * every call; otherwise the values the settings store handed to SetConfiguredVendorServer are
 * returned, kept in globals guarded by one mutex.
 */
#include "vendorserver.h"

#include "common/cmdline.h"
#include "common/sections.h"

#include <QMutex>
#include <QUrl>

namespace {
QMutex g_mutex;
QString g_configured;
QString g_configuredKey;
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

QString VendorKeyFromLines(const QStringList& settingsLines)
{
    for (const QString& line : ReadSection(settingsLines, kVendorServerSection)) {
        const QString t = line.trimmed();
        // Only the first "key=" line counts; the prefix is case-insensitive but allows no blank
        // before "=".
        if (t.startsWith(QStringLiteral("key="), Qt::CaseInsensitive)) {
            return t.mid(4).trimmed();
        }
    }
    return {};
}

void SetConfiguredVendorServer(const QString& url, const QString& publicKey)
{
    QMutexLocker lock(&g_mutex);
    g_configured = NormalizeVendorServer(url);
    // A key given without a usable URL is dropped, so no key is kept without a server.
    g_configuredKey = g_configured.isEmpty() ? QString() : publicKey.trimmed();
}

QString VendorServerUrl()
{
    const QString fromSwitch = SwitchValue(QStringLiteral("server"));
    // A switch that does not normalize gives an empty URL; the settings file is then not
    // consulted.
    if (!fromSwitch.isEmpty()) {
        return NormalizeVendorServer(fromSwitch);
    }
    QMutexLocker lock(&g_mutex);
    return g_configured;
}

QString VendorServerKey()
{
    // The key belongs to the server it came with: a server given on the command line uses only
    // the key given there.
    if (!SwitchValue(QStringLiteral("server")).isEmpty()) {
        return VendorServerUrl().isEmpty() ? QString() : SwitchValue(QStringLiteral("serverkey")).trimmed();
    }
    QMutexLocker lock(&g_mutex);
    return g_configuredKey;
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
