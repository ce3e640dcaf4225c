#pragma once

#include <QString>
#include <QStringList>

// The vendor's web server (update check, feedback, error reports, support forum) is a deployment
// setting: the switch "server=<url>" wins over the section "[VendorServer]" of the settings file,
// whose first line is the base URL. With neither (the default) nothing is ever sent anywhere.
// Only http and https base URLs count; anything else is as good as none.
//
// Beside the server goes the vendor's public key, which downloaded builds must be signed with
// before the program starts them: the switch "serverkey=<key>" with the switch "server=", or a
// line "key=<key>" in the section (the key as buildsignature.h reads it). Without one, builds are
// never installed by the program; the user gets the download page in the browser instead.

inline const QString kVendorServerSection = QStringLiteral("VendorServer");

// The base URL a text names: trimmed, without a trailing "/"; empty when it is no http(s) URL.
QString NormalizeVendorServer(const QString& url);
// The base URL of the settings file's lines (empty when the section is missing or unusable).
QString VendorServerFromLines(const QStringList& settingsLines);
// What the settings file said, kept for the process (the settings store sets it when it reads
// the program's settings file).
void SetConfiguredVendorServer(const QString& url, const QString& publicKey = QString());
// The "key=" line of the section's lines; empty when there is none.
QString VendorKeyFromLines(const QStringList& settingsLines);
// The base URL in force: the switch first, then the settings file; empty when none.
QString VendorServerUrl();
bool VendorServerConfigured();
// The vendor's public key that goes with the server in force; empty when none is configured.
QString VendorServerKey();
// The base URL + path and query ("/CheckUpdates.aspx?..."); empty when no server is configured.
QString VendorServerAddress(const QString& pathAndQuery);
