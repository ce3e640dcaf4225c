#include "reportupload.h"

#include "callstack.h"
#include "common/encodings.h"
#include "settings/vendorserver.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {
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
    try {
        QNetworkAccessManager manager;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            request.setTransferTimeout(30000);
            QNetworkReply* reply = manager.post(request, form);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished()) {
                loop.exec();
            }
            const bool ok = reply->error() == QNetworkReply::NoError;
            delete reply;
            if (ok) {
                return true;
            }
        }
    } catch (...) {
        // A report upload never disturbs the program.
    }
    return false;
}

void SendReportAsync(const QUrl& url, const QByteArray& form)
{
    if (url.isEmpty()) {
        return;
    }
    QThread* thread = QThread::create([url, form] {
        const ThreadRegistration registration(QStringLiteral("TReportUploadThread"));
        PostReport(url, form);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
