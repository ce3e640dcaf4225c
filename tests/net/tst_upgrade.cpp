/*
 * Checks the upgrade path: how build texts compare, how the server's sectioned answer is read and
 * capped, the check, signature and download names derived from URLs, the marker that deletes a
 * finished download at the next start, feedback verdicts, and the background check thread run
 * against a local HTTP server. Each data-driven slot pairs a _data table with a body that fetches
 * one row at a time, so each row runs as its own case. One TestEnv is created in initTestCase, and
 * markerCleanUp uses its root for a file outside the program's folders.
 */
#include "buildversion.h"
#include "common/appstate.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "loopbackserver.h"
#include "net/feedback.h"
#include "net/updatecheck.h"
#include "net/upgrade.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVersionNumber>

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first slot, so every slot shares this one environment until the test
    // object is destroyed.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // The answer table: what the window says for each offered build against ours (build 15).
    void compareBuilds_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("outcome");
        // The offered build 215 is above our 15, so the result is NewVersion.
        QTest::newRow("higher") << "1.0.0 build:15"
                                << "2.1.0 build:215" << int(BuildComparison::NewVersion);
        QTest::newRow("equal") << "1.0.0 build:15"
                               << "1.0.0 build:15" << int(BuildComparison::Latest);
        // A lower offer gives PreRelease, not Latest, so the equal and lower cases stay apart.
        QTest::newRow("lower") << "1.0.0 build:15"
                               << "0.9.0 build:9" << int(BuildComparison::PreRelease);
        // Per the row name, an offer with no readable build counts as build 0, which is below 15,
        // so it lands in PreRelease like a lower build.
        QTest::newRow("garbage offered counts as 0") << "1.0.0 build:15"
                                                     << "soon" << int(BuildComparison::PreRelease);
        // Our debug text carries build 0, so even build 1 counts as new.
        QTest::newRow("debug build takes anything") << "debug build:0"
                                                    << "1.0 build:1" << int(BuildComparison::NewVersion);
        // Blanks around the number are ignored, so " 15 " still equals 15.
        QTest::newRow("blanks around") << "1.0.0 build: 15 "
                                       << "1.0.0 build:15" << int(BuildComparison::Latest);
    }
    void compareBuilds()
    {
        QFETCH(QString, mine);
        QFETCH(QString, offered);
        QFETCH(int, outcome);
        // The table stores the enum as int, so the result is cast to int before comparing.
        QCOMPARE(int(CompareBuilds(mine, offered)), outcome);
    }

    void sizeText_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("text");
        // Grouping commas are dropped before reading: 2,500,000 / 1,048,576 = 2.384, shown as 2.38
        // MB.
        QTest::newRow("grouped MB") << "2,500,000"
                                    << "2.38 MB";
        // One byte below 1,048,576 stays in KB: 1,048,575 / 1024 = 1023.999, rounded and grouped
        // as 1,024 KB.
        QTest::newRow("just below a MB") << "1048575"
                                         << "1,024 KB";
        // Unreadable text gives 0 KB instead of an error.
        QTest::newRow("garbage") << "big"
                                 << "0 KB";
    }
    void sizeText()
    {
        QFETCH(QString, section);
        QFETCH(QString, text);
        QCOMPARE(DownloadSizeText(section), text);
    }

    void parseAnswer()
    {
        // Lines end in CRLF and sections open with a bracketed name. Of the two [url] lines only
        // the first is kept, while every [release notes] line is kept in order.
        const UpgradeAnswer a = ParseUpgradeAnswer("[latest version]\r\n2.1.0 build:215\r\n\r\n[size]\r\n2,500,000\r\n"
                                                   "[url]\r\nhttp://h/one.bin\r\nhttp://h/two.bin\r\n"
                                                   "[release notes]\r\nfaster\r\nsafer\r\n");
        QCOMPARE(a.latestVersion, QString("2.1.0 build:215"));
        QCOMPARE(a.url, QString("http://h/one.bin"));
        QCOMPARE(a.releaseNotes, (QStringList{"faster", "safer"}));
        // An answer without the section layout, here an HTML error page, is judged unusable.
        QVERIFY(!IsUsableUpgradeAnswer("<html>error 500</html>"));
    }

    // What the window takes from an answer is cut to sane lengths.
    void answerLimits()
    {
        // 5000 note lines, far more than the note line limit.
        const QString notes = QString("a long line of release notes\r\n").repeated(5000);
        // The version and URL fields are each 5000 characters long before cutting.
        const UpgradeAnswer a =
            ParseUpgradeAnswer("[latest version]\r\n" + QString(5000, 'v') + "\r\n[url]\r\n" + "https://h/" +
                               QString(5000, 'u') + "\r\n[release notes]\r\n" + notes);
        // Too-long fields are cut to exactly their limits rather than refused.
        QCOMPARE(a.latestVersion.size(), kVersionTextLimit);
        QCOMPARE(a.url.size(), kUrlLimit);
        // The notes keep kReleaseNotesLineLimit lines plus one "..." line that marks the cut,
        // hence the + 1.
        QCOMPARE(a.releaseNotes.size(), kReleaseNotesLineLimit + 1);
        QCOMPARE(a.releaseNotes.last(), QString("..."));
    }

    // Where the signature is looked for, how much a download may hold, and how the installer of
    // the new build is started: for this program's folder, keeping where its data lives.
    void downloadRules()
    {
        // ".sig" is inserted before the query, so the query string stays at the end.
        QCOMPARE(SignatureUrlOf("https://h/dl/tasks_setup?v=2"), QString("https://h/dl/tasks_setup.sig?v=2"));
        // The limit allows 65536 bytes above the announced size: 100000 gives 165536.
        QCOMPARE(DownloadLimitBytes(100000), qint64(100000 + 65536));
        // An announced size of 0 still gives a positive limit rather than zero.
        QVERIFY(DownloadLimitBytes(0) > 0);
        // A folder holding a quote and a switch-like text stays inside the single
        // /InstallationPath= argument and does not split into more arguments; with true the list
        // ends in /LocalProfile=0.
        QCOMPARE(InstallerArguments("/opt/x\" /Uninstall/", true),
                 (QStringList{"/ForceInstall", "/InstallationPath=/opt/x\" /Uninstall/", "/LocalProfile=0"}));
    }

    // The build carries its version: "major.minor.patch.build", the project's version first.
    void embeddedVersion()
    {
        // The version is compiled into the binary; an empty text means no build number was given.
        const QString version = QString::fromLatin1(RizozBuildVersion());
        if (version.isEmpty()) {
            QSKIP("a developer build made without a build number");
        }
        const QVersionNumber number = QVersionNumber::fromString(version);
        // Four segments: the project's major.minor.patch followed by the build number.
        QCOMPARE(number.segmentCount(), 4);
        QCOMPARE(number.normalized().segments().mid(0, 3),
                 QVersionNumber::fromString(RIZOZ_PROJECT_VERSION).segments());
        // The application version is set so FileVersionText reflects this build, and it is cleared
        // at the end so later slots see an empty version again.
        QCoreApplication::setApplicationVersion(version);
        QVERIFY(FileVersionText().endsWith(" build:" + QString::number(number.segmentAt(3))));
        // A numbered build never reports the debug text.
        QVERIFY(FileVersionText() != "debug build:0");
        QCoreApplication::setApplicationVersion(QString());
    }

    void urls()
    {
        // A URL that already has a query gets "&" parameters; the blank in the build text becomes
        // %20 while ":" is kept.
        QCOMPARE(AutomaticCheckUrl("http://s/CheckUpdates.aspx?app=x", "1.0.0 build:15", "AB"),
                 QString("http://s/CheckUpdates.aspx?app=x&build=1.0.0%20build:15&s=AB"));
        // Without an existing query, the first parameter starts with "?".
        QCOMPARE(WindowCheckUrl("http://s/c", "debug build:0"), QString("http://s/c?build=debug%20build:0"));
        QCOMPARE(WindowCheckUrl("http://s/c?a=1", "x y"), QString("http://s/c?a=1&build=x%20y"));
        // The last path segment is cut to 50 characters, so 60 "a"s give 50.
        QCOMPARE(DownloadFileNameOf("http://h/dl/" + QString(60, 'a')), QString(50, 'a'));
        // An empty last segment falls back to update.bin.
        QCOMPARE(DownloadFileNameOf("http://h/dl/"), QString("update.bin"));
        // ".." is not accepted as a file name either and also gives update.bin.
        QCOMPARE(DownloadFileNameOf("http://h/.."), QString("update.bin"));
        // Two groups of four upper-case hex digits joined by " - ".
        QVERIFY(QRegularExpression("^[0-9A-F]{4} - [0-9A-F]{4}$").match(VolumeSerialText()).hasMatch());
        // Exactly two "#" characters, so the description has three fields.
        QCOMPARE(MachineDescription().count('#'), 2);
    }

    // The marker removes our download at the next start, and never a file outside our folder.
    void markerCleanUp()
    {
        // Collects the text of any dialog raised; the slot ends by requiring that none appeared.
        ScriptedDialogs dialogs;
        const QString download = ResolveTempPath("build-216.bin");
        WriteBytesToNewFile(download, "new build");
        // The marker stores the download's path, which CleanUpAfterUpgrade reads back.
        WriteUpgradeMarker(download);
        QVERIFY(QFile::exists(UpgradeMarkerPath()));
        // The int callback is given an empty body; its argument is not checked here.
        CleanUpAfterUpgrade([](int) {});
        QVERIFY(!QFile::exists(download));
        QVERIFY(!QFile::exists(UpgradeMarkerPath()));

        // A file under the environment root but outside the folder the download was written to.
        const QString foreign = m_env->root() + "/home/precious.txt";
        WriteBytesToNewFile(foreign, "keep me");
        WriteUpgradeMarker(foreign);
        // The foreign file is left alone, yet the marker is still deleted, so it is not acted on
        // again.
        CleanUpAfterUpgrade([](int) {});
        QVERIFY(QFile::exists(foreign));
        QVERIFY(!QFile::exists(UpgradeMarkerPath()));
        QVERIFY(dialogs.texts().isEmpty());
    }

    void feedbackVerdicts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("verdict");
        // Matching ignores case.
        QTest::newRow("upper case ok") << "FEEDBACK_OK" << int(FeedbackVerdict::Accepted);
        // Any text after the ok, even a warning, makes the verdict Refused rather than Accepted.
        QTest::newRow("ok with warning") << "feedback_ok, warning: slow" << int(FeedbackVerdict::Refused);
        QTest::newRow("error page") << "<h1>Server Error</h1>" << int(FeedbackVerdict::Refused);
        // Text that is neither an ok nor an error is Unrecognised, kept apart from Refused.
        QTest::newRow("anything else") << "thanks" << int(FeedbackVerdict::Unrecognised);
    }
    void feedbackVerdicts()
    {
        QFETCH(QString, answer);
        QFETCH(int, verdict);
        QCOMPARE(int(JudgeFeedbackAnswer(answer)), verdict);
    }

    void spinner()
    {
        QStringList frames{"x"};
        for (int i = 0; i < 5; ++i) {
            frames.append(NextSpinnerText(frames.last()));
        }
        QCOMPARE(frames, (QStringList{"x", "-", "\\", "|", "/", "-"}));
    }

    // The automatic check against a server: only a higher build reaches the window; an unusable
    // answer is asked once more and then dropped; without a server nothing is sent.
    void automaticCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("shown");
        // requests is the number of hits the server must see; shown says whether onNewVersion
        // received an answer.
        QTest::newRow("higher") << QByteArray("[latest version]\r\n2.0 build:16\r\n") << true << 1 << true;
        // A stalled, oversized, unreadable or error answer is never taken for an offer, whatever
        // part of it arrived.
        QTest::newRow("stalled mid-answer") << QByteArray("stall") << true << 2 << false;
        // These values are codes that the server lambda turns into crafted replies; any other
        // value is sent as the body itself.
        QTest::newRow("oversized") << QByteArray("oversized") << true << 2 << false;
        QTest::newRow("error page offering a build") << QByteArray("500") << true << 2 << false;
        QTest::newRow("unknown packing") << QByteArray("br") << true << 2 << false;
        // A gzip body is unpacked, and its offer is shown after a single request.
        QTest::newRow("gzip") << QByteArray("gzip") << true << 1 << true;
        // Equal and lower builds are usable answers, so there is no second request, but nothing is
        // shown.
        QTest::newRow("equal") << QByteArray("[latest version]\r\n1.0.0 build:15\r\n") << true << 1 << false;
        QTest::newRow("lower") << QByteArray("[latest version]\r\n0.1 build:3\r\n") << true << 1 << false;
        // Unusable text costs one retry and shows nothing.
        QTest::newRow("garbage") << QByteArray("<html>busy</html>") << true << 2 << false;
        // Without a server URL no request is made at all.
        QTest::newRow("no server") << QByteArray("[latest version]\r\n2.0 build:16\r\n") << false << 0 << false;
    }
    void automaticCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, configured);
        QFETCH(int, requests);
        QFETCH(bool, shown);
        // Every coded reply carries a higher offer, so a coded row that shows nothing proves the
        // reply was rejected rather than misread.
        LoopbackServer server([answer](const HttpRequest&, QTcpSocket* s) {
            const QByteArray offer = "[latest version]\r\n2.0 build:16\r\n";
            if (answer == "stall") {
                // Announces 1000 bytes, sends fewer and keeps the socket open, so only the receive
                // timeout ends the read.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + offer);
            } else if (answer == "oversized") {
                // 20 MB of blanks after the offer make the body oversized.
                LoopbackServer::reply(s, 200, "OK", offer + QByteArray(20 * 1024 * 1024, ' '));
            } else if (answer == "500") {
                LoopbackServer::reply(s, 500, "Internal Server Error", offer);
            } else if (answer == "br") {
                LoopbackServer::reply(s, 200, "OK", offer, {"Content-Encoding: br"});
            } else if (answer == "gzip") {
                LoopbackServer::reply(s, 200, "OK", GzipBytes(offer), {"Content-Encoding: gzip"});
            } else {
                LoopbackServer::reply(s, 200, "OK", answer);
            }
        });
        TThreadCheckUpdates check;
        // Zero delays keep the retry rows from waiting.
        check.startDelayMs = 0;
        check.retryDelayMs = 0;
        // Only the stalled row needs a short timeout: 300 ms ends it quickly, while 20 s gives the
        // other rows room.
        check.receiveTimeoutMs = answer == "stall" ? 300 : 20000;
        check.versionText = "1.0.0 build:15";
        QString handed;
        // Set only if an answer is handed on to the window.
        check.onNewVersion = [&](const QString& a) { handed = a; };
        // The spy is attached before start(), so the finished signal cannot be missed.
        QSignalSpy finished(&check, &QThread::finished);
        // An empty URL means no server is configured.
        check.settingsArrived(configured ? server.url(kUpgradePathAndQuery) : QString());
        check.start();
        // Up to 20 s for the thread, which covers the rows that retry.
        QVERIFY(finished.wait(20000));
        QCoreApplication::processEvents(); // the queued hand-over to the window
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(!handed.isEmpty(), shown);
        if (requests > 0) {
            // The first request must carry the app name, our build text with its blank encoded,
            // and the s parameter.
            const QByteArray target = server.requests().value(0).target;
            QVERIFY2(target.startsWith("/CheckUpdates.aspx?app=tovana_tasks_manager&build=1.0.0%20build:15&s="),
                     target.constData());
        }
    }

private:
    // Created in initTestCase and shared by every slot.
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
