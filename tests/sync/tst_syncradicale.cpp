// Two-way sync against a real CalDAV server: Radicale on a loopback port with its own storage folder and
// password file. Each scenario ends by comparing the task database with the server's task list.

#include "cli/taskscli.h"
#include "common/dates.h"
#include "sync/radicaleserver.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "sync/syncside.h"
#include "sync/syncworker.h"
#include "tasks/taskcompletion.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/taskundo.h"
#include "tasks/taskworld.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <limits>
#include <map>
#include <memory>
#include <sys/prctl.h>

namespace {
// Runs two-way task sync scenarios against a live CalDAV server, one process shared by the whole
// run, with its own storage folder and account. initTestCase must run first: it starts the server
// and finds the task collection that every helper and scenario uses through m_collection. init
// then empties that collection before each scenario. A scenario fills a local Side, runs
// SyncEngine directly, through SyncWorker or through the command line, and changes the server
// through a separate CalDavClient acting as another program; DroppingProxy can sit between engine
// and server to cut a connection at a chosen write or strip ETag headers. Most scenarios end in
// compareWithServer, which matches local tasks to server tasks by uid and then demands a second
// sync with nothing to do.
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("s3cret pass");

// Finds the file under data/ beside the test sources through QFINDTESTDATA and aborts the whole
// binary with qFatal when it cannot be opened, so a missing fixture never becomes an empty
// calendar body sent to the server.
QByteArray readFixture(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("fixture %s is missing", qPrintable(name));
    }
    return file.readAll();
}

// Runs openssl with these arguments in a folder; false when it failed.
bool openssl(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // Merged channels let the single readAll in the warning carry both the output and the error
    // text of the failed command.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // Not finishing within 60 seconds counts as failure, the same as a nonzero exit status; either
    // way the command line and its output are logged before returning false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(args.join(u' ')), p.readAll().constData());
        return false;
    }
    return true;
}

// A certificate authority of the test's own and a server certificate it signed for 127.0.0.1 and
// localhost: ca.pem, server.pem, server.key in the folder.
bool makeTestAuthority(const QString& folder)
{
    QFile extensions(folder + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)) {
        return false;
    }
    extensions.write("subjectAltName = IP:127.0.0.1, DNS:localhost\nextendedKeyUsage = serverAuth\n");
    extensions.close();
    // Each key is a new P-256 elliptic-curve key written without a passphrase (-nodes), so the
    // server can load server.key unattended.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Three openssl runs joined by &&, so the first failure skips the rest: a self-signed
    // authority certificate valid two days with CA:TRUE and certificate-signing key usage, then a
    // signing request for a new server key, then the authority signs that request with server.ext,
    // creating its serial file on the way.
    return openssl(folder,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                       << ec
                       << QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                      QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Sync test authority"),
                                      QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                      QStringLiteral("-addext"),
                                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           openssl(folder, QStringList{QStringLiteral("req")}
                               << ec
                               << QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                              QStringLiteral("-out"), QStringLiteral("server.csr"),
                                              QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           openssl(folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                            QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                            QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")});
}

// Passes connections through to the server, and at the given write (PUT or DELETE) lets the request reach the server
// but drops the connection before its answer gets back; from then on it refuses every connection, as a server that went
// away in the middle of a sync.
class DroppingProxy : public QObject
{
public:
    // Listens on a loopback port the system picks (port 0), so url() is only meaningful after
    // construction; writes are counted from zero, so passing INT_MAX as dropAtWrite means the
    // proxy never drops until dropAtWrite(n) is called.
    DroppingProxy(quint16 target, int dropAtWrite) : m_target(target), m_dropAt(dropAtWrite)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains the whole pending queue on each signal, since one newConnection emission can
            // stand for several queued clients.
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                accept(client);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    // Passes everything from now on.
    void heal()
    {
        // Clearing m_dead alone is not enough: m_writes would still be at or past m_dropAt, so the
        // very next request would arm a drop again; raising m_dropAt to the maximum stops that.
        m_dead = false;
        m_dropAt = std::numeric_limits<int>::max();
    }
    // Stays true after heal(), so a scenario can still check that a drop took place during the
    // broken sync.
    bool dropped() const { return m_dropped; }
    // Answers lose their ETag header, as from a server that changed what it stored.
    void stripEtags() { m_stripEtags = true; }
    // Drops at the n-th write from now.
    void dropAtWrite(int n) { m_dropAt = m_writes + n; }

private:
    // Each client socket is given its own upstream socket, which is parented to the client and
    // deleted with it; the client is parented to the proxy, so every socket goes when the proxy
    // goes.
    void accept(QTcpSocket* client)
    {
        client->setParent(this);
        // After a drop every new connection is aborted at once, which the sync sees as a network
        // failure just like a server that went away.
        if (m_dead) {
            client->abort();
            client->deleteLater();
            return;
        }
        auto* upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
        // Waits up to five seconds synchronously so the upstream is normally connected before the
        // first request bytes are forwarded; the result of the wait is not checked.
        upstream->waitForConnected(5000);
        // Shared by the two lambdas of this one connection: the request side sets it when the drop
        // write passes through, and the answer side acts on it, so the request reaches the server
        // while its response is lost.
        auto armed = std::make_shared<bool>(false);
        QObject::connect(client, &QTcpSocket::readyRead, client, [=, this] {
            const QByteArray data = client->readAll();
            if (m_dead) {
                client->abort();
                return;
            }
            // Counts PUT and DELETE requests in each chunk read: one if the chunk starts with the
            // verb, plus one per verb that follows a CRLF, which catches requests sent back to
            // back on the same connection; a chunk with two PUT requests in a row adds 2.
            for (const QByteArray& verb : {QByteArrayLiteral("PUT "), QByteArrayLiteral("DELETE ")}) {
                const QByteArray line = QByteArrayLiteral("\r\n") + verb;
                m_writes += (data.startsWith(verb) ? 1 : 0) + static_cast<int>(data.count(line));
            }
            // Greater-or-equal rather than equality keeps the drop armed when one chunk jumps over
            // m_dropAt, for example m_dropAt 12 with m_writes going from 11 straight to 13.
            if (m_writes >= m_dropAt) {
                *armed = true;
            }
            // Forwarded even when armed, so the server applies the write whose answer will be
            // lost.
            upstream->write(data);
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client, [=, this] {
            QByteArray data = upstream->readAll();
            // The Latin-1 round trip keeps every byte value, so removing the header leaves the
            // rest of the answer, body included, byte for byte; the pattern takes the CRLF before
            // the ETag line with it and leaves the one after, so the header block keeps its shape.
            if (m_stripEtags) {
                // Static, so the expression is compiled once and shared by every connection.
                static const QRegularExpression etag(QStringLiteral("\r\nETag: [^\r]*"),
                                                     QRegularExpression::CaseInsensitiveOption);
                data = QString::fromLatin1(data).remove(etag).toLatin1();
            }
            // The server's answer is thrown away and the client aborted; from now on m_dead
            // refuses new connections and aborts open ones at their next request.
            if (*armed) {
                m_dead = true;
                m_dropped = true;
                client->abort();
                return;
            }
            client->write(data);
        });
        // Closing either end closes the other, so a keep-alive connection ends on both sides
        // together.
        QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    }

    QTcpServer m_server;
    // Port of the real server on loopback that every connection is passed through to.
    quint16 m_target;
    // Value of m_writes at which a connection arms its drop; INT_MAX never arms.
    int m_dropAt;
    // Running total of PUT and DELETE requests over all connections since construction;
    // dropAtWrite counts from it.
    int m_writes = 0;
    // Refuses and aborts connections while true; heal() clears it.
    bool m_dead = false;
    bool m_dropped = false;
    bool m_stripEtags = false;
};

// The server's tasks by uid, as another client sees them.
struct ServerTask
{
    // Path of the resource as the server lists it; urlOf turns it into the address for PUT and
    // DELETE.
    QString href;
    // Sent as the precondition of writes by serverEdit and deletes, so a write fails if the
    // resource changed since it was fetched.
    QString etag;
    // Raw calendar text as the server stores it, used to check properties kept byte for byte.
    QByteArray data;
    // Fields parsed from data, which the scenarios compare with what the local side holds.
    SyncFields fields;
};
} // namespace

// All scenarios share one server process, one account and one collection, set up once in
// initTestCase.
class TestSyncRadicale : public QObject
{
    Q_OBJECT

    QTemporaryDir m_serverDir;
    // Started in initTestCase with m_serverDir as its storage; offlineChangesGoWhenTheServerIsBack
    // stops it and starts it again on the same folder, so stored tasks survive the restart.
    Radicale m_server{kUser, kPassword};
    SyncAccount m_account;
    // Collection address from findCollection; every server-side helper lists, fetches and writes
    // through it.
    QUrl m_collection;

    // Lists the collection, leaves out entries answered with status 404, then fetches the rest in
    // one call and keys them by the uid parsed from each; two resources with the same uid would
    // leave only the one fetched last.
    std::map<QString, ServerTask> serverTasks()
    {
        CalDavClient client(m_account);
        const DavListing listing = client.list(m_collection, QString());
        QStringList hrefs;
        for (const DavResource& r : listing.items) {
            if (r.status != 404) {
                hrefs << r.href;
            }
        }
        std::map<QString, ServerTask> tasks;
        for (const DavResource& r : client.fetch(m_collection, hrefs)) {
            const ParsedTodo parsed = ParseTodo(r.data);
            tasks[parsed.uid] = ServerTask{r.href, r.etag, r.data, parsed.fields};
        }
        return tasks;
    }

    // Replaces only the path, so scheme, host and port stay those of the collection and the href
    // is used as a full path.
    QUrl urlOf(const QString& href) const
    {
        QUrl url = m_collection;
        url.setPath(href);
        return url;
    }

    // Another program changes a task on the server.
    void serverEdit(const QString& uid, const std::function<void(SyncFields&)>& change, int mask)
    {
        // at() throws std::out_of_range when the uid is not on the server, which fails the
        // scenario.
        const ServerTask task = serverTasks().at(uid);
        SyncFields fields = task.fields;
        change(fields);
        CalDavClient client(m_account);
        // mask picks which fields UpdateTodo writes into the stored text, and the write carries
        // the ETag just fetched as its precondition; any 2xx status passes.
        const auto written =
            client.put(urlOf(task.href), UpdateTodo(task.data, fields, mask, QDateTime::currentDateTime()), task.etag);
        QCOMPARE(written.status / 100, 2);
    }
    void serverPut(const QString& name, const QByteArray& data)
    {
        CalDavClient client(m_account);
        QUrl url = m_collection;
        // The name is appended to the collection path; no ETag is passed and 201 is required, so
        // the resource must be a new one.
        url.setPath(m_collection.path() + name);
        QCOMPARE(client.put(url, data, QString()).status, 201);
    }

    SyncReport sync(Side& side, const SyncAccount* account = nullptr)
    {
        // A new engine on each call, so nothing carries between syncs but what the database and
        // the server hold; account, when given, replaces m_account, which the proxy scenarios use
        // to send through DroppingProxy.
        SyncEngine engine(*side.db, account ? *account : m_account);
        const SyncReport report = engine.run();
        // A failure is only logged here; each caller checks the report itself.
        if (report.failure) {
            qWarning("sync failed: %s", qPrintable(report.failure->message));
        }
        return report;
    }

    // Both sides hold the same tasks with the same fields.
    void compareWithServer(Side& side)
    {
        const auto server = serverTasks();
        // Loaded once for all rows and looked up by task id below.
        const auto extras = LoadAllTaskExtras(side.db->db().handle());
        SqlStatement q = side.db->db().prepare(QStringLiteral("select id, description from tasks"));
        int local = 0;
        while (q.step()) {
            ++local;
            const int id = static_cast<int>(q.int64Value(0));
            const auto e = extras.find(id);
            // Every local task must have a uid; a task that was never sent fails here, with its
            // description as the message.
            QVERIFY2(e != extras.end() && !e->second.uid.isEmpty(), qPrintable(q.textValue(1)));
            const auto s = server.find(e->second.uid);
            QVERIFY2(s != server.end(), qPrintable(QStringLiteral("not on the server: ") + q.textValue(1)));
            // Only the description is compared directly; the remaining fields are checked through
            // the second sync at the end.
            QCOMPARE(s->second.fields.description, q.textValue(1));
        }
        // Equal counts, with every local uid found on the server, mean no server task is missing
        // here, as long as local uids are distinct.
        QCOMPARE(local, static_cast<int>(server.size()));
        // The fields compare through a second sync that finds nothing to do.
        const SyncReport again = sync(side);
        QVERIFY(again.ok());
        // Any field differing between the sides would give this sync something to add, update,
        // remove, send or delete.
        QCOMPARE(again.added + again.updated + again.removed + again.sent + again.deleted, 0);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty()) {
            // Skips the whole run when the server program is not on the PATH, before anything is
            // started.
            QSKIP("Radicale is not installed (Debian package radicale): the sync tests against a server are skipped");
        }
        QVERIFY(m_server.start(m_serverDir.path()));
        m_account.url = m_server.url();
        m_account.user = kUser;
        m_account.password = kPassword;
        m_account.collection = QStringLiteral("Tasks");
        CalDavClient client(m_account);
        // Per the comment, the collection is created on this first look; every later scenario
        // relies on it existing.
        m_collection = client.findCollection(); // makes the task list
        QVERIFY(m_collection.path().endsWith(QStringLiteral("/tasks/")));
    }

    void init()
    {
        // Every scenario starts from an empty task list.
        CalDavClient client(m_account);
        // No ETag is given, so each delete goes without a precondition; entries already answered
        // with 404 are skipped because they are gone.
        for (const DavResource& r : client.list(m_collection, QString()).items) {
            if (r.status == 404) {
                continue;
            }
            QCOMPARE(client.remove(urlOf(r.href), QString()) / 100, 2);
        }
    }

    void firstSyncGoesBothWays()
    {
        // A task that exists only on the server before the first sync, to show the first sync
        // receives as well as sends.
        serverPut(QStringLiteral("tb.ics"), readFixture(QStringLiteral("thunderbird-todo.ics")));
        Side side;
        side.add(QStringLiteral("Write the report"));
        side.add(QStringLiteral("Water the plants"), QStringLiteral("Home"));
        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        // One task arrives from the server and the two local tasks are sent, giving three locally.
        QCOMPARE(report.added, 1);
        QCOMPARE(report.sent, 2);
        QCOMPARE(side.count(), 3);
        const int id = side.idOf(QStringLiteral("Renew passport"));
        // The arriving task's category and due date must be taken from the fixture into the local
        // task and its extras.
        QCOMPARE(side.db->db().scalar(QStringLiteral("select category from tasks where id = ?"), {id}).toString(),
                 QStringLiteral("Personal"));
        QVERIFY(LoadTaskExtras(side.db->db().handle(), id).due.has_value());
        compareWithServer(side);

        // Nothing changed: one request.
        const SyncReport idle = sync(side);
        // With nothing changed on either side, the whole sync costs exactly one request.
        QCOMPARE(idle.requests, 1);
    }

    void changesOnEachSideArrive()
    {
        Side side;
        for (const char* d :
             {"edit here", "complete here", "delete here", "edit there", "complete there", "delete there"}) {
            side.add(QString::fromLatin1(d));
        }
        // The first sync gives all six tasks a uid on the server, which the steps below use to
        // change them there.
        QVERIFY(sync(side).ok());
        auto uidOf = [&](const char* d) {
            return LoadTaskExtras(side.db->db().handle(), side.idOf(QString::fromLatin1(d))).uid;
        };
        // Uids are read before any description changes, since idOf looks tasks up by description.
        const QString editThere = uidOf("edit there");
        const QString completeThere = uidOf("complete there");
        const QString deleteThere = uidOf("delete there");

        side.db->setField(side.idOf(QStringLiteral("edit here")), QStringLiteral("description"),
                          QStringLiteral("edited here"));
        side.db->setField(side.idOf(QStringLiteral("complete here")), QStringLiteral("completion_date"),
                          QDateTime::currentDateTime());
        side.db->deleteTask(side.idOf(QStringLiteral("delete here")));
        serverEdit(
            editThere, [](SyncFields& f) { f.description = QStringLiteral("edited there"); }, SyncFields::Description);
        serverEdit(
            completeThere, [](SyncFields& f) { f.completed = QDateTime::currentDateTime(); }, SyncFields::Completed);
        {
            // Deleted with the fetched ETag as its precondition, as a careful client would.
            CalDavClient client(m_account);
            const ServerTask t = serverTasks().at(deleteThere);
            QCOMPARE(client.remove(urlOf(t.href), t.etag) / 100, 2);
        }

        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        // Expected: two updates arrive (edit and completion there), one removal arrives (delete
        // there), one delete goes out (delete here) and two changes are sent (edit and completion
        // here).
        QCOMPARE(report.updated, 2);
        QCOMPARE(report.removed, 1);
        QCOMPARE(report.deleted, 1);
        QCOMPARE(report.sent, 2);
        QVERIFY(side.idOf(QStringLiteral("edited there")) > 0);
        QVERIFY(!side.db->db()
                     .scalar(QStringLiteral("select completion_date from tasks where description = 'complete there'"))
                     .isNull());
        const auto server = serverTasks();
        // Six tasks minus one deleted on each side leaves four on the server.
        QCOMPARE(server.size(), 4u);
        // uidOf looks up the task by its new description, so this also checks the local edit kept
        // the task's uid.
        QCOMPARE(server.at(uidOf("edited here")).fields.description, QStringLiteral("edited here"));
        QVERIFY(server.at(uidOf("complete here")).fields.completed.isValid());
        compareWithServer(side);
    }

    // Changes written by another connection while a sync runs (the window while the worker syncs), to a
    // task the sync itself writes and to one it does not touch, go with the next sync.
    void changesMadeDuringASyncGoNextTime()
    {
        Side side;
        const int touched = side.add(QStringLiteral("Changed there"));
        const int untouched = side.add(QStringLiteral("Left alone"));
        QVERIFY(sync(side).ok());
        serverEdit(
            LoadTaskExtras(side.db->db().handle(), touched).uid,
            [](SyncFields& f) { f.description = QStringLiteral("Changed there, arrived"); }, SyncFields::Description);

        // A second connection to the same data folder, standing for another program writing while
        // the sync runs.
        TaskDatabase window(side.dir.path());
        SyncEngine engine(*side.db, m_account);
        bool written = false;
        // The progress callback runs inside engine.run, so these writes land while the sync is at
        // its merging step; the flag limits them to the first such message.
        engine.progress = [&](const QString& text) {
            if (!written && text.startsWith(QStringLiteral("Merging"))) {
                written = true;
                window.setField(touched, QStringLiteral("category"), QStringLiteral("Moved meanwhile"));
                window.setField(untouched, QStringLiteral("description"), QStringLiteral("Edited meanwhile"));
            }
        };
        const SyncReport during = engine.run();
        QVERIFY(during.ok());
        QVERIFY(written);
        // Only the server's edit arrives in this run; the writes from the other connection are not
        // sent by it.
        QCOMPARE(during.updated, 1);

        const SyncReport next = sync(side);
        QVERIFY(next.ok());
        // Both writes from the other connection go now: the category of the task the sync itself
        // updated and the description of the one it left alone.
        QCOMPARE(next.sent, 2);
        const auto server = serverTasks();
        QCOMPARE(server.at(LoadTaskExtras(side.db->db().handle(), touched).uid).fields.category,
                 QStringLiteral("Moved meanwhile"));
        QCOMPARE(server.at(LoadTaskExtras(side.db->db().handle(), untouched).uid).fields.description,
                 QStringLiteral("Edited meanwhile"));
        compareWithServer(side);
    }

    // A task deleted in the window while the sync merges the server's change into it: the sync of the others
    // goes on, and the next sync settles it as any task deleted here and changed there (it comes back with
    // the server's change). It was never settled: each sync said it would be merged next time.
    void taskDeletedDuringAMergeIsSettledNextTime()
    {
        Side side;
        const int gone = side.add(QStringLiteral("Changed there"));
        side.add(QStringLiteral("Left alone"));
        QVERIFY(sync(side).ok());
        serverEdit(
            LoadTaskExtras(side.db->db().handle(), gone).uid,
            [](SyncFields& f) { f.description = QStringLiteral("Changed there, arrived"); }, SyncFields::Description);

        TaskDatabase window(side.dir.path());
        SyncEngine engine(*side.db, m_account);
        bool deleted = false;
        engine.progress = [&](const QString& text) {
            if (!deleted && text.startsWith(QStringLiteral("Merging"))) {
                deleted = true;
                // Deletes the very task the sync is merging the server's description into.
                window.deleteTask(gone);
            }
        };
        const SyncReport during = engine.run();
        QVERIFY(deleted);
        // The deletion during the merge must not fail the run as a whole.
        QVERIFY2(during.ok(), qPrintable(during.summary()));
        const SyncReport next = sync(side);
        // postponed == 0 shows the task was settled in this sync and not handed on again.
        QVERIFY2(next.ok() && next.postponed == 0, qPrintable(next.summary()));
        // Settled as deleted here and changed there: the task comes back with the server's
        // description.
        QVERIFY(side.has(QStringLiteral("Changed there, arrived")));
        QVERIFY(side.has(QStringLiteral("Left alone")));
        compareWithServer(side);
    }

    // A new task deleted in the window while the sync is about to send it is not sent, and the sync of the
    // others goes on (it failed as a whole: "There is no task with id N").
    void newTaskDeletedDuringASyncIsNotSent()
    {
        Side side;
        side.add(QStringLiteral("Stays"));
        const int gone = side.add(QStringLiteral("Deleted meanwhile"));
        TaskDatabase window(side.dir.path());
        SyncEngine engine(*side.db, m_account);
        bool deleted = false;
        engine.progress = [&](const QString& text) {
            // Deletes the new task once the sync reports it is sending, before that task is
            // written to the server.
            if (!deleted && text.startsWith(QStringLiteral("Sending"))) {
                deleted = true;
                window.deleteTask(gone);
            }
        };
        const SyncReport report = engine.run();
        QVERIFY(deleted);
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        // Only the remaining task goes to the server, and the collection holds just that one.
        QCOMPARE(report.sent, 1);
        QCOMPARE(serverTasks().size(), size_t(1));
        QVERIFY(sync(side).ok());
        compareWithServer(side);
    }

    // A database synced by a version that did not record its changes: an edit made before the upgrade,
    // with the server's sync token still valid, goes with the first sync after it.
    void changesBeforeTheRecordExistedGo()
    {
        Side side;
        const int id = side.add(QStringLiteral("Old version"));
        side.add(QStringLiteral("Unchanged"));
        QVERIFY(sync(side).ok());
        // The second sync lets the server's sync token cover the first sync's own writes, so the
        // edit below is the only change left.
        QVERIFY(sync(side).ok()); // (the token now covers the first sync's own writes)
        // Drops the change-recording triggers and table, giving the database the shape an older
        // version left; the edit below is therefore written with nothing recording it.
        side.db->db().executeScript(
            QStringLiteral("drop trigger caldav_changes_task_insert; drop trigger caldav_changes_task_update;\n"
                           "drop trigger caldav_changes_task_delete; drop trigger caldav_changes_extras_insert;\n"
                           "drop trigger caldav_changes_extras_update; drop trigger caldav_changes_extras_delete;\n"
                           "drop table caldav_changes;\n"));
        side.db->setField(id, QStringLiteral("description"), QStringLiteral("Edited before the upgrade"));

        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        // The edit made without a record must still be found and sent once, with the server ending
        // up with the new description.
        QCOMPARE(report.sent, 1);
        QCOMPARE(serverTasks().at(LoadTaskExtras(side.db->db().handle(), id).uid).fields.description,
                 QStringLiteral("Edited before the upgrade"));
        compareWithServer(side);
    }

    void bothSidesChangedTheSameTask()
    {
        Side side;
        const int id = side.add(QStringLiteral("Plan the trip"));
        QVERIFY(sync(side).ok());
        const QString uid = LoadTaskExtras(side.db->db().handle(), id).uid;

        // Different fields merge; the same field (the description) keeps both texts.
        side.db->setField(id, QStringLiteral("description"), QStringLiteral("Plan the trip to Rome"));
        side.db->setField(id, QStringLiteral("category"), QStringLiteral("Travel"));
        serverEdit(
            uid,
            [](SyncFields& f) {
                f.description = QStringLiteral("Plan the trip to Oslo");
                f.completed = QDateTime::currentDateTime();
            },
            SyncFields::Description | SyncFields::Completed);

        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        // One conflict copy holds the server's description with a suffix, giving two local tasks.
        QCOMPARE(report.conflictCopies, 1);
        QCOMPARE(side.count(), 2);
        QVERIFY(side.idOf(QStringLiteral("Plan the trip to Oslo (conflict)")) > 0);
        const ServerTask merged = serverTasks().at(uid);
        // The merged task keeps the local description and category and takes the server's
        // completion.
        QCOMPARE(merged.fields.description, QStringLiteral("Plan the trip to Rome"));
        QCOMPARE(merged.fields.category, QStringLiteral("Travel"));
        QVERIFY(merged.fields.completed.isValid());
        // The completion from the server also reaches the local task.
        QVERIFY(!side.db->db().scalar(QStringLiteral("select completion_date from tasks where id = ?"), {id}).isNull());
        compareWithServer(side);
    }

    // Five fields, each run once with the server's change newer and once with the local one newer:
    // ten rows.
    void fieldChangedOnBothSidesTakesTheNewer_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("serverNewer");
        for (const auto& [name, field] :
             std::initializer_list<std::pair<const char*, int>>{{"category", SyncFields::Category},
                                                                {"completion", SyncFields::Completed},
                                                                {"due", SyncFields::Due},
                                                                {"reminder", SyncFields::Remind},
                                                                {"repeat", SyncFields::Repeat}}) {
            QTest::addRow("%s, server newer", name) << field << true;
            QTest::addRow("%s, here newer", name) << field << false;
        }
    }
    void fieldChangedOnBothSidesTakesTheNewer()
    {
        QFETCH(int, field);
        QFETCH(bool, serverNewer);
        Side side;
        const int id = side.add(QStringLiteral("Shared"));
        QVERIFY(sync(side).ok());
        TaskExtras extras = LoadTaskExtras(side.db->db().handle(), id);
        // A fixed day that all the due and reminder values are derived from.
        const QDateTime day(QDate(2030, 5, 6), QTime(0, 0));

        // Each side sets its own value; the one written later is expected on both.
        SyncFields here;
        here.category = QStringLiteral("Here");
        here.completed = QDateTime(QDate(2030, 1, 1), QTime(10, 0));
        here.due = day;
        here.dueAllDay = true;
        here.remind = day.addSecs(9 * 3600);
        here.repeat = QStringLiteral("FREQ=WEEKLY");
        // there starts as a copy of here, so fields not under test agree and only the tested field
        // differs between the sides.
        SyncFields there = here;
        there.category = QStringLiteral("There");
        there.completed = QDateTime(QDate(2030, 2, 2), QTime(11, 0));
        there.due = day.addDays(3);
        there.remind = day.addSecs(10 * 3600);
        there.repeat = QStringLiteral("FREQ=DAILY");

        // Category and completion are columns of the tasks table; due, reminder and repeat are in
        // the extras table.
        switch (field) {
        case SyncFields::Category:
            side.db->setField(id, QStringLiteral("category"), here.category);
            break;
        case SyncFields::Completed:
            side.db->setField(id, QStringLiteral("completion_date"), here.completed);
            break;
        default:
            // Every extras case sets a due date, since the reminder and repeat cases need one too;
            // in the Due case this is the value under test.
            extras.due = ToDayNumber(here.due);
            extras.dueAllDay = true;
            if (field == SyncFields::Remind) {
                extras.remindAt = ToDayNumber(here.remind);
            }
            if (field == SyncFields::Repeat) {
                extras.repeat = here.repeat;
            }
            SaveTaskExtras(side.db->db().handle(), id, extras);
        }
        // A reminder or repeat rule goes to the server with its due date, so the mask adds Due for
        // them; e.g. field Remind gives the mask Remind|Due.
        const int serverMask =
            field == SyncFields::Remind || field == SyncFields::Repeat ? field | SyncFields::Due : field;
        serverEdit(
            LoadTaskExtras(side.db->db().handle(), id).uid,
            [&](SyncFields& f) {
                f.take(there, serverMask);
                // The server's due date only moves when Due itself is under test; otherwise it
                // stays at the local day, so the tested field is the only one in conflict.
                f.due = field == SyncFields::Due ? there.due : here.due;
            },
            serverMask);
        // The last write here: an hour before the server's change, or an hour after it.
        QFile file(side.db->path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(serverNewer ? -3600 : 3600),
                                 QFileDevice::FileModificationTime));
        file.close();

        QVERIFY(sync(side).ok());
        const SyncFields expected = serverNewer ? there : here;
        const SyncFields onServer = serverTasks().at(LoadTaskExtras(side.db->db().handle(), id).uid).fields;
        // Only the bit of the tested field is checked in the differences mask; other fields may
        // legitimately differ from the expected value.
        QCOMPARE(onServer.differences(expected) & field, 0);
        // The newer value wins without a conflict copy, so only the one task remains.
        QCOMPARE(side.count(), 1);
        compareWithServer(side);
    }

    void serverOnlyPropertiesArePreserved()
    {
        const QByteArray fixture = readFixture(QStringLiteral("thunderbird-todo.ics"));
        // The fixture carries properties the local task table has no place for.
        serverPut(QStringLiteral("tb.ics"), fixture);
        Side side;
        QVERIFY(sync(side).ok());
        const int id = side.idOf(QStringLiteral("Renew passport"));
        side.db->setField(id, QStringLiteral("description"), QStringLiteral("Renew passport today"));
        // Two local changes, so the sync must rewrite the stored text rather than leave it alone.
        side.db->setField(id, QStringLiteral("completion_date"), QDateTime::currentDateTime());
        QVERIFY(sync(side).ok());

        // The fixture's task, looked up by the uid it has in the fixture.
        const ServerTask task = serverTasks().at(QStringLiteral("3c1a9d2e-6f0b-4d7e-9a51-1f2b3c4d5e6f"));
        QCOMPARE(task.fields.description, QStringLiteral("Renew passport today"));
        QVERIFY(task.fields.completed.isValid());
        // Each property the local side does not model must still be in the text written back,
        // alongside the new description and completion.
        for (const char* kept : {"X-MOZ-GENERATION:2", "X-MOZ-LASTACK:20240110T080000Z", "PRIORITY:1", "RELATED=END",
                                 ":-PT15M", "DESCRIPTION:Default Mozilla Description", "CATEGORIES:Personal,Errands",
                                 "DTSTART;TZID=Europe/Berlin:20240110T090000"}) {
            QVERIFY2(task.data.contains(kept), kept);
        }
        // The task's long text also survives the rewrite.
        QVERIFY(task.data.contains("DESCRIPTION:Bring the old passport"));
        compareWithServer(side);
    }

    // A phone's task repeating on Mondays and Wednesdays, completed here on two machines before either
    // syncs: on the server the task moves on to Wednesday, still open, its rule and the properties of the
    // phone kept as they were; the occurrence done is one completed task without a rule, the same one from
    // both machines, and both end with the same two tasks.
    void repeatingTaskMovesOnOnTheServer()
    {
        // A weekly task on Mondays and Wednesdays, due on its first Monday, with a property of its
        // own that the sync must keep.
        const QByteArray phone = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Phone Tasks 1.0//EN\r\n"
                                 "BEGIN:VTODO\r\nUID:gym-series-1\r\nDTSTAMP:20250601T080000Z\r\n"
                                 "CREATED:20250601T080000Z\r\nLAST-MODIFIED:20250601T080000Z\r\nSUMMARY:Gym\r\n"
                                 "DTSTART;VALUE=DATE:20250602\r\nDUE;VALUE=DATE:20250602\r\n"
                                 "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\nX-PHONE-COLOR:#ff8800\r\n"
                                 "STATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        serverPut(QStringLiteral("gym.ics"), phone);
        Side laptop;
        Side desktop;
        QVERIFY(sync(laptop).ok());
        QVERIFY(sync(desktop).ok());
        // Both machines complete the same Monday occurrence before either syncs again.
        for (Side* side : {&laptop, &desktop}) {
            const int id = side->idOf(QStringLiteral("Gym"));
            QCOMPARE(LoadTaskExtras(side->db->db().handle(), id).repeat, QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE"));
            QVERIFY(CompleteTask(*side->db, id, QDateTime(QDate(2025, 6, 2), QTime(20, 0))).completed);
        }
        QVERIFY(sync(laptop).ok());
        QVERIFY(sync(desktop).ok());
        // The third sync lets the laptop see what the desktop sent.
        QVERIFY(sync(laptop).ok());

        const auto server = serverTasks();
        // The series and one completed occurrence: the two machines' completions came together as
        // one task.
        QCOMPARE(server.size(), size_t(2));
        const ServerTask& series = server.at(QStringLiteral("gym-series-1"));
        QVERIFY2(!series.fields.completed.isValid(), series.data.constData());
        // The series moved on to the Wednesday two days after the Monday and is still open.
        QCOMPARE(series.fields.due, QDateTime(QDate(2025, 6, 4), QTime(0, 0)));
        // The server's own writing of the text: its lines, in whatever order and line ending it keeps them.
        QList<QByteArray> lines = series.data.split('\n');
        for (QByteArray& line : lines) {
            line = line.trimmed();
        }
        for (const char* kept : {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "X-PHONE-COLOR:#ff8800",
                                 "DTSTART;VALUE=DATE:20250604", "DUE;VALUE=DATE:20250604", "STATUS:NEEDS-ACTION"}) {
            QVERIFY2(lines.contains(kept), kept);
        }
        // The completed occurrence's uid is the series uid with the occurrence's day appended, so
        // both machines produce the same one.
        const ServerTask& done = server.at(QStringLiteral("gym-series-1-20250602"));
        QVERIFY(done.fields.completed.isValid());
        QCOMPARE(done.fields.due, QDateTime(QDate(2025, 6, 2), QTime(0, 0)));
        // The completed occurrence no longer repeats.
        QVERIFY2(!done.data.contains("RRULE"), done.data.constData());
        for (Side* side : {&laptop, &desktop}) {
            QCOMPARE(side->count(), 2);
            // Each machine holds one open task, the series, and one completed occurrence.
            QCOMPARE(side->db->db()
                         .scalar(QStringLiteral("select count(*) from tasks where completion_date is null"))
                         .toInt(),
                     1);
            compareWithServer(*side);
        }
    }

    // Undo brings a task the server deleted back whole (its uid, due date... in the side table), so the
    // next sync stores it again under the same uid instead of as a second task; redo deletes it again.
    void serverDeletionCanBeUndone()
    {
        TestEnv env;
        TaskWorld w(env);
        TaskUndo undo(w.db, w.list);
        const int id = w.db.addTask(QStringLiteral("Work"), QStringLiteral("Keep me"), QDateTime::currentDateTime());
        const int other = w.db.addTask(QStringLiteral("Work"), QStringLiteral("Me too"), QDateTime::currentDateTime());
        TaskExtras due;
        due.due = ToDayNumber(QDateTime(QDate(2030, 5, 6), QTime(0, 0)));
        // A due date for the first task, to check undo brings back extras fields and not just the
        // task row.
        SaveTaskExtras(w.db.db().handle(), id, due);
        w.start();
        SyncEngine engine(w.db, m_account);
        // Given the undo stack, the engine records deletions that come from the server so they can
        // be undone; taskChanged keeps the list updated.
        engine.undo = &undo;
        engine.taskChanged = [&](int changed) { w.list.taskChanged(changed); };
        QVERIFY(engine.run().ok());
        const TaskExtras synced = LoadTaskExtras(w.db.db().handle(), id);
        QVERIFY(!synced.uid.isEmpty());
        QVERIFY(synced.due);
        {
            CalDavClient client(m_account);
            const auto server = serverTasks();
            // Both tasks are removed on the server with their ETags as precondition.
            for (const int gone : {id, other}) {
                const ServerTask t = server.at(LoadTaskExtras(w.db.db().handle(), gone).uid);
                QCOMPARE(client.remove(urlOf(t.href), t.etag) / 100, 2);
            }
        }
        QCOMPARE(engine.run().removed, 2);
        QCOMPARE(w.visibleIds(), QList<int>());
        // Each removal from the server is one undo step, with the delete label.
        QCOMPARE(undo.undoCount(), 2);
        QCOMPARE(undo.undoText(), QStringLiteral("Undo Delete"));

        // Redo of the last one, then undo of both.
        QVERIFY(undo.undo().done);
        QVERIFY(undo.redo().done);
        QCOMPARE(w.visibleIds(), QList<int>());
        QVERIFY(undo.undo().done);
        QVERIFY(undo.undo().done);
        QList<int> back = w.visibleIds();
        std::sort(back.begin(), back.end());
        QCOMPARE(back, (QList<int>{id, other}));
        // The restored extras must equal those after the first sync, uid and due date included.
        QCOMPARE(LoadTaskExtras(w.db.db().handle(), id), synced);

        // Brought back here, they go back to the server under their own uids.
        QCOMPARE(engine.run().sent, 2);
        const auto server = serverTasks();
        QCOMPARE(server.size(), 2u);
        QVERIFY(server.count(synced.uid) == 1);
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("url");
        // "-" means no password file at all; an empty string writes an empty file.
        QTest::addColumn<QString>("password"); // "-": no --password-file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString url = m_server.url().toString();
        QTest::newRow("synced") << url << kPassword << 0 << QStringLiteral("Tasks synced: 0 received, 1 sent.");
        QTest::newRow("wrong password") << url << QStringLiteral("guess") << 3
                                        << QStringLiteral("refused the user name");
        QTest::newRow("no password") << url << QStringLiteral("-") << 3 << QStringLiteral("no password:");
        // Status 1 for the empty password file and the insecure address, separate from 3 for the
        // refused password and 4 for the unreachable server.
        QTest::newRow("empty password file") << url << QString() << 1 << QStringLiteral("is empty");
        QTest::newRow("insecure address")
            << QStringLiteral("http://example.org/dav/") << kPassword << 1 << QStringLiteral("example.org");
        // Binds a free loopback port and closes it again, so that port has nothing listening on
        // it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        QTest::newRow("unreachable") << QStringLiteral("http://127.0.0.1:%1/").arg(port) << kPassword << 4
                                     << QStringLiteral("could not be reached");
    }
    void commandLine()
    {
        QFETCH(QString, url);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, message);
        // No desktop secret store in a test: nothing is read from the user's own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        Side side;
        side.add(QStringLiteral("From a script"));
        QStringList args{QStringLiteral("sync"),         QStringLiteral("--url"), url, QStringLiteral("--user"), kUser,
                         QStringLiteral("--collection"), QStringLiteral("Tasks")};
        if (password != u"-") {
            args << QStringLiteral("--password-file")
                 << side.passwordFile(password.toUtf8() + (password.isEmpty() ? "" : "\n"));
        }
        QString out;
        QString err;
        QCOMPARE(side.cli(args, out, err), status);
        const QString said = out + err;
        QVERIFY2(said.contains(message), qPrintable(said));
        if (status != 0) {
            // A failed run writes exactly one line to the error stream.
            QCOMPARE(err.count(u'\n'), 1); // one line says why
        } else {
            QCOMPARE(serverTasks().size(), 1u);
            // The account stays with the data folder; the password does not.
            const SyncSettings saved = LoadSyncSettings(*side.db);
            QCOMPARE(saved.url, url);
            QCOMPARE(saved.user, kUser);
            // No value in caldav_meta may contain the password anywhere in it, hence the % on both
            // sides of the pattern.
            QVERIFY(!side.db->db()
                         .scalar(QStringLiteral("select count(*) from caldav_meta where value like ?"),
                                 {QVariant(QStringLiteral("%") + kPassword + u'%')})
                         .toInt());
        }
    }

    void backgroundSyncLeavesTheCallerFree()
    {
        Side side;
        for (int i = 0; i < 20; ++i) {
            side.add(QStringLiteral("Background %1").arg(i));
        }
        // Closed so the worker opens the data folder itself.
        side.db->close();
        SyncWorker worker;
        QSignalSpy finished(&worker, &SyncWorker::finished);
        QSignalSpy progress(&worker, &SyncWorker::progress);
        // The caller's event loop keeps turning while the sync runs.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // A 1 ms timer counts event loop turns while the worker runs, which shows the sync does
        // not block the caller's thread.
        timer.start(1);
        QVERIFY(worker.start(side.dir.path(), m_account));
        // While a sync is running, a second start is refused.
        QVERIFY(!worker.start(side.dir.path(), m_account)); // one at a time
        QVERIFY(finished.wait(60000));
        QVERIFY(ticks > 0);
        QVERIFY(!progress.isEmpty());
        // The report comes as the first argument of the finished signal.
        const SyncReport report = finished.first().first().value<SyncReport>();
        QVERIFY(report.ok());
        QCOMPARE(report.sent, 20);
        QVERIFY(!worker.busy());

        // Canceled before its first request: nothing is sent.
        side.add(QStringLiteral("Not sent"));
        // Closed again after adding, for the same reason as before the first start.
        side.db->close();
        QVERIFY(worker.start(side.dir.path(), m_account));
        // Canceled straight after start; if the sync already got through, no failure is reported,
        // which is also accepted.
        worker.cancel();
        QVERIFY(finished.wait(60000));
        const SyncReport canceled = finished.last().first().value<SyncReport>();
        if (canceled.failure) { // (a sync that was already through is fine too)
            QCOMPARE(canceled.failure->kind, SyncFailure::Canceled);
        }
        // What the canceled sync left goes with the next.
        QVERIFY(sync(side).ok());
        compareWithServer(side);
    }

    void wrongPasswordChangesNothing()
    {
        Side side;
        side.add(QStringLiteral("Private"));
        SyncAccount wrong = m_account;
        wrong.password = QStringLiteral("guess");
        SyncEngine engine(*side.db, wrong);
        const SyncReport report = engine.run();
        QVERIFY(report.failure);
        QCOMPARE(report.failure->kind, SyncFailure::Auth);
        QVERIFY(report.failure->message.contains(QStringLiteral("user name or password")));
        // The failed sign-in leaves the server's collection empty.
        QCOMPARE(serverTasks().size(), 0u);
    }

    void interruptedSyncConvergesWithoutDuplicates()
    {
        Side side;
        side.add(QStringLiteral("One"));
        side.add(QStringLiteral("Two"));
        QVERIFY(sync(side).ok());
        // The sync stopped after its writes to the server, before it noted them here.
        side.db->db().execute(QStringLiteral("delete from caldav_items"));
        side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
        side.db->setField(side.idOf(QStringLiteral("Two")), QStringLiteral("description"),
                          QStringLiteral("Two edited"));
        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        // The server's two tasks must be matched with the local ones and not arrive as new ones.
        QCOMPARE(report.added, 0);
        QCOMPARE(side.count(), 2);
        QCOMPARE(serverTasks().size(), 2u);
        compareWithServer(side);
    }

    void droppedConnectionThenRerunConverges_data()
    {
        // Tasks synced before, how many of them change and are deleted here, and new tasks. The writes go
        // in that order: changes, deletions, new tasks.
        QTest::addColumn<int>("dropAtWrite");
        QTest::addColumn<int>("synced");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("newTasks");
        // Changes and deletions the server confirmed before the drop, noted here at least.
        QTest::addColumn<int>("noted");
        // The very first write is dropped, so nothing was confirmed before it and noted is 0.
        QTest::newRow("first write") << 1 << 2 << 2 << 0 << 4 << 0;
        // The two changes are writes 1 and 2, and the drop lands on write 3, the first new task,
        // so both changes were answered and are noted.
        QTest::newRow("a changed task") << 3 << 2 << 2 << 0 << 4 << 2;
        // The drop is at write 5, the third new task; the two changes before it are noted.
        QTest::newRow("a new task") << 5 << 2 << 2 << 0 << 4 << 2;
        // Writes go several at a time: some were answered, some are on their way, some not sent yet (the
        // 12th goes once 6 are answered).
        QTest::newRow("among many new tasks") << 12 << 2 << 2 << 0 << 40 << 2;
        // Of 40 changes, the drop arms at the 12th; at least 6 of those sent before it were
        // answered and noted.
        QTest::newRow("among many changes") << 12 << 40 << 40 << 0 << 2 << 6;
        // Two changes are writes 1 and 2 and the 30 deletions follow, so write 14 is the 12th
        // deletion; at least 8 changes and deletions are noted.
        QTest::newRow("among many deletions") << 14 << 40 << 2 << 30 << 2 << 8;
    }
    void droppedConnectionThenRerunConverges()
    {
        QFETCH(int, dropAtWrite);
        QFETCH(int, synced);
        QFETCH(int, changed);
        QFETCH(int, deleted);
        QFETCH(int, newTasks);
        QFETCH(int, noted);
        // Another data folder puts two tasks on the server first, which the count at the end
        // includes.
        Side other;
        other.add(QStringLiteral("From elsewhere 1"));
        other.add(QStringLiteral("From elsewhere 2"));
        QVERIFY(sync(other).ok());
        Side side;
        for (int i = 1; i <= synced; ++i) {
            side.add(QStringLiteral("Synced %1").arg(i));
        }
        // A proxy that does not drop yet carries the first sync.
        DroppingProxy proxy(m_server.port(), std::numeric_limits<int>::max());
        SyncAccount viaProxy = m_account;
        viaProxy.url = proxy.url();
        QVERIFY(sync(side, &viaProxy).ok());
        // Changes here, deletions and new tasks, then a sync that loses the server half way.
        for (int i = 1; i <= changed; ++i) {
            side.db->setField(side.idOf(QStringLiteral("Synced %1").arg(i)), QStringLiteral("description"),
                              QStringLiteral("Changed %1").arg(i));
        }
        // Deletes the last `deleted` synced tasks; e.g. 40 synced and 30 deleted gives 11 to 40,
        // so they do not overlap the changed ones 1 and 2.
        for (int i = synced - deleted + 1; i <= synced; ++i) {
            side.db->deleteTask(side.idOf(QStringLiteral("Synced %1").arg(i)));
        }
        for (int i = 1; i <= newTasks; ++i) {
            side.add(QStringLiteral("New %1").arg(i));
        }
        // Counted from the writes the proxy has already seen during the first sync.
        proxy.dropAtWrite(dropAtWrite);
        const SyncReport broken = sync(side, &viaProxy);
        QVERIFY(proxy.dropped());
        QVERIFY(broken.failure);
        QCOMPARE(broken.failure->kind, SyncFailure::Network);
        // Counts records whose stored synced text has a quote followed by a Changed description,
        // i.e. changes whose confirmation was recorded.
        const int notedChanges =
            side.db->db()
                .scalar(QStringLiteral("select count(*) from caldav_items where synced like '%\"Changed %'"))
                .toInt();
        // Records still pointing to a task that no longer exists are deletions not yet confirmed,
        // so subtracting them from deleted gives the deletions noted.
        const int notedDeletions =
            deleted - side.db->db()
                          .scalar(QStringLiteral("select count(*) from caldav_items where task_id not in "
                                                 "(select id from tasks)"))
                          .toInt();
        QVERIFY2(notedChanges + notedDeletions >= noted,
                 qPrintable(QStringLiteral("%1 changes, %2 deletions noted").arg(notedChanges).arg(notedDeletions)));

        proxy.heal();
        const SyncReport rerun = sync(side, &viaProxy);
        QVERIFY(rerun.ok());
        // What the server confirmed before the drop was noted: only the write whose answer was lost is
        // unknown here, and the rerun finds the server already holds it.
        QVERIFY2(rerun.postponed <= 1, qPrintable(rerun.summary()));
        // e.g. "a new task": 2 from elsewhere + 2 synced - 0 deleted + 4 new = 8; "among many
        // deletions": 2 + 40 - 30 + 2 = 14.
        const int expected = 2 + synced - deleted + newTasks;
        QCOMPARE(side.count(), expected);
        QCOMPARE(serverTasks().size(), static_cast<size_t>(expected));
        // The other data folder also ends up with the same number of tasks.
        QVERIFY(sync(other).ok());
        QCOMPARE(other.count(), expected);
        compareWithServer(side);
        compareWithServer(other);
    }

    void serverWithoutEtagsOnWrite()
    {
        DroppingProxy proxy(m_server.port(), std::numeric_limits<int>::max());
        // Answers to every request lose their ETag header, the writes included.
        proxy.stripEtags();
        SyncAccount viaProxy = m_account;
        viaProxy.url = proxy.url();
        Side side;
        side.add(QStringLiteral("Keep"));
        side.add(QStringLiteral("Delete here"));
        QVERIFY(sync(side, &viaProxy).ok());
        side.db->deleteTask(side.idOf(QStringLiteral("Delete here")));
        const SyncReport report = sync(side, &viaProxy);
        QVERIFY(report.ok());
        QCOMPARE(report.deleted, 1);
        // Tasks written without an ETag in the answer must not come back as new arrivals, and the
        // deletion still goes.
        QCOMPARE(report.added, 0);
        QCOMPARE(side.count(), 1);
        QCOMPARE(serverTasks().size(), 1u);
    }

    void offlineChangesGoWhenTheServerIsBack()
    {
        Side side;
        const int id = side.add(QStringLiteral("Before"));
        QVERIFY(sync(side).ok());
        side.db->setField(id, QStringLiteral("description"), QStringLiteral("Changed offline"));
        side.add(QStringLiteral("Added offline"));
        // The server is stopped, so the sync cannot connect and should report a network failure.
        m_server.stop();
        const SyncReport offline = sync(side);
        // Restarted on the same storage before the checks, so a failing check does not leave the
        // server down for the scenarios after it.
        QVERIFY(m_server.start(m_serverDir.path()));
        QVERIFY(offline.failure);
        QCOMPARE(offline.failure->kind, SyncFailure::Network);
        const SyncReport back = sync(side);
        QVERIFY(back.ok());
        // The offline edit and the offline task both go once the server is back.
        QCOMPARE(back.sent, 2);
        compareWithServer(side);
    }

    void twoDataFoldersConverge()
    {
        Side laptop;
        Side desktop;
        laptop.add(QStringLiteral("From the laptop"));
        desktop.add(QStringLiteral("From the desktop"));
        QVERIFY(sync(laptop).ok());
        QVERIFY(sync(desktop).ok());
        // The third sync lets the laptop pick up the desktop's task.
        QVERIFY(sync(laptop).ok());
        QCOMPARE(laptop.count(), 2);
        QCOMPARE(desktop.count(), 2);

        desktop.db->setField(desktop.idOf(QStringLiteral("From the laptop")), QStringLiteral("completion_date"),
                             QDateTime::currentDateTime());
        laptop.db->deleteTask(laptop.idOf(QStringLiteral("From the desktop")));
        // The completion there and the deletion here have to meet on both sides over three syncs.
        QVERIFY(sync(desktop).ok());
        QVERIFY(sync(laptop).ok());
        QVERIFY(sync(desktop).ok());
        QCOMPARE(laptop.count(), 1);
        QCOMPARE(desktop.count(), 1);
        // The one task left on the laptop is the one completed on the desktop.
        QVERIFY(!laptop.db->db().scalar(QStringLiteral("select completion_date from tasks")).isNull());
        compareWithServer(laptop);
        compareWithServer(desktop);
    }

    void tlsWithATestAuthority()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            QSKIP("openssl is not installed (Debian package openssl): the test of a server with its own "
                  "certificate authority is skipped");
        }
        QTemporaryDir folder;
        QVERIFY(makeTestAuthority(folder.path()));
        Radicale tlsServer(kUser, kPassword);
        // The server gets the certificate and key signed by the authority just made.
        tlsServer.useTls(folder.filePath(QStringLiteral("server.pem")), folder.filePath(QStringLiteral("server.key")));
        QVERIFY(tlsServer.start(folder.path()));
        SyncAccount account = m_account;
        account.url = tlsServer.url();
        QCOMPARE(account.url.scheme(), QStringLiteral("https"));

        // The authority is trusted nowhere yet: nothing goes, and the message says why.
        Side side;
        side.add(QStringLiteral("Over TLS"));
        SyncEngine refused(*side.db, account);
        const SyncReport report = refused.run();
        QVERIFY(report.failure);
        // The authority is trusted nowhere yet, so the connection is refused with its own failure
        // kind and message.
        QCOMPARE(report.failure->kind, SyncFailure::Refused);
        QVERIFY2(report.failure->message.contains(QStringLiteral("could not prove who it is")),
                 qPrintable(report.failure->message));
        // The refusal stops the sync after its first request.
        QCOMPARE(report.requests, 1);
        {
            QString out;
            QString err;
            QTextStream outStream(&out);
            QTextStream errStream(&err);
            CliConsole console{outStream, errStream};
            const QString passwordFile = side.dir.filePath(QStringLiteral("password"));
            QFile f(passwordFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kPassword.toUtf8());
            f.close();
            // Readable and writable only by the owner.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
            // Closed so the command line can open the data folder; a new database is opened on it
            // at the end of this block.
            side.db->close();
            QCOMPARE(RunTasksCli({QStringLiteral("--data"), side.dir.path(), QStringLiteral("sync"),
                                  QStringLiteral("--url"), account.url.toString(), QStringLiteral("--user"), kUser,
                                  QStringLiteral("--password-file"), passwordFile},
                                 console),
                     5);
            errStream.flush();
            QVERIFY2(err.contains(QStringLiteral("could not prove who it is")), qPrintable(err));
            QCOMPARE(err.count(u'\n'), 1);
            side.db = std::make_unique<TaskDatabase>(side.dir.path());
        }

        // Trusted by this process only (as a system-wide authority would be): the sync goes.
        const QList<QSslCertificate> authority = QSslCertificate::fromPath(folder.filePath(QStringLiteral("ca.pem")));
        QCOMPARE(authority.size(), 1);
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificates(authority);
        // The process-wide default now trusts the authority, as a system-wide one would.
        QSslConfiguration::setDefaultConfiguration(trusting);
        SyncEngine trusted(*side.db, account);
        const SyncReport synced = trusted.run();
        // Restored right after the run and before the checks, so a failing check does not leave
        // other scenarios trusting the authority.
        QSslConfiguration::setDefaultConfiguration(before);
        QVERIFY2(synced.ok(), qPrintable(synced.summary()));
        QCOMPARE(synced.sent, 1);

        // Or by the account alone.
        side.add(QStringLiteral("Over TLS again"));
        // Trust given by the account alone, with the process default back to its original state.
        account.caCertificates = authority;
        SyncEngine byAccount(*side.db, account);
        const SyncReport again = byAccount.run();
        QVERIFY2(again.ok(), qPrintable(again.summary()));
        QCOMPARE(again.sent, 1);
    }

    // A task of the server without a creation time is not rewritten to give it one, and a sync right after
    // another, with nothing changed on either side, writes nothing, by a list of changes or a whole listing.
    void unchangedTasksAreNeverWritten()
    {
        // A server task without a CREATED property.
        serverPut(QStringLiteral("no-created.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other client//EN\r\nBEGIN:VTODO\r\n"
                  "UID:no-created-1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Without a creation time\r\n"
                  "END:VTODO\r\nEND:VCALENDAR\r\n");
        Side side;
        side.add(QStringLiteral("Made here"));
        const SyncReport first = sync(side);
        QVERIFY(first.ok());
        QCOMPARE(first.added, 1);
        QCOMPARE(first.sent, 1);
        const QByteArray stored = serverTasks().at(QStringLiteral("no-created-1")).data;
        // Two passes: one with the sync token kept, which asks for a list of changes, and one with
        // it deleted, which makes the sync read the whole listing.
        for (const bool wholeListing : {false, true}) {
            if (wholeListing) {
                side.db->db().execute(QStringLiteral("delete from caldav_meta where key = 'token'"));
            }
            const SyncReport again = sync(side);
            QVERIFY(again.ok());
            QVERIFY2(again.added + again.updated + again.removed + again.sent + again.deleted == 0,
                     qPrintable(again.summary()));
            // A sync with nothing to do costs at most two requests either way.
            QVERIFY2(again.requests <= 2, qPrintable(QString::number(again.requests)));
        }
        // The stored text stays byte for byte what it was, so the task was never written back.
        QCOMPARE(serverTasks().at(QStringLiteral("no-created-1")).data, stored);
        compareWithServer(side);
    }

    void fullTaskTableRefusesArrivalsWithAMessage()
    {
        serverPut(QStringLiteral("tb.ics"), readFixture(QStringLiteral("thunderbird-todo.ics")));
        Side side;
        TaskRecord last;
        // A local task already at the highest id TaskDatabase allows.
        last.id = TaskDatabase::kMaxTaskId;
        last.description = QStringLiteral("The last id");
        last.inputDate = QDateTime::currentDateTime();
        side.db->insertTask(last);
        const SyncReport report = sync(side);
        QVERIFY(report.ok());
        QCOMPARE(report.added, 0);
        // The arrival is refused with one problem and no failure; the problem is recognized by the
        // number in its text.
        QCOMPARE(report.problems.size(), 1);
        QVERIFY(report.problems.first().contains(QStringLiteral("32767")));
        // Asked again next time, not forgotten.
        side.db->deleteTask(TaskDatabase::kMaxTaskId);
        QCOMPARE(sync(side).added, 1);
    }
};

// No GUI application, but a core event loop, which the sockets, timers and QSignalSpy waits need.
QTEST_GUILESS_MAIN(TestSyncRadicale)
#include "tst_syncradicale.moc"
