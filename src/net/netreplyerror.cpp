/*
 * Turns a finished QNetworkReply's error into a WinInet-style code of the kind WinInetErrorText
 * names. Qt's error string is kept only for a failed TLS handshake.
 */
#include "netreplyerror.h"

#include <QNetworkReply>

NetReplyError MapNetReplyError(const QNetworkReply* reply, bool statusArrived)
{
    NetReplyError result;
    switch (reply->error()) {
    case QNetworkReply::NoError:
    // A cancelled reply maps to 0, the same as success.
    case QNetworkReply::OperationCanceledError:
        break;
    case QNetworkReply::ConnectionRefusedError:
        result.code = 12029;
        break;
    case QNetworkReply::RemoteHostClosedError:
        result.code = 12030;
        break;
    case QNetworkReply::HostNotFoundError:
        result.code = 12007;
        break;
    case QNetworkReply::TimeoutError:
        result.code = 12002;
        break;
    case QNetworkReply::SslHandshakeFailedError: {
        result.code = 12045;
        // Only this case keeps Qt's error text, as the detail behind the code.
        result.detail = reply->errorString();
        break;
    }
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        result.code = 12156;
        break;
    case QNetworkReply::ProtocolUnknownError:
        result.code = 12006;
        break;
    case QNetworkReply::ProtocolFailure:
        result.code = 12152;
        break;
    default:
        // Content and server errors carry a status: the page is the answer.
        if (!statusArrived) {
            // Qt numbers network-layer errors below 100 and proxy, content, protocol and server
            // errors from 100 up. So before any status has arrived, a network-layer error becomes
            // 12031 and any other error 12152.
            result.code = reply->error() < 100 ? 12031 : 12152;
        }
        break;
    }
    return result;
}
