#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Sending an exception report to the vendor's server: a form post to "/AppException.aspx".

struct ReportUpload
{
    QString application; // the program file's name
    QString build;       // version text
    QString exception;   // the message
    QString exceptionReport;
    QString windowsVersion; // one line naming the operating system
    QString machineDescription;
    QString upTimeText; // DurationText of the time since start
    bool closing = false;
    QString additionalData;
};

constexpr qint64 kReportScrambleKey = 273958;
constexpr int kReportUploadAttempts = 6;

// The form body (application/x-www-form-urlencoded), fields in the server's order.
QByteArray BuildReportForm(const ReportUpload& upload);
// base + "/AppException.aspx"; an empty URL when no server is configured.
QUrl ReportUrl(const QString& serverBase);
// The server the program talks to (the switch "server=<url>", else the settings file); empty, and
// nothing is ever sent, when none is configured.
QString ConfiguredServerUrl();

// Posts on the calling thread, up to kReportUploadAttempts times until one completes without an
// error. True when one did. Never raises.
bool PostReport(const QUrl& url, const QByteArray& form, int attempts = kReportUploadAttempts);
// PostReport on a thread of its own that frees itself; nothing happens with an empty URL.
void SendReportAsync(const QUrl& url, const QByteArray& form);
