/*
 * Carries out one blocking HTTP GET or POST per call. The setters keep the parsed URL, credentials
 * and proxy choice, and drop the cached QNetworkAccessManager when one of them changes, so the
 * next request builds a fresh one. Get, Post and ExecuteUrl set the method and funnel into
 * runRequest, which builds the body, sends it and spins a local QEventLoop until the reply
 * finishes. Handlers on the reply apply the answer limits, the redirect rule and soft cancel while
 * data streams in, feeding a ContentDecoder; afterwards the header is rebuilt as text and parsed,
 * and the unpacked body is split into ResultSl.
 */
#include "twinhttpx.h"

#include "common/apperror.h"
#include "common/encodings.h"
#include "common/textfiles.h"
#include "net/netreplyerror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace {
// Sent as the User-Agent of every request unless setRequestHeaderField replaces it; the
// constructor puts it into FRequestHeader.
const QString kUserAgent = QStringLiteral(
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; Mozilla/4.0 (compatible; MSIE 6.0; Windows NT "
    "5.1; SV1) ; InfoPath.2; .NET CLR 3.0.04506.648; .NET CLR 2.0.50727; .NET CLR 3.0.4506.2152; .NET CLR "
    "3.5.30729; WWTClient2; .NET4.0C; .NET4.0E)");

// Resets WorkingStatus however the request ends.
struct WorkingGuard
{
    std::atomic<int>& status;
    explicit WorkingGuard(std::atomic<int>& s) : status(s) { status = 1; }
    ~WorkingGuard() { status = 0; }
};
} // namespace

TWinHttpX::TWinHttpX()
{
    FRequestHeader.setField(TWinHTTPRequestHeader::UserAgent, kUserAgent);
}

TWinHttpX::~TWinHttpX() = default;

void TWinHttpX::setURL(const QString& url)
{
    // An unchanged URL returns before parsing, so the connection is kept and nothing can throw.
    if (url == FURL) {
        return;
    }
    // An empty URL resets the parts to the plain http defaults (port 80, scheme 1) without
    // dropping the connection; runRequest then refuses to send.
    if (url.isEmpty()) {
        FURL.clear();
        FURLHost.clear();
        FURLSite.clear();
        FURLPort = 80;
        FURLScheme = 1;
        return;
    }
    QString full = url;
    if (!full.contains(QStringLiteral("://"))) {
        full = QStringLiteral("http://") + full;
    }
    const QUrl parsed(full, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    // Any other scheme throws before a member changes, so the previous URL stays in force.
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
        throw EWinHttpClientException(
            QCoreApplication::translate("TWinHttpX", "Invalid url '%1' - only supports 'http' and 'https' schemes")
                .arg(url));
    }
    const int port = parsed.port(scheme == QStringLiteral("https") ? 443 : 80);
    // Only a change of host or port drops the manager; a new path or query on the same host reuses
    // it.
    if (parsed.host() != FURLHost || port != FURLPort) {
        Disconnect();
    }
    FURL = full;
    FURLScheme = scheme == QStringLiteral("https") ? 2 : 1;
    FURLHost = parsed.host();
    FURLPort = port;
    FURLSite = parsed.path(QUrl::FullyEncoded);
    if (FURLSite.isEmpty()) {
        FURLSite = QStringLiteral("/");
    }
    if (parsed.hasQuery()) {
        FURLSite += u'?' + parsed.query(QUrl::FullyEncoded);
    }
}

void TWinHttpX::setUserName(const QString& name)
{
    // Credentials ride on the URL of each request; a change resets the manager, so its connections
    // opened under the old ones are not reused.
    if (name != FUserName) {
        FUserName = name;
        Disconnect();
    }
}

void TWinHttpX::setPassword(const QString& password)
{
    if (password != FPassword) {
        FPassword = password;
        Disconnect();
    }
}

void TWinHttpX::setAccessType(TWinHttpAccessType type)
{
    if (type != FAccessType) {
        FAccessType = type;
        Disconnect();
    }
}

void TWinHttpX::setUploadBufferSize(int size)
{
    // Negative sizes are ignored; the value is the size above which upload progress is reported.
    if (size >= 0) {
        FUploadBufferSize = size;
    }
}

void TWinHttpX::setRequestHeaderField(int index, const QString& value)
{
    // Only a User-Agent change for which setField returns true drops the connection; other fields
    // simply go out with the next request.
    if (FRequestHeader.setField(index, value) && index == TWinHTTPRequestHeader::UserAgent) {
        Disconnect();
    }
}

void TWinHttpX::AddMultipartVarBin(const QString& field, const QString& fn, const QByteArray& value)
{
    // Binary parts exist only in a multipart body, so this throws AppError unless MultipartPost is
    // set first.
    if (!MultipartPost) {
        throw AppError(QStringLiteral("TWinHttpX not in multipart mode"));
    }
    SetBinaryVariable(PostBinaryVariables, field, fn, value);
}

void TWinHttpX::AddMultipartVar_B64(const QString& field, const QByteArray& value)
{
    // Goes in as a plain variable after Base64Encode and WrapEvery64, so it does not depend on
    // MultipartPost.
    AddVariable(field, WrapEvery64(Base64Encode(value)));
}

void TWinHttpX::AddMultipartFile(const QString& field, const QString& filename)
{
    // The part is sent with an empty file name, unlike AddMultipartFormFile, which passes the
    // file's base name.
    AddMultipartVarBin(field, QString(), ReadBytes(filename));
}

void TWinHttpX::AddMultipartFormFile(const QString& fieldName, const QString& filename)
{
    AddMultipartVarBin(fieldName, QFileInfo(filename).fileName(), ReadBytes(filename));
}

void TWinHttpX::Get(const QString& aUrl)
{
    setURL(aUrl);
    FRequestMethod = HTTPrm_Get;
    runRequest();
}

void TWinHttpX::Post(const QString& aUrl)
{
    setURL(aUrl);
    FRequestMethod = HTTPrm_Post;
    // The content type follows MultipartPost at send time and overwrites any ContentType set
    // earlier in FRequestHeader.
    FRequestHeader.setField(TWinHTTPRequestHeader::ContentType,
                            MultipartPost ? kMultipartContentType : kFormContentType);
    runRequest();
}

void TWinHttpX::ExecuteUrl(const QString& url)
{
    // Multipart mode forces POST, and the method stays in FRequestMethod for later calls.
    if (MultipartPost) {
        FRequestMethod = HTTPrm_Post;
    }
    if (FRequestMethod == HTTPrm_Post) {
        Post(url);
    } else {
        Get(url);
    }
}

QString TWinHttpX::ResponseText() const
{
    QString text;
    // Each line gets CRLF, the last one too: lines a and b give a\r\nb\r\n, and an empty ResultSl
    // gives an empty string.
    for (const QString& line : ResultSl) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TWinHttpX::Connect()
{
    // The manager is reused only on the thread it belongs to; a call from another thread builds a
    // new one there, since a QObject works on its own thread.
    if (FConnected && m_nam && m_nam->thread() == QThread::currentThread()) {
        return;
    }
    m_nam = std::make_unique<QNetworkAccessManager>();
    // wHttpAt_NO_PROXY bypasses any proxy; the other access types use the application's default
    // proxy.
    m_nam->setProxy(FAccessType == wHttpAt_NO_PROXY ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                    : QNetworkProxy(QNetworkProxy::DefaultProxy));
    FConnected = true;
}

void TWinHttpX::Disconnect()
{
    if (FConnected) {
        // m_disconnects counts only drops of a live connection, not repeated calls.
        ++m_disconnects;
    }
    FConnected = false;
    m_nam.reset();
}

void TWinHttpX::runRequest()
{
    if (FURL.isEmpty()) {
        throw EWinHttpClientException(QStringLiteral("Empty URL"));
    }
    WorkingGuard working(WorkingStatus);
    ResponseStream.clear();
    ResultSl.clear();
    // RawPostBody wins over the variables; otherwise the variables become a multipart or form
    // body, built for GET as well.
    QByteArray body = !RawPostBody.isEmpty() ? RawPostBody
                      : MultipartPost        ? BuildMultipartBody(PostVariables, PostBinaryVariables)
                                             : BuildFormBody(PostVariables);
    // The guard already exists here, so WorkingStatus is reset to 0 when this throws.
    if (MultipartPost && FRequestMethod == HTTPrm_Get) {
        throw EWinHttpClientException(QStringLiteral("RequestMethod must be POST in MultipartPost"));
    }
    // An empty body goes out as a single space, so even a GET carries one byte.
    if (body.isEmpty()) {
        body = QByteArrayLiteral(" ");
    }
    SentBody = body;
    Connect();

    QUrl url(FURL, QUrl::TolerantMode);
    // An empty user name puts no credentials into the URL.
    if (!FUserName.isEmpty()) {
        url.setUserName(FUserName);
        url.setPassword(FPassword);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const QString& line : FRequestHeader.headerLines()) {
        // Each line is split at its first colon, and the value starts two characters later, past
        // the colon and one space.
        const qsizetype colon = line.indexOf(u':');
        const QByteArray name = line.left(colon).toLatin1();
        // The network layer writes these itself from the body and the URL.
        if (name == "Content-Length" || name == "Host") {
            continue;
        }
        request.setRawHeader(name, line.mid(colon + 2).toUtf8());
    }
    if (FRequestHeader.field(TWinHTTPRequestHeader::AcceptEncoding).trimmed().isEmpty()) {
        // Unasked, the network layer would request compression and unpack it out of our sight.
        request.setRawHeader("Accept-Encoding", "identity");
    }
    // Without wHttpIo_Keep_connection each request asks the server to close the connection
    // afterwards.
    if (!(FInternetOptions & wHttpIo_Keep_connection)) {
        request.setRawHeader("Connection", "close");
    }
    // With wHttpIo_No_cookies the cookie jar is neither read for nor filled by this request.
    if (FInternetOptions & wHttpIo_No_cookies) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    // Each redirect is looked at before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, (FInternetOptions & wHttpIo_No_auto_redirect)
                                                                       ? QNetworkRequest::ManualRedirectPolicy
                                                                       : QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kRedirectLimit);
    // A zero time-out becomes INT_MAX, meaning none; only a smaller receive time-out is passed on
    // as the transfer time-out, in milliseconds.
    if (FSendTimeout == 0) {
        FSendTimeout = INT_MAX;
    }
    if (FReceiveTimeout == 0) {
        FReceiveTimeout = INT_MAX;
    }
    if (FReceiveTimeout < INT_MAX) {
        request.setTransferTimeout(FReceiveTimeout);
    }

    const QByteArray verb = FRequestMethod == HTTPrm_Post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    QNetworkReply* reply = m_nam->sendCustomRequest(request, verb, body);
    const qint64 bodySize = body.size();
    // Progress is reported only for bodies larger than FUploadBufferSize, e.g. a 40000-byte body
    // with the default 32768.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, bodySize](qint64 sent, qint64) {
        if (bodySize > FUploadBufferSize && FOnUploadProgress && sent > 0) {
            FOnUploadProgress(this, sent, bodySize);
        }
    });
    QString refusal; // why a rule ended the request
    QUrl current = url;
    std::unique_ptr<ContentDecoder> decoder;
    QByteArray unpacked;
    bool headerArrived = false;
    // refuse keeps only the first reason; the abort ends the reply with finished, which quits the
    // event loop below.
    auto refuse = [&](const QString& text) {
        if (refusal.isEmpty()) {
            refusal = text;
        }
        reply->abort();
    };
    // current holds the last accepted URL, so a relative target resolves against it and each hop
    // is judged from where it came.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, this](const QUrl& to) {
        const QUrl target = current.resolved(to);
        if (!IsAllowedRedirect(current, target)) {
            refuse(RedirectRefusedText(target));
            return;
        }
        current = target;
        if (FOnRedirect) {
            FOnRedirect(this, target.toString());
        }
        // The reply follows the redirect only after redirectAllowed; a refused one has already
        // been aborted.
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, this] {
        // headerArrived later tells a time-out before the header from one while the answer was
        // arriving.
        headerArrived = headerArrived || !reply->rawHeaderPairs().isEmpty();
        const QString headerTooLarge = HeaderProblem(reply->rawHeaderPairs());
        if (!headerTooLarge.isEmpty()) {
            refuse(headerTooLarge);
            return;
        }
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").toLongLong(&ok);
        // A declared length over the limit is refused before any body is read; a missing or
        // unparsable length is left to the byte count in readyRead.
        if (ok && MaxAnswerBytes > 0 && length > MaxAnswerBytes) {
            refuse(AnswerTooLargeText(MaxAnswerBytes));
            return;
        }
        // The decoder is rebuilt on every header change, so the latest Content-Encoding decides
        // how the body is unpacked.
        decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        if (!decoder->usable()) {
            refuse(decoder->error());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, this] {
        // SoftCanceled is checked here and by the 20 ms timer below, so a cancel set from another
        // thread takes effect even while no data arrives.
        if (SoftCanceled) {
            reply->abort();
            return;
        }
        // After a refusal, bytes still in flight are read no further.
        if (!refusal.isEmpty()) {
            return;
        }
        if (!decoder) {
            decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        }
        const QByteArray data = reply->readAll();
        headerArrived = headerArrived || !data.isEmpty(); // body bytes come only after a whole header
        ResponseStream += data;
        // Raw bytes are limited here and unpacked bytes inside feed, so a small packed answer that
        // unpacks past MaxAnswerBytes is refused too.
        if (MaxAnswerBytes > 0 && ResponseStream.size() > MaxAnswerBytes) {
            refuse(AnswerTooLargeText(MaxAnswerBytes));
            return;
        }
        if (!decoder->feed(data.constData(), data.size(), unpacked, MaxAnswerBytes)) {
            refuse(decoder->tooLarge() ? AnswerTooLargeText(MaxAnswerBytes) : decoder->error());
            return;
        }
        if (FOnDownloadProgress) {
            bool ok = false;
            const qint64 length = reply->rawHeader("Content-Length").toLongLong(&ok);
            // Without a parsable Content-Length the total is reported as 0.
            FOnDownloadProgress(this, ResponseStream.size(), ok ? length : 0);
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, reply, [this, reply] {
        if (SoftCanceled) {
            reply->abort();
        }
    });
    watch.start();
    // A reply that has already finished skips the loop, which would otherwise wait for a finished
    // signal already sent.
    if (!reply->isFinished()) {
        loop.exec();
    }
    watch.stop();
    // The reply goes before the manager can (a failure drops the connection, and the manager).
    std::unique_ptr<QNetworkReply> owned(reply);
    // A soft cancel throws nothing: ResultSl stays empty and errorCode keeps the previous
    // request's value.
    if (SoftCanceled) {
        ResponseStream.clear();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The network layer's own time-out ends the reply as cancelled (or timed out): no answer.
    const bool timedOut = refusal.isEmpty() && (reply->error() == QNetworkReply::OperationCanceledError ||
                                                reply->error() == QNetworkReply::TimeoutError);
    const NetReplyError failure = MapNetReplyError(reply, status != 0);
    if (!refusal.isEmpty() || timedOut || failure.code != 0) {
        // A refusal's own text wins; a time-out says whether the header had arrived; anything else
        // gives the network layer's error text with the URL.
        const QString message =
            !refusal.isEmpty()          ? refusal
            : timedOut && headerArrived ? AnswerTimeoutText(FReceiveTimeout)
            : timedOut                  ? HeaderTimeoutText(FReceiveTimeout)
                       : QCoreApplication::translate("TWinHttpX", "%1 - URL:%2").arg(reply->errorString(), FURL);
        ResponseStream.clear();
        owned.reset();
        Disconnect();
        throw EWinHttpClientException(message, status);
    }
    {
        // Bytes still buffered at finished get the same size check and feeding as in readyRead;
        // finish is required only when some body arrived.
        const QByteArray rest = reply->readAll();
        ResponseStream += rest;
        if (!decoder) {
            decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        }
        const bool fits = MaxAnswerBytes <= 0 || ResponseStream.size() <= MaxAnswerBytes;
        if (!fits || !decoder->feed(rest.constData(), rest.size(), unpacked, MaxAnswerBytes) ||
            (!ResponseStream.isEmpty() && !decoder->finish())) {
            // A decoder failure with no text of its own is reported as corrupt encoding.
            const QString message = !fits || decoder->tooLarge() ? AnswerTooLargeText(MaxAnswerBytes)
                                    : decoder->error().isEmpty() ? CorruptEncodingText()
                                                                 : decoder->error();
            ResponseStream.clear();
            owned.reset();
            Disconnect();
            throw EWinHttpClientException(message, status);
        }
    }

    // The header as the server sent it, rebuilt from what the network layer parsed.
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    QStringList lines{QStringLiteral("HTTP/1.1 ") + QString::number(status) + u' ' + reason};
    for (const auto& pair : reply->rawHeaderPairs()) {
        // A value holding newlines is split into one header line each.
        for (const QByteArray& value : pair.second.split('\n')) {
            lines.append(QString::fromLatin1(pair.first) + QStringLiteral(": ") + QString::fromUtf8(value));
        }
    }
    aResponseContentHeader = ParseResponseHeader(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    errorCode = 0;
    errorMessage.clear();
    // A status above 299 fills errorCode and errorMessage without throwing, e.g. 404 with its
    // reason phrase.
    if (aResponseContentHeader.FStatusCode > 299) {
        errorCode = aResponseContentHeader.FStatusCode;
        errorMessage = aResponseContentHeader.FReasonPhrase;
    }
    const QString contentType = aResponseContentHeader.value(QStringLiteral("Content-Type"));
    // ResponseStream ends up holding the unpacked body, not the bytes as received.
    ResponseStream = unpacked;
    ResultSl = SplitTextLines(DecodeBodyText(ResponseStream, contentType));
}
