/*
 * Runs the HTTP requests of a CalDAV sync on its own QNetworkAccessManager and blocks on a local
 * event loop until they are answered. begin checks the address, the cancel flag and the sync
 * deadline, then sends one request with its headers and credentials. sendAll keeps up to
 * kParallelRequests replies running, gathers their bytes under a size cap and a deadline timer,
 * and hands each finished reply to conclude. conclude turns stops, network errors, refused
 * redirects and 401 into SyncFailure exceptions; otherwise it returns a Reply or a redirect, which
 * is sent again under the same index. The sync deadline counts from the client's construction, and
 * m_requests counts every request sent, redirect hops included.
 */
#include "caldavclient.h"

#include "caldavclient_p.h"
#include "net/answerrules.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <exception>
#include <limits>
#include <vector>

// Every failure that ends a sync leaves through here as a thrown SyncFailure. Callers rely on it
// not returning.
[[noreturn]] void fail(SyncFailure::Kind kind, const QString& message)
{
    throw SyncFailure{kind, message};
}

CalDavClient::CalDavClient(const SyncAccount& account, const std::atomic_bool* cancel, const CalDavLimits& limits)
    : m_account(account), m_cancel(cancel), m_limits(limits), m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are not followed by Qt. conclude decides each hop, so credentials and the address
    // rules are checked per hop.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_started.start();
}

qint64 CalDavClient::syncTimeLeft() const
{
    // Goes negative once the sync's time is used up; begin refuses new requests then.
    return m_limits.syncMs - m_started.elapsed();
}

namespace {
QString originText(const QUrl& url)
{
    // Only scheme, host and port are kept, user info is removed, and the text is cut to 200
    // characters for messages.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toDisplayString()
        .left(200);
}

QString secondsText(qint64 ms)
{
    // Whole seconds print without decimals, others with one: 120000 gives "120", 1500 gives "1.5".
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(double(ms) / 1000.0, 'f', 1);
}
} // namespace

void CalDavClient::requireSameServer(const QUrl& url, const QString& what) const
{
    if (!url.isValid() || !sameServer(url)) {
        fail(SyncFailure::Refused,
             QCoreApplication::translate(
                 "CalDavClient", "The server %1 named %2 on another server (%3) as %4; it was not followed, so the "
                                 "password was not sent there.")
                 .arg(originText(m_account.url), url.toDisplayString().left(200), originText(url), what));
    }
}

QUrl CalDavClient::MemberUrl(const QUrl& collection, const QString& href)
{
    const QString text = href.trimmed();
    // A query, a fragment or a backslash makes the href no plain member; so do spaces, control
    // characters and DEL, checked just below.
    if (text.isEmpty() || text.contains(u'?') || text.contains(u'#') || text.contains(u'\\')) {
        return {};
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x21 || c.unicode() == 0x7f) {
            return {};
        }
    }
    // StrictMode rejects text that is not a well-formed encoded URL, such as a stray "%".
    const QUrl relative = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!relative.isValid()) {
        return {};
    }
    QUrl member = collection.resolved(relative);
    const auto port = [](const QUrl& u) {
        return u.port(u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    if (member.scheme().compare(collection.scheme(), Qt::CaseInsensitive) != 0 ||
        member.host().compare(collection.host(), Qt::CaseInsensitive) != 0 || port(member) != port(collection) ||
        !member.userInfo().isEmpty()) {
        return {};
    }
    // Kept as the server wrote it when it is an absolute path: the same bytes go back to the server.
    if (text.startsWith(u'/') && !text.startsWith(QStringLiteral("//"))) {
        member.setPath(text, QUrl::TolerantMode);
    }
    const QString raw = member.path(QUrl::FullyEncoded);
    // Directly inside: the decoded path is the collection's decoded path and one plain name.
    QString folder = QUrl::fromPercentEncoding(collection.path(QUrl::FullyEncoded).toUtf8());
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
    if (!decoded.startsWith(folder)) {
        return {};
    }
    const QString name = decoded.mid(folder.size());
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0))) {
        return {};
    }
    // The encoded path's segments are also checked, since a path kept as the server wrote it is
    // not normalized by resolution.
    for (const QString& segment : raw.split(u'/')) {
        if (segment == u"." || segment == u"..") {
            return {};
        }
    }
    return member;
}

CalDavClient::~CalDavClient() = default;

bool CalDavClient::sameServer(const QUrl& url) const
{
    // The default ports match those in MemberUrl. The scheme is compared exactly, while the host
    // is compared without case.
    return url.scheme() == m_account.url.scheme() &&
           url.host().compare(m_account.url.host(), Qt::CaseInsensitive) == 0 &&
           url.port(url.scheme() == u"https" ? 443 : 80) ==
               m_account.url.port(m_account.url.scheme() == u"https" ? 443 : 80);
}

QUrl CalDavClient::resolveHref(const QUrl& base, const QString& href) const
{
    return base.resolved(QUrl::fromEncoded(href.toUtf8()));
}

QNetworkReply* CalDavClient::begin(const Request& r, const QUrl& url)
{
    // The checks come before anything is sent: the address rules, no credentials in the URL,
    // cancellation, then the sync deadline.
    if (!IsSecureTransferUrl(url)) {
        fail(SyncFailure::Refused, InsecureUrlText(url));
    }
    if (!url.userInfo().isEmpty()) {
        fail(SyncFailure::Refused,
             QCoreApplication::translate("CalDavClient", "The address %1 holds a user name or password; they go in the "
                                                         "account's own fields, never in the address.")
                 .arg(url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
    }
    if (m_cancel && m_cancel->load()) {
        fail(SyncFailure::Canceled, QCoreApplication::translate("CalDavClient", "The sync was canceled."));
    }
    if (syncTimeLeft() <= 0) {
        fail(SyncFailure::Network,
             QCoreApplication::translate("CalDavClient",
                                         "The sync took longer than %1 seconds and was stopped. The changes "
                                         "are kept and go with the next sync.")
                 .arg(secondsText(m_limits.syncMs)));
    }
    QNetworkRequest request(url);
    // The transfer timeout aborts a reply that receives nothing for silenceMs plus the request's
    // extraMs, clamped into an int: 30000 by default. conclude reports that abort as silence.
    request.setTransferTimeout(
        static_cast<int>(std::clamp<qint64>(m_limits.silenceMs + r.extraMs, 1, std::numeric_limits<int>::max())));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Rizoz Manager"));
    if (!r.body.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=utf-8"));
    }
    // The caller's headers are set after the content type, so they can replace it.
    for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    // The password goes only to the account's own server, never along a redirect elsewhere.
    if (sameServer(url) && !m_account.user.isEmpty()) {
        request.setRawHeader("Authorization",
                             "Basic " + (m_account.user + u':' + m_account.password).toUtf8().toBase64());
    }
    if (!m_account.caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The account's authorities are added to Qt's default ones, not used in their place.
        ssl.addCaCertificates(m_account.caCertificates);
        request.setSslConfiguration(ssl);
    }
    ++m_requests;
    return m_manager->sendCustomRequest(request, r.verb, r.body);
}

CalDavClient::Reply CalDavClient::conclude(QNetworkReply* reply, const Request& request, const QUrl& url,
                                           QByteArray answer, Stop stop, int redirects, QUrl* redirectTo)
{
    // Bytes that arrived after the last readyRead are read here and checked against the same cap.
    if (stop == Stop::None && reply->isOpen()) { // (an aborted reply is closed)
        answer += reply->readAll();
        if (answer.size() > m_limits.answerBytes) {
            stop = Stop::TooLarge;
        }
    }
    // Cancellation is checked before the stop reasons, so a reply aborted by the cancel watch is
    // reported as canceled, not as a network error.
    if (m_cancel && m_cancel->load()) {
        fail(SyncFailure::Canceled, QCoreApplication::translate("CalDavClient", "The sync was canceled."));
    }
    if (stop == Stop::TooLarge) {
        // An oversized answer is returned only when the request allows it, as a Reply with
        // tooLarge, status 0 and no body.
        if (!request.tooLargeAllowed) {
            fail(SyncFailure::Refused, AnswerTooLargeText(m_limits.answerBytes));
        }
        Reply result;
        result.url = url;
        result.tooLarge = true;
        return result;
    }
    if (stop == Stop::RequestTime) {
        fail(SyncFailure::Network,
             QCoreApplication::translate(
                 "CalDavClient", "The server %1 did not complete its answer within %2 seconds, so it was stopped. The "
                                 "changes are kept and go with the next sync.")
                 .arg(url.host(), secondsText(m_limits.requestMs + request.extraMs)));
    }
    if (stop == Stop::SyncTime) {
        fail(SyncFailure::Network,
             QCoreApplication::translate("CalDavClient",
                                         "The sync took longer than %1 seconds and was stopped. The changes "
                                         "are kept and go with the next sync.")
                 .arg(secondsText(m_limits.syncMs)));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer arrived. Aborts for size, deadline and cancellation were
    // handled above, so a cancelled operation here is the transfer timeout set in begin.
    if (status == 0) {
        QString reason = reply->errorString();
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            reason = QCoreApplication::translate("CalDavClient", "nothing arrived for %1 seconds")
                         .arg(secondsText(m_limits.silenceMs + request.extraMs));
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            // A failed certificate check is a refusal, not a network failure. fail does not
            // return, so the generic message below is not reached.
            fail(SyncFailure::Refused,
                 QCoreApplication::translate(
                     "CalDavClient",
                     "The server %1 could not prove who it is: %2. Nothing was sent. If the server uses a "
                     "certificate authority of its own, add that authority to this computer's trusted "
                     "certificates.")
                     .arg(url.host(), reason));
        }
        fail(SyncFailure::Network,
             QCoreApplication::translate(
                 "CalDavClient", "The server %1 could not be reached: %2. The changes are kept and go with the next "
                                 "sync.")
                 .arg(url.host(), reason));
    }
    Reply result;
    result.status = status;
    result.url = url;
    const QList<QPair<QByteArray, QByteArray>> pairs = reply->rawHeaderPairs();
    if (!HeaderProblem(pairs).isEmpty()) {
        fail(SyncFailure::Refused, HeaderProblem(pairs));
    }
    for (const auto& [name, value] : pairs) {
        // Header names are lower-cased; when a name repeats, the last value wins.
        result.headers.insert(name.toLower(), value);
    }
    // A 3xx other than 304 is a redirect only when it carries a Location; without one, it is
    // returned as a plain status. The target is resolved against the current URL and checked in
    // order: allowed, same server, then the hop count.
    if (status >= 300 && status < 400 && status != 304 && result.headers.contains("location")) {
        const QUrl target = url.resolved(QUrl::fromEncoded(result.headers.value("location")));
        if (!target.isValid() || !IsAllowedRedirect(url, target)) {
            fail(SyncFailure::Refused, RedirectRefusedText(target));
        }
        if (!sameServer(target)) {
            // The account's password belongs to its own server; another one is never asked in its place.
            fail(SyncFailure::Refused,
                 QCoreApplication::translate(
                     "CalDavClient",
                     "The server %1 sent the request on to another server, %2; it was not followed, so "
                     "the password was not sent there. If the tasks now live there, set that address in "
                     "the sync settings.")
                     .arg(originText(m_account.url), originText(target)));
        }
        if (redirects >= kRedirectLimit) {
            fail(SyncFailure::Server,
                 QCoreApplication::translate(
                     "CalDavClient", "The server %1 redirected the request too many times (more than %2), so it was "
                                     "stopped. Check the server address.")
                     .arg(url.host())
                     .arg(kRedirectLimit));
        }
        *redirectTo = target;
        return result;
    }
    // 401 ends the sync; every other status is returned for the caller to judge.
    if (status == 401) {
        fail(SyncFailure::Auth,
             QCoreApplication::translate("CalDavClient", "The server %1 refused the user name or password.")
                 .arg(url.host()));
    }
    result.body = std::move(answer);
    return result;
}

void CalDavClient::sendAll(const QList<Request>& requests, const std::function<void(qsizetype, Reply&)>& answered)
{
    struct InFlight
    {
        qsizetype index;
        QUrl url;
        int redirects;
        QNetworkReply* reply;
        QByteArray answer;
        Stop stop = Stop::None;
    };
    QEventLoop loop;
    std::exception_ptr failure;
    qsizetype next = 0;
    int running = 0;
    // Replies are deleted once their own signal has returned: at the next answer or at the end.
    std::vector<std::unique_ptr<QNetworkReply>> finished;
    std::vector<QNetworkReply*> open;

    std::function<void()> fill;
    std::function<void(qsizetype, const QUrl&, int)> launch = [&](qsizetype index, const QUrl& url, int redirects) {
        // begin may throw. From fill it is caught there; from a redirect, it is caught in the
        // finished handler below.
        auto state = std::make_shared<InFlight>(InFlight{index, url, redirects, begin(requests.at(index), url), {}});
        QNetworkReply* reply = state->reply;
        open.push_back(reply);
        ++running;
        // Bytes are collected as they arrive. Past answerBytes, they are dropped and the reply
        // aborted, so an oversized answer never sits whole in memory.
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [this, state] {
            if (state->stop != Stop::None) {
                return;
            }
            state->answer += state->reply->readAll();
            if (state->answer.size() > m_limits.answerBytes) {
                state->stop = Stop::TooLarge;
                state->answer.clear();
                state->reply->abort();
            }
        });
        // The whole answer within the request's time, and within what is left of the sync's.
        const qint64 left = syncTimeLeft();
        const qint64 requestMs = m_limits.requestMs + requests.at(index).extraMs;
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        // When less sync time is left than the request's own limit, the timer fires at the sync
        // deadline and the stop is reported as SyncTime. With requestMs 120000 and 50000 ms left,
        // the timer is set to 50000 and bySync is true.
        QObject::connect(deadline, &QTimer::timeout, reply, [state, bySync = left < requestMs] {
            if (state->stop == Stop::None) {
                state->stop = bySync ? Stop::SyncTime : Stop::RequestTime;
                state->reply->abort();
            }
        });
        deadline->start(static_cast<int>(
            std::clamp<qint64>(std::min<qint64>(left, requestMs), 1, std::numeric_limits<int>::max())));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, state, deadline] {
            deadline->stop();
            // Replies that finished earlier are deleted now. This reply is only queued, because
            // its finished signal is still running.
            finished.clear();
            std::erase(open, state->reply);
            finished.emplace_back(state->reply);
            --running;
            try {
                QUrl target;
                Reply result = conclude(state->reply, requests.at(state->index), state->url, std::move(state->answer),
                                        state->stop, state->redirects, &target);
                if (target.isValid()) {
                    if (!failure) {
                        // A redirect is sent again under the same index without advancing next,
                        // and only while no failure has been recorded.
                        launch(state->index, target, state->redirects + 1);
                    }
                } else {
                    answered(state->index, result);
                }
            } catch (...) {
                // The first failure is the one reported; the requests already sent are still answered.
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            // Each finished reply frees a slot for the next request. The loop ends once none is
            // running, which after a failure means once the replies already sent are in.
            fill();
            if (running == 0) {
                loop.quit();
            }
        });
    };

    // Starts requests until as many as allowed are under way.
    fill = [&] {
        // If launch throws, next is not advanced, and the failure stops further launches.
        while (!failure && running < kParallelRequests && next < requests.size()) {
            try {
                launch(next, requests.at(next).url, 0);
                ++next;
            } catch (...) {
                failure = std::current_exception();
            }
        }
    };
    fill();
    QTimer cancelWatch;
    if (m_cancel) {
        QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
            if (m_cancel->load()) {
                // A copy of open is walked, because abort can emit finished at once, and that
                // handler erases the reply from open.
                for (QNetworkReply* reply : std::vector<QNetworkReply*>(open)) {
                    reply->abort();
                }
            }
        });
        cancelWatch.start(100);
    }
    // If nothing could be started, there is nothing to wait for and the failure, if any, is raised
    // directly.
    if (running > 0) {
        loop.exec();
    }
    finished.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

CalDavClient::Reply CalDavClient::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                       const QHash<QByteArray, QByteArray>& headers)
{
    return send(Request{verb, url, body, headers});
}

CalDavClient::Reply CalDavClient::send(const Request& request)
{
    Reply out;
    // With one request, answered is called at most once; if sendAll throws, the exception passes
    // through and out is not returned.
    sendAll({request}, [&](qsizetype, Reply& reply) { out = std::move(reply); });
    return out;
}
