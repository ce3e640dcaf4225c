#include "caldavclient.h"

#include "net/answerrules.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace {
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
// hrefs per calendar-multiget request.
constexpr int kFetchBatch = 200;

int statusOfLine(const QString& line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(u' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

QByteArray xmlEscape(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

[[noreturn]] void fail(SyncFailure::Kind kind, const QString& message)
{
    throw SyncFailure{kind, message};
}

// A character XML allows in a document.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The answer is UTF-8 (as CalDAV answers are) unless its declaration or byte order mark says otherwise.
bool isUtf8Answer(const QByteArray& xml)
{
    if (xml.startsWith("\xFE\xFF") || xml.startsWith("\xFF\xFE")) {
        return false;
    }
    const QByteArray start = xml.left(xml.startsWith("<?xml") ? xml.indexOf("?>") + 1 : 0).toLower();
    const qsizetype at = start.indexOf("encoding");
    return at < 0 || start.mid(at).contains("utf-8");
}

// An answer a careless server spoiled in its texts, made well-formed again: bytes that are no UTF-8,
// control characters and character references XML does not allow become U+FFFD, and an "&" that
// starts no reference XML defines stands for itself (an entity nobody declared is kept as its name,
// never expanded). Markup itself is not mended.
QByteArray cleanedXml(const QByteArray& xml)
{
    const QString text = QString::fromUtf8(xml);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    bool cdata = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        if (!cdata && rest.startsWith(u"<![CDATA[")) {
            cdata = true;
            out += u"<![CDATA[";
            i += 8;
            continue;
        }
        if (cdata && rest.startsWith(u"]]>")) {
            cdata = false;
            out += u"]]>";
            i += 2;
            continue;
        }
        const char16_t c = text.at(i).unicode();
        if (!QChar::isSurrogate(c) && !isXmlChar(c)) {
            out += QChar(QChar::ReplacementCharacter);
            continue;
        }
        if (c != u'&' || cdata) {
            out += text.at(i);
            continue;
        }
        // A reference: the name or number up to its ';', a short way on.
        const qsizetype semicolon = rest.left(34).indexOf(u';');
        const QStringView ref = semicolon > 1 ? rest.sliced(1, semicolon - 1) : QStringView();
        static const QStringList predefined{QStringLiteral("amp"), QStringLiteral("lt"), QStringLiteral("gt"),
                                            QStringLiteral("quot"), QStringLiteral("apos")};
        if (predefined.contains(ref)) {
            out += rest.left(semicolon + 1);
        } else if (ref.startsWith(u'#')) {
            const bool hex = ref.startsWith(u"#x");
            bool ok = false;
            const uint code = ref.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            out += ok && isXmlChar(code) ? rest.left(semicolon + 1) : QStringView(u"&#xFFFD;");
        } else {
            out += u"&amp;";
            continue;
        }
        i += semicolon;
    }
    return out.toUtf8();
}

// An href that bytes spoiled: no address to ask for or to write.
bool isUnreadableHref(const QString& href)
{
    return std::any_of(href.cbegin(), href.cend(), [](QChar c) {
        return c == QChar(QChar::ReplacementCharacter) || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

struct MultiStatusRead
{
    DavMultiStatus result;
    QXmlStreamReader::Error error = QXmlStreamReader::NoError;
    bool refused = false; // a document type
};

MultiStatusRead readMultiStatus(const QByteArray& xml, bool mended);
} // namespace

DavMultiStatus ParseMultiStatus(const QByteArray& xml)
{
    MultiStatusRead read = readMultiStatus(xml, false);
    // Bytes no XML may hold in one member's text stop the reader there: read again, once, with them
    // replaced, so that they cost that member and no other.
    if (read.error == QXmlStreamReader::NotWellFormedError && !read.refused && isUtf8Answer(xml)) {
        const QByteArray cleaned = cleanedXml(xml);
        if (cleaned != xml) {
            read = readMultiStatus(cleaned, true);
        }
    }
    DavMultiStatus& result = read.result;
    if (read.error != QXmlStreamReader::NoError && !read.refused && result.valid) {
        // The members read whole before the reader stopped are kept; those after it are unknown, so the
        // answer counts as cut short.
        result.truncated = true;
    }
    return result;
}

namespace {
MultiStatusRead readMultiStatus(const QByteArray& xml, bool mended)
{
    MultiStatusRead read;
    DavMultiStatus& result = read.result;
    QXmlStreamReader r(xml);
    DavProps response;
    DavProps found; // the properties of the current propstat
    int propstatStatus = 0;
    QStringList path; // element names from the root, "ns|name"
    bool inPropstat = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            // A document type may declare entities, whose expansion can be made to take any amount of
            // memory; no CalDAV server sends one.
            result.valid = false;
            result.error = QStringLiteral("it declares a document type (DTD), which no CalDAV answer holds");
            read.refused = true;
            read.error = QXmlStreamReader::NotWellFormedError;
            return read;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QString ns = r.namespaceUri().toString();
            const QString name = r.name().toString();
            path << ns + u'|' + name;
            if (path.size() == 1) {
                result.valid = ns == kDav && name == u"multistatus";
                if (!result.valid) {
                    result.error = QStringLiteral("its root element is <%1>, not a DAV multistatus").arg(name.left(60));
                    read.refused = true;
                    read.error = QXmlStreamReader::CustomError;
                    return read;
                }
            } else if (ns == kDav && name == u"number-of-matches-within-limits") {
                result.truncated = true;
            } else if (ns == kDav && name == u"response" && path.size() == 2) {
                response = DavProps();
            } else if (ns == kDav && name == u"propstat") {
                inPropstat = true;
                found = DavProps();
                propstatStatus = 0;
            } else if (ns == kDav && name == u"collection") {
                found.collection = true;
            } else if (ns == kCalDav && name == u"calendar" && path.size() >= 2 &&
                       path.at(path.size() - 2) == kDav + u"|resourcetype") {
                found.calendar = true;
            } else if (ns == kCalDav && name == u"supported-calendar-component-set") {
                found.supportsTodo = false;
            } else if (ns == kCalDav && name == u"comp") {
                if (r.attributes().value(QStringLiteral("name")).toString().compare(u"VTODO", Qt::CaseInsensitive) ==
                    0) {
                    found.supportsTodo = true;
                }
            } else if (ns == kDav && name == u"href" && path.size() >= 2) {
                const QString parent = path.at(path.size() - 2);
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                path.removeLast();
                if (parent == kDav + u"|response") {
                    response.href = text;
                } else if (parent == kDav + u"|current-user-principal") {
                    found.principal = text;
                } else if (parent == kCalDav + u"|calendar-home-set") {
                    found.calendarHome = text;
                }
            } else if (ns == kDav &&
                       (name == u"getetag" || name == u"displayname" || name == u"status" || name == u"sync-token")) {
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                path.removeLast();
                if (name == u"getetag") {
                    found.etag = text;
                } else if (name == u"displayname") {
                    found.displayName = text;
                } else if (name == u"sync-token") {
                    if (path.size() == 1) {
                        result.syncToken = text;
                    }
                } else if (inPropstat) {
                    propstatStatus = statusOfLine(text);
                } else {
                    response.status = statusOfLine(text);
                }
                if (statusOfLine(text) == 507) {
                    result.truncated = true;
                }
            } else if (ns == kCalDav && name == u"calendar-data") {
                found.calendarData = r.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = r.name().toString();
            const QString ns = r.namespaceUri().toString();
            if (ns == kDav && name == u"propstat") {
                inPropstat = false;
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    response.etag = found.etag.isEmpty() ? response.etag : found.etag;
                    response.collection = response.collection || found.collection;
                    response.calendar = response.calendar || found.calendar;
                    response.supportsTodo = found.supportsTodo;
                    if (!found.displayName.isEmpty()) {
                        response.displayName = found.displayName;
                    }
                    if (!found.calendarData.isEmpty()) {
                        response.calendarData = found.calendarData;
                    }
                    if (!found.principal.isEmpty()) {
                        response.principal = found.principal;
                    }
                    if (!found.calendarHome.isEmpty()) {
                        response.calendarHome = found.calendarHome;
                    }
                }
            } else if (ns == kDav && name == u"response" && path.size() == 2) {
                if (isUnreadableHref(response.href)) {
                    result.unreadable << response.href.left(300);
                } else {
                    // Replaced bytes in the texts of a member of a mended answer: said with the member.
                    response.mended = mended && (response.calendarData.contains("\xEF\xBF\xBD") ||
                                                 response.etag.contains(QChar(QChar::ReplacementCharacter)) ||
                                                 response.displayName.contains(QChar(QChar::ReplacementCharacter)));
                    result.responses << response;
                }
            }
            if (!path.isEmpty()) {
                path.removeLast();
            }
        }
    }
    if (r.hasError()) {
        read.error = r.error();
        result.error = QStringLiteral("%1 (line %2)").arg(r.errorString().left(200)).arg(r.lineNumber());
    } else if (!result.valid) {
        result.error = QStringLiteral("it holds no XML element");
    }
    return read;
}
} // namespace

CalDavClient::CalDavClient(const SyncAccount& account, const std::atomic_bool* cancel, const CalDavLimits& limits)
    : m_account(account), m_cancel(cancel), m_limits(limits), m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_started.start();
}

qint64 CalDavClient::syncTimeLeft() const
{
    return m_limits.syncMs - m_started.elapsed();
}

namespace {
QString originText(const QUrl& url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toDisplayString()
        .left(200);
}

QString secondsText(qint64 ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(double(ms) / 1000.0, 'f', 1);
}
} // namespace

void CalDavClient::requireSameServer(const QUrl& url, const QString& what) const
{
    if (!url.isValid() || !sameServer(url)) {
        fail(SyncFailure::Refused,
             QStringLiteral("The server %1 named %2 on another server (%3) as %4; it was not followed, so the "
                            "password was not sent there.")
                 .arg(originText(m_account.url), url.toDisplayString().left(200), originText(url), what));
    }
}

QUrl CalDavClient::MemberUrl(const QUrl& collection, const QString& href)
{
    const QString text = href.trimmed();
    if (text.isEmpty() || text.contains(u'?') || text.contains(u'#') || text.contains(u'\\')) {
        return {};
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x21 || c.unicode() == 0x7f) {
            return {};
        }
    }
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
    if (!IsSecureTransferUrl(url)) {
        fail(SyncFailure::Refused, InsecureUrlText(url));
    }
    if (!url.userInfo().isEmpty()) {
        fail(SyncFailure::Refused, QStringLiteral("The address %1 holds a user name or password; they go in the "
                                                  "account's own fields, never in the address.")
                                       .arg(url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
    }
    if (m_cancel && m_cancel->load()) {
        fail(SyncFailure::Canceled, QStringLiteral("The sync was canceled."));
    }
    if (syncTimeLeft() <= 0) {
        fail(SyncFailure::Network, QStringLiteral("The sync took longer than %1 seconds and was stopped. The changes "
                                                  "are kept and go with the next sync.")
                                       .arg(secondsText(m_limits.syncMs)));
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_limits.silenceMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Rizoz Manager"));
    if (!r.body.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=utf-8"));
    }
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
        ssl.addCaCertificates(m_account.caCertificates);
        request.setSslConfiguration(ssl);
    }
    ++m_requests;
    return m_manager->sendCustomRequest(request, r.verb, r.body);
}

CalDavClient::Reply CalDavClient::conclude(QNetworkReply* reply, const QUrl& url, QByteArray answer, Stop stop,
                                           int redirects, QUrl* redirectTo)
{
    if (stop == Stop::None && reply->isOpen()) { // (an aborted reply is closed)
        answer += reply->readAll();
        if (answer.size() > kMaxAnswerBytes) {
            stop = Stop::TooLarge;
        }
    }
    if (stop == Stop::TooLarge) {
        fail(SyncFailure::Refused, AnswerTooLargeText(kMaxAnswerBytes));
    }
    if (m_cancel && m_cancel->load()) {
        fail(SyncFailure::Canceled, QStringLiteral("The sync was canceled."));
    }
    if (stop == Stop::RequestTime) {
        fail(SyncFailure::Network,
             QStringLiteral("The server %1 did not complete its answer within %2 seconds, so it was stopped. The "
                            "changes are kept and go with the next sync.")
                 .arg(url.host(), secondsText(m_limits.requestMs)));
    }
    if (stop == Stop::SyncTime) {
        fail(SyncFailure::Network, QStringLiteral("The sync took longer than %1 seconds and was stopped. The changes "
                                                  "are kept and go with the next sync.")
                                       .arg(secondsText(m_limits.syncMs)));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        QString reason = reply->errorString();
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            reason = QStringLiteral("nothing arrived for %1 seconds").arg(secondsText(m_limits.silenceMs));
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            fail(SyncFailure::Refused,
                 QStringLiteral("The server %1 could not prove who it is: %2. Nothing was sent. If the server uses a "
                                "certificate authority of its own, add that authority to this computer's trusted "
                                "certificates.")
                     .arg(url.host(), reason));
        }
        fail(SyncFailure::Network,
             QStringLiteral("The server %1 could not be reached: %2. The changes are kept and go with the next "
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
        result.headers.insert(name.toLower(), value);
    }
    if (status >= 300 && status < 400 && status != 304 && result.headers.contains("location")) {
        const QUrl target = url.resolved(QUrl::fromEncoded(result.headers.value("location")));
        if (!target.isValid() || !IsAllowedRedirect(url, target)) {
            fail(SyncFailure::Refused, RedirectRefusedText(target));
        }
        if (!sameServer(target)) {
            // The account's password belongs to its own server; another one is never asked in its place.
            fail(SyncFailure::Refused,
                 QStringLiteral("The server %1 sent the request on to another server, %2; it was not followed, so "
                                "the password was not sent there. If the tasks now live there, set that address in "
                                "the sync settings.")
                     .arg(originText(m_account.url), originText(target)));
        }
        if (redirects >= kRedirectLimit) {
            fail(SyncFailure::Server,
                 QStringLiteral("The server %1 redirected the request too many times (more than %2), so it was "
                                "stopped. Check the server address.")
                     .arg(url.host())
                     .arg(kRedirectLimit));
        }
        *redirectTo = target;
        return result;
    }
    if (status == 401) {
        fail(SyncFailure::Auth, QStringLiteral("The server %1 refused the user name or password.").arg(url.host()));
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
        auto state = std::make_shared<InFlight>(InFlight{index, url, redirects, begin(requests.at(index), url), {}});
        QNetworkReply* reply = state->reply;
        open.push_back(reply);
        ++running;
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [state] {
            if (state->stop != Stop::None) {
                return;
            }
            state->answer += state->reply->readAll();
            if (state->answer.size() > kMaxAnswerBytes) {
                state->stop = Stop::TooLarge;
                state->reply->abort();
            }
        });
        // The whole answer within the request's time, and within what is left of the sync's.
        const qint64 left = syncTimeLeft();
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [state, bySync = left < m_limits.requestMs] {
            if (state->stop == Stop::None) {
                state->stop = bySync ? Stop::SyncTime : Stop::RequestTime;
                state->reply->abort();
            }
        });
        deadline->start(static_cast<int>(
            std::clamp<qint64>(std::min<qint64>(left, m_limits.requestMs), 1, std::numeric_limits<int>::max())));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, state, deadline] {
            deadline->stop();
            finished.clear();
            std::erase(open, state->reply);
            finished.emplace_back(state->reply);
            --running;
            try {
                QUrl target;
                Reply result = conclude(state->reply, state->url, std::move(state->answer), state->stop,
                                        state->redirects, &target);
                if (target.isValid()) {
                    if (!failure) {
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
            fill();
            if (running == 0) {
                loop.quit();
            }
        });
    };

    // Starts requests until as many as allowed are under way.
    fill = [&] {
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
                for (QNetworkReply* reply : std::vector<QNetworkReply*>(open)) {
                    reply->abort();
                }
            }
        });
        cancelWatch.start(100);
    }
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
    Reply out;
    sendAll({Request{verb, url, body, headers}}, [&](qsizetype, Reply& reply) { out = std::move(reply); });
    return out;
}

QUrl CalDavClient::findCollection(QStringList* taskLists)
{
    static const QByteArray kProbe =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
        "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:calendar-home-set/>"
        "<c:supported-calendar-component-set/></d:prop></d:propfind>";
    auto propfind = [&](const QUrl& url, const char* depth) {
        const Reply reply = send("PROPFIND", url, kProbe, {{"Depth", depth}});
        if (reply.status != 207) {
            return std::pair{reply, DavMultiStatus()};
        }
        DavMultiStatus ms = ParseMultiStatus(reply.body);
        if (!ms.valid) {
            fail(SyncFailure::Server,
                 QStringLiteral("The server %1 sent an answer that is not valid XML: %2.").arg(url.host(), ms.error));
        }
        return std::pair{reply, ms};
    };
    auto serverFailure = [](const QUrl& url, int status) {
        fail(SyncFailure::Server, QStringLiteral("The server %1 offers no CalDAV task lists at %2 (answer %3). Check "
                                                 "the server address.")
                                      .arg(url.host(), url.toDisplayString())
                                      .arg(status));
    };

    QUrl url = m_account.url;
    auto [reply, ms] = propfind(url, "0");
    if (ms.valid && !ms.responses.isEmpty()) {
        const DavProps& self = ms.responses.first();
        if (self.calendar) {
            if (taskLists) {
                *taskLists =
                    QStringList{self.displayName.isEmpty() ? reply.url.path().section(u'/', -2, -2) : self.displayName};
            }
            return reply.url;
        }
    }
    // The principal: of the address itself, else through the well-known address.
    QString principal = ms.valid && !ms.responses.isEmpty() ? ms.responses.first().principal : QString();
    QUrl base = reply.url;
    if (principal.isEmpty()) {
        QUrl known = m_account.url;
        known.setPath(QStringLiteral("/.well-known/caldav"));
        std::tie(reply, ms) = propfind(known, "0");
        principal = ms.valid && !ms.responses.isEmpty() ? ms.responses.first().principal : QString();
        base = reply.url;
        if (principal.isEmpty()) {
            serverFailure(m_account.url, reply.status);
        }
    }
    const QUrl principalUrl = resolveHref(base, principal);
    requireSameServer(principalUrl, QStringLiteral("the user's principal"));
    std::tie(reply, ms) = propfind(principalUrl, "0");
    const QString home = ms.valid && !ms.responses.isEmpty() ? ms.responses.first().calendarHome : QString();
    if (home.isEmpty()) {
        serverFailure(principalUrl, reply.status);
    }
    const QUrl homeUrl = resolveHref(reply.url, home);
    requireSameServer(homeUrl, QStringLiteral("the calendar home"));
    std::tie(reply, ms) = propfind(homeUrl, "1");
    if (!ms.valid) {
        serverFailure(homeUrl, reply.status);
    }
    const QString wanted = m_account.collection.trimmed();
    for (const DavProps& p : ms.responses) {
        if (!p.calendar || !p.supportsTodo) {
            continue;
        }
        const QUrl candidate = resolveHref(reply.url, p.href);
        if (!candidate.isValid() || !sameServer(candidate)) {
            continue; // a task list elsewhere is not the account's
        }
        const QString segment = candidate.path().section(u'/', -2, -2);
        if (taskLists) {
            *taskLists << (p.displayName.isEmpty() ? segment : p.displayName);
            continue;
        }
        if (wanted.isEmpty() || p.displayName.compare(wanted, Qt::CaseInsensitive) == 0 ||
            segment.compare(wanted, Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    if (taskLists) {
        return {};
    }
    // None there: make one.
    const QString name = wanted.isEmpty() ? QStringLiteral("Tasks") : wanted;
    QString slug;
    for (const QChar c : name.toLower()) {
        slug += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'-';
    }
    QUrl target = homeUrl;
    QString path = homeUrl.path();
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    target.setPath(path + slug + u'/');
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
                            "<d:displayname>" +
                            xmlEscape(name) +
                            "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VTODO\"/>"
                            "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
    const Reply made = send("MKCALENDAR", target, body);
    if (made.status != 201) {
        fail(SyncFailure::Server, QStringLiteral("The server %1 did not create the task list \"%2\" (answer %3).")
                                      .arg(target.host(), name)
                                      .arg(made.status));
    }
    return target;
}

namespace {
QByteArray syncCollectionReport(const QString& token)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
           xmlEscape(token) +
           "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
           "</d:sync-collection>";
}

// The decoded path, without a final "/": the same member however the server encodes it.
QString samePathKey(const QString& path)
{
    QString key = QUrl::fromPercentEncoding(path.toUtf8());
    while (key.endsWith(u'/')) {
        key.chop(1);
    }
    return key;
}
} // namespace

DavListing CalDavClient::list(const QUrl& collection, const QString& syncToken)
{
    DavListing listing;
    const QString ownKey = samePathKey(collection.path(QUrl::FullyEncoded));
    QSet<QString> refused;
    // The members of one answer, later answers replacing what earlier ones said of the same member.
    QHash<QString, qsizetype> at;
    auto take = [&](const DavMultiStatus& ms, const QUrl& base) {
        for (const QString& href : ms.unreadable) {
            if (!listing.unreadable.contains(href)) {
                listing.unreadable << href;
            }
        }
        for (const DavProps& p : ms.responses) {
            const QUrl absolute = resolveHref(base, p.href);
            if (p.href.trimmed().isEmpty() || (absolute.isValid() && sameServer(absolute) &&
                                               samePathKey(absolute.path(QUrl::FullyEncoded)) == ownKey)) {
                continue; // the task list itself
            }
            const QUrl member = MemberUrl(base, p.href);
            if (!member.isValid()) {
                if (!p.collection && !refused.contains(p.href)) {
                    refused.insert(p.href);
                    listing.refused << p.href.left(300);
                }
                continue;
            }
            if (p.collection) {
                continue;
            }
            DavResource item;
            item.href = member.path(QUrl::FullyEncoded);
            item.etag = p.etag;
            item.status = p.status == 404 ? 404 : 200;
            const auto known = at.constFind(item.href);
            if (known != at.cend()) {
                listing.items[*known] = item;
            } else {
                at.insert(item.href, listing.items.size());
                listing.items << item;
            }
        }
    };

    if (!syncToken.isEmpty()) {
        const Reply reply = send("REPORT", collection, syncCollectionReport(syncToken), {{"Depth", "0"}});
        const DavMultiStatus ms = reply.status == 207 ? ParseMultiStatus(reply.body) : DavMultiStatus();
        if (!ms.valid || ms.truncated) {
            // The token expired (403, 409...), no sync-collection, or the changes cut short: the whole
            // listing, which shows every change since the token, whatever token the server offered to go on.
            return list(collection, QString());
        }
        take(ms, collection);
        listing.incremental = true;
        listing.syncToken = ms.syncToken;
        return listing;
    }

    // Everything: by sync-collection for its token, unless the answer is cut short; a token to continue a
    // cut listing is not trusted to tell what the answers left out.
    Reply reply = send("REPORT", collection, syncCollectionReport(QString()), {{"Depth", "0"}});
    DavMultiStatus ms;
    if (reply.status == 207) {
        ms = ParseMultiStatus(reply.body);
    }
    if (ms.valid && !ms.truncated) {
        take(ms, collection);
        listing.syncToken = ms.syncToken;
        return listing;
    }
    // No sync-collection here, or an answer cut short or unreadable: the members by PROPFIND.
    static const QByteArray kEtags = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/>"
                                     "</d:prop></d:propfind>";
    reply = send("PROPFIND", collection, kEtags, {{"Depth", "1"}});
    if (reply.status != 207) {
        fail(SyncFailure::Server, QStringLiteral("The server %1 did not list the task list %2 (answer %3).")
                                      .arg(collection.host(), collection.toDisplayString())
                                      .arg(reply.status));
    }
    ms = ParseMultiStatus(reply.body);
    if (!ms.valid) {
        fail(SyncFailure::Server, QStringLiteral("The server %1 sent a listing of the task list that is not valid "
                                                 "XML: %2. Nothing was changed.")
                                      .arg(collection.host(), ms.error));
    }
    take(ms, collection);
    listing.complete = !ms.truncated;
    return listing;
}

QList<DavResource> CalDavClient::fetch(const QUrl& collection, const QStringList& hrefs)
{
    QList<DavResource> out;
    QStringList missing;
    for (qsizetype start = 0; start < hrefs.size(); start += kFetchBatch) {
        const QStringList batch = hrefs.mid(start, kFetchBatch);
        // The hrefs asked for, by the path they name: the answer may encode them otherwise.
        QHash<QString, QString> asked;
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
                          "<d:getetag/><c:calendar-data/></d:prop>";
        for (const QString& href : batch) {
            body += "<d:href>" + xmlEscape(href) + "</d:href>";
            asked.insert(samePathKey(href), href);
        }
        body += "</c:calendar-multiget>";
        const Reply reply = send("REPORT", collection, body, {{"Depth", "1"}});
        const DavMultiStatus ms = reply.status == 207 ? ParseMultiStatus(reply.body) : DavMultiStatus();
        QSet<QString> answered;
        if (ms.valid) {
            for (const DavProps& p : ms.responses) {
                const QUrl url = resolveHref(reply.url, p.href);
                if (!url.isValid() || !sameServer(url)) {
                    continue;
                }
                const auto wanted = asked.constFind(samePathKey(url.path(QUrl::FullyEncoded)));
                if (wanted == asked.cend() || answered.contains(*wanted)) {
                    continue; // only what was asked for, once
                }
                DavResource item;
                item.href = *wanted;
                item.etag = p.etag;
                item.data = p.calendarData;
                item.mended = p.mended;
                if (p.status == 404) {
                    item.status = 404;
                } else if (p.calendarData.isEmpty()) {
                    continue; // no data is no proof that it is gone: asked for alone below
                }
                answered.insert(*wanted);
                out << item;
            }
        }
        for (const QString& href : batch) {
            if (!answered.contains(href)) {
                missing << href;
            }
        }
    }
    // What the answers left out, one resource at a time.
    QList<Request> gets;
    gets.reserve(missing.size());
    QStringList got;
    for (const QString& href : std::as_const(missing)) {
        const QUrl url = MemberUrl(collection, href);
        if (url.isValid()) {
            gets << Request{"GET", url, {}, {}};
            got << href;
        }
    }
    sendAll(gets, [&](qsizetype i, Reply& reply) {
        DavResource item;
        item.href = got.at(i);
        item.status = reply.status == 404 || reply.status == 410 ? 404 : reply.status;
        if (reply.status == 200 && !reply.body.isEmpty()) {
            item.etag = QString::fromUtf8(reply.headers.value("etag"));
            item.data = std::move(reply.body);
        } else if (item.status == 200) {
            item.status = 204;
        }
        out << item;
    });
    return out;
}

namespace {
CalDavClient::Request putRequest(const CalDavClient::Write& w)
{
    QHash<QByteArray, QByteArray> headers{{"Content-Type", "text/calendar; charset=utf-8"}};
    if (w.ifMatch.isEmpty()) {
        headers.insert("If-None-Match", "*");
    } else {
        headers.insert("If-Match", w.ifMatch.toUtf8());
    }
    return CalDavClient::Request{"PUT", w.url, w.data, headers};
}

CalDavClient::WriteResult writeResult(const QUrl& url, const CalDavClient::Reply& reply)
{
    CalDavClient::WriteResult result;
    result.status = reply.status;
    result.etag = QString::fromUtf8(reply.headers.value("etag"));
    if (reply.status != 412 && (reply.status < 200 || reply.status >= 300)) {
        fail(SyncFailure::Server,
             QStringLiteral("The server %1 refused to store a task (answer %2).").arg(url.host()).arg(reply.status));
    }
    return result;
}
} // namespace

CalDavClient::WriteResult CalDavClient::put(const QUrl& url, const QByteArray& data, const QString& ifMatch)
{
    const Request request = putRequest(Write{url, data, ifMatch});
    return writeResult(url, send(request.verb, request.url, request.body, request.headers));
}

void CalDavClient::putAll(const QList<Write>& writes, const std::function<void(qsizetype, const WriteResult&)>& written)
{
    QList<Request> requests;
    requests.reserve(writes.size());
    for (const Write& w : writes) {
        requests << putRequest(w);
    }
    sendAll(requests, [&](qsizetype index, Reply& reply) { written(index, writeResult(writes.at(index).url, reply)); });
}

namespace {
CalDavClient::Request removeRequest(const CalDavClient::Removal& r)
{
    QHash<QByteArray, QByteArray> headers;
    if (!r.ifMatch.isEmpty()) {
        headers.insert("If-Match", r.ifMatch.toUtf8());
    }
    return CalDavClient::Request{"DELETE", r.url, {}, headers};
}

int removeResult(const QUrl& url, const CalDavClient::Reply& reply)
{
    if (reply.status != 412 && reply.status != 404 && (reply.status < 200 || reply.status >= 300)) {
        fail(SyncFailure::Server,
             QStringLiteral("The server %1 refused to delete a task (answer %2).").arg(url.host()).arg(reply.status));
    }
    return reply.status;
}
} // namespace

int CalDavClient::remove(const QUrl& url, const QString& ifMatch)
{
    const Request request = removeRequest(Removal{url, ifMatch});
    return removeResult(url, send(request.verb, request.url, request.body, request.headers));
}

void CalDavClient::removeAll(const QList<Removal>& removals, const std::function<void(qsizetype, int)>& removed)
{
    QList<Request> requests;
    requests.reserve(removals.size());
    for (const Removal& r : removals) {
        requests << removeRequest(r);
    }
    sendAll(requests,
            [&](qsizetype index, Reply& reply) { removed(index, removeResult(removals.at(index).url, reply)); });
}
