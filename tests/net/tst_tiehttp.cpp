/*
 * Drives TIEHttp end to end against a LoopbackServer on the local machine, whose handler serve
 * picks a canned reply by request path. Each slot builds a fresh server and client, sets options,
 * calls ExecuteUrl, then checks the client's result fields against what the server recorded in
 * requests(). Many slots switch off blocking mode and hook fOnPacketRead, which the client calls
 * as body data arrives, to act in mid-transfer: stopping, calling Execute again or trying a
 * setter. raised turns an AppError into its message, so slots can compare "no error" as an empty
 * string.
 */
#include "common/apperror.h"
#include "loopbackserver.h"
#include "net/tiehttp.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The /file body is two blocks plus "end", 16384 * 2 + 3 = 32771 bytes, which is the size several
// slots check.
const QByteArray kBlock(16384, 'x');

// Routes on the request target: /text matches by prefix so a query string still reaches it, the
// other paths must match exactly, and anything else gets a 404 page.
void serve(const HttpRequest& r, QTcpSocket* s)
{
    if (r.target.startsWith("/text")) {
        // One reply exercises gzip decoding, UTF-8 decoding, splitting on CRLF and cookie capture
        // together.
        LoopbackServer::reply(
            s, 200, "OK", GzipBytes("caf\xC3\xA9\r\nline two"),
            {"Content-Type: text/plain; charset=utf-8", "Content-Encoding: gzip", "Set-Cookie: sid=1"});
    } else if (r.target == "/chunked") {
        // Sent in two chunks with no Content-Length, so the client cannot know the size in
        // advance.
        LoopbackServer::replyChunked(s, {"no ", "length"});
    } else if (r.target == "/echo") {
        LoopbackServer::reply(s, 200, "OK", "feedback_ok");
    } else if (r.target == "/file") {
        LoopbackServer::reply(s, 200, "OK", kBlock + kBlock + "end");
    } else if (r.target == "/short") {
        // Announces more than it sends, then hangs up.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + kBlock);
        // Pushes the announced block out before the hang-up, so the client receives 16384 of the
        // 100000 promised bytes.
        s->flush();
        s->disconnectFromHost();
    } else if (r.target == "/stall") {
        // One block, then nothing more (the connection stays open).
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + kBlock);
    } else if (r.target == "/moved") {
        // An empty body with a Location pointing to /file.
        LoopbackServer::reply(s, 301, "Moved", "", {"Location: /file"});
    } else {
        LoopbackServer::reply(s, 404, "Not Found", "missing page");
    }
}

// Returns the message of a thrown AppError, or an empty string when run finishes normally; other
// exception types pass through.
QString raised(const std::function<void()>& run)
{
    try {
        run();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
} // namespace

class TestIEHttp : public QObject
{
    Q_OBJECT

private slots:
    // One TestEnv lives for the whole test case and is released along with the test object.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void getDecodesAndReportsHeaders_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::newRow("blocking") << true;
        QTest::newRow("window stays alive") << false;
    }
    // Runs once in blocking mode and once in non-blocking mode, and both must yield the same
    // results.
    void getDecodesAndReportsHeaders()
    {
        QFETCH(bool, blocking);
        LoopbackServer server(serve);
        TIEHttp http;
        http.SetBlockingMode(blocking);
        http.SetGetStr("x=a b");
        // The URL's query is decoded and re-encoded (%41 comes back as A), and the SetGetStr pairs
        // are appended after it with the space turned into %20.
        http.ExecuteUrl(server.url("/text?q=%41%20z"));
        // ResultSl holds the decompressed, decoded text split at CRLF, while ResultRaw keeps the
        // decompressed bytes.
        QCOMPARE(http.ResultSl, (QStringList{QString::fromUtf8("caf\xC3\xA9"), "line two"}));
        QCOMPARE(http.ResultRaw, QByteArray("caf\xC3\xA9\r\nline two"));
        QCOMPARE(http.Cookies, QStringList{"sid=1"});
        QCOMPARE(http.GetResponseHeaderValue("content-type"), QString("text/plain; charset=utf-8"));
        QCOMPARE(http.GetResponseHeaderIdx("X-None"), -1);
        QCOMPARE(http.ErrorCode, 0);
        // Back to 0 once ExecuteUrl returns, so the client is free for another request.
        QCOMPARE(http.WorkingStatus.load(), 0);
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.target, QByteArray("/text?q=A%20z&x=a%20b"));
        // The defaults sent when nothing is set.
        QCOMPARE(r.headers.value("user-agent"), QByteArray("TIEHttp"));
        QCOMPARE(r.headers.value("accept-encoding"), QByteArray("gzip, deflate"));
        QVERIFY(r.body.isEmpty());
    }

    // Without a length the size is unknown: no percentage is made up.
    void noContentLength()
    {
        LoopbackServer server(serve);
        TIEHttp http;
        http.ExecuteUrl(server.url("/chunked"));
        QCOMPARE(http.ResultSl, QStringList{"no length"});
        // With chunked transfer ContentSize stays 0, so progress reports 0.0 and the percentage
        // text stays empty brackets.
        QCOMPARE(http.ContentSize.load(), 0u);
        QCOMPARE(http.GetProgress(), 0.0);
        QCOMPARE(http.GetStringPercentage(), QString("[]"));
    }

    // An error page and a redirect are ordinary answers.
    void statusNotExamined()
    {
        LoopbackServer server(serve);
        TIEHttp http;
        http.ExecuteUrl(server.url("/nothing"));
        QCOMPARE(http.ResultSl, QStringList{"missing page"});
        // A 404 raises nothing: its body lands in ResultSl and the code in HttpStatus.
        QCOMPARE(http.HttpStatus, 404);
        http.ExecuteUrl(server.url("/moved"));
        // The redirect is followed, since ResultMs ends up holding the /file body.
        QCOMPARE(http.ResultMs.size(), 2 * kBlock.size() + 3);
    }

    // The URL's query becomes text fields ahead of the added ones; the bytes match the fixture.
    void multipartPost()
    {
        LoopbackServer server(serve);
        TIEHttp http;
        http.SetMultipartPOST(true);
        http.AddMultipartVar("comments", QString::fromUtf8("gr\xC3\xBC\xC3\x9F"));
        // Multipart forces POST. In the expected body the added variable comes first, followed by
        // the query pairs a and b in URL order.
        http.ExecuteUrl(server.url("/echo?a=1&b=2"));
        const QByteArray b = "-----------------------------7cf87224d2020a";
        const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"comments\"\r\n\r\n" +
                                    "gr\xC3\xBC\xC3\x9F\r\n" + "--" + b +
                                    "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" + "--" + b +
                                    "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n" + "--" + b + "--\r\n";
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), ("multipart/form-data; boundary=" + b));
        QCOMPARE(r.body, expected);
        QCOMPARE(http.ResultSl, QStringList{"feedback_ok"});
        // Cleared after the request, so a second request does not send the same variables again.
        QVERIFY(http.MultipartVars.isEmpty()); // consumed by the request
    }

    void requestErrors_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QString>("postStr");
        QTest::addColumn<QString>("message");
        // A query pair with no '=' cannot become a part, and the error names the key.
        QTest::newRow("pair without value") << "/echo?a=1&b" << true << ""
                                            << "TIEHttp error: could not convert b to multipart";
        // The builder's own message comes back wrapped with a "TIEHttp error: " prefix.
        QTest::newRow("no variables") << "/echo" << true << ""
                                      << "TIEHttp error: multipart error: no variables to post";
        // Ends quietly with an empty result.
        QTest::newRow("post text with GET") << "/text" << false << "a=1"
                                            << "";
    }
    void requestErrors()
    {
        QFETCH(QString, url);
        QFETCH(bool, multipart);
        QFETCH(QString, postStr);
        QFETCH(QString, message);
        LoopbackServer server(serve);
        TIEHttp http;
        http.SetMultipartPOST(multipart);
        http.SetPostStr(postStr);
        QCOMPARE(raised([&] { http.ExecuteUrl(server.url(url)); }), message);
        QVERIFY(http.ResultSl.isEmpty());
        // No row reaches the server, and WorkingStatus is reset even when the call throws.
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(http.WorkingStatus.load(), 0);
    }

    void settersRefusedWhileRunning()
    {
        LoopbackServer server(serve);
        TIEHttp http;
        http.SetBlockingMode(false);
        QString refused;
        http.fOnPacketRead = [&](TIEHttp* h) {
            if (refused.isEmpty()) {
                // A setter called while the request runs throws; only the first refusal is kept.
                refused = raised([&] { h->SetRequestMethod("POST"); });
            }
        };
        http.ExecuteUrl(server.url("/file"));
        QCOMPARE(refused, QString("Cannot change parameters while processing request"));
        // Once idle, the setter checks the method itself and accepts only GET and POST.
        QCOMPARE(raised([&] { http.SetRequestMethod("PUT"); }),
                 QString("Unsupported method. Allowed methods: GET, POST"));
        TIEHttp fresh;
        // Execute with no URL throws before the client is marked busy, so WorkingStatus stays 0.
        QCOMPARE(raised([&] { fresh.Execute(); }), QString("TIEHttp: no url in execute method"));
        QCOMPARE(fresh.WorkingStatus.load(), 0);
    }

    // A body that stops arriving ends with ErrorCode 100, no error raised, and says so.
    void inactivityTimeout()
    {
        LoopbackServer server(serve);
        TIEHttp http;
        http.SetTimeoutMs(300);
        http.SetBlockingMode(false);
        http.MaxBodyBytes = 0;
        // The timeout raises nothing; it is reported through ErrorCode and FailureText.
        QCOMPARE(raised([&] { http.ExecuteUrl(server.url("/stall")); }), QString());
        QCOMPARE(http.ErrorCode, TIEHttp::kErrorTimeout);
        QCOMPARE(http.FailureText, QString("The server stopped answering (nothing arrived for 1 second)."));
        QVERIFY(http.ResultMs.isEmpty());
        QVERIFY(http.ResultRaw.isEmpty());
        // The block that did arrive is counted in BytesReadTotal even though neither result buffer
        // keeps it.
        QCOMPARE(http.BytesReadTotal.load(), qint64(kBlock.size()));
        QCOMPARE(http.WorkingStatus.load(), 0);
    }

    // A stop from the progress event ends the request as canceled, keeps nothing and raises nothing.
    void stopMidDownload()
    {
        LoopbackServer server(serve);
        QTemporaryDir dir;
        TIEHttp http;
        http.SetBlockingMode(false);
        http.MaxBodyBytes = 0;
        http.DownloadFileName = dir.filePath("build.bin");
        // Stops on the first progress event, while the stalled reply still has almost all of its
        // body to come.
        http.fOnPacketRead = [](TIEHttp* h) { h->StopRequest(); };
        QCOMPARE(raised([&] { http.ExecuteUrl(server.url("/stall")); }), QString());
        QVERIFY(http.Canceled());
        QVERIFY(http.ResultMs.isEmpty());
        // No partial file is left in the directory, under the target name or any other.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A second request while one runs asks first; Cancel leaves the running one alone.
    void secondExecuteAsks()
    {
        LoopbackServer server(serve);
        ScriptedDialogs dialogs;
        // The queued answer false is what the nested Execute gets when it asks whether to
        // override.
        dialogs.queueAnswer(false);
        TIEHttp http;
        http.SetBlockingMode(false);
        bool asked = false;
        http.fOnPacketRead = [&](TIEHttp* h) {
            if (!asked) {
                asked = true;
                // Calling Execute again from inside the progress event is what brings up the
                // question.
                h->Execute();
            }
        };
        http.ExecuteUrl(server.url("/file"));
        QCOMPARE(dialogs.texts(), QStringList{"Request is in progress (iehttp). Override and continue?"});
        // After the refusal the running request finishes whole, and the server sees only one
        // request.
        QCOMPARE(http.ResultMs.size(), 2 * kBlock.size() + 3);
        QCOMPARE(server.requests().size(), 1);
    }

    // A download reaches its name only whole; otherwise no file is left, under any name.
    void downloadToFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("complete") << "/file" << true << "";
        QTest::newRow("ends short") << "/short" << false << "The download ended before the whole file arrived";
        QTest::newRow("error page") << "/nothing" << false << "The server answered 404";
    }
    void downloadToFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, kept);
        QFETCH(QString, error);
        LoopbackServer server(serve);
        QTemporaryDir dir;
        const QString target = dir.filePath("build.bin");
        TIEHttp http;
        http.SetBlockingMode(false);
        // Compression is off and the limit of 200000 bytes is above the 32771-byte file, so
        // neither affects the complete case.
        http.AllowCompression = false;
        http.MaxBodyBytes = 200000;
        http.DownloadFileName = target;
        int events = 0;
        http.fOnPacketRead = [&](TIEHttp*) { ++events; };
        // The result of raised is ignored; failures are judged by DownloadError, compared by its
        // prefix.
        raised([&] { http.ExecuteUrl(server.url(path)); });
        QVERIFY2(error.isEmpty() ? http.DownloadError.isEmpty() : http.DownloadError.startsWith(error),
                 qPrintable(http.DownloadError));
        QCOMPARE(QFile::exists(target), kept);
        // Exactly one file when the download completes and none otherwise, so no temporary name
        // survives a failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(QFileInfo(target).size(), 2 * kBlock.size() + 3);
            // The file is written as it arrives, with progress events along the way, rather than
            // held in ResultMs.
            QVERIFY(events > 0);
            QVERIFY(http.ResultMs.isEmpty()); // streamed, not held in memory
        }
    }

    void selfSignedRefused()
    {
        QTemporaryDir dir;
        QSslCertificate cert;
        QSslKey key;
        // The certificate and key are created with openssl in the temporary directory.
        QVERIFY2(MakeSelfSignedCertificate(dir.path(), cert, key), "openssl could not make a certificate");
        // Passing a certificate and key makes the server answer over TLS.
        LoopbackServer server(serve, cert, key);
        TIEHttp http;
        const QString message = raised([&] { http.ExecuteUrl(server.url("/text")); });
        // The client refuses the certificate and raises the error number with its text, and the
        // reason from the TLS layer follows the dash.
        QVERIFY2(message.startsWith("Wininet error # 12045 : (Invalid CA Cert) - "), qPrintable(message));
        QVERIFY(message.contains("self", Qt::CaseInsensitive));
        // The refusal happens during the handshake, so no request is ever recorded.
        QVERIFY(server.requests().isEmpty());
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestIEHttp)
#include "tst_tiehttp.moc"
