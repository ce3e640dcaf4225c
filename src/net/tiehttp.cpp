/*
 * Runs one GET or POST at a time for TIEHttp. The setters gather URL, method, body strings,
 * headers and multipart variables while WorkingStatus is 0. Execute then resets the result fields,
 * starts a TTimeout worker built with this object, and waits for it. The waiting side and the
 * worker share the flags flagRequestToStop, ieThreadFinished and flagTimeoutOccured, the counter
 * debugTotalPackets and the m_mutex/m_event pair, and the waiting side raises the packet and timer
 * callbacks. Once the worker has ended, Execute turns the outcome into error fields, decoded text
 * lines or an AppError.
 */
#include "tiehttp.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/encodings.h"
#include "common/textfiles.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <climits>

Q_LOGGING_CATEGORY(lcIeHttp, "rizoz.net.iehttp")

namespace {
// A steady clock, so changes to the system time do not move the deadline.
qint64 steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString headerName(const QString& name)
{
    // "Accept:" and " Accept " both become "Accept", so names may be given with or without the
    // colon.
    QString n = name.trimmed();
    if (n.endsWith(u':')) {
        n.chop(1);
    }
    return n;
}

int headerIndex(const QStringList& lines, const QString& name)
{
    // Matches lines that start with "name: " regardless of case, and the first such line wins. A
    // line written without the space after the colon is not found.
    const QString prefix = name.toLower() + QStringLiteral(": ");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].toLower().startsWith(prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString headerValue(const QStringList& lines, const QString& name)
{
    const int i = headerIndex(lines, name);
    // The value is everything after the first ": " in the line.
    return i < 0 ? QString() : lines[i].mid(lines[i].indexOf(QStringLiteral(": ")) + 2);
}
} // namespace

// nowMs starts as the steady clock, and Execute reads every time through it.
TIEHttp::TIEHttp(QObject* parent) : QObject(parent), nowMs(steadyNowMs)
{}

TIEHttp::~TIEHttp()
{
    // The worker uses this object: it must end first.
    if (ieThread) {
        flagRequestToStop = true;
        ieThread->wait();
        delete ieThread;
    }
}

void TIEHttp::SetURL(const QString& url)
{
    QString u = url;
    if (!u.isEmpty() && !u.toLower().contains(QStringLiteral("://"))) {
        u = QStringLiteral("http://") + u;
    }
    fUrl = u;
    const QUrl parsed(u, QUrl::TolerantMode);
    _scheme = parsed.scheme().toLower();
    _hostName = parsed.host();
    // Without an explicit port, https uses 443 and every other scheme 80.
    _port = parsed.port(_scheme == QStringLiteral("https") ? 443 : 80);
    _urlPath = parsed.path(QUrl::FullyEncoded);
    if (_urlPath.isEmpty()) {
        _urlPath = QStringLiteral("/");
    }
    // Credentials in the URL are used only when no user name has been set.
    if (_username.isEmpty() && !parsed.userName().isEmpty()) {
        _username = parsed.userName();
        _password = parsed.password();
    }
    // The query is taken fully decoded and re-encoded through UrlEncode as Latin-1 bytes. A URL
    // with no query leaves this empty.
    _extraInfoAnsi = parsed.hasQuery() ? UrlEncode(parsed.query(QUrl::FullyDecoded)).toLatin1() : QByteArray();
}

void TIEHttp::SetRequestMethod(const QString& method)
{
    if (WorkingStatus != 0) {
        throw AppError(QStringLiteral("Cannot change parameters while processing request"));
    }
    const QString m = method.toUpper();
    // Case-insensitive, so "post" is stored as "POST". Any other method throws and leaves the
    // current one in place.
    if (m != QStringLiteral("GET") && m != QStringLiteral("POST")) {
        throw AppError(QStringLiteral("Unsupported method. Allowed methods: GET, POST"));
    }
    fRequestMethod = m;
    if (m == QStringLiteral("POST")) {
        // The content type follows the method and the multipart flag, and GET sends none.
        ContentType = fMultipartPOST ? kMultipartContentType : kFormContentType;
    } else {
        ContentType.clear();
    }
}

void TIEHttp::SetMultipartPOST(bool value)
{
    if (WorkingStatus != 0) {
        throw AppError(QStringLiteral("TIEHttp: Cannot change parameters while processing request"));
    }
    fMultipartPOST = value;
    // Turning multipart on forces POST. Turning it off re-applies the current method, so a POST
    // switches to the url-encoded form type.
    SetRequestMethod(value ? QStringLiteral("POST") : fRequestMethod);
}

void TIEHttp::SetGetStr(const QString& s)
{
    if (WorkingStatus != 0) {
        throw AppError(QStringLiteral("TIEHttp: Cannot change parameters while processing request"));
    }
    fGetStr = s;
}

void TIEHttp::SetPostStr(const QString& s)
{
    if (WorkingStatus != 0) {
        throw AppError(QStringLiteral("TIEHttp: Cannot change parameters while processing request"));
    }
    fPostStr = s;
}

void TIEHttp::ExecuteUrl(const QString& url)
{
    SetURL(url);
    Execute();
}

void TIEHttp::StopRequest()
{
    if (WorkingStatus != 0) {
        // The event is signalled as well, so a blocking Execute wakes at once instead of at the
        // end of its 500 ms wait.
        flagRequestToStop = true;
        QMutexLocker lock(&m_mutex);
        m_eventSignalled = true;
        m_event.wakeAll();
    }
}

double TIEHttp::GetProgress() const
{
    // Without an announced length the progress is unknown (0); it never runs past the whole.
    const quint32 size = ContentSize;
    // For example 250 of 1000 bytes gives 0.25, and 1200 of 1000 gives 1.0.
    return size == 0 ? 0.0 : qMin(1.0, static_cast<double>(BytesReadTotal) / size);
}

QString TIEHttp::GetStringPercentage() const
{
    if (ContentSize == 0) {
        // "[]" stands for an unknown total size.
        return QStringLiteral("[]");
    }
    return QStringLiteral("Bytes Read: ") + FloatTextGrouped(static_cast<double>(BytesReadTotal), 0) +
           QStringLiteral(" \rTotal File Size: ") + FloatTextGrouped(ContentSize, 0) + QStringLiteral("\rStatus: ") +
           FloatTextGrouped(GetProgressPercentage(), 0) + QStringLiteral("% done");
}

void TIEHttp::AddRequestHeader(const QString& name, const QString& value)
{
    const QString n = headerName(name);
    // Replacing means removing the first line with that name and appending the new one, so the
    // header moves to the end.
    DeleteRequestHeader(n);
    RequestHeaders.append(n + QStringLiteral(": ") + value);
}

void TIEHttp::DeleteRequestHeader(const QString& name)
{
    const int i = headerIndex(RequestHeaders, headerName(name));
    if (i >= 0) {
        RequestHeaders.removeAt(i);
    }
}

int TIEHttp::GetRequestHeaderIdx(const QString& name) const
{
    return headerIndex(RequestHeaders, name);
}

QString TIEHttp::GetRequestHeaderValue(const QString& name) const
{
    return headerValue(RequestHeaders, name);
}

int TIEHttp::GetResponseHeaderIdx(const QString& name) const
{
    return headerIndex(ResponseHeaders, name);
}

QString TIEHttp::GetResponseHeaderValue(const QString& name) const
{
    return headerValue(ResponseHeaders, name);
}

void TIEHttp::AddMultipartVar(const QString& field, const QString& value)
{
    // Outside multipart mode the value is dropped and only ErrorMsg records it.
    if (!fMultipartPOST) {
        ErrorMsg = QStringLiteral("TIEHttp not in multipart mode");
        return;
    }
    SetVariable(MultipartVars, field, value);
}

void TIEHttp::AddMultipartVarBin(const QString& field, const QString& filename, const QByteArray& value)
{
    if (!fMultipartPOST) {
        ErrorMsg = QStringLiteral("TIEHttp not in multipart mode");
        return;
    }
    SetBinaryVariable(MultipartBinaryVars, field, filename, value);
}

void TIEHttp::AddMultipartVar_B64(const QString& field, const QByteArray& value)
{
    // The value goes out as base64 text laid out by WrapEvery64, in a text part.
    AddMultipartVar(field, WrapEvery64(Base64Encode(value)));
}

void TIEHttp::AddMultipartFile(const QString& field, const QString& filename)
{
    // The part has an empty file name. AddMultipartFormFile sends the file's name without its
    // folder instead.
    AddMultipartVarBin(field, QString(), ReadBytes(filename));
}

void TIEHttp::AddMultipartFormFile(const QString& fieldName, const QString& filename)
{
    AddMultipartVarBin(fieldName, QFileInfo(filename).fileName(), ReadBytes(filename));
}

void TIEHttp::Execute()
{
    if (WorkingStatus != 0) {
        // A second Execute while one runs asks the user first, and Cancel leaves the running
        // request alone.
        if (!AskOkCancel(tr("Request is in progress (iehttp). Override and continue?"))) {
            return;
        }
        // The running request gives way to the new one.
        flagRequestToStop = true;
        if (ieThread) {
            ieThread->wait();
        }
    }
    WorkingStatus = 1;
    ErrorCode = 0;
    DWErrorX = 0;
    BytesReadTotal = 0;
    ContentSize = 0;
    HttpStatus = 0;
    HttpReason.clear();
    ErrorMsg.clear();
    DownloadError.clear();
    FailureText.clear();
    m_errorString.clear();
    m_errorDetail.clear();
    m_refusalCode = 0;
    m_refusal.clear();
    m_headerArrived = false;
    if (fUrl.isEmpty()) {
        // The busy state is dropped before throwing, so a missing URL does not block later calls.
        WorkingStatus = 0;
        throw AppError(QStringLiteral("TIEHttp: no url in execute method"));
    }
    ResultSl.clear();
    ResultMs.clear();
    ResultRaw.clear();
    Cookies.clear();
    ResponseHeaders.clear();
    SentBody.clear();
    const qint64 start = nowMs();
    // The deadline counts from the start of the whole request, not from the last packet.
    _timeoutDt = start + fTimeoutMs;
    flagRequestToStop = false;
    flagTimeoutOccured = false;
    m_quietEnd = false;
    _lastPacketReadDt = start;
    _lastPacketProcessedDt = start;
    _lastTimerProcesedDt = start;
    m_eventSignalled = false;
    debugTotalPackets = 0;
    m_packetsReported = 0;
    // The previous worker is joined and deleted before a new one starts, so only one exists at a
    // time.
    if (ieThread) {
        ieThread->wait();
        delete ieThread;
    }
    ieThreadFinished = false;
    ieThread = new TTimeout(this);
    ieThread->start();

    bool stopped = false;
    bool timedOut = false;
    // One pass of the waiting loop; true when the loop ends.
    auto tick = [&]() {
        // Blocks are counted rather than compared by time: two can arrive within one clock tick.
        const int packets = debugTotalPackets;
        // Packet callbacks fire before the stop and timeout checks, so blocks counted on the final
        // pass are still reported.
        if (fOnPacketRead && packets > m_packetsReported) {
            m_packetsReported = packets;
            _lastPacketProcessedDt = _lastPacketReadDt;
            ++debugTotalPacketEvents;
            fOnPacketRead(this);
        }
        const qint64 now = nowMs();
        // With an interval of 2 seconds, the timer callback fires on the first tick more than 2000
        // ms after the previous one. An interval of zero or less disables it.
        if (fOnTimer && fTimerIntervalSeconds > 0 &&
            now - _lastTimerProcesedDt > qint64(fTimerIntervalSeconds) * 1000) {
            _lastTimerProcesedDt = now;
            ++debugTotalTimerEvents;
            fOnTimer(this);
        }
        if (flagRequestToStop) {
            stopped = true;
            return true;
        }
        // A timeout of zero or less means no deadline at all.
        if (fTimeoutMs > 0 && now > _timeoutDt) {
            flagTimeoutOccured = true;
            timedOut = true;
            return true;
        }
        return bool(ieThreadFinished);
    };

    if (fBlockingMode) {
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_eventSignalled && !ieThreadFinished) {
                    // The 500 ms limit keeps ticks coming, so timer callbacks and the deadline are
                    // still checked while no signal arrives.
                    m_event.wait(&m_mutex, 500);
                }
                m_eventSignalled = false;
            }
            if (tick()) {
                break;
            }
        }
    } else {
        // The window keeps working meanwhile; a tick every 50 ms fires the events.
        QEventLoop loop;
        QTimer timer;
        timer.setInterval(50);
        // The 50 ms timer and the thread's finished signal both run a tick, and whichever sees the
        // end quits the loop.
        connect(&timer, &QTimer::timeout, &loop, [&] {
            if (tick()) {
                loop.quit();
            }
        });
        connect(ieThread, &QThread::finished, &loop, [&] {
            if (tick()) {
                loop.quit();
            }
        });
        timer.start();
        // The first pass comes after what the window has waiting, even for a request that ends
        // at once: the window always gets its turn.
        QTimer::singleShot(0, &loop, [&] {
            if (tick()) {
                loop.quit();
            }
        });
        loop.exec();
    }
    // The transfer is aborted by the flags; it ends promptly, and the object must outlive it.
    ieThread->wait();

    if (stopped) {
        WorkingStatus = 0;
        ResultMs.clear();
        ResultRaw.clear();
        // A stop leaves no result, only the cancel code.
        ErrorCode = kErrorCanceled;
    } else if (timedOut) {
        ResultMs.clear();
        ResultRaw.clear();
        ErrorCode = kErrorTimeout;
        // The text tells apart a timeout before the header arrived from one after it.
        FailureText = m_headerArrived ? AnswerTimeoutText(fTimeoutMs) : HeaderTimeoutText(fTimeoutMs);
        if (!DownloadFileName.isEmpty()) {
            DownloadError = FailureText;
        }
    } else if (m_refusalCode != 0 || DWErrorX > 0) {
        // A part of an answer is never used.
        ResultMs.clear();
        ResultRaw.clear();
        // ErrorCode takes the refusal code, which is 0 when only DWErrorX is set. FailureText then
        // carries m_errorString.
        ErrorCode = m_refusalCode;
        FailureText = m_refusalCode != 0 ? m_refusal : m_errorString;
        if (!DownloadFileName.isEmpty() && m_refusalCode != 0) {
            DownloadError = m_refusal;
        }
    } else if (!m_quietEnd) {
        // The charset is looked for in all response headers joined together, so any header naming
        // utf-8 or utf-16 decides the decoding.
        const QString header = ResponseHeaders.join(QStringLiteral("\r\n")).toLower();
        QString text;
        if (header.contains(QStringLiteral("charset=utf-8"))) {
            text = DecodeBodyText(ResultRaw, QStringLiteral("charset=utf-8"));
        } else if (header.contains(QStringLiteral("charset=utf-16"))) {
            text = DecodeBodyText(ResultRaw, QStringLiteral("charset=utf-16"));
        } else {
            text = DecodeBodyText(ResultRaw, QString());
        }
        ResultSl = SplitTextLines(text);
    }
    // Multipart variables are dropped after every outcome, so each request starts from an empty
    // set.
    MultipartVars.clear();
    MultipartBinaryVars.clear();
    WorkingStatus = 0;

    // Stops, timeouts and quiet ends report through the fields only, while the other failures also
    // raise an AppError.
    if (stopped || timedOut || m_quietEnd) {
        return;
    }
    if (m_refusalCode != 0) {
        throw AppError(m_refusal);
    }
    if (DWErrorX > 0) {
        // For example DWErrorX 12029 gives "Wininet error # 12029 : (Cannot connect)", with " - "
        // and m_errorDetail appended when there is a detail.
        QString message = tr("Wininet error # %1 : %2").arg(QString::number(DWErrorX), WinInetErrorText(DWErrorX));
        if (!m_errorDetail.isEmpty()) {
            message += QStringLiteral(" - ") + m_errorDetail;
        }
        throw AppError(message);
    }
    if (!ErrorMsg.isEmpty()) {
        throw AppError(tr("TIEHttp error: %1").arg(ErrorMsg));
    }
}
