/*
 * Drives TWinHttpX against a loopback server whose serve function chooses a reply by request path:
 * plain text, gzip, chunked, an oversized body or header block, an unknown encoding, two kinds of
 * redirect, a stalled body and a 404 page. Each slot builds its own server and client, calls Get,
 * Post or ExecuteUrl, then checks the lines in ResultSl, the fields the client sets, and what the
 * server recorded of the request. Bad input and rule-breaking answers come back as thrown
 * exceptions whose message text is checked.
 */
#include "common/apperror.h"
#include "loopbackserver.h"
#include "net/twinhttpx.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The answers of the test server by path.
void serve(const HttpRequest& r, QTcpSocket* s)
{
    // startsWith lets a query, such as the one the /moved redirect adds, still reach the text
    // reply.
    if (r.target.startsWith("/text")) {
        // The body has no final line end, yet ResponseText later ends with CRLF.
        LoopbackServer::reply(s, 200, "OK", "line one\r\nline two", {"Content-Type: text/plain"});
    } else if (r.target == "/gzip") {
        LoopbackServer::reply(s, 200, "OK", GzipBytes("packed\nanswer"),
                              {"Content-Type: text/plain", "Content-Encoding: gzip"});
    } else if (r.target == "/chunked") {
        // Three chunks, of which only the second ends a line, so the text split across chunks
        // joins into "first second" and "third".
        LoopbackServer::replyChunked(s, {"first ", "second\r\n", "third"}, {"Content-Type: text/plain; charset=utf-8"});
    } else if (r.target == "/huge") {
        // One byte over kTextAnswerLimit.
        LoopbackServer::reply(s, 200, "OK", QByteArray(kTextAnswerLimit + 1, 'x'));
    } else if (r.target == "/headers") {
        QList<QByteArray> headers;
        // 5000 padding headers make the header block larger than the client accepts.
        for (int i = 0; i < 5000; ++i) {
            headers.append("X-Pad-" + QByteArray::number(i) + ": v");
        }
        LoopbackServer::reply(s, 200, "OK", "line one", headers);
    } else if (r.target == "/br") {
        // An encoding the client does not unpack.
        LoopbackServer::reply(s, 200, "OK", "x", {"Content-Encoding: br"});
    } else if (r.target == "/away") {
        // A redirect to plain http on another host, which the client refuses.
        LoopbackServer::reply(s, 302, "Found", "", {"Location: http://192.0.2.1/text"});
    } else if (r.target == "/stall") {
        // Promises 100 bytes, sends the 8 of "line one" and keeps the socket open, so only
        // FReceiveTimeout ends the wait.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nline one");
    } else if (r.target == "/moved") {
        // A relative redirect on the same server, which the client follows.
        LoopbackServer::reply(s, 302, "Found", "", {"Location: /text?after=redirect"});
    } else {
        // Every other path, such as /missing, gets a 404 with an HTML body.
        LoopbackServer::reply(s, 404, "Not Found", "<html>no such page</html>", {"Content-Type: text/html"});
    }
}
} // namespace

class TestWinHttpX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // A GET without variables sends one blank as its body, with the fixed request headers.
    void getSendsOneBlank()
    {
        LoopbackServer server(serve);
        TWinHttpX http;
        http.Get(server.url("/text"));
        // The body is split into lines with their line ends removed.
        QCOMPARE(http.ResultSl, (QStringList{"line one", "line two"}));
        // ResponseText joins the lines with CRLF after each one, so a final line end appears.
        QCOMPARE(http.ResponseText(), QString("line one\r\nline two\r\n"));
        QCOMPARE(http.errorCode, 0);
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.method, QByteArray("GET"));
        // Even a GET carries a single blank as its body.
        QCOMPARE(r.body, QByteArray(" "));
        QCOMPARE(r.headers.value("accept"), QByteArray("text/html, */*"));
        QVERIFY(r.headers.value("user-agent").startsWith("Mozilla/4.0 (compatible; MSIE 8.0;"));
        // The status is back to idle once the call returns.
        QCOMPARE(http.WorkingStatus.load(), 0);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("gzip") << "/gzip" << QStringList{"packed", "answer"};
        // Chunk boundaries vanish: "first " and "second" join into one line.
        QTest::newRow("chunked") << "/chunked" << QStringList{"first second", "third"};
        QTest::newRow("redirect followed") << "/moved" << QStringList{"line one", "line two"};
    }
    void bodies()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, lines);
        LoopbackServer server(serve);
        TWinHttpX http;
        QStringList redirects;
        // Records each redirect target; only the /moved row should record one.
        http.FOnRedirect = [&](TWinHttpX*, const QString& to) { redirects.append(to); };
        http.Get(server.url(path));
        QCOMPARE(http.ResultSl, lines);
        QCOMPARE(redirects.isEmpty(), path != "/moved");
    }

    // An error page is an answer: its text arrives and nothing is raised.
    void errorPage()
    {
        LoopbackServer server(serve);
        TWinHttpX http;
        http.Get(server.url("/missing"));
        // The HTTP status and reason fill errorCode and errorMessage instead of raising.
        QCOMPARE(http.errorCode, 404);
        QCOMPARE(http.errorMessage, QString("Not Found"));
        QCOMPARE(http.ResultSl, QStringList{"<html>no such page</html>"});
        // Response headers are looked up by lower-case name.
        QCOMPARE(http.aResponseContentHeader.value("content-type"), QString("text/html"));
    }

    void formPost()
    {
        LoopbackServer server(serve);
        TWinHttpX http;
        // The blank becomes %20, while "&" inside the value is sent unencoded.
        http.AddVariable("q", "a b&c");
        // Non-ASCII text is sent as its UTF-8 bytes, each one percent-encoded.
        http.AddVariable("u", QString::fromUtf8("\xC3\xBC"));
        http.Post(server.url("/text"));
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.body, QByteArray("q=a%20b&c&u=%C3%BC"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Variables stay for the next request.
        http.Post(server.url("/text"));
        QCOMPARE(server.requests().value(1).body, r.body);
    }

    // The connection stays open for the same host and port and is dropped when the port changes.
    // A multipart body larger than the upload buffer goes out whole, with progress after each piece.
    void multipartUpload()
    {
        LoopbackServer server(serve);
        TWinHttpX http;
        // Multipart mode must be on before parts are added; the second client below shows the
        // refusal otherwise.
        http.MultipartPost = true;
        http.AddMultipartVar("note", "hi");
        // The binary part is sent raw after a "Content-Transfer-Encoding: binary" header, as the
        // check below expects.
        http.AddMultipartVarBin("blob", "b.bin", QByteArray(100000, 'q'));
        QList<qint64> sent;
        http.FOnUploadProgress = [&](TWinHttpX*, qint64 done, qint64 total) {
            sent.append(done);
            // total is the size of the whole SentBody on every call, not the size of one piece.
            QCOMPARE(total, http.SentBody.size());
        };
        http.ExecuteUrl(server.url("/text"));
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        // SentBody holds exactly the bytes sent, so it can be compared with what the server
        // received.
        QCOMPARE(r.body, http.SentBody);
        QVERIFY(r.body.contains(
            QByteArray("filename=\"b.bin\"\r\nContent-Transfer-Encoding: binary\r\n\r\n" + QByteArray(100000, 'q'))));
        QVERIFY(!sent.isEmpty());
        // The last progress report equals the size of the whole body.
        QCOMPARE(sent.last(), http.SentBody.size());

        TWinHttpX form;
        try {
            // Adding a binary part to a client not in multipart mode throws AppError at once.
            form.AddMultipartVarBin("blob", "b.bin", "x");
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QString("TWinHttpX not in multipart mode"));
        }
    }

    void connectionKept()
    {
        LoopbackServer server(serve);
        LoopbackServer other(serve);
        TWinHttpX http;
        http.Get(server.url("/text"));
        http.Get(server.url("/text"));
        // Two Gets to one server share a single connection.
        QCOMPARE(server.connections(), 1);
        QCOMPARE(http.disconnectCount(), 0);
        // A different port drops the old connection, and that counts as exactly one disconnect.
        http.Get(other.url("/text"));
        QCOMPARE(http.disconnectCount(), 1);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QString>("message");
        // An empty URL and a scheme other than http or https are refused with these exact texts.
        QTest::newRow("empty") << "" << false << "Empty URL";
        QTest::newRow("scheme") << "ftp://host/x" << false
                                << "Invalid url 'ftp://host/x' - only supports 'http' and 'https' schemes";
        // With no variables the multipart error is raised rather than a connection error.
        QTest::newRow("multipart without variables")
            << "http://127.0.0.1:1/" << true << "multipart error: no variables to post";
    }
    void errors()
    {
        QFETCH(QString, url);
        QFETCH(bool, multipart);
        QFETCH(QString, message);
        TWinHttpX http;
        http.MultipartPost = multipart;
        QString raised;
        try {
            http.ExecuteUrl(url);
        } catch (const std::exception& e) {
            // Caught as std::exception, so each thrown type derives from it; what() carries the
            // message.
            raised = QString::fromStdString(e.what());
        }
        QCOMPARE(raised, message);
        // A call that fails still leaves WorkingStatus at 0.
        QCOMPARE(http.WorkingStatus.load(), 0);
    }

    // An answer that breaks a rule raises, in words for the user, and leaves nothing behind.
    void answersBreakingRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The expected messages come from the shared text functions, so only their arguments are
        // fixed here.
        QTest::newRow("oversized") << "/huge" << AnswerTooLargeText(kTextAnswerLimit);
        QTest::newRow("unknown packing") << "/br" << UnknownEncodingText("br");
        QTest::newRow("huge header") << "/headers" << HeaderTooLargeText();
        QTest::newRow("redirect to http elsewhere") << "/away" << RedirectRefusedText(QUrl("http://192.0.2.1/text"));
        // 300 matches the FReceiveTimeout set below for /stall.
        QTest::newRow("stalled mid-answer") << "/stall" << AnswerTimeoutText(300);
    }
    void answersBreakingRules()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        LoopbackServer server(serve);
        TWinHttpX http;
        // Only the stalled path gets a short timeout; the others get 20 s.
        http.FReceiveTimeout = path == "/stall" ? 300 : 20000;
        QString raised;
        try {
            http.Get(server.url(path));
        } catch (const EWinHttpClientException& e) {
            raised = e.message();
        }
        QCOMPARE(raised, message);
        // Nothing from a broken answer is kept: no lines and no stream bytes.
        QVERIFY(http.ResultSl.isEmpty());
        QVERIFY(http.ResponseStream.isEmpty());
    }

    void refusedConnection()
    {
        quint16 port = 0;
        {
            // The server is created and destroyed only to obtain a port on which nothing listens.
            LoopbackServer closed(serve);
            port = closed.port();
        }
        TWinHttpX http;
        const QString url = QString("http://127.0.0.1:%1/text").arg(port);
        try {
            http.Get(url);
            QFAIL("no error");
        } catch (const EWinHttpClientException& e) {
            // The message ends with " - URL:" followed by the requested URL.
            QVERIFY2(e.message().endsWith(" - URL:" + url), qPrintable(e.message()));
        }
    }

    // A server whose certificate nobody vouches for is refused, and the message says why.
    void selfSignedRefused()
    {
        QTemporaryDir dir;
        QSslCertificate cert;
        QSslKey key;
        // Needs the openssl tool to write the certificate and key into dir.
        QVERIFY2(MakeSelfSignedCertificate(dir.path(), cert, key), "openssl could not make a certificate");
        LoopbackServer server(serve, cert, key);
        TWinHttpX http;
        try {
            http.Get(server.url("/text"));
            QFAIL("a self-signed server was accepted");
        } catch (const EWinHttpClientException& e) {
            // Either spelling of the reason passes.
            QVERIFY2(e.message().contains("self signed", Qt::CaseInsensitive) ||
                         e.message().contains("self-signed", Qt::CaseInsensitive),
                     qPrintable(e.message()));
        }
        // The refused connection leaves no lines behind.
        QVERIFY(http.ResultSl.isEmpty());
    }

private:
    // Created in initTestCase and shared by every slot.
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestWinHttpX)
#include "tst_winhttpx.moc"
