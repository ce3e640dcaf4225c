/*
 * Turns a report into a URL-encoded form and posts it to the server's AppException.aspx page.
 * BuildReportForm writes the fields in a fixed order and scrambles three of them to hex with
 * kReportScrambleKey. ReportUrl derives the address from a server base. SendReportAsync runs
 * PostReport on its own registered thread, so the caller never waits for the upload.
 */
#include "reportupload.h"

#include "callstack.h"
#include "common/encodings.h"
#include "net/twinhttpx.h"
#include "settings/vendorserver.h"

#include <QThread>

namespace {
// "&" goes before every field but the first; the name is written as given and the value is
// percent-encoded.
void addField(QByteArray& body, const char* name, const QString& value)
{
    if (!body.isEmpty()) {
        body += '&';
    }
    body += name;
    body += '=';
    body += QUrl::toPercentEncoding(value);
}
} // namespace

QByteArray BuildReportForm(const ReportUpload& upload)
{
    // For example "Program up time:::5 min (running)\r\n". The closing form ends in "(closing);",
    // with a semicolon.
    const QString details = QStringLiteral("Program up time:::") + upload.upTimeText + u' ' +
                            (upload.closing ? QStringLiteral("(closing);") : QStringLiteral("(running)")) +
                            QStringLiteral("\r\n");
    QByteArray body;
    addField(body, "Application", upload.application);
    addField(body, "Build", upload.build);
    addField(body, "Exception", upload.exception);
    addField(body, "ExceptionReport", upload.exceptionReport);
    addField(body, "WindowsVersion", upload.windowsVersion);
    addField(body, "Data", ScrambleToHex(upload.machineDescription, kReportScrambleKey));
    addField(body, "Details", ScrambleToHex(details, kReportScrambleKey));
    addField(body, "AdditionalData", ScrambleToHex(upload.additionalData, kReportScrambleKey));
    return body;
}

QUrl ReportUrl(const QString& serverBase)
{
    QString base = serverBase.trimmed();
    if (base.isEmpty()) {
        return {};
    }
    // Every trailing slash is removed, so a base ending in two slashes gives the same URL as one
    // without any.
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return QUrl(base + QStringLiteral("/AppException.aspx"));
}

QString ConfiguredServerUrl()
{
    return VendorServerUrl();
}

bool PostReport(const QUrl& url, const QByteArray& form, int attempts)
{
    if (!url.isValid() || url.isEmpty()) {
        return false;
    }
    // The program's own client: the same certificate checks, size limits and redirect rules as
    // every other request to the vendor's server.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        try {
            TWinHttpX http;
            http.FReceiveTimeout = 30000;
            http.FRequestHeader.setField(TWinHTTPRequestHeader::ContentType, kFormContentType);
            http.RawPostBody = form;
            http.Post(url.toString());
            if (http.errorCode == 0) {
                return true;
            }
        } catch (...) {
            // A report upload never disturbs the program; the next attempt may get through.
        }
    }
    return false;
}

void SendReportAsync(const QUrl& url, const QByteArray& form)
{
    if (url.isEmpty()) {
        return;
    }
    // url and form are copied into the thread's function. The result of PostReport is not passed
    // back to anyone.
    QThread* thread = QThread::create([url, form] {
        const ThreadRegistration registration(QStringLiteral("TReportUploadThread"));
        PostReport(url, form);
    });
    // The QThread object deletes itself through deleteLater once its function has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
