#pragma once

#include <QString>

class QNetworkReply;

// A failed transfer as a WinInet-style code (0 when the transfer itself went well; an HTTP error
// status is no failure here) and, for refused certificates, the reasons.
struct NetReplyError
{
    int code = 0;
    QString detail;
};
NetReplyError MapNetReplyError(const QNetworkReply* reply, bool statusArrived);
