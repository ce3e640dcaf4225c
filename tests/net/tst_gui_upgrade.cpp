#include "common/paths.h"
#include "common/textfiles.h"
#include "loopbackserver.h"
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
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {
const QByteArray kBuild(100000, 'B');

QByteArray answer(const QByteArray& version, const QByteArray& size, const QByteArray& url)
{
    return "[latest version]\r\n" + version + "\r\n[size]\r\n" + size + "\r\n[url]\r\n" + url +
           "\r\n[release notes]\r\nfaster\r\nsafer\r\n";
}
} // namespace

class TestGuiUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QCoreApplication::setApplicationVersion("1.0.0.15");
    }
    void cleanup()
    {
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
        LoopbackServer server([version](const HttpRequest&, QTcpSocket* s) {
            LoopbackServer::reply(s, 200, "OK", answer(version, "2,500,000", "http://h/b.bin"));
        });
        ScriptedDialogs dialogs;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url(kUpgradePathAndQuery), "Rizoz Manager", true);
        w->start();
        QCOMPARE(w->errorCode, 0);
        QCOMPARE(label(w, "labelStatus"), status);
        QCOMPARE(label(w, "labelThisVersion"), QString("1.0.0 build:15"));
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
        LoopbackServer server([](const HttpRequest&, QTcpSocket* s) {
            LoopbackServer::reply(s, 500, "Internal Server Error", "<html>oops</html>");
        });
        ScriptedDialogs dialogs;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url("/c"), "Rizoz Manager", true);
        w->retryPauseMs = 0;
        w->start();
        QCOMPARE(w->errorCode, 2);
        QCOMPARE(server.requests().size(), 4);
        QCOMPARE(
            dialogs.texts(),
            QStringList{"Error while contacting server.\r\nDetais: \r\n\r\nPlease check your internet connection."});
        QVERIFY(!w->isVisible());
    }

    // No server: one line says so and nothing is sent.
    void noServer()
    {
        ScriptedDialogs dialogs;
        TTovanaUpgrade upgrade(nullptr);
        upgrade.Execute(true);
        QPointer<TFormUpgrade> w = upgrade.lastWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(label(w, "labelStatus"), QString("No update server is configured, so nothing was checked."));
        QVERIFY(dialogs.shown().isEmpty());
        w->close();
    }

    // The download reaches the install page only when the whole announced file arrived; any
    // shortfall leaves no file behind and says why.
    void download_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<bool>("installable");
        QTest::addColumn<QString>("message");
        QTest::newRow("complete") << QByteArray("/build.bin") << QByteArray("100,000") << true << "";
        QTest::newRow("ends short") << QByteArray("/short.bin") << QByteArray("100,000") << false
                                    << "The download ended before the whole file arrived (65536 of 100000 bytes).";
        QTest::newRow("not the announced size")
            << QByteArray("/build.bin") << QByteArray("200000") << false
            << "The file has 100000 bytes, not the 200000 bytes the server announced.";
        QTest::newRow("error page") << QByteArray("/gone.bin") << QByteArray("100000") << false
                                    << "The server answered 404 Not Found instead of sending the file.";
    }
    void download()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, size);
        QFETCH(bool, installable);
        QFETCH(QString, message);
        QByteArray offered;
        LoopbackServer server([&offered](const HttpRequest& r, QTcpSocket* s) {
            if (r.target.startsWith("/check")) {
                LoopbackServer::reply(s, 200, "OK", offered);
            } else if (r.target == "/build.bin") {
                LoopbackServer::reply(s, 200, "OK", kBuild);
            } else if (r.target == "/short.bin") {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + kBuild.left(65536));
                s->flush();
                s->disconnectFromHost();
            } else {
                LoopbackServer::reply(s, 404, "Not Found", "no");
            }
        });
        offered = answer("2.0 build:16", size, server.url(QString::fromLatin1(path)).toLatin1());
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        QPointer<TFormUpgrade> w = new TFormUpgrade(nullptr, server.url("/check"), "Rizoz Manager", true);
        w->start();
        QTest::mouseClick(w->findChild<QPushButton*>("bDownload"), Qt::LeftButton);
        const QString file = ResolveTempPath(QString::fromLatin1(path.mid(1)));
        QCOMPARE(QFile::exists(file), installable);
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), installable ? 1 : 0);
        QCOMPARE(QFile::exists(UpgradeMarkerPath()), installable);
        if (installable) {
            QCOMPARE(w->findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(), QString("tsInstall"));
            QCOMPARE(label(w, "labelDownloadProgress"), QString("Update downloaded, click install to continue."));
            QCOMPARE(ReadText(UpgradeMarkerPath()), file);
            QSignalSpy installing(w.data(), &TFormUpgrade::installStarted);
            QTest::mouseClick(w->findChild<QPushButton*>("bInstall"), Qt::LeftButton);
            // The new build starts with this program's folder, and this program is asked to end.
            QCOMPARE(launcher.started, QStringList{file});
            QCOMPARE(launcher.startedArguments.value(0), QStringList{"/InstallationPath=" + ExeFolder()});
            QVERIFY(QFileInfo(file).isExecutable());
            QCOMPARE(installing.size(), 1);
            QVERIFY(dialogs.shown().isEmpty());
        } else {
            QCOMPARE(dialogs.texts(), QStringList{"The new version could not be downloaded.\r\n" + message});
            QCOMPARE(w->findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(), QString("tsStatus"));
        }
        w->close();
    }

    // Closing during a download asks; Yes stops it, hides the window and keeps no file.
    void closeDuringDownload()
    {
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
        w->start();
        w->newVersionUrl = server.url("/slow.bin");
        // The close arrives while the download waits for the rest of the file.
        QTimer::singleShot(0, w, [w] { w->close(); });
        w->bDownloadClick();
        QCOMPARE(dialogs.texts(), QStringList{"Are you sure you want to cancel the current download?"});
        QVERIFY(!w || !w->isVisible());
        QVERIFY(!QFile::exists(ResolveTempPath("slow.bin")));
        QVERIFY(!QFile::exists(UpgradeMarkerPath()));
        QTRY_VERIFY(!w); // it frees itself
    }

private:
    static QString label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestGuiUpgrade)
#include "tst_gui_upgrade.moc"
