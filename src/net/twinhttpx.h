#pragma once

#include "net/answerrules.h"
#include "net/httpformat.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class QNetworkAccessManager;

// The error of TWinHttpX: a message and a status code.
class EWinHttpClientException : public std::runtime_error
{
public:
    EWinHttpClientException(const QString& message, int statusCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), FStatusCode(statusCode)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;

public:
    int FStatusCode;
};

enum THttpProtocolVersion
{
    HTTPpv_1_0,
    HTTPpv_1_1
};
enum THttpRequestMethod
{
    HTTPrm_Get,
    HTTPrm_Post
};
enum TWinHttpAccessType
{
    wHttpAt_NO_PROXY,
    wHttpAt_DEFAULT_PROXY,
    wHttpAt_NAMED_PROXY
};
enum TWinHttpInternetOption
{
    wHttpIo_Async = 1 << 0,
    wHttpIo_BYPASS_PROXY_CACHE = 1 << 1,
    wHttpIo_ESCAPE_DISABLE = 1 << 2,
    wHttpIo_ESCAPE_DISABLE_QUERY = 1 << 3,
    wHttpIo_ESCAPE_PERCENT = 1 << 4,
    wHttpIo_NULL_CODEPAGE = 1 << 5,
    wHttpIo_REFRESH = 1 << 6,
    wHttpIo_SECURE = 1 << 7,
    wHttpIo_Keep_connection = 1 << 8,
    wHttpIo_No_cookies = 1 << 9,
    wHttpIo_No_auto_redirect = 1 << 10
};

// The synchronous HTTP client of the short text exchanges with the vendor's server: one call
// sends one request from the calling thread (which waits), reads the whole answer into memory,
// unpacks it and hands it back as lines. The connection to a host stays open between requests.
// An HTTP error status raises nothing: errorCode and errorMessage say what the server answered.
// Answers keep to the rules of answerrules.h (size, header, packing, redirects); breaking one, a
// time-out (FReceiveTimeout: nothing arrived for so long) or a failed transfer raises
// EWinHttpClientException with words for the user, and no part of the answer is kept.
class TWinHttpX
{
public:
    TWinHttpX();
    ~TWinHttpX();
    TWinHttpX(const TWinHttpX&) = delete;
    TWinHttpX& operator=(const TWinHttpX&) = delete;

    void setURL(const QString& url);
    QString URL() const { return FURL; }
    void setUserName(const QString& name);
    void setPassword(const QString& password);
    void setAccessType(TWinHttpAccessType type);
    void setUploadBufferSize(int size);
    int uploadBufferSize() const { return FUploadBufferSize; }
    void setRequestHeaderField(int index, const QString& value);

    void AddVariable(const QString& f, const QString& v) { SetVariable(PostVariables, f, v); }
    void AddMultipartVar(const QString& field, const QString& value) { AddVariable(field, value); }
    void AddMultipartVarW(const QString& field, const QString& value) { AddVariable(field, value); }
    void AddMultipartVarBin(const QString& field, const QString& fn, const QByteArray& value);
    void AddMultipartVarA(const QString& field, const QByteArray& value) { AddMultipartVarBin(field, {}, value); }
    void AddMultipartVar_B64(const QString& field, const QByteArray& value);
    void AddMultipartFile(const QString& field, const QString& filename);
    void AddMultipartFormFile(const QString& fieldName, const QString& filename);

    void Get(const QString& aUrl);
    void Post(const QString& aUrl);
    void ExecuteUrl(const QString& url);
    void Execute() { ExecuteUrl(FURL); }
    QString ResponseText() const;
    void Connect();
    void Disconnect();
    bool connected() const { return FConnected; }
    // How often the connection was dropped (a test can see whether a change dropped it).
    int disconnectCount() const { return m_disconnects; }
    void StopRequest(bool /*wait*/) {}

    TWinHTTPRequestHeader FRequestHeader;
    THttpProtocolVersion FProtocolVersion = HTTPpv_1_1;
    THttpRequestMethod FRequestMethod = HTTPrm_Get;
    int FConnectTimeout = 0;
    int FSendTimeout = 0;
    int FReceiveTimeout = 0;
    std::function<void(TWinHttpX*, qint64 sent, qint64 total)> FOnUploadProgress;
    std::function<void(TWinHttpX*, qint64 read, qint64 contentLength)> FOnDownloadProgress;
    std::function<void(TWinHttpX*, const QString& newUrl)> FOnRedirect;
    int FInternetOptions = wHttpIo_Keep_connection;
    QString FURLHost;
    QString FURLSite;
    int FURLPort = 80;
    int FURLScheme = 1;
    QByteArray ResponseStream;
    TWinHTTPResponseHeader aResponseContentHeader;
    QList<TVariable> PostVariables;
    QList<TBinaryVariable> PostBinaryVariables;
    QStringList ResultSl;
    bool MultipartPost = false;
    int errorCode = 0;
    QString errorMessage;
    std::atomic<bool> SoftCanceled{false};
    std::atomic<int> WorkingStatus{0};
    // The body of the last request as it went out.
    QByteArray SentBody;
    // A body sent as it is (with its content type set in FRequestHeader) instead of the variables.
    QByteArray RawPostBody;
    // The most an answer may hold once unpacked.
    qint64 MaxAnswerBytes = kTextAnswerLimit;

private:
    void runRequest();
    QString FURL;
    QString FUserName;
    QString FPassword;
    int FUploadBufferSize = 32768;
    TWinHttpAccessType FAccessType = wHttpAt_NO_PROXY;
    bool FConnected = false;
    int m_disconnects = 0;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};
