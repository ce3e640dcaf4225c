// Sync against a scripted CalDAV server on loopback that answers what no honest server would: listings cut
// short, members outside the task list, answers that never end, unusable tasks, redirects and XML made to
// mislead. Whatever it answers, no task is lost here, nothing goes outside the task list, and every run ends.

#include "cli/taskscli.h"
#include "net/loopbackserver.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "sync/syncside.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
const QByteArray kCollection = "/cal/";

QByteArray todo(const QByteArray& uid, const QByteArray& summary, const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nCREATED:20240101T000000Z\r\nSUMMARY:" + summary + "\r\n" + extra +
           "END:VTODO\r\nEND:VCALENDAR\r\n";
}

// Escaped byte for byte: bytes that are no UTF-8 stay as they are, as a careless server sends them.
QByteArray xmlText(QByteArray s)
{
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

QByteArray member(const QByteArray& href, const QByteArray& etag, const QByteArray& data = {})
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag + "</d:getetag>" +
           (data.isEmpty() ? QByteArray() : "<c:calendar-data>" + xmlText(data) + "</c:calendar-data>") +
           "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

QByteArray multistatus(const QByteArray& inner, const QByteArray& token = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
           "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">" +
           inner + (token.isEmpty() ? QByteArray() : "<d:sync-token>" + token + "</d:sync-token>") + "</d:multistatus>";
}

const QByteArray kSelf = "<d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>"
                         "<c:calendar/></d:resourcetype><d:displayname>Tasks</d:displayname></d:prop>"
                         "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";

void answer(QTcpSocket* socket, int status, const QByteArray& body = {}, const QList<QByteArray>& headers = {})
{
    LoopbackServer::reply(socket, status, status == 207 ? "Multi-Status" : "Status", body,
                          QList<QByteArray>{"Content-Type: application/xml; charset=utf-8"} + headers);
}
} // namespace

// A small CalDAV task list at /cal/ that keeps its members and a change log (sync tokens "t<version>"), with
// knobs for hostile answers. The handler runs on the server's thread; everything it reads is under the lock.
class FakeDav
{
public:
    // How a whole listing is cut short.
    enum class Cut
    {
        None,
        Status507,    // a 507 for the collection's own href
        ErrorElement, // DAV:number-of-matches-within-limits
        CutBody,      // the XML stops half way
        ServerError   // 500
    };

    struct Knobs
    {
        Cut cut = Cut::None;
        bool refuseTokens = false;
        // A list of changes holds at most one change, with a 507 and a token to go on with: after the change it
        // holds, or one that claims every change.
        bool cutChanges = false;
        bool tokenClaimsAll = false;
        QList<QByteArray> foreignHrefs; // listed with this data besides the members
        QByteArray foreignData;
        QSet<QByteArray> omitFromAnswersWithData; // of calendar-multiget and calendar-query
        bool refuseQuery = false;                 // calendar-query answered 501
        // A whole listing by sync-collection that asks for calendar-data gets it (else the members come
        // without, as from a server that offers no data there).
        bool dataInListing = false;
        // A calendar-multiget is answered after this long, all at once (a server that makes the whole answer
        // before it sends a byte).
        int multigetDelayMs = 0;
        // Replacements made in every multistatus answer: bytes no XML may hold, put into one member.
        QList<std::pair<QByteArray, QByteArray>> spoil;
        // Answers first when it returns true.
        std::function<bool(const HttpRequest&, QTcpSocket*)> special;
    };

    FakeDav() : m_server([this](const HttpRequest& r, QTcpSocket* s) { handle(r, s); }) {}

    QUrl url() const { return QUrl(m_server.url(QString::fromLatin1(kCollection))); }
    QString origin() const { return m_server.url(QString()); }
    void configure(const std::function<void(Knobs&)>& change)
    {
        QMutexLocker lock(&m_mutex);
        change(m_knobs);
    }
    void store(const QByteArray& name, const QByteArray& data)
    {
        QMutexLocker lock(&m_mutex);
        write(kCollection + name, data);
    }
    int memberCount()
    {
        QMutexLocker lock(&m_mutex);
        return static_cast<int>(m_members.size());
    }
    QList<HttpRequest> requests() const { return m_server.requests(); }

private:
    struct Member
    {
        QByteArray etag;
        QByteArray data;
    };

    void answer207(QTcpSocket* socket, QByteArray body)
    {
        for (const auto& [from, to] : std::as_const(m_knobs.spoil)) {
            body.replace(from, to);
        }
        answer(socket, 207, body);
    }

    void write(const QByteArray& href, const QByteArray& data)
    {
        ++m_version;
        m_members[href] = Member{"\"e" + QByteArray::number(m_version) + '"', data};
        m_log.append({m_version, href});
    }

    QByteArray listing(const QMap<QByteArray, Member>& members, bool withData) const
    {
        QByteArray inner;
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            inner += member(it.key(), it->etag, withData ? it->data : QByteArray());
        }
        for (const QByteArray& href : m_knobs.foreignHrefs) {
            inner += member(href, "\"foreign\"", withData ? m_knobs.foreignData : QByteArray());
        }
        return inner;
    }

    // A whole listing, cut short as the knobs say.
    void answerListing(QTcpSocket* socket, const QByteArray& token, bool withData = false)
    {
        QMap<QByteArray, Member> shown = m_members;
        if (m_knobs.cut != Cut::None && shown.size() > 1) {
            while (shown.size() > 1) {
                shown.erase(std::prev(shown.end()));
            }
        }
        QByteArray inner = listing(shown, withData);
        switch (m_knobs.cut) {
        case Cut::None:
            break;
        case Cut::Status507:
            inner += "<d:response><d:href>/cal/</d:href><d:status>HTTP/1.1 507 Insufficient Storage</d:status>"
                     "</d:response>";
            break;
        case Cut::ErrorElement:
            inner += "<d:response><d:href>/cal/</d:href><d:status>HTTP/1.1 507 Insufficient Storage</d:status>"
                     "<d:error><d:number-of-matches-within-limits/></d:error></d:response>";
            break;
        case Cut::CutBody: {
            const QByteArray whole = multistatus(listing(m_members, withData), token);
            answer207(socket, whole.left(whole.size() / 2));
            return;
        }
        case Cut::ServerError:
            answer(socket, 500);
            return;
        }
        answer207(socket, multistatus(inner, token));
    }

    void handle(const HttpRequest& r, QTcpSocket* socket)
    {
        QMutexLocker lock(&m_mutex);
        if (m_knobs.special && m_knobs.special(r, socket)) {
            return;
        }
        if (r.method == "PROPFIND") {
            if (r.headers.value("depth") != "1") {
                answer207(socket, multistatus(kSelf));
            } else {
                answerListing(socket, {});
            }
        } else if (r.method == "REPORT" && r.body.contains("sync-collection")) {
            static const QRegularExpression tokenTag(QStringLiteral("<d:sync-token>(.*)</d:sync-token>"));
            const QString asked = tokenTag.match(QString::fromUtf8(r.body)).captured(1);
            const QByteArray current = "t" + QByteArray::number(m_version);
            if (asked.isEmpty()) {
                answerListing(socket, current, m_knobs.dataInListing && r.body.contains("calendar-data"));
                return;
            }
            bool ok = false;
            const int since = asked.mid(1).toInt(&ok);
            if (m_knobs.refuseTokens || !ok || since > m_version) {
                answer(socket, 403, "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>");
                return;
            }
            QMap<QByteArray, int> changed; // href -> version of its last change
            for (const auto& [version, href] : m_log) {
                if (version > since) {
                    changed[href] = version;
                }
            }
            QByteArray inner;
            QByteArray token = current;
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                const auto m = m_members.constFind(it.key());
                inner += m != m_members.cend() ? member(it.key(), m->etag)
                                               : "<d:response><d:href>" + it.key() +
                                                     "</d:href><d:status>HTTP/1.1 404 Not Found"
                                                     "</d:status></d:response>";
                if (m_knobs.cutChanges && changed.size() > 1) {
                    inner += "<d:response><d:href>/cal/</d:href><d:status>HTTP/1.1 507 Insufficient Storage"
                             "</d:status></d:response>";
                    if (!m_knobs.tokenClaimsAll) {
                        token = "t" + QByteArray::number(it.value());
                    }
                    break;
                }
            }
            answer207(socket, multistatus(inner, token));
        } else if (r.method == "REPORT" && r.body.contains("calendar-query")) {
            if (m_knobs.refuseQuery) {
                answer(socket, 501);
                return;
            }
            QMap<QByteArray, Member> shown = m_members;
            for (const QByteArray& href : std::as_const(m_knobs.omitFromAnswersWithData)) {
                shown.remove(href);
            }
            answer207(socket, multistatus(listing(shown, true)));
        } else if (r.method == "REPORT") {
            static const QRegularExpression hrefTag(QStringLiteral("<d:href>([^<]*)</d:href>"));
            QByteArray inner;
            for (const auto& match : hrefTag.globalMatch(QString::fromUtf8(r.body))) {
                const QByteArray href = match.captured(1).toUtf8();
                if (m_knobs.omitFromAnswersWithData.contains(href)) {
                    continue;
                }
                const auto m = m_members.constFind(href);
                if (m != m_members.cend()) {
                    inner += member(href, m->etag, m->data);
                } else if (m_knobs.foreignHrefs.contains(href)) {
                    inner += member(href, "\"foreign\"", m_knobs.foreignData);
                } else {
                    inner += "<d:response><d:href>" + href +
                             "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
                }
            }
            if (m_knobs.multigetDelayMs > 0) {
                QTimer::singleShot(m_knobs.multigetDelayMs, socket,
                                   [socket, body = multistatus(inner)] { answer(socket, 207, body); });
                return;
            }
            answer207(socket, multistatus(inner));
        } else if (r.method == "GET") {
            const auto m = m_members.constFind(r.target);
            if (m == m_members.cend()) {
                answer(socket, 404);
            } else {
                LoopbackServer::reply(socket, 200, "OK", m->data, {"ETag: " + m->etag});
            }
        } else if (r.method == "PUT") {
            const auto m = m_members.constFind(r.target);
            const QByteArray ifMatch = r.headers.value("if-match");
            if ((m != m_members.cend() && r.headers.contains("if-none-match")) ||
                (!ifMatch.isEmpty() && (m == m_members.cend() || m->etag != ifMatch))) {
                answer(socket, 412);
                return;
            }
            const bool created = m == m_members.cend();
            write(r.target, r.body);
            LoopbackServer::reply(socket, created ? 201 : 204, "Stored", {}, {"ETag: " + m_members[r.target].etag});
        } else if (r.method == "DELETE") {
            if (m_members.remove(r.target) == 0) {
                answer(socket, 404);
                return;
            }
            m_log.append({++m_version, r.target});
            answer(socket, 204);
        } else {
            answer(socket, 405);
        }
    }

    QMutex m_mutex;
    Knobs m_knobs;
    QMap<QByteArray, Member> m_members;
    QList<std::pair<int, QByteArray>> m_log;
    int m_version = 0;
    LoopbackServer m_server; // last: it stops before the state it reads goes
};

class TestSyncHostile : public QObject
{
    Q_OBJECT

    static SyncAccount accountOf(const FakeDav& server)
    {
        SyncAccount account;
        account.url = server.url();
        account.user = QStringLiteral("alice");
        account.password = QStringLiteral("secret");
        return account;
    }
    static SyncReport sync(Side& side, const FakeDav& server, const CalDavLimits& limits = {})
    {
        SyncEngine engine(*side.db, accountOf(server));
        engine.limits = limits;
        return engine.run();
    }
    static int countOf(const QList<HttpRequest>& requests, const QByteArray& method)
    {
        return static_cast<int>(std::count_if(requests.cbegin(), requests.cend(),
                                              [&](const HttpRequest& r) { return r.method == method; }));
    }
    // Every request went to the task list or one of its plain members.
    static void checkRequestsStayInside(const FakeDav& server)
    {
        for (const HttpRequest& r : server.requests()) {
            const QString path = QUrl::fromPercentEncoding(r.target);
            QVERIFY2(path.startsWith(QString::fromLatin1(kCollection)), r.raw.left(200).constData());
            const QString name = path.mid(kCollection.size());
            QVERIFY2(!name.contains(u'/') && name != u".." && name != u".", r.raw.left(200).constData());
        }
    }

private slots:
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"); }

    // The old token refused and the whole listing cut short (as sync-collection and as PROPFIND): the tasks
    // it leaves out stay here, and the next honest sync finds them all.
    void listingCutShortDeletesNothing_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("507 for the collection") << int(FakeDav::Cut::Status507);
        QTest::newRow("number-of-matches-within-limits") << int(FakeDav::Cut::ErrorElement);
        QTest::newRow("XML cut half way") << int(FakeDav::Cut::CutBody);
        QTest::newRow("an error status") << int(FakeDav::Cut::ServerError);
    }
    void listingCutShortDeletesNothing()
    {
        QFETCH(int, cut);
        FakeDav server;
        Side side;
        for (const char* d : {"One", "Two", "Three"}) {
            side.add(QString::fromLatin1(d));
        }
        QVERIFY(sync(side, server).ok());
        QCOMPARE(server.memberCount(), 3);

        server.configure([&](FakeDav::Knobs& k) {
            k.refuseTokens = true;
            k.cut = FakeDav::Cut(cut);
        });
        const SyncReport cutShort = sync(side, server);
        QCOMPARE(cutShort.removed, 0);
        QCOMPARE(side.count(), 3);
        if (cutShort.ok()) {
            QVERIFY(!cutShort.problems.isEmpty());
        }

        server.configure([](FakeDav::Knobs& k) { k = {}; });
        const SyncReport honest = sync(side, server);
        QVERIFY2(honest.ok(), qPrintable(honest.summary()));
        QCOMPARE(side.count(), 3);
        QCOMPARE(server.memberCount(), 3);
    }

    // A list of changes cut short, with a token to go on with that is honest or that claims every change:
    // every change arrives with the same sync.
    void changesCutShortAllArrive_data()
    {
        QTest::addColumn<bool>("tokenClaimsAll");
        QTest::newRow("token after the change sent") << false;
        QTest::newRow("token claiming every change") << true;
    }
    void changesCutShortAllArrive()
    {
        QFETCH(bool, tokenClaimsAll);
        FakeDav server;
        Side side;
        side.add(QStringLiteral("Here first"));
        QVERIFY(sync(side, server).ok());
        for (const char* uid : {"new-1", "new-2", "new-3"}) {
            server.store(QByteArray(uid) + ".ics", todo(uid, "Arrived " + QByteArray(uid)));
        }
        server.configure([&](FakeDav::Knobs& k) {
            k.cutChanges = true;
            k.tokenClaimsAll = tokenClaimsAll;
        });
        const SyncReport report = sync(side, server);
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.added, 3);
        QCOMPARE(side.count(), 4);
        server.configure([](FakeDav::Knobs& k) { k = {}; });
        QCOMPARE(sync(side, server).added, 0);
    }

    // A task list new here comes down in as few answers as the server allows: with the listing where the
    // server sends the data there, else by one calendar-query, else in one calendar-multiget; a listing with
    // data that the server refuses or spoils is asked for again without. Later syncs ask for the changes
    // alone, without data.
    void firstDownloadInFewRequests_data()
    {
        QTest::addColumn<bool>("dataInListing");
        QTest::addColumn<QByteArray>("dataListingAnswer"); // what answers a listing asking for data; "": the listing
        QTest::addColumn<bool>("refuseQuery");
        QTest::addColumn<int>("reports");
        QTest::newRow("data in the listing") << true << QByteArray() << false << 1;
        QTest::newRow("data by calendar-query") << false << QByteArray() << false << 2;
        QTest::newRow("data by calendar-multiget") << false << QByteArray() << true << 3;
        QTest::newRow("data refused") << true << QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                                      << false << 3;
        QTest::newRow("listing with data not XML")
            << true << QByteArray("HTTP/1.1 207 Multi-Status\r\nContent-Length: 20\r\n\r\n<d:multistatus><d:re")
            << false << 3;
    }
    void firstDownloadInFewRequests()
    {
        QFETCH(bool, dataInListing);
        QFETCH(QByteArray, dataListingAnswer);
        QFETCH(bool, refuseQuery);
        QFETCH(int, reports);
        constexpr int kTasks = 250;
        FakeDav server;
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray uid = "t" + QByteArray::number(i);
            server.store(uid + ".ics", todo(uid, "Task " + uid));
        }
        server.configure([&](FakeDav::Knobs& k) {
            k.dataInListing = dataInListing;
            k.refuseQuery = refuseQuery;
            if (!dataListingAnswer.isEmpty()) {
                k.special = [dataListingAnswer](const HttpRequest& r, QTcpSocket* socket) {
                    if (!r.body.contains("sync-collection") || !r.body.contains("calendar-data")) {
                        return false;
                    }
                    socket->write(dataListingAnswer);
                    return true;
                };
            }
        });
        Side side;
        const SyncReport first = sync(side, server);
        QVERIFY2(first.ok(), qPrintable(first.summary()));
        QCOMPARE(first.added, kTasks);
        QVERIFY(side.has(QStringLiteral("Task t0")) && side.has(QStringLiteral("Task t249")));
        const QList<HttpRequest> firstRequests = server.requests();
        QCOMPARE(countOf(firstRequests, "REPORT"), reports);
        QCOMPARE(firstRequests.size(), reports + 1); // and the PROPFIND that finds the task list
        checkRequestsStayInside(server);

        // Nothing changed: the changes since the token, without data.
        QCOMPARE(sync(side, server).added, 0);
        QCOMPARE(server.requests().size(), firstRequests.size() + 1);
        QVERIFY(!server.requests().constLast().body.contains("calendar-data"));
        // The token lost with tasks synced before: the whole listing, still without data.
        side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
        const SyncReport again = sync(side, server);
        QVERIFY2(again.ok() && again.added == 0 && again.removed == 0, qPrintable(again.summary()));
        QCOMPARE(side.count(), kTasks);
        QVERIFY(!server.requests().constLast().body.contains("calendar-data"));
    }

    // Answers longer than the limit are stopped as they arrive: a listing with data is asked for again
    // without, a calendar-multiget in halves until each answer fits; a single task longer than the limit
    // ends the sync, and nothing here is lost.
    void answersTooLargeAreAskedForInParts_data()
    {
        QTest::addColumn<bool>("oneTooLarge");
        QTest::newRow("every task fits") << false;
        QTest::newRow("one task longer than the limit") << true;
    }
    void answersTooLargeAreAskedForInParts()
    {
        QFETCH(bool, oneTooLarge);
        constexpr int kTasks = 16;
        FakeDav server;
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray uid = "t" + QByteArray::number(i);
            server.store(uid + ".ics", todo(uid, "Task " + uid, "DESCRIPTION:" + QByteArray(1000, 'x') + "\r\n"));
        }
        if (oneTooLarge) {
            server.store("huge.ics", todo("huge", "Huge", "DESCRIPTION:" + QByteArray(7000, 'y') + "\r\n"));
        }
        server.configure([](FakeDav::Knobs& k) { k.dataInListing = true; });
        Side side;
        side.add(QStringLiteral("Mine"));
        CalDavLimits limits;
        limits.answerBytes = 6 * 1024; // the listing without data fits, four tasks a multiget do
        const SyncReport report = sync(side, server, limits);
        const QList<HttpRequest> requests = server.requests();
        QCOMPARE(countOf(requests, "GET"), 0);
        QVERIFY(countOf(requests, "REPORT") <= 2 + 2 * (kTasks + 1)); // the halving ends
        if (oneTooLarge) {
            QVERIFY(report.failure);
            QCOMPARE(report.failure->kind, SyncFailure::Refused);
            QVERIFY2(report.failure->message.contains(QStringLiteral("too large")), qPrintable(report.summary()));
            QCOMPARE(side.count(), 1);
            QVERIFY(side.has(QStringLiteral("Mine")));
            return;
        }
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.added, kTasks);
        QCOMPARE(report.sent, 1);
        QCOMPARE(side.count(), kTasks + 1);
        // Asked for whole, in halves, in quarters: the quarters' answers fit.
        QList<qsizetype> asked;
        for (const HttpRequest& r : requests) {
            if (r.body.contains("calendar-multiget")) {
                asked << r.body.count("<d:href>");
            }
        }
        QCOMPARE(asked, (QList<qsizetype>{16, 8, 4, 4, 8, 4, 4}));
    }

    // A calendar-multiget answered after longer than the request and silence limits allow: the time given for
    // each task asked for lets it arrive.
    void slowMultigetGetsTimeForEachTask()
    {
        FakeDav server;
        for (int i = 0; i < 20; ++i) {
            const QByteArray uid = "t" + QByteArray::number(i);
            server.store(uid + ".ics", todo(uid, "Task " + uid));
        }
        server.configure([](FakeDav::Knobs& k) {
            k.multigetDelayMs = 1500;
            k.refuseQuery = true;
        });
        Side side;
        CalDavLimits limits;
        limits.requestMs = 1000;
        limits.silenceMs = 1000;
        limits.fetchMsPerTask = 5000;
        const SyncReport report = sync(side, server, limits);
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.added, 20);
    }

    void memberAddresses_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain") << QStringLiteral("/cal/a.ics") << true;
        QTest::newRow("relative") << QStringLiteral("a.ics") << true;
        QTest::newRow("absolute, same server") << QStringLiteral("http://127.0.0.1:8080/cal/a.ics") << true;
        QTest::newRow("encoded space") << QStringLiteral("/cal/a%20b.ics") << true;
        QTest::newRow("encoded slash and dots") << QStringLiteral("/cal/a%2F..%2F..%2Fvictim.ics") << false;
        QTest::newRow("relative encoded slash and dots") << QStringLiteral("a%2F..%2F..%2Fvictim.ics") << false;
        QTest::newRow("encoded dots") << QStringLiteral("/cal/%2E%2E/victim.ics") << false;
        QTest::newRow("dots") << QStringLiteral("/cal/../victim.ics") << false;
        QTest::newRow("encoded file URL") << QStringLiteral("file%3A%2F%2F%2Fetc%2Fpasswd") << false;
        QTest::newRow("file URL") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:8081/cal/a.ics") << false;
        QTest::newRow("another host") << QStringLiteral("http://example.org:8080/cal/a.ics") << false;
        QTest::newRow("https") << QStringLiteral("https://127.0.0.1:8080/cal/a.ics") << false;
        QTest::newRow("user info") << QStringLiteral("http://bob@127.0.0.1:8080/cal/a.ics") << false;
        QTest::newRow("another folder") << QStringLiteral("/other/a.ics") << false;
        QTest::newRow("below") << QStringLiteral("/cal/sub/a.ics") << false;
        QTest::newRow("the collection") << QStringLiteral("/cal/") << false;
        QTest::newRow("query") << QStringLiteral("/cal/a.ics?x=1") << false;
        QTest::newRow("backslash") << QStringLiteral("/cal/..\\victim.ics") << false;
        QTest::newRow("encoded NUL") << QStringLiteral("/cal/a%00.ics") << false;
    }
    void memberAddresses()
    {
        QFETCH(QString, href);
        QFETCH(bool, inside);
        const QUrl url = CalDavClient::MemberUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/cal/")), href);
        QCOMPARE(url.isValid(), inside);
        if (inside && href.startsWith(u'/')) {
            QCOMPARE(url.path(QUrl::FullyEncoded), href); // as the server wrote it
        }
    }

    // Members the listing names outside the task list are named once and never asked for, written or
    // deleted; the others sync both ways.
    void membersOutsideTheListAreLeftAlone()
    {
        FakeDav server;
        const QList<QByteArray> foreign{"/cal/a%2F..%2F..%2Fvictim.ics", "file%3A%2F%2F%2Fetc%2Fpasswd",
                                        "/cal/%2E%2E/victim.ics", "/elsewhere/x.ics"};
        server.store("good.ics", todo("good", "Good one"));
        server.configure([&](FakeDav::Knobs& k) {
            k.foreignHrefs = foreign;
            k.foreignData = todo("foreign", "Planted");
        });
        Side side;
        side.add(QStringLiteral("Mine"));
        const SyncReport first = sync(side, server);
        QVERIFY2(first.ok(), qPrintable(first.summary()));
        QVERIFY(side.has(QStringLiteral("Good one")));
        QVERIFY(!side.has(QStringLiteral("Planted")));
        QCOMPARE(first.sent, 1);
        for (const QByteArray& href : foreign) {
            QCOMPARE(first.problems.filter(QString::fromUtf8(href)).size(), 1);
        }
        // An edit and a deletion here, then a sync by a whole listing: still nothing outside.
        side.db->setField(
            side.db->db().scalar(QStringLiteral("select id from tasks where description = 'Good one'")).toInt(),
            QStringLiteral("description"), QStringLiteral("Good one, edited"));
        side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
        QVERIFY(sync(side, server).ok());
        checkRequestsStayInside(server);
        for (const HttpRequest& r : server.requests()) {
            for (const QByteArray& href : foreign) {
                QVERIFY2(!r.body.contains(href), r.raw.left(200).constData());
            }
        }
    }

    // An answer that trickles in forever is stopped at the request's limit, or at the sync's.
    void everyRunEnds_data()
    {
        QTest::addColumn<int>("requestMs");
        QTest::addColumn<int>("syncMs");
        QTest::addColumn<QString>("message");
        QTest::newRow("request limit") << 1000 << 3600000 << QStringLiteral("within 1 seconds");
        QTest::newRow("sync limit") << 3600000 << 1500 << QStringLiteral("longer than 1.5 seconds");
    }
    void everyRunEnds()
    {
        QFETCH(int, requestMs);
        QFETCH(int, syncMs);
        QFETCH(QString, message);
        FakeDav server;
        server.configure([](FakeDav::Knobs& k) {
            k.special = [](const HttpRequest&, QTcpSocket* socket) {
                socket->write("HTTP/1.1 207 Multi-Status\r\nContent-Length: 100000000\r\n\r\n<");
                auto* drip = new QTimer(socket);
                QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                drip->start(100);
                return true;
            };
        });
        Side side;
        side.add(QStringLiteral("Waiting"));
        CalDavLimits limits;
        limits.requestMs = requestMs;
        limits.syncMs = syncMs;
        const SyncReport report = sync(side, server, limits);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->kind, SyncFailure::Network);
        QVERIFY2(report.failure->message.contains(message), qPrintable(report.failure->message));
        QCOMPARE(side.count(), 1);
    }

    // One unusable task of the server is named and left alone; everything else syncs both ways, and it is
    // asked for again only once it changes there.
    void oneBadTaskNeverBlocksTheRest_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<bool>("omitted");  // left out of calendar-multiget answers
        QTest::addColumn<bool>("taken");    // taken without the part that cannot be read
        QTest::addColumn<QString>("named"); // what the report names ("": nothing to say)
        QTest::newRow("date before 1900")
            << todo("old", "Too old", "DUE;VALUE=DATE:18500101\r\n") << false << true << QStringLiteral("Too old");
        QTest::newRow("same UID twice") << todo("good", "Same UID") << false << false << QStringLiteral("bad.ics");
        QTest::newRow("invalid UTF-8") << todo("utf", "Bad \xff\xfe bytes") << false << true
                                       << QStringLiteral("bad.ics");
        QTest::newRow("NUL") << todo("nul", QByteArray("Holds a \0 NUL", 13)) << false << true
                             << QStringLiteral("bad.ics");
        QTest::newRow("left out of the answer") << todo("fine", "Sent alone") << true << true << QString();
    }
    void oneBadTaskNeverBlocksTheRest()
    {
        QFETCH(QByteArray, bad);
        QFETCH(bool, omitted);
        QFETCH(bool, taken);
        QFETCH(QString, named);
        FakeDav server;
        server.store("a-good.ics", todo("good", "Good one"));
        server.store("bad.ics", bad);
        if (omitted) {
            server.configure([](FakeDav::Knobs& k) { k.omitFromAnswersWithData = {"/cal/bad.ics"}; });
        }
        Side side;
        side.add(QStringLiteral("Mine"));
        const SyncReport first = sync(side, server);
        QVERIFY2(first.ok(), qPrintable(first.summary()));
        QVERIFY(side.has(QStringLiteral("Good one")));
        QCOMPARE(first.sent, 1);
        QCOMPARE(server.memberCount(), 3);
        QCOMPARE(first.added, taken ? 2 : 1);
        if (named.isEmpty()) {
            QVERIFY2(first.problems.isEmpty(), qPrintable(first.problems.join(u'\n')));
            return;
        }
        QCOMPARE(first.problems.size(), 1);
        QVERIFY2(first.problems.first().contains(named), qPrintable(first.problems.first()));

        // Not asked for again while it stays as it is, by a list of changes or a whole listing.
        const qsizetype before = server.requests().size();
        side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
        const SyncReport again = sync(side, server);
        QVERIFY(again.ok());
        QVERIFY(again.problems.isEmpty());
        for (const HttpRequest& r : server.requests().mid(before)) {
            QVERIFY2(!r.body.contains("bad.ics") && !r.target.contains("bad.ics"), r.raw.left(300).constData());
        }
        // Changed there: taken (as a change of the task taken in part).
        server.store("bad.ics", todo("mended", "Mended"));
        const SyncReport mended = sync(side, server);
        QVERIFY(mended.ok());
        QCOMPARE(taken ? mended.updated : mended.added, 1);
        QVERIFY(mended.problems.isEmpty());
        QVERIFY(side.has(QStringLiteral("Mended")));
    }

    // Bytes no XML may hold in one member of the server's answers (its href, etag, calendar data) or in the
    // task list's name: that member alone is named (left out when its address cannot be read), the others
    // sync both ways, and nothing is deleted.
    void oneBadMemberInTheXml_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("named"); // what the report names ("": nothing to say)
        const QByteArray href("/cal/bad.ics</d:href>");
        const QByteArray etag("bad.ics</d:href><d:propstat><d:prop><d:getetag>\"");
        const QByteArray summary("SUMMARY:Bad one");
        const QString spoiledHref = QStringLiteral("/cal/bad\ufffd.ics");
        QTest::newRow("NUL in an href") << href << QByteArray("/cal/bad\0.ics</d:href>", 22) << false << spoiledHref;
        QTest::newRow("invalid UTF-8 in an href")
            << href << QByteArray("/cal/bad\xff.ics</d:href>") << false << spoiledHref;
        QTest::newRow("reference to NUL in an href")
            << href << QByteArray("/cal/bad&#0;.ics</d:href>") << false << spoiledHref;
        QTest::newRow("control byte in an etag") << etag << etag + "\x01" << true << QStringLiteral("Bad one");
        QTest::newRow("reference to U+FFFE in calendar data")
            << summary << QByteArray("SUMMARY:Bad one&#xFFFE;") << true << QStringLiteral("Bad one");
        QTest::newRow("reference to U+0001 in calendar data")
            << summary << QByteArray("SUMMARY:Bad one&#x1;") << true << QStringLiteral("Bad one");
        QTest::newRow("NUL in calendar data")
            << summary << QByteArray("SUMMARY:Bad one\0", 16) << true << QStringLiteral("Bad one");
        // An entity nobody declared is read as its name, never expanded: nothing is lost.
        QTest::newRow("undeclared entity in calendar data")
            << summary << QByteArray("SUMMARY:Bad&nbsp;one") << true << QString();
        QTest::newRow("control byte in the list's name")
            << QByteArray("<d:displayname>Tasks") << QByteArray("<d:displayname>Tasks\x02&#0;&nbsp;") << true
            << QString();
    }
    void oneBadMemberInTheXml()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, taken);
        QFETCH(QString, named);
        FakeDav server;
        server.store("a-good.ics", todo("good", "Good one"));
        server.store("bad.ics", todo("bad", "Bad one"));
        server.store("z-good.ics", todo("last", "Last one"));
        server.configure([&](FakeDav::Knobs& k) { k.spoil = {{from, to}}; });
        Side side;
        side.add(QStringLiteral("Mine"));
        const SyncReport first = sync(side, server);
        QVERIFY2(first.ok(), qPrintable(first.summary()));
        QVERIFY(side.has(QStringLiteral("Good one")));
        QVERIFY(side.has(QStringLiteral("Last one")));
        QCOMPARE(first.sent, 1);
        QCOMPARE(first.added, taken ? 3 : 2);
        QCOMPARE(server.memberCount(), 4);
        if (named.isEmpty()) {
            QVERIFY2(first.problems.isEmpty(), qPrintable(first.problems.join(u'\n')));
        } else {
            QCOMPARE(first.problems.size(), 1);
            QVERIFY2(first.problems.first().contains(named), qPrintable(first.problems.first()));
        }

        // Both ways again, by a whole listing: an edit here goes there, nothing is deleted on either side.
        const int good =
            side.db->db().scalar(QStringLiteral("select id from tasks where description = 'Good one'")).toInt();
        side.db->setField(good, QStringLiteral("description"), QStringLiteral("Good one, edited"));
        server.store("new.ics", todo("new", "New there"));
        side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
        const SyncReport again = sync(side, server);
        QVERIFY2(again.ok(), qPrintable(again.summary()));
        QCOMPARE(again.sent, 1);
        QCOMPARE(again.removed, 0);
        QVERIFY(side.has(QStringLiteral("New there")));
        QCOMPARE(side.count(), taken ? 5 : 4);
        QCOMPARE(server.memberCount(), 5);
    }

    // Many unusable tasks: a handful named and one line with their number, in the report and on stderr.
    void manyBadTasksAreCounted()
    {
        FakeDav server;
        for (int i = 0; i < 12; ++i) {
            server.store("same-" + QByteArray::number(i) + ".ics", todo("same", "One of twelve"));
        }
        Side side;
        QString out;
        QString err;
        const int status = side.cli({QStringLiteral("sync"), QStringLiteral("--url"), server.url().toString(),
                                     QStringLiteral("--user"), QStringLiteral("alice"),
                                     QStringLiteral("--password-file"), side.passwordFile()},
                                    out, err);
        QCOMPARE(status, 6);
        QVERIFY2(out.contains(QStringLiteral("1 received")) && out.contains(QStringLiteral("11 not taken")),
                 qPrintable(out));
        const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), SyncReport::kShownProblems + 1);
        QVERIFY2(lines.first().contains(QStringLiteral("11 tasks of the server not taken; the first 5:")),
                 qPrintable(err));
    }

    // Failures say what happened.
    void failuresSayWhatHappened_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notSaid");
        QTest::newRow("redirect loop") << QByteArray(
                                              "HTTP/1.1 301 Moved\r\nLocation: /cal/\r\nContent-Length: 0\r\n\r\n")
                                       << QStringLiteral("redirected the request too many times")
                                       << QStringLiteral("secure");
        const QByteArray bomb =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
            "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>&c;</d:href></d:response>"
            "</d:multistatus>";
        QTest::newRow("entity expansion")
            << "HTTP/1.1 207 Multi-Status\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb
            << QStringLiteral("not valid XML: it declares a document type") << QStringLiteral("offers no CalDAV");
        QTest::newRow("not XML") << QByteArray("HTTP/1.1 207 Multi-Status\r\nContent-Length: 9\r\n\r\n<d:multi ")
                                 << QStringLiteral("not valid XML") << QStringLiteral("offers no CalDAV");
    }
    void failuresSayWhatHappened()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(QString, notSaid);
        FakeDav server;
        server.configure([&](FakeDav::Knobs& k) {
            k.special = [answer](const HttpRequest&, QTcpSocket* socket) {
                socket->write(answer);
                return true;
            };
        });
        Side side;
        const SyncReport report = sync(side, server);
        QVERIFY(report.failure);
        QVERIFY2(report.failure->message.contains(message), qPrintable(report.failure->message));
        QVERIFY2(!report.failure->message.contains(notSaid), qPrintable(report.failure->message));
    }

    // A redirect to another server (here another port) is refused, naming both, and the password never
    // goes there.
    void redirectToAnotherServerIsRefused()
    {
        FakeDav other;
        FakeDav server;
        const QByteArray target = other.url().toEncoded();
        server.configure([&](FakeDav::Knobs& k) {
            k.special = [target](const HttpRequest&, QTcpSocket* socket) {
                LoopbackServer::reply(socket, 302, "Found", {}, {"Location: " + target});
                return true;
            };
        });
        Side side;
        const SyncReport report = sync(side, server);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->kind, SyncFailure::Refused);
        QVERIFY2(report.failure->message.contains(server.origin()) && report.failure->message.contains(other.origin()),
                 qPrintable(report.failure->message));
        QVERIFY(other.requests().isEmpty());
    }

    // tasks-cli: a refused password names the options to check; an address with a user name or password
    // is refused and not stored.
    void commandLineAccount()
    {
        FakeDav server;
        server.configure([](FakeDav::Knobs& k) {
            k.special = [](const HttpRequest&, QTcpSocket* socket) {
                LoopbackServer::reply(socket, 401, "Unauthorized", {}, {"WWW-Authenticate: Basic realm=\"x\""});
                return true;
            };
        });
        Side side;
        const QString password = side.passwordFile();
        QString out;
        QString err;
        QCOMPARE(
            side.cli({QStringLiteral("sync"), QStringLiteral("--url"), server.url().toString(),
                      QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--password-file"), password},
                     out, err),
            3);
        QVERIFY2(err.contains(QStringLiteral("--user")) && err.contains(QStringLiteral("--password-file")) &&
                     !err.contains(QStringLiteral("sync options")),
                 qPrintable(err));

        Side fresh;
        QUrl withUser = server.url();
        withUser.setUserInfo(QStringLiteral("alice:hunter2"));
        out.clear();
        err.clear();
        QCOMPARE(
            fresh.cli({QStringLiteral("sync"), QStringLiteral("--url"), withUser.toString(), QStringLiteral("--user"),
                       QStringLiteral("alice"), QStringLiteral("--password-file"), fresh.passwordFile()},
                      out, err),
            1);
        QVERIFY2(err.contains(QStringLiteral("--password-file")) && !err.contains(QStringLiteral("hunter2")),
                 qPrintable(err));
        QVERIFY(LoadSyncSettings(*fresh.db).url.isEmpty());
        QVERIFY(!SyncUrlProblem(withUser.toString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSyncHostile)
#include "tst_synchostile.moc"
