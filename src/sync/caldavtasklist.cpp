/*
 * Finds the CalDAV collection that holds the account's tasks, lists its members, fetches their
 * iCalendar data, and stores or deletes single tasks. Discovery walks PROPFINDs from the account
 * address to the user's principal, then the calendar home, then its calendars, and makes a
 * calendar with MKCALENDAR when none matches. Listing tries a sync-collection REPORT first, then a
 * plain REPORT, then a PROPFIND. Fetching sends calendar-multiget batches, halving any batch whose
 * answer is too large, and GETs whatever the answers left out. Every step goes through send or
 * sendAll, and any failure passed to fail ends the whole sync.
 */
#include "caldavclient.h"
#include "caldavclient_p.h"

#include <QCoreApplication>
#include <QSet>

// When taskLists is given, the method only gathers names: the address's own name if it is a
// calendar, else every matching calendar under the home, and it never creates one. Without
// taskLists, it returns the first calendar that matches m_account.collection, or one it makes.
// Each step resolves the next href against reply.url, the address that answered, rather than the
// one asked.
QUrl CalDavClient::findCollection(QStringList* taskLists)
{
    static const QByteArray kProbe =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
        "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:calendar-home-set/>"
        "<c:supported-calendar-component-set/></d:prop></d:propfind>";
    // A status other than 207 returns an empty DavMultiStatus, and callers then report
    // reply.status. A 207 whose XML cannot be read ends the sync here.
    auto propfind = [&](const QUrl& url, const char* depth) {
        const Reply reply = send("PROPFIND", url, kProbe, {{"Depth", depth}});
        if (reply.status != 207) {
            return std::pair{reply, DavMultiStatus()};
        }
        DavMultiStatus ms = ParseMultiStatus(reply.body);
        if (!ms.valid) {
            fail(SyncFailure::Server,
                 QCoreApplication::translate("CalDavClient", "The server %1 sent an answer that is not valid XML: %2.")
                     .arg(url.host(), ms.error));
        }
        return std::pair{reply, ms};
    };
    auto serverFailure = [](const QUrl& url, int status) {
        fail(SyncFailure::Server,
             QCoreApplication::translate("CalDavClient",
                                         "The server %1 offers no CalDAV task lists at %2 (answer %3). Check "
                                         "the server address.")
                 .arg(url.host(), url.toDisplayString(), QString::number(status)));
    };

    QUrl url = m_account.url;
    auto [reply, ms] = propfind(url, "0");
    if (ms.valid && !ms.responses.isEmpty()) {
        const DavProps& self = ms.responses.first();
        // The account address is itself a calendar. Its name falls back to the last non-empty path
        // segment: for "/dav/cal/tasks/", section(u'/', -2, -2) gives "tasks", because the text
        // after the final "/" is empty.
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
    // A principal href is resolved against the address that gave it, which changes to the
    // well-known answer when that one is used.
    QUrl base = reply.url;
    if (principal.isEmpty()) {
        QUrl known = m_account.url;
        known.setPath(QStringLiteral("/.well-known/caldav"));
        std::tie(reply, ms) = propfind(known, "0");
        principal = ms.valid && !ms.responses.isEmpty() ? ms.responses.first().principal : QString();
        base = reply.url;
        // serverFailure never returns, because fail ends the sync, so the steps below always have
        // a principal and later a home.
        if (principal.isEmpty()) {
            serverFailure(m_account.url, reply.status);
        }
    }
    const QUrl principalUrl = resolveHref(base, principal);
    requireSameServer(principalUrl, QCoreApplication::translate("CalDavClient", "the user's principal"));
    std::tie(reply, ms) = propfind(principalUrl, "0");
    const QString home = ms.valid && !ms.responses.isEmpty() ? ms.responses.first().calendarHome : QString();
    if (home.isEmpty()) {
        serverFailure(principalUrl, reply.status);
    }
    const QUrl homeUrl = resolveHref(reply.url, home);
    requireSameServer(homeUrl, QCoreApplication::translate("CalDavClient", "the calendar home"));
    // Depth 1 returns the home and its children. The home's own response is skipped below unless
    // it is itself a calendar that supports VTODO.
    std::tie(reply, ms) = propfind(homeUrl, "1");
    if (!ms.valid) {
        serverFailure(homeUrl, reply.status);
    }
    const QString wanted = m_account.collection.trimmed();
    for (const DavProps& p : ms.responses) {
        // Only calendars whose component set, as parsed, includes a VTODO are task lists.
        if (!p.calendar || !p.supportsTodo) {
            continue;
        }
        const QUrl candidate = resolveHref(reply.url, p.href);
        if (!candidate.isValid() || !sameServer(candidate)) {
            continue; // a task list elsewhere is not the account's
        }
        const QString segment = candidate.path().section(u'/', -2, -2);
        // In names mode every match is collected and the loop never returns a URL.
        if (taskLists) {
            *taskLists << (p.displayName.isEmpty() ? segment : p.displayName);
            continue;
        }
        // An empty wanted takes the first task list found. Otherwise the display name or the path
        // segment must equal it, ignoring case: "Work" matches the display name "work" or the path
        // "/home/WORK/".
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
    // Non-ASCII letters and every other non-alphanumeric character become "-": "Café Tasks" gives
    // "caf--tasks". The slug is not checked against existing members, so any answer but 201 ends
    // the sync.
    QString slug;
    for (const QChar c : name.toLower()) {
        slug += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'-';
    }
    QUrl target = homeUrl;
    QString path = homeUrl.path();
    // This keeps the slug a child of the home: "/cal/home" becomes "/cal/home/caf--tasks/".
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
        fail(SyncFailure::Server, QCoreApplication::translate(
                                      "CalDavClient", "The server %1 did not create the task list \"%2\" (answer %3).")
                                      .arg(target.host(), name, QString::number(made.status)));
    }
    return target;
}

namespace {
// An empty token asks for the initial full listing, as RFC 6578 defines. withData also asks for
// each member's calendar-data.
QByteArray syncCollectionReport(const QString& token, bool withData = false)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<d:sync-collection xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:sync-token>" +
           xmlEscape(token) + "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/>" +
           (withData ? QByteArray("<c:calendar-data/>") : QByteArray()) + "</d:prop></d:sync-collection>";
}

// The decoded path, without a final "/": the same member however the server encodes it.
QString samePathKey(const QString& path)
{
    // Paths that differ only in percent-encoding or trailing slashes give one key: "/cal/a%20b/"
    // and "/cal/a b" both give "/cal/a b". Every trailing "/" goes, so "/" gives an empty key.
    QString key = QUrl::fromPercentEncoding(path.toUtf8());
    while (key.endsWith(u'/')) {
        key.chop(1);
    }
    return key;
}
} // namespace

// With a token, one incremental REPORT is tried. Otherwise a full sync-collection REPORT, with
// data and then without, and finally a Depth 1 PROPFIND. Only the PROPFIND path ends the sync on a
// bad answer, and only it can set complete to false.
DavListing CalDavClient::list(const QUrl& collection, const QString& syncToken, bool withData)
{
    DavListing listing;
    const QString ownKey = samePathKey(collection.path(QUrl::FullyEncoded));
    QSet<QString> refused;
    // The members of one answer, later answers replacing what earlier ones said of the same member.
    QHash<QString, qsizetype> at;
    // Unreadable hrefs and refused hrefs are each recorded once, refused ones cut to 300
    // characters. Members are keyed by their encoded path, so a member repeated within one answer
    // keeps its last entry in its first position.
    auto take = [&](const DavMultiStatus& ms, const QUrl& base) {
        for (const QString& href : ms.unreadable) {
            if (!listing.unreadable.contains(href)) {
                listing.unreadable << href;
            }
        }
        for (const DavProps& p : ms.responses) {
            const QUrl absolute = resolveHref(base, p.href);
            // An empty href, or one whose path key equals the collection's own, is the collection
            // itself: "/cal/tasks" and "/cal/tasks/" both give "/cal/tasks".
            if (p.href.trimmed().isEmpty() || (absolute.isValid() && sameServer(absolute) &&
                                               samePathKey(absolute.path(QUrl::FullyEncoded)) == ownKey)) {
                continue; // the task list itself
            }
            const QUrl member = MemberUrl(base, p.href);
            if (!member.isValid()) {
                // A collection with an invalid href is skipped without a record; only
                // non-collections count as refused.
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
            // Any status but 404 counts as present, including 0 from a response that carried only
            // propstats.
            item.status = p.status == 404 ? 404 : 200;
            if (item.status == 200 && withData) {
                item.data = p.calendarData;
                item.mended = p.mended;
            }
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
        // The fallback calls list with an empty token, so it goes to the full listing and cannot
        // come back to this branch.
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
    // cut listing is not trusted to tell what the answers left out. With the data asked for too, an answer
    // refused, too large or cut short is asked for again without.
    Reply reply;
    DavMultiStatus ms;
    if (withData) {
        // As in fetch, the true field lets an answer that is too large come back as a reply
        // instead of ending the sync, so the request can be retried below without data.
        reply = send(Request{"REPORT", collection, syncCollectionReport(QString(), true), {{"Depth", "0"}}, true});
        if (reply.status == 207) {
            ms = ParseMultiStatus(reply.body);
        }
    }
    // Without withData, ms is still the default here, so this plain REPORT is the first request
    // sent.
    if (!ms.valid || ms.truncated) {
        reply = send("REPORT", collection, syncCollectionReport(QString()), {{"Depth", "0"}});
        ms = reply.status == 207 ? ParseMultiStatus(reply.body) : DavMultiStatus();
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
    // The PROPFIND gives no sync token, so the listing's syncToken stays empty.
    reply = send("PROPFIND", collection, kEtags, {{"Depth", "1"}});
    if (reply.status != 207) {
        fail(SyncFailure::Server,
             QCoreApplication::translate("CalDavClient", "The server %1 did not list the task list %2 (answer %3).")
                 .arg(collection.host(), collection.toDisplayString(), QString::number(reply.status)));
    }
    ms = ParseMultiStatus(reply.body);
    if (!ms.valid) {
        fail(SyncFailure::Server, QCoreApplication::translate(
                                      "CalDavClient", "The server %1 sent a listing of the task list that is not valid "
                                                      "XML: %2. Nothing was changed.")
                                      .arg(collection.host(), ms.error));
    }
    take(ms, collection);
    // A cut-short PROPFIND keeps the members read before the cut but is marked incomplete.
    listing.complete = !ms.truncated;
    return listing;
}

QList<DavResource> CalDavClient::query(const QUrl& collection, qsizetype expected)
{
    static const QByteArray kQuery = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                                     "<d:prop><d:getetag/><c:calendar-data/></d:prop>"
                                     "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    // The sixth field grows with the count expected: 200 tasks at a fetchMsPerTask of 50 give
    // 10000.
    const Reply reply =
        send(Request{"REPORT", collection, kQuery, {{"Depth", "1"}}, true, expected * m_limits.fetchMsPerTask});
    const DavMultiStatus ms = reply.status == 207 ? ParseMultiStatus(reply.body) : DavMultiStatus();
    QList<DavResource> out;
    // A refused or unreadable answer gives an empty list rather than ending the sync.
    if (!ms.valid) {
        return out;
    }
    // (An answer cut short keeps the members read whole before the cut; the rest are asked for otherwise.)
    for (const DavProps& p : ms.responses) {
        const QUrl member = MemberUrl(collection, p.href);
        // Collections, members reported gone, and members without data are left out. Nothing here
        // tells missing tasks apart from absent ones.
        if (!member.isValid() || p.collection || p.status == 404 || p.calendarData.isEmpty()) {
            continue;
        }
        DavResource item;
        item.href = member.path(QUrl::FullyEncoded);
        item.etag = p.etag;
        item.data = p.calendarData;
        item.mended = p.mended;
        out << item;
    }
    return out;
}

QList<DavResource> CalDavClient::fetch(const QUrl& collection, const QStringList& hrefs)
{
    QList<DavResource> out;
    QStringList missing;
    QList<QStringList> batches;
    // With a kFetchBatch of 100, 250 hrefs make batches of 100, 100 and 50.
    for (qsizetype start = 0; start < hrefs.size(); start += kFetchBatch) {
        batches << hrefs.mid(start, kFetchBatch);
    }
    while (!batches.isEmpty()) {
        const QStringList batch = batches.takeFirst();
        // The hrefs asked for, by the path they name: the answer may encode them otherwise.
        QHash<QString, QString> asked;
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
                          "<d:getetag/><c:calendar-data/></d:prop>";
        for (const QString& href : batch) {
            body += "<d:href>" + xmlEscape(href) + "</d:href>";
            // The key maps back to the href as the caller gave it, so results carry the caller's
            // spelling.
            asked.insert(samePathKey(href), href);
        }
        body += "</c:calendar-multiget>";
        // A batch too large for one answer is asked for in halves; a single task too large ends the sync.
        const bool halves = batch.size() > 1;
        const Reply reply =
            send(Request{"REPORT", collection, body, {{"Depth", "1"}}, halves, batch.size() * m_limits.fetchMsPerTask});
        // The halves go to the front in order, first half then second, and are sent next. A batch
        // of 5 becomes 2 and 3. A single href is sent with halves false, so a task too large for
        // one answer ends the sync.
        if (reply.tooLarge) {
            const qsizetype half = batch.size() / 2;
            batches.prepend(batch.mid(half));
            batches.prepend(batch.first(half));
            continue;
        }
        // A failed or unreadable answer leaves every href of the batch unanswered, so each is
        // fetched by GET below.
        const DavMultiStatus ms = reply.status == 207 ? ParseMultiStatus(reply.body) : DavMultiStatus();
        QSet<QString> answered;
        if (ms.valid) {
            for (const DavProps& p : ms.responses) {
                const QUrl url = resolveHref(reply.url, p.href);
                if (!url.isValid() || !sameServer(url)) {
                    continue;
                }
                const auto wanted = asked.constFind(samePathKey(url.path(QUrl::FullyEncoded)));
                // Hrefs from other servers or that were not asked for are dropped, and a second
                // answer for the same href is ignored.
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
        // Hrefs the answer skipped, or answered without data, are fetched one at a time.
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
    // Hrefs with no valid member URL are dropped and appear nowhere in the result. got runs
    // parallel to gets, so the callback's index i names got.at(i).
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
        // 410 counts as gone, like 404. A 200 with an empty body becomes 204, so it never passes
        // as a task. Other statuses, such as 500, stay as they are with no data.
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
// An empty ifMatch means a new task: If-None-Match "*" makes the server refuse to overwrite an
// existing one. Otherwise If-Match makes the write depend on the etag last seen.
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

// 412 and any 2xx status go back to the caller with the answer's etag, which is empty when the
// header is missing. Any other status, such as 500 or a 3xx, ends the sync.
CalDavClient::WriteResult writeResult(const QUrl& url, const CalDavClient::Reply& reply)
{
    CalDavClient::WriteResult result;
    result.status = reply.status;
    result.etag = QString::fromUtf8(reply.headers.value("etag"));
    if (reply.status != 412 && (reply.status < 200 || reply.status >= 300)) {
        fail(SyncFailure::Server,
             QCoreApplication::translate("CalDavClient", "The server %1 refused to store a task (answer %2).")
                 .arg(url.host(), QString::number(reply.status)));
    }
    return result;
}
} // namespace

// Builds the same request putAll would, sent alone.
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
    // written gets the index into writes, so a result pairs with its write. A refused write ends
    // the sync from within the callback.
    sendAll(requests, [&](qsizetype index, Reply& reply) { written(index, writeResult(writes.at(index).url, reply)); });
}

namespace {
// Without an etag, the delete is unconditional.
CalDavClient::Request removeRequest(const CalDavClient::Removal& r)
{
    QHash<QByteArray, QByteArray> headers;
    if (!r.ifMatch.isEmpty()) {
        headers.insert("If-Match", r.ifMatch.toUtf8());
    }
    return CalDavClient::Request{"DELETE", r.url, {}, headers};
}

// 404 counts as done, since the task is already gone. 412 is returned for the caller to handle.
// Any other status outside 2xx ends the sync.
int removeResult(const QUrl& url, const CalDavClient::Reply& reply)
{
    if (reply.status != 412 && reply.status != 404 && (reply.status < 200 || reply.status >= 300)) {
        fail(SyncFailure::Server,
             QCoreApplication::translate("CalDavClient", "The server %1 refused to delete a task (answer %2).")
                 .arg(url.host(), QString::number(reply.status)));
    }
    return reply.status;
}
} // namespace

int CalDavClient::remove(const QUrl& url, const QString& ifMatch)
{
    const Request request = removeRequest(Removal{url, ifMatch});
    return removeResult(url, send(request.verb, request.url, request.body, request.headers));
}

// removed gets the index into removals together with the status that removeResult returned.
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
