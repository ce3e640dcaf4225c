#pragma once

#include "net/answerrules.h"
#include "net/httpformat.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class TIEHttp;

// The transfer thread of one TIEHttp request.
class TTimeout : public QThread
{
public:
    explicit TTimeout(TIEHttp* owner) : owner_ie(owner) {}
    TIEHttp* owner_ie;

protected:
    void run() override;
};

// The HTTP client that keeps its caller's window alive: the transfer runs on a worker thread while
// Execute waits in a loop that fires the progress events, lets the window work (outside blocking
// mode), and enforces the stop request and the inactivity time-out. A stop or a time-out raises
// nothing; ErrorCode tells them apart (101, 100). Other failures raise AppError. Whenever a request
// gives no usable answer, FailureText says why in plain words, and no part of the answer is kept.
//
// Every answer is held to the rules of answerrules.h: at most MaxBodyBytes once unpacked (the
// announced length is looked at first), a header of bounded size, unpacked by its
// Content-Encoding or refused, and redirects followed only to secure addresses. With SecureOnly
// the request itself must go to a secure address.
//
// With DownloadFileName set the body streams into a temporary file beside that file instead of
// into ResultMs, and the file takes its name only when the body arrived whole, with status 200
// and as many bytes as the server announced; otherwise the temporary file is removed and
// DownloadError says why.
class TIEHttp : public QObject
{
    Q_OBJECT
    friend class TTimeout;

public:
    static constexpr int kErrorTimeout = 100;
    static constexpr int kErrorCanceled = 101;
    static constexpr int kErrorTooLarge = 102; // the answer or its header broke a size limit
    static constexpr int kErrorRefused = 103;  // an insecure address or redirect, an unknown packing
    explicit TIEHttp(QObject* parent = nullptr);
    ~TIEHttp() override;

    void SetURL(const QString& url);
    QString url() const { return fUrl; }
    void SetRequestMethod(const QString& method);
    QString RequestMethod() const { return fRequestMethod; }
    void SetMultipartPOST(bool value);
    bool MultipartPOST() const { return fMultipartPOST; }
    void SetGetStr(const QString& s);
    void SetPostStr(const QString& s);
    void SetBlockingMode(bool value) { fBlockingMode = value; }
    bool BlockingMode() const { return fBlockingMode; }
    // The inactivity time-out: the request ends when nothing arrived for this long (0: never).
    void SetTimeout(int seconds) { fTimeoutMs = seconds * 1000; }
    void SetTimeoutMs(int ms) { fTimeoutMs = ms; }
    int TimeoutMs() const { return fTimeoutMs; }
    void SetTimerIntervalSeconds(int seconds) { fTimerIntervalSeconds = seconds; }

    void ExecuteUrl(const QString& url);
    void Execute();
    // Asks a running request to stop; returns at once.
    void StopRequest();
    bool Canceled() const { return ErrorCode == kErrorCanceled; }

    double GetProgress() const;
    double GetProgressPercentage() const { return GetProgress() * 100.0; }
    QString GetStringPercentage() const;
    // There is no offline switch here: the client is always allowed to connect.
    bool CheckIEOnline() const { return true; }

    void AddRequestHeader(const QString& name, const QString& value);
    void DeleteRequestHeader(const QString& name);
    int GetRequestHeaderIdx(const QString& name) const;
    QString GetRequestHeaderValue(const QString& name) const;
    int GetResponseHeaderIdx(const QString& name) const;
    QString GetResponseHeaderValue(const QString& name) const;

    void AddMultipartVar(const QString& field, const QString& value);
    void AddMultipartVarW(const QString& field, const QString& value) { AddMultipartVar(field, value); }
    void AddMultipartVarBin(const QString& field, const QString& filename, const QByteArray& value);
    void AddMultipartVar_B64(const QString& field, const QByteArray& value);
    void AddMultipartFile(const QString& field, const QString& filename);
    void AddMultipartFormFile(const QString& fieldName, const QString& filename);

    // Called on the worker thread when it ends.
    virtual void RequestCompleted() {}

    // Events, fired on the caller's thread.
    std::function<void(TIEHttp*)> fOnPacketRead;
    std::function<void(TIEHttp*)> fOnTimer;

    bool ForceHttpReload = true;
    int DWErrorX = 0;
    QString ErrorMsg;
    QString HttpAgentString = QStringLiteral("TIEHttp");
    QStringList ResultSl;
    QByteArray ResultMs;
    QByteArray ResultRaw;
    QStringList Cookies;
    QStringList RequestHeaders;
    QStringList ResponseHeaders;
    int ErrorCode = 0;
    std::atomic<int> WorkingStatus{0};
    std::atomic<qint64> BytesReadTotal{0};
    QString ContentType;
    std::atomic<quint32> ContentSize{0};
    QList<TVariable> MultipartVars;
    QList<TBinaryVariable> MultipartBinaryVars;
    QString proxyUsername;
    QString proxyPassword;
    std::atomic<int> debugTotalPackets{0};
    int debugTotalPacketEvents = 0;
    int debugTotalTimerEvents = 0;
    char UnzipMethod = 'Z';
    bool AllowCompression = true;

    // Our additions: the HTTP status of the last response (0 when none came), the body that went
    // out, the streaming target and the reason a download was not kept.
    int HttpStatus = 0;
    QString HttpReason;
    QByteArray SentBody;
    QString DownloadFileName;
    QString DownloadError;
    // The most the body may hold once unpacked (0: no limit).
    qint64 MaxBodyBytes = kTextAnswerLimit;
    // Only https (or http to this machine) addresses are asked.
    bool SecureOnly = false;
    // Why the last request gave no usable answer; empty when it did (an error page is an answer).
    QString FailureText;
    // The clock of the time-out and the timer event, in milliseconds (tests may replace it).
    std::function<qint64()> nowMs;

private:
    void prepareRequest(); // worker: steps of the request preparation; raises on errors
    void transfer();       // worker: the request itself
    void finishWorker();
    void runRequest(); // worker: QNetworkAccessManager part

    QString _extraHeaders;
    void refuse(int code, const QString& text); // worker: ends the request by a rule
    int fTimeoutMs = 90000;
    int fTimerIntervalSeconds = 0;
    std::atomic<bool> flagRequestToStop{false};
    std::atomic<bool> flagTimeoutOccured{false};
    bool fBlockingMode = true;
    std::atomic<qint64> _lastPacketReadDt{0};
    qint64 _lastPacketProcessedDt = 0;
    int m_packetsReported = 0;
    qint64 _lastTimerProcesedDt = 0;
    std::atomic<qint64> _timeoutDt{0};
    QString _hostName;
    int _port = 80;
    QString _username;
    QString _password;
    QString _urlPath;
    QString _scheme = QStringLiteral("http");
    QByteArray _extraInfoAnsi;
    QString fPostStr;
    QString fGetStr;
    QString fRequestMethod = QStringLiteral("GET");
    bool fMultipartPOST = false;
    QString fUrl;
    TTimeout* ieThread = nullptr;
    std::atomic<bool> ieThreadFinished{true};
    QByteArray m_body;      // worker: the body to send
    QString m_target;       // worker: path and query
    QMutex m_mutex;         // guards ResultMs and the wait condition
    QWaitCondition m_event; // wakes the waiting caller early
    bool m_eventSignalled = false;
    bool m_quietEnd = false; // a preparation error that ends the request without an error
    QString m_errorDetail;   // why a secure connection was refused
    QString m_errorString;   // the network layer's words for a failed transfer
    std::atomic<bool> m_headerArrived{false};
    int m_refusalCode = 0; // worker: set when a rule ended the request
    QString m_refusal;
};
