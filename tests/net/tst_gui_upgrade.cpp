/*
 * Tests the upgrade window TFormUpgrade: the status for offers above, equal to and below the own
 * build, four tries on an unusable answer, the window without a server, a large table of server
 * misbehaviour at the check, display and download steps, a build replaced before installing, and
 * cancelling a download. serveHostile shapes one answer per scenario from a LoopbackServer, and
 * vendorKey both signs the served builds and gives the window the public key to check them with.
 * RecordingLauncher catches every URL opened and program started, so nothing is really run, and
 * ScriptedDialogs records and answers the dialogs. cleanup() empties the download folder and
 * removes the upgrade marker between rows, which the on-disk checks rely on.
 */
#include "common/contrast.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "loopbackserver.h"
#include "net/answerrules.h"
#include "net/buildsignature.h"
#include "net/ui/formupgrade.h"
#include "net/ui/ttovanaupgrade.h"
#include "net/upgrade.h"
#include "recordinglauncher.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <zlib.h>

namespace {
// Exactly 100000 bytes, padded with 'B', matching the "100,000" that offer() announces; the
// "short" scenario sends its first 65536 bytes.
const QByteArray kBuild = QByteArray("#!/bin/sh\necho new build\n").leftJustified(100000, 'B');

// One key pair per process, made on first use, so the signatures served and the key given to the
// window always belong together.
TestSigningKey& vendorKey()
{
    static TestSigningKey key;
    return key;
}

// Packs data in one deflate call with Z_FINISH into a buffer of deflateBound plus 64 bytes, then
// trims it to total_out; windowBits as for DeflateBytes: 15 gives the zlib format, -15 raw
// deflate.
QByteArray deflated(const QByteArray& data, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// The text of an update check answer: the sections [latest version], [size], [url] and [release
// notes], each followed by its value on CRLF lines, with two lines of notes.
QByteArray answer(const QByteArray& version, const QByteArray& size, const QByteArray& url)
{
    return "[latest version]\r\n" + version + "\r\n[size]\r\n" + size + "\r\n[url]\r\n" + url +
           "\r\n[release notes]\r\nfaster\r\nsafer\r\n";
}
// Offers 2.0 build:16, above the own 1.0.0 build:15, so the window offers a download; the default
// URL is the server's own /b.
QByteArray offer(const QString& base, const QByteArray& size = "100,000", const QByteArray& url = QByteArray())
{
    return answer("2.0 build:16", size, url.isEmpty() ? (base + "/b").toLatin1() : url);
}

// One scenario of the hostile server: /check answers the update check, /b is the build and
// /b.sig its signature. The scenario shapes the answer of its step (the check for the "check" and
// "shown" steps, the build otherwise); every other answer is correct.
void serveHostile(const QByteArray& scenario, const QString& step, const QString& base, const HttpRequest& r,
                  QTcpSocket* s)
{
    // Drops the query string: "/check?app=x" becomes "/check".
    const QByteArray path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
    const bool checkStep = path == "/check";
    // Whether this request is the one the scenario shapes. Example: step "download" with path "/b"
    // gives true != false, aimed; step "shown" with "/check" gives false != true, aimed; step
    // "download" with "/check" gives false, so the check is answered correctly.
    const bool aimed = (step == "download") != checkStep;
    // Signature requests are shaped by the signature scenarios whatever the step; all other
    // scenarios get a good signature as base64 with a newline.
    if (path.endsWith(".sig")) {
        if (scenario == "no signature") {
            LoopbackServer::reply(s, 404, "Not Found", "no");
        } else if (scenario == "oversized signature") {
            // The row expects this to exceed kSignatureFileLimit and be refused as too large.
            LoopbackServer::reply(s, 200, "OK", QByteArray(8192, 'A'));
        } else if (scenario == "bad signature") {
            QByteArray sig = vendorKey().sign(kBuild);
            sig[5] = char(sig[5] ^ 0x40);
            LoopbackServer::reply(s, 200, "OK", sig);
        } else if (scenario == "stranger") {
            // A new key pair on each request, signing the right build under a key the window does
            // not know.
            TestSigningKey stranger;
            LoopbackServer::reply(s, 200, "OK", stranger.sign(kBuild));
        } else {
            LoopbackServer::reply(s, 200, "OK", vendorKey().sign(kBuild).toBase64() + "\n");
        }
        return;
    }
    // The redirect hop that the check answer names for "redirect " scenarios: a relative /b on the
    // same server, http on loopback port 1, or http on another host.
    if (path == "/moved") {
        const QByteArray to = scenario == "redirect https"     ? "/b"
                              : scenario == "redirect to http" ? "http://127.0.0.1:1/b"
                                                               : "http://192.0.2.1/b";
        LoopbackServer::reply(s, 302, "Found", "", {"Location: " + to});
        return;
    }
    // The check gets an offer, where "wrong size" announces 200000 bytes and "http url" an http
    // address elsewhere; the build requests get kBuild.
    const QByteArray body = checkStep ? offer(base, scenario == "wrong size" ? "200000" : "100,000",
                                              scenario == "http url"             ? "http://192.0.2.1/b"
                                              : scenario.startsWith("redirect ") ? (base + "/moved").toLatin1()
                                                                                 : QByteArray())
                                      : kBuild;
    // Requests not aimed at, and scenarios whose shaping lies in the offer, the signature or the
    // redirect, get a plain correct 200.
    if (!aimed || scenario == "good" || scenario == "no key" || scenario == "wrong size" ||
        scenario.contains("signature") || scenario == "stranger" || scenario == "http url" ||
        scenario.startsWith("redirect ")) {
        LoopbackServer::reply(s, 200, "OK", body);
    } else if (scenario == "check redirect") {
        LoopbackServer::reply(s, 302, "Found", "", {"Location: http://192.0.2.1/check"});
    } else if (scenario == "oversized") {
        LoopbackServer::reply(s, 200, "OK", body + QByteArray(10 * 1024 * 1024, ' '));
    } else if (scenario == "oversized chunked") {
        // 300 chunks of 1 KiB with no Content-Length, beyond the 65536-byte check limit.
        LoopbackServer::replyChunked(s, QList<QByteArray>(300, QByteArray(1024, ' ')));
    } else if (scenario == "stall headers") {
        // Half a header line, then silence, so only the header time-out can end it.
        s->write("HTTP/1.1 200 OK\r\nContent-Le"); // and then nothing
    } else if (scenario == "stall body") {
        // Announces the full length, sends half and keeps the connection open, so the body
        // time-out ends it.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                 body.left(body.size() / 2));
    } else if (scenario == "many headers") {
        QList<QByteArray> headers;
        // 5000 header lines, expected to be refused as too large.
        for (int i = 0; i < 5000; ++i) {
            headers.append("X-Pad-" + QByteArray::number(i) + ": v");
        }
        LoopbackServer::reply(s, 200, "OK", body, headers);
    } else if (scenario == "huge header") {
        LoopbackServer::reply(s, 200, "OK", body, {"X-Pad: " + QByteArray(1024 * 1024, 'v')});
    } else if (scenario == "404") {
        LoopbackServer::reply(s, 404, "Not Found", "no");
    } else if (scenario == "500 with answer") {
        LoopbackServer::reply(s, 500, "Internal Server Error", offer(base));
    } else if (scenario == "br") {
        LoopbackServer::reply(s, 200, "OK", body, {"Content-Encoding: br"});
    } else if (scenario == "gzip check" || scenario == "gzip") {
        LoopbackServer::reply(s, 200, "OK", GzipBytes(body), {"Content-Encoding: gzip"});
    } else if (scenario == "raw deflate check" || scenario == "deflate") {
        LoopbackServer::reply(s, 200, "OK", deflated(body, -15), {"Content-Encoding: deflate"});
    } else if (scenario == "zlib deflate check") {
        LoopbackServer::reply(s, 200, "OK", deflated(body, 15), {"Content-Encoding: deflate"});
    } else if (scenario == "chunked") {
        LoopbackServer::replyChunked(s, {body.left(40000), body.mid(40000)});
    } else if (scenario == "short") {
        // Announces 100000 bytes, sends 65536 and closes, so the row expects "65536 of 100000
        // bytes".
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + body.left(65536));
        s->flush();
        s->disconnectFromHost();
    } else if (scenario == "rich text") {
        // Markup in the version and the URL, which the window must show as plain text.
        LoopbackServer::reply(s, 200, "OK",
                              answer("<h1 style=\"color:red\">2.0 build:16</h1>", "100000",
                                     "<a href=\"https://elsewhere.example/\">" + (base + "/b").toLatin1() + "</a>"));
    } else if (scenario == "local url") {
        // A local program path offered as the download URL.
        LoopbackServer::reply(s, 200, "OK", answer("2.0 build:16", "100000", "/usr/bin/xterm"));
    } else if (scenario == "long notes") {
        // 3000 more lines of notes after the offer's own, to be cut short on display.
        LoopbackServer::reply(s, 200, "OK", offer(base) + QByteArray("a line of notes\r\n").repeated(3000));
    } else {
        // A scenario name not handled above gets a 500, so a misspelt row fails instead of passing
        // as correct.
        LoopbackServer::reply(s, 500, "Unknown scenario", "");
    }
}
} // namespace

class TestGuiUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // Shown by the window as "1.0.0 build:15" and compared with each offered build.
        QCoreApplication::setApplicationVersion("1.0.0.15");
        // The https rows talk to a server the tests' own authority vouches for; certificates are
        // checked as always.
        m_tlsReady = MakeTestAuthority(m_certs.path(), m_authority);
        // Only a made authority is trusted; the https rows are skipped otherwise.
        if (m_tlsReady) {
            TrustTestAuthority(m_authority);
        }
    }
    void cleanup()
    {
        // Removes the whole folder that ResolveTempPath puts downloads in, and the marker, so each
        // row starts with nothing on disk.
        QDir(QFileInfo(ResolveTempPath("x")).absolutePath()).removeRecursively();
        QFile::remove(UpgradeMarkerPath());
    }

    // The answer table of the window: what it says for each offered build against ours (15).
    void answers_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("download");
        QTest::newRow("higher") << QByteArray("2.1.0 build:215") << "New version available" << true;
        QTest::newRow("equal") << QByteArray("1.0.0 build:15") << "You already have the latest version" << false;
        QTest::newRow("lower") << QByteArray("0.9.0 build:3") << "You are using a special pre-release version" << false;
    }
    void answers()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, status);
        QFETCH(bool, download);
        // Every request gets the same answer with the row's version; the size has thousands
        // separators.
        LoopbackServer server([version](const HttpRequest&, QTcpSocket* s) {
            LoopbackServer::reply(s, 200, "OK", answer(version, "2,500,000", "http://h/b.bin"));
        });
        ScriptedDialogs dialogs;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url(kUpgradePathAndQuery), "Rizoz Manager", true);
        w->start();
        QCOMPARE(w->errorCode, 0);
        QCOMPARE(label(w, "labelStatus"), status);
        // The status colour reads on the window.
        const QString sheet = w->findChild<QLabel*>("labelStatus")->styleSheet();
        QVERIFY(sheet.startsWith("color: #"));
        // mid(7) skips "color: " and leaves the "#" colour, which must reach a contrast ratio of
        // 4.5 against the window background.
        QVERIFY(ContrastRatio(QColor(sheet.mid(7)), w->palette().color(QPalette::Window)) >= 4.5);
        QCOMPARE(label(w, "labelThisVersion"), QString("1.0.0 build:15"));
        // 2,500,000 bytes / 1048576 = 2.384, shown as "2.38 MB".
        QCOMPARE(label(w, "labelRemoteVersion"), QString::fromLatin1(version) + ", 2.38 MB");
        QCOMPARE(w->findChild<QPushButton*>("bDownload")->isVisible(), download);
        QCOMPARE(w->newVersionFound, download);
        QCOMPARE(server.requests().value(0).target,
                 QByteArray("/CheckUpdates.aspx?app=tovana_tasks_manager&build=1.0.0%20build%3A15"));
        QVERIFY(dialogs.shown().isEmpty());
        w->close();
    }

    // An unusable answer is asked for four times; then the window reports it and closes.
    void garbageAnswer()
    {
        // Every try gets a 500; with retryPauseMs 0 the four tries follow without waiting.
        LoopbackServer server([](const HttpRequest&, QTcpSocket* s) {
            LoopbackServer::reply(s, 500, "Internal Server Error", "<html>oops</html>");
        });
        ScriptedDialogs dialogs;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url("/c"), "Rizoz Manager", true);
        w->retryPauseMs = 0;
        w->start();
        QCOMPARE(w->errorCode, 2);
        QCOMPARE(server.requests().size(), 4);
        QCOMPARE(dialogs.texts(), QStringList{"Error while contacting the update server.\r\nDetails: The server "
                                              "answered 500 Internal Server Error."});
        // After reporting, the window is hidden rather than left open.
        QVERIFY(!w->isVisible());
    }

    // No server: one line says so and nothing is sent.
    void noServer()
    {
        ScriptedDialogs dialogs;
        // No server parameter is set, so Execute opens a window that checks nothing; lastWindow
        // gives that window.
        TTovanaUpgrade upgrade(nullptr);
        upgrade.Execute(true);
        QPointer<TFormUpgrade> w = upgrade.lastWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(label(w, "labelStatus"), QString("No update server is configured, so nothing was checked."));
        QVERIFY(dialogs.shown().isEmpty());
        w->close();
    }

    // The hostile server: every answer it can give, at each step, with what the user is told and
    // what is left on disk. Rows of the "check" step end with the error; "shown" rows show the
    // answer; "download" rows click Download (and, when the build is kept, Install).
    void hostile_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("tls");
        // installed means the build is kept in the download folder and the upgrade marker is
        // written.
        QTest::addColumn<QString>("message"); // the one dialog the user sees; empty: none
        QTest::addColumn<bool>("installed");
        const QString check = "Error while contacting the update server.\r\nDetails: ";
        const QString download = "The new version could not be downloaded.\r\n";
        const QString timeout = "The server stopped answering (nothing arrived for 1 second).";
        // Matches the 300 ms time-out that the stalling rows set on the window below.
        const QString headerTimeout = HeaderTimeoutText(300);
        const QString notSigned = download + "The downloaded file is not signed with the vendor's key, so it was not "
                                             "kept. It may have been changed on its way; nothing was started.";
        QTest::newRow("oversized answer") << "oversized"
                                          << "check" << false << check + AnswerTooLargeText(65536) << false;
        QTest::newRow("oversized answer, no length") << "oversized chunked"
                                                     << "check" << false << check + AnswerTooLargeText(65536) << false;
        QTest::newRow("stall at headers") << "stall headers"
                                          << "check" << false << check + headerTimeout << false;
        QTest::newRow("stall mid-body") << "stall body"
                                        << "check" << false << check + timeout << false;
        QTest::newRow("huge headers") << "many headers"
                                      << "check" << false << check + HeaderTooLargeText() << false;
        QTest::newRow("one huge header") << "huge header"
                                         << "check" << false << check + HeaderTooLargeText() << false;
        QTest::newRow("not found") << "404"
                                   << "check" << false << check + "The server answered 404 Not Found." << false;
        QTest::newRow("error page offering a build")
            << "500 with answer"
            << "check" << false << check + "The server answered 500 Internal Server Error." << false;
        QTest::newRow("unknown packing") << "br"
                                         << "check" << false << check + UnknownEncodingText("br") << false;
        QTest::newRow("redirect to http elsewhere")
            << "check redirect"
            << "check" << false << check + RedirectRefusedText(QUrl("http://192.0.2.1/check")) << false;
        QTest::newRow("gzip answer") << "gzip check"
                                     << "shown" << false << "" << false;
        QTest::newRow("raw deflate answer") << "raw deflate check"
                                            << "shown" << false << "" << false;
        QTest::newRow("zlib deflate answer") << "zlib deflate check"
                                             << "shown" << false << "" << false;
        QTest::newRow("rich text") << "rich text"
                                   << "shown" << false << "" << false;
        QTest::newRow("local path url") << "local url"
                                        << "shown" << false << "" << false;
        QTest::newRow("endless release notes") << "long notes"
                                               << "shown" << false << "" << false;

        QTest::newRow("good signature") << "good"
                                        << "download" << false << "" << true;
        // The TLS rows serve the certificate issued by the tests' own authority.
        QTest::newRow("good signature over https") << "good"
                                                   << "download" << true << "" << true;
        QTest::newRow("chunked, no length") << "chunked"
                                            << "download" << false << "" << true;
        QTest::newRow("gzip despite identity") << "gzip"
                                               << "download" << false << "" << true;
        QTest::newRow("deflate despite identity") << "deflate"
                                                  << "download" << false << "" << true;
        // Over TLS, /moved redirects to /b on the same server; the file is still named "moved"
        // after the offered URL.
        QTest::newRow("redirect within https") << "redirect https"
                                               << "download" << true << "" << true;
        QTest::newRow("unknown packing of the build")
            << "br"
            << "download" << false << download + UnknownEncodingText("br") << false;
        QTest::newRow("ends short") << "short"
                                    << "download" << false
                                    << download +
                                           "The download ended before the whole file arrived (65536 of 100000 bytes)."
                                    << false;
        QTest::newRow("wrong size") << "wrong size"
                                    << "download" << false
                                    << download +
                                           "The file has 100000 bytes, not the 200000 bytes the server announced."
                                    << false;
        QTest::newRow("error page") << "404"
                                    << "download" << false
                                    << download + "The server answered 404 Not Found instead of sending the file."
                                    << false;
        // The limit follows from the announced 100000 bytes through DownloadLimitBytes.
        QTest::newRow("oversized build") << "oversized"
                                         << "download" << false
                                         << download + AnswerTooLargeText(DownloadLimitBytes(100000)) << false;
        QTest::newRow("stall at headers of the build") << "stall headers"
                                                       << "download" << false << download + headerTimeout << false;
        QTest::newRow("huge headers on the build") << "many headers"
                                                   << "download" << false << download + HeaderTooLargeText() << false;
        QTest::newRow("stall mid-build") << "stall body"
                                         << "download" << false << download + timeout << false;
        // Under TLS, an http build URL elsewhere is refused before anything is requested there.
        QTest::newRow("http url under https")
            << "http url"
            << "download" << true << download + InsecureUrlText(QUrl("http://192.0.2.1/b")) << false;
        QTest::newRow("redirect to http")
            << "redirect to http"
            << "download" << true << download + RedirectRefusedText(QUrl("http://127.0.0.1:1/b")) << false;
        QTest::newRow("redirect to another host over http")
            << "redirect elsewhere"
            << "download" << false << download + RedirectRefusedText(QUrl("http://192.0.2.1/b")) << false;
        QTest::newRow("bad signature") << "bad signature"
                                       << "download" << false << notSigned << false;
        QTest::newRow("signature of another key") << "stranger"
                                                  << "download" << false << notSigned << false;
        QTest::newRow("no signature")
            << "no signature"
            << "download" << false
            << download + "The signature of the new version could not be downloaded: The server answered 404 Not Found."
            << false;
        QTest::newRow("oversized signature")
            << "oversized signature"
            << "download" << false
            << download + "The signature of the new version could not be downloaded: " +
                   AnswerTooLargeText(kSignatureFileLimit)
            << false;
        // Without a key the window offers the page instead; the queued Yes has it opened through
        // the launcher.
        QTest::newRow("no key configured")
            << "no key"
            << "download" << false
            << "No key to check downloaded builds with is configured, so this program does not install new versions "
               "itself.\r\nOpen the download page in your browser?"
            << false;
    }
    void hostile()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, step);
        QFETCH(bool, tls);
        QFETCH(QString, message);
        QFETCH(bool, installed);
        if (tls && !m_tlsReady) {
            QSKIP("openssl could not make the test certificates");
        }
        QString base;
        const QByteArray name = scenario.toLatin1();
        // base is captured by reference because the address is known only once the server listens;
        // it is set below before any request is made.
        const auto handler = [&base, name, step](const HttpRequest& r, QTcpSocket* s) {
            serveHostile(name, step, base, r, s);
        };
        std::unique_ptr<LoopbackServer> server =
            tls ? std::make_unique<LoopbackServer>(handler, m_authority.serverCert, m_authority.serverKey)
                : std::make_unique<LoopbackServer>(handler);
        base = server->url("");
        ScriptedDialogs dialogs;
        // Only the no-key row asks this question; other rows leave the answer unused.
        dialogs.queueAnswer(true); // "open the download page?"
        RecordingLauncher launcher;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server->url("/check"), "Rizoz Manager", true);
        // Only the stalling rows wait for the time-out; the others get room for a busy machine.
        w->timeoutMs = scenario.startsWith("stall") ? 300 : 20000;
        w->retryPauseMs = 0;
        w->publicKey = scenario == "no key" ? QString() : vendorKey().publicKeyText();
        w->start();
        const QString cache = QFileInfo(ResolveTempPath("x")).absolutePath();
        if (step == "check") {
            QCOMPARE(dialogs.texts(), QStringList{message});
            QCOMPARE(w->errorCode, 2);
            QVERIFY(!w->isVisible());
            // A stalled, oversized or refused answer is not asked for again.
            QCOMPARE(server->requests().size(), scenario.startsWith("50") || scenario == "404" ? 4 : 1);
            return;
        }
        QCOMPARE(w->errorCode, 0);
        QVERIFY(dialogs.shown().isEmpty());
        if (step == "shown") {
            checkShownAnswer(w, scenario, launcher);
            w->close();
            return;
        }
        QTest::mouseClick(w->findChild<QPushButton*>("bDownload"), Qt::LeftButton);
        // Joined with "|", so a second dialog would show up in the comparison.
        QCOMPARE(dialogs.texts().join("|"), message);
        // The saved file is named after the last segment of the offered URL: "/b" gives "b",
        // "/moved" gives "moved".
        const QString file = ResolveTempPath(scenario == "redirect https" ? "moved" : "b");
        // The folder holds exactly the kept build or nothing, so a refused or partial download
        // leaves no file.
        QCOMPARE(QDir(cache).entryList(QDir::Files),
                 installed ? QStringList{QFileInfo(file).fileName()} : QStringList());
        QCOMPARE(QFile::exists(UpgradeMarkerPath()), installed);
        if (scenario == "no key") {
            QCOMPARE(launcher.opened, QList<QUrl>{QUrl(base + "/b")});
            QCOMPARE(server->requests().size(), 1); // the build was never asked for
        }
        if (scenario == "http url" || scenario == "no key") {
            // The last request must not be for the build: with an http URL or no key the build is
            // never asked for.
            QVERIFY(!server->requests().last().target.startsWith("/b"));
        }
        if (scenario == "chunked") {
            // No length: the bar runs without an end and no percentage is made up.
            QCOMPARE(w->findChild<QProgressBar*>("progressDownload")->maximum(), 0);
            QCOMPARE(label(w, "labelDownloadPerc"), QString());
        }
        if (!installed) {
            QVERIFY(launcher.started.isEmpty());
            w->close();
            return;
        }
        QCOMPARE(ReadBytes(file), kBuild);
        QCOMPARE(w->findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(), QString("tsInstall"));
        // Attached before the click so the installStarted signal it emits is counted.
        QSignalSpy installing(w.data(), &TFormUpgrade::installStarted);
        QTest::mouseClick(w->findChild<QPushButton*>("bInstall"), Qt::LeftButton);
        // The installer of the new build, for this program's folder and its data where it is now.
        QCOMPARE(launcher.started, QStringList{file});
        QCOMPARE(launcher.startedArguments.value(0),
                 (QStringList{"/ForceInstall", "/InstallationPath=" + ExeFolder(), "/LocalProfile=1"}));
        // The kept file is made executable so it can be started.
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(installing.size(), 1);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // A build swapped in the download folder after its check is not started.
    void swappedBeforeInstall()
    {
        // The build is downloaded and checked correctly; the file is then replaced, and Install
        // must check it again, delete it and report it.
        QString base;
        LoopbackServer server(
            [&base](const HttpRequest& r, QTcpSocket* s) { serveHostile("good", "download", base, r, s); });
        base = server.url("");
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url("/check"), "Rizoz Manager", true);
        w->publicKey = vendorKey().publicKeyText();
        w->start();
        QTest::mouseClick(w->findChild<QPushButton*>("bDownload"), Qt::LeftButton);
        QVERIFY(QFile::exists(ResolveTempPath("b")));
        QFile swap(ResolveTempPath("b"));
        QVERIFY(swap.open(QIODevice::WriteOnly));
        swap.write("#!/bin/sh\nrm -rf ~\n");
        swap.close();
        QTest::mouseClick(w->findChild<QPushButton*>("bInstall"), Qt::LeftButton);
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(!QFile::exists(ResolveTempPath("b")));
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().value(0).startsWith("The new version was not installed.\r\nThe downloaded file is not "
                                                    "signed with the vendor's key"));
        w->close();
    }

    // Closing during a download asks; Yes stops it, hides the window and keeps no file.
    void closeDuringDownload()
    {
        // The check offers 1000000 bytes at /slow.bin; the download sends 100000 of them and then
        // stays silent.
        LoopbackServer server([](const HttpRequest& r, QTcpSocket* s) {
            if (r.target.startsWith("/check")) {
                LoopbackServer::reply(s, 200, "OK", answer("2.0 build:16", "1000000", "/slow.bin"));
            } else {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + kBuild); // and then nothing
            }
        });
        ScriptedDialogs dialogs;
        dialogs.queueAnswer(true);
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url("/check"), "Rizoz Manager", true);
        w->publicKey = vendorKey().publicKeyText();
        w->start();
        // Points the download at the server's full /slow.bin address before the click.
        w->newVersionUrl = server.url("/slow.bin");
        // The close arrives while the download waits for the rest of the file.
        QTimer::singleShot(0, w, [w] { w->close(); });
        w->bDownloadClick();
        QCOMPARE(dialogs.texts(), QStringList{"Are you sure you want to cancel the current download?"});
        // The window may already have deleted itself here, so a null pointer also passes.
        QVERIFY(!w || !w->isVisible());
        QVERIFY(!QFile::exists(ResolveTempPath("slow.bin")));
        QVERIFY(!QFile::exists(UpgradeMarkerPath()));
        QTRY_VERIFY(!w); // it frees itself
    }

private:
    // Expects a QLabel of that name to exist on the window.
    static QString label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }

    // Checks a displayed answer: labels that hold server text use plain text, a local URL offers
    // no download at all, long notes are cut with "...", and otherwise the manual link only opens
    // the page.
    static void checkShownAnswer(TFormUpgrade* w, const QString& scenario, RecordingLauncher& launcher)
    {
        auto* version = w->findChild<QLabel*>("labelRemoteVersion");
        // Plain text format shows any markup from the server as characters; the rich text row
        // checks the tags are visible.
        QCOMPARE(version->textFormat(), Qt::PlainText);
        QCOMPARE(w->findChild<QLabel*>("labelRemoteUrl")->textFormat(), Qt::PlainText);
        if (scenario == "rich text") {
            QVERIFY(version->text().startsWith("<h1 style=\"color:red\">2.0 build:16</h1>"));
            return;
        }
        if (scenario == "local url") {
            // Nothing local is ever run or opened, whatever the link does.
            auto* link = w->findChild<QLabel*>("labelManualDownload");
            QVERIFY(!link->isVisible());
            QVERIFY(!w->findChild<QPushButton*>("bDownload")->isVisible());
            // The signal is emitted directly, as a click would, even though the label is hidden.
            emit link->linkActivated("#");
            QVERIFY(launcher.opened.isEmpty());
            QVERIFY(launcher.started.isEmpty());
            return;
        }
        if (scenario == "long notes") {
            const QString notes = w->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
            // Room for the character limit, the line limit's worth of extra characters and the
            // three dots at the end.
            QVERIFY(notes.size() <= kReleaseNotesCharLimit + kReleaseNotesLineLimit + 3);
            QVERIFY(notes.endsWith("..."));
        }
        QCOMPARE(label(w, "labelStatus"), QString("New version available"));
        QVERIFY(w->findChild<QPushButton*>("bDownload")->isVisible());
        // The manual link opens the page in the browser, and only there.
        emit w->findChild<QLabel*>("labelManualDownload")->linkActivated("#");
        QCOMPARE(launcher.opened.size(), 1);
        // The loopback address offered is http, so the opened page is the offered one, not a local
        // path.
        QCOMPARE(launcher.opened.value(0).scheme(), QString("http"));
        QVERIFY(launcher.started.isEmpty());
    }

    std::unique_ptr<TestEnv> m_env;
    TestAuthority m_authority;
    // Stays false when the certificates could not be made, which skips the TLS rows.
    bool m_tlsReady = false;
    // Holds the certificate files made in initTestCase for the test object's whole life.
    QTemporaryDir m_certs;
};

QTEST_MAIN(TestGuiUpgrade)
#include "tst_gui_upgrade.moc"
