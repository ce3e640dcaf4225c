/*
 * Runs one request on the worker thread: TTimeout::run calls transfer, which builds the target,
 * body and extra headers in prepareRequest, sends them through a private QNetworkAccessManager in
 * runRequest, and then wakes the caller through finishWorker. runRequest spins a local event loop
 * whose reply handlers check each redirect, the header and every body chunk against the size,
 * packing and security rules, and keep the first rule broken through refuse. The caller's thread
 * only sets the atomic stop and time-out flags; a 20 ms timer inside the loop turns them into an
 * abort. ResultMs, ResultRaw, ResponseHeaders and Cookies are written under m_mutex, and a
 * download goes through a QSaveFile so the target file appears only on commit.
 */
#include "common/apperror.h"
#include "common/encodings.h"
#include "net/netreplyerror.h"
#include "tiehttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <memory>

// The thread does nothing but the owner's transfer, so the owner has to outlive the thread.
void TTimeout::run()
{
    owner_ie->transfer();
}

// The query is _extraInfoAnsi with the encoded GetStr appended after '&'; for example, "a=1" plus
// an encoded "b=2" gives "a=1&b=2".
void TIEHttp::prepareRequest()
{
    m_target = _urlPath;
    QByteArray query = _extraInfoAnsi;
    if (!fGetStr.isEmpty()) {
        const QByteArray extra = UrlEncode(fGetStr).toLatin1();
        query = query.isEmpty() ? extra : query + '&' + extra;
        // GetStr and PostStr are consumed by a request, so the next Execute does not send them
        // again.
        fGetStr.clear();
    }
    const bool isGet = fRequestMethod == QStringLiteral("GET");
    QByteArray body;
    if (isGet) {
        if (!query.isEmpty()) {
            // For a GET the query goes on the path: "/p" with "a=1" becomes "/p?a=1".
            m_target += u'?' + QString::fromLatin1(query);
        }
    } else {
        // A POST sends the URL's query as its body.
        body = query;
        // The stored query may begin with '?', which does not belong in a form body.
        if (body.startsWith('?')) {
            body.remove(0, 1);
        }
    }
    if (!fPostStr.isEmpty()) {
        if (isGet) {
            fPostStr.clear();
            // This error ends the request quietly: ErrorMsg stays empty and m_quietEnd keeps
            // transfer from sending anything.
            m_quietEnd = true;
            throw AppError(QStringLiteral("No PostStr allowed in GET method"));
        }
        const QByteArray extra = fPostStr.toUtf8();
        body = body.isEmpty() ? extra : body + '&' + extra;
        fPostStr.clear();
    }
    QStringList headers;
    // Only a POST carries a Content-Type; other methods drop it, and a POST without one gets the
    // form type.
    if (fRequestMethod != QStringLiteral("POST")) {
        ContentType.clear();
    } else if (ContentType.isEmpty()) {
        ContentType = kFormContentType;
    }
    // ContentType must hold the value alone, because the header name is added below.
    if (ContentType.contains(QStringLiteral("Content-Type:"))) {
        m_quietEnd = true;
        throw AppError(QStringLiteral("Invalid ContentType: ") + ContentType);
    }
    if (!ContentType.isEmpty()) {
        headers.append(QStringLiteral("Content-Type: ") + ContentType);
    }
    if (!proxyUsername.isEmpty()) {
        // Basic proxy credentials are the Base64 of "user:password".
        headers.append(QStringLiteral("Proxy-Authorization: Basic ") +
                       Base64Encode((proxyUsername + u':' + proxyPassword).toUtf8()));
    }
    if (AllowCompression) {
        headers.append(QStringLiteral("Accept-Encoding: gzip, deflate"));
    }
    _extraHeaders = headers.join(QStringLiteral("\r\n"));
    // For multipart, the form pairs of the body, such as "a=1&b=2", are percent-decoded into
    // MultipartVars and the body is rebuilt from them. A pair without exactly one '=', such as
    // "a=1=2", sets ErrorMsg and returns, so transfer sends nothing.
    if (ContentType.contains(QStringLiteral("multipart"), Qt::CaseInsensitive)) {
        QString pairs = QString::fromUtf8(body);
        if (pairs.startsWith(u'&')) {
            pairs.remove(0, 1);
        }
        for (const QString& pair : pairs.split(u'&', Qt::SkipEmptyParts)) {
            const QStringList parts = pair.split(u'=');
            if (parts.size() != 2) {
                ErrorMsg = QCoreApplication::translate("TIEHttp", "could not convert %1 to multipart").arg(pair);
                return;
            }
            SetVariable(MultipartVars, QUrl::fromPercentEncoding(parts[0].toLatin1()),
                        QUrl::fromPercentEncoding(parts[1].toLatin1()));
        }
        body = BuildMultipartBody(MultipartVars, MultipartBinaryVars);
    }
    m_body = body;
}

void TIEHttp::transfer()
{
    try {
        prepareRequest();
    } catch (const AppError& e) {
        if (!m_quietEnd) {
            ErrorMsg = e.message();
        }
    }
    // A preparation failure, loud or quiet, skips the network part, but finishWorker still runs to
    // wake the caller.
    if (ErrorMsg.isEmpty() && !m_quietEnd) {
        SentBody = m_body;
        // Only http and https are sent; any other scheme sets DWErrorX to 12006 without a
        // connection attempt.
        if (_scheme != QStringLiteral("http") && _scheme != QStringLiteral("https")) {
            DWErrorX = 12006;
        } else {
            runRequest();
        }
    }
    finishWorker();
}

void TIEHttp::refuse(int code, const QString& text)
{
    // Only the first rule broken is kept, so handlers that run during the abort it causes cannot
    // replace the reason.
    if (m_refusalCode == 0) {
        m_refusalCode = code;
        m_refusal = text;
    }
}

void TIEHttp::runRequest()
{
    QNetworkAccessManager nam;
    QUrl url;
    url.setScheme(_scheme);
    url.setHost(_hostName);
    url.setPort(_port);
    if (!_username.isEmpty()) {
        url.setUserName(_username);
        url.setPassword(_password);
    }
    const QUrl full = url.resolved(QUrl(m_target, QUrl::TolerantMode));
    // With SecureOnly an insecure address is refused before anything goes out.
    if (SecureOnly && !IsSecureTransferUrl(full)) {
        refuse(kErrorRefused, InsecureUrlText(full));
        return;
    }
    QNetworkRequest request(full);
    // A header value cannot hold line feeds: the agent name goes out alone.
    request.setHeader(QNetworkRequest::UserAgentHeader, HttpAgentString.trimmed());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Each redirect is looked at before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kRedirectLimit);
    request.setRawHeader("Pragma", "no-cache");
    if (!AllowCompression) {
        // Otherwise the network layer would ask for compression and unpack on its own.
        request.setRawHeader("Accept-Encoding", "identity");
    }
    // Each line is split at its first colon, and lines without a name are skipped; RequestHeaders
    // come after the extra headers, so a same-named header in RequestHeaders replaces theirs.
    for (const QString& line : _extraHeaders.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) + RequestHeaders) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0) {
            request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
        }
    }

    // Any method other than POST goes out as a GET.
    QNetworkReply* reply = fRequestMethod == QStringLiteral("POST") ? nam.post(request, m_body) : nam.get(request);
    // QSaveFile writes to a temporary file; it is opened only when DownloadFileName is set and a
    // body byte or an empty answer needs it.
    QSaveFile download(DownloadFileName);
    QByteArray readBuffer(256 * 1024, Qt::Uninitialized);
    QByteArray unpacked; // a download's unpacked bytes on their way to the file
    bool downloadOpen = false;
    bool writeFailed = false;
    // -1 means no usable Content-Length came; the length check at the end then cannot fail.
    qint64 announced = -1;
    qint64 unpackedTotal = 0;
    QUrl current = full;
    std::unique_ptr<ContentDecoder> decoder;

    auto signalEvent = [this] {
        QMutexLocker lock(&m_mutex);
        m_eventSignalled = true;
        m_event.wakeAll();
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, this](const QUrl& to) {
        // Each hop is resolved against the previous one. Under the user-verified policy, only
        // emitting redirectAllowed lets the network layer follow it.
        const QUrl target = current.resolved(to);
        if (!IsAllowedRedirect(current, target)) {
            refuse(kErrorRefused, RedirectRefusedText(target));
            reply->abort();
            return;
        }
        current = target;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, this] {
        if (flagTimeoutOccured || flagRequestToStop) {
            return; // what the network layer reports while it is torn down
        }
        // Some network layers report the status line before the header fields: only fields
        // count as a header that arrived.
        m_headerArrived = m_headerArrived || !reply->rawHeaderPairs().isEmpty();
        // Status and reason are taken even when a rule refuses the header below, so a download
        // error can still name them.
        HttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        HttpReason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QString headerTooLarge = HeaderProblem(reply->rawHeaderPairs());
        if (!headerTooLarge.isEmpty()) {
            refuse(kErrorTooLarge, headerTooLarge);
            reply->abort();
            return;
        }
        QStringList lines;
        QStringList cookies;
        for (const auto& pair : reply->rawHeaderPairs()) {
            const QString name = QString::fromLatin1(pair.first);
            // Values that the network layer joined with line feeds become separate lines, one per
            // Set-Cookie.
            for (const QByteArray& value : pair.second.split('\n')) {
                lines.append(name + QStringLiteral(": ") + QString::fromUtf8(value));
                if (name.compare(QStringLiteral("Set-Cookie"), Qt::CaseInsensitive) == 0) {
                    cookies.append(QString::fromUtf8(value));
                }
            }
        }
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").toLongLong(&ok);
        announced = ok && length >= 0 ? length : -1;
        // ContentSize is Content-Length clamped to 32 bits, so an announced 5000000000 becomes
        // 4294967295; without a positive length, a nonzero Custom-Content-Length is used.
        quint32 size = announced > 0 ? quint32(qMin<qint64>(announced, UINT_MAX)) : 0;
        if (size == 0) {
            const QByteArray custom = reply->rawHeader("Custom-Content-Length");
            if (!custom.isEmpty() && custom != "0") {
                size = custom.toUInt();
            }
        }
        {
            QMutexLocker lock(&m_mutex);
            ResponseHeaders = lines;
            Cookies = cookies;
        }
        ContentSize = size;
        // The arrival of a header counts as activity and moves the time-out deadline forward.
        _timeoutDt = nowMs() + fTimeoutMs;
        // The announced length is checked before any body byte: with MaxBodyBytes 1000, a
        // Content-Length of 5000 ends the request with kErrorTooLarge.
        if (MaxBodyBytes > 0 && announced > MaxBodyBytes) {
            refuse(kErrorTooLarge, AnswerTooLargeText(MaxBodyBytes));
            reply->abort();
            return;
        }
        decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        if (!decoder->usable()) {
            refuse(kErrorRefused, decoder->error());
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, this] {
        if (m_refusalCode != 0 || flagTimeoutOccured) {
            return;
        }
        // The header handler may have returned before making a decoder, so the first chunk makes
        // one.
        if (!decoder) {
            decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        }
        // Reads take what has arrived, up to 256 KB at a time: fewer, larger writes keep a
        // download close to the speed of the connection.
        for (;;) {
            const qint64 n = reply->read(readBuffer.data(), readBuffer.size());
            if (n <= 0) {
                break;
            }
            m_headerArrived = true; // body bytes come only after a whole header
            BytesReadTotal += n;
            // The limit is also held on the bytes as received, before unpacking: with a limit of
            // 1000, chunks of 600 and 600 are refused at the second.
            if (MaxBodyBytes > 0 && BytesReadTotal > MaxBodyBytes) {
                refuse(kErrorTooLarge, AnswerTooLargeText(MaxBodyBytes));
                reply->abort();
                return;
            }
            bool unpackedOk = false;
            if (!DownloadFileName.isEmpty()) {
                unpacked.clear();
                // room is what may still be unpacked into the file: with a limit of 1000 and 700
                // already written, 300; 0 is passed when there is no limit.
                const qint64 room = MaxBodyBytes > 0 ? MaxBodyBytes - unpackedTotal : 0;
                unpackedOk = decoder->feed(readBuffer.constData(), n, unpacked, MaxBodyBytes > 0 ? room : 0);
            } else {
                // In memory, ResultMs keeps the bytes as received and ResultRaw the unpacked ones,
                // both under the mutex the caller reads with.
                QMutexLocker lock(&m_mutex);
                ResultMs.append(readBuffer.constData(), n);
                unpackedOk = decoder->feed(readBuffer.constData(), n, ResultRaw, MaxBodyBytes);
            }
            if (!unpackedOk) {
                if (decoder->tooLarge()) {
                    refuse(kErrorTooLarge, AnswerTooLargeText(MaxBodyBytes));
                } else {
                    refuse(kErrorRefused, decoder->error());
                }
                reply->abort();
                return;
            }
            if (!DownloadFileName.isEmpty()) {
                unpackedTotal += unpacked.size();
                // The file is opened at the first chunk; a failed open or a short write ends the
                // request with DownloadError set.
                if (!downloadOpen && !writeFailed) {
                    downloadOpen = download.open(QIODevice::WriteOnly);
                    writeFailed = !downloadOpen;
                }
                if (downloadOpen && download.write(unpacked) != unpacked.size()) {
                    writeFailed = true;
                }
                if (writeFailed) {
                    DownloadError = QCoreApplication::translate("TIEHttp", "Could not write %1: %2")
                                        .arg(DownloadFileName, download.errorString());
                    reply->abort();
                    return;
                }
            }
            ++debugTotalPackets;
            const qint64 now = nowMs();
            _lastPacketReadDt = now;
            // Every chunk pushes the inactivity deadline fTimeoutMs ahead of now.
            _timeoutDt = now + fTimeoutMs;
            // The stop flag is checked between chunks, so a long burst of data still ends
            // promptly.
            if (flagRequestToStop) {
                reply->abort();
                return;
            }
        }
        if (fOnPacketRead) {
            // The caller is woken early only when it has a packet handler to fire.
            signalEvent();
        }
    });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    watch.setInterval(20);
    // The caller's thread cannot touch the reply, so this timer polls the flags and aborts on its
    // behalf.
    QObject::connect(&watch, &QTimer::timeout, reply, [&, this] {
        if (flagRequestToStop || flagTimeoutOccured) {
            reply->abort();
        }
    });
    watch.start();
    // A reply that already finished would never emit finished again, and the loop would wait
    // forever.
    if (!reply->isFinished()) {
        loop.exec();
    }
    watch.stop();

    const bool aborted = flagRequestToStop || flagTimeoutOccured;
    const bool refused = m_refusalCode != 0;
    const QNetworkReply::NetworkError error = reply->error();
    if (!aborted && !writeFailed && !refused) {
        // Network errors are mapped only for a transfer that no stop, time-out, write failure or
        // rule ended; the mapping is told whether a status line arrived.
        const NetReplyError mapped = MapNetReplyError(reply, HttpStatus != 0);
        DWErrorX = mapped.code;
        m_errorDetail = mapped.detail;
        if (mapped.code != 0) {
            m_errorString = reply->errorString();
        }
        // A packed stream must reach its end even when the transfer itself succeeded.
        if (DWErrorX == 0 && decoder && BytesReadTotal > 0 && !decoder->finish()) {
            // The packed stream stopped before its end: the answer is incomplete.
            refuse(kErrorRefused, decoder->error());
        }
    }
    if (!DownloadFileName.isEmpty()) {
        const qint64 got = BytesReadTotal;
        // The first matching case names the download's failure: time-out, stop, write failure,
        // rule, network error without status, a status other than 200, then a short body. For
        // example, an announced 1000 with 900 received reads "900 of 1000 bytes".
        if (flagTimeoutOccured) {
            DownloadError = m_headerArrived ? AnswerTimeoutText(fTimeoutMs) : HeaderTimeoutText(fTimeoutMs);
        } else if (aborted) {
            DownloadError = QCoreApplication::translate("TIEHttp", "The download was stopped.");
        } else if (writeFailed) {
            // DownloadError already says why.
        } else if (m_refusalCode != 0) {
            DownloadError = m_refusal;
        } else if (error != QNetworkReply::NoError && HttpStatus == 0) {
            DownloadError = reply->errorString();
        } else if (HttpStatus != 200) {
            DownloadError =
                QCoreApplication::translate("TIEHttp", "The server answered %1 %2 instead of sending the file.")
                    .arg(QString::number(HttpStatus), HttpReason.left(100));
        } else if ((announced >= 0 && got != announced) || DWErrorX != 0) {
            DownloadError =
                QCoreApplication::translate("TIEHttp",
                                            "The download ended before the whole file arrived (%1 of %2 bytes).")
                    .arg(QString::number(got), announced >= 0 ? QString::number(announced) : QStringLiteral("?"));
        } else {
            if (!downloadOpen) {
                // A 200 with an empty body never opened the file, so it is opened here so that
                // commit creates an empty file.
                downloadOpen = download.open(QIODevice::WriteOnly); // an empty file
            }
            if (!downloadOpen || !download.commit()) {
                DownloadError = QCoreApplication::translate("TIEHttp", "Could not write %1: %2")
                                    .arg(DownloadFileName, download.errorString());
            }
        }
        if (!DownloadError.isEmpty() && downloadOpen) {
            // Only an opened QSaveFile has a temporary file to drop.
            download.cancelWriting(); // the temporary file goes, the target is never a half file
        }
    }
    delete reply;
}

void TIEHttp::finishWorker()
{
    // RequestCompleted runs on the worker before the finished flag is set and the caller is woken,
    // so a caller woken here always sees ieThreadFinished true.
    RequestCompleted();
    ieThreadFinished = true;
    QMutexLocker lock(&m_mutex);
    m_eventSignalled = true;
    m_event.wakeAll();
}
