/*
 * Tests building, sending and storing exception reports. Hooks set in initTestCase redirect
 * uploads and error windows into member lists, which init clears before each test. The tests cover
 * the report's thread sections and details list, a worker thread's exception shown on the main
 * thread, recent messages sent scrambled, the order of form fields, and retries against a local
 * ReportServer that fails on purpose. A real SIGSEGV is raised in a child run of this same
 * executable, which main starts in child mode with "--crash-child". That child must leave a crash
 * report and a recovery file with the editor text.
 */
#include "common/encodings.h"
#include "common/threadstringlist.h"
#include "diagnostics/callstack.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/exceptionhandler.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <csignal>
#include <cstring>

namespace {
// Kept out of line so that it appears as its own frame in the symbolised stack the worker test
// looks for.
[[gnu::noinline]] void throwFromWorker()
{
    throw std::runtime_error("worker failed");
}

// Volatile, so the store after the signal is kept and crashHere's frame stays on the stack.
volatile int g_afterCrash = 0;

[[gnu::noinline]] void crashHere()
{
    std::raise(SIGSEGV);
    g_afterCrash = 1; // keeps this frame on the stack (no tail call)
}

// Run as a child: crash with an editor's unsaved text pending.
[[gnu::noinline]] int crashChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The report setup runs first, then the crash handler, which writes into the folder given as
    // argv[2].
    SetUpExceptionReport();
    InstallCrashHandler(QString::fromLocal8Bit(argv[2]));
    // Holds the unsaved text that the crash handler must write to a recovery file rather than into
    // the report.
    RecoverySlot slot(QStringLiteral("PadEditor"));
    slot.setText(QStringLiteral("unsaved line one\nline two"));
    crashHere();
    // Reached only if the process survives the signal; the parent expects a crash exit instead.
    return g_afterCrash;
}

// Reads one field of a URL-encoded form with percent escapes decoded, so "a%26b%3Dc" returns
// "a&b=c".
QString field(const QByteArray& form, const QString& name)
{
    const QUrlQuery query(QString::fromLatin1(form));
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// A loopback server that answers the first `failures` requests with 500 and the rest with 200.
class ReportServer : public QTcpServer
{
public:
    // The number of leading requests that get 500; later requests get 200.
    int failures = 0;
    // Each complete request, headers and body, in arrival order.
    QList<QByteArray> requests;

    ReportServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Loops because several connections can be pending when the signal fires.
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Uses the socket as the context, so the connection ends when the socket is
                // destroyed.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    QHash<QTcpSocket*, QByteArray> m_buffers;
    // Collects bytes until the blank line after the headers and then Content-Length more bytes.
    // For example, with "Content-Length: 12", it waits for headerEnd + 4 + 12 bytes.
    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        const QByteArray headers = buffer.left(headerEnd);
        // Searching the lowercased headers finds the field in any case; 15 is the length of
        // "content-length:".
        const int lengthAt = headers.toLower().indexOf("content-length:");
        const int length = lengthAt < 0 ? 0 : headers.mid(lengthAt + 15).split('\r').first().trimmed().toInt();
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        requests.append(buffer);
        buffer.clear();
        // Request n fails while n is at most failures. With failures 2, requests 1 and 2 get 500
        // and request 3 gets 200.
        const bool fail = requests.size() <= failures;
        // Each answer closes the connection, so every retry comes on a fresh connection.
        socket->write(fail ? "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                           : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        socket->disconnectFromHost();
    }
};
} // namespace

class TestExceptionReport : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase.
    TestEnv* m_env = nullptr;
    QList<QByteArray> m_forms;
    QStringList m_shownMessages;
    QList<QStringList> m_shownDetails;
    // Cleared for good as soon as any window is shown off the main thread, because each call ANDs
    // it.
    bool m_shownOnMainThread = true;

private slots:
    void initTestCase()
    {
        m_env = new TestEnv;
        SetUpExceptionReport();
        ExceptionReportHooks hooks;
        hooks.serverUrl = [] { return QStringLiteral("http://127.0.0.1:9"); };
        // Uploads reach this hook, which checks the path and keeps the form for the test to read.
        hooks.upload = [this](const QUrl& url, const QByteArray& form) {
            QCOMPARE(url.path(), QStringLiteral("/AppException.aspx"));
            m_forms.append(form);
        };
        hooks.showWindow = [this](const QString& message, const QStringList& details) {
            m_shownOnMainThread =
                m_shownOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            m_shownMessages.append(message);
            m_shownDetails.append(details);
            return true;
        };
        SetExceptionReportHooks(hooks);
    }
    void cleanupTestCase() { delete m_env; }
    // Clears the captures, so counts such as one form refer only to the current test.
    void init()
    {
        m_forms.clear();
        m_shownMessages.clear();
        m_shownDetails.clear();
    }

    void reportSections_data()
    {
        QTest::addColumn<bool>("onMain");
        QTest::addColumn<QString>("threadClass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("messageLine");
        // On the main thread, the main stack is not printed a second time, so only two headers
        // appear.
        QTest::newRow("main thread, no second main block")
            << true << QString() << "Disk full" << QStringList{"[main thread]", "[TSaver]"}
            << "Exception message: Disk full.";
        QTest::newRow("named worker, then main")
            << false << "TUpdateThread"
            << "Timed out." << QStringList{"[TUpdateThread]", "[main thread]", "[TSaver]"}
            << "Exception message: Timed out.";
        // A class name of only a space counts as unnamed and gives the "[exception thread]"
        // header.
        QTest::newRow("unnamed worker") << false << " "
                                        << "x" << QStringList{"[exception thread]", "[main thread]", "[TSaver]"}
                                        << "Exception message: x.";
    }
    void reportSections()
    {
        QFETCH(bool, onMain);
        QFETCH(QString, threadClass);
        QFETCH(QString, message);
        QFETCH(QStringList, headers);
        QFETCH(QString, messageLine);
        TExceptionX x;
        // A thread id equal to env.mainThreadId (100) marks the exception as raised on the main
        // thread.
        x._threadId = onMain ? 100 : 200;
        x._threadClassName = threadClass;
        x._threadStackList = {"tasks  raiser+0x10  a.cpp:5"};
        x._exceptionMessage = message;
        x._exceptionClassName = "AppError";
        ReportEnvironment env;
        env.mainThreadId = 100;
        env.mainThreadStack = {"tasks  main+0x4  main.cpp:3"};
        env.otherThreads = {{"TSaver", {"tasks  save+0x8  s.cpp:9"}}};
        env.shutdownSignal = true;
        const ExceptionReportText text = BuildExceptionReport(x, env);

        QStringList found;
        // Section headers are the report lines that start with '['.
        for (const QString& line : text.report) {
            if (line.startsWith(u'[')) {
                found.append(line);
            }
        }
        QCOMPARE(found, headers);
        QCOMPARE(text.report.mid(0, 3),
                 (QStringList{"Main thread Id: 100", QStringLiteral("Exception thread Id: %1").arg(x._threadId), ""}));
        QVERIFY(text.report.contains(messageLine));
        QVERIFY(text.report.contains("ShutdownSignal: True"));
        // The details box: the message, the raising stack twice, then the other stacks once each.
        QCOMPARE(text.details.first(), message);
        QCOMPARE(text.details.count("tasks  raiser+0x10  a.cpp:5"), 2);
        // The main stack appears in the details only when the exception came from a worker.
        QCOMPARE(text.details.count("tasks  main+0x4  main.cpp:3"), onMain ? 0 : 1);
        QCOMPARE(text.details.count("tasks  save+0x8  s.cpp:9"), 1);
    }

    void workerExceptionIsReportedOnMainThreadWithItsThrowStack()
    {
        m_shownOnMainThread = true;
        // RunGuarded catches the exception on the worker; the window must still be shown on the
        // main thread.
        QThread* worker = QThread::create([] { RunGuarded(QStringLiteral("TReportTestWorker"), throwFromWorker); });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        // Spins the event loop until the report shown on the main thread arrives or the timeout
        // passes.
        QTRY_COMPARE(m_shownMessages.size(), 1);
        QVERIFY(m_shownOnMainThread);
        QCOMPARE(m_shownMessages.first(), QStringLiteral("worker failed"));
        QCOMPARE(m_forms.size(), 1);
        const QString report = field(m_forms.first(), "ExceptionReport");
        QVERIFY2(report.contains("[TReportTestWorker]"), qPrintable(report));
        QVERIFY2(report.contains("[main thread]"), qPrintable(report));
        QVERIFY(report.contains("Exception class: std::runtime_error"));
        // Symbolised: the frame where it was thrown is named, with its source line.
        const int at = report.indexOf("throwFromWorker");
        QVERIFY2(at > 0, qPrintable(report));
        QVERIFY(report.indexOf("tst_exceptionreport.cpp:", at) > 0);
    }

    void recentMessagesTravelScrambledAndAreCleared_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("two") << 2 << "m1\r\nm2";
        // Of twelve messages, only the last ten travel, m3 to m12, joined with CR LF.
        QTest::newRow("twelve keeps the last ten")
            << 12 << "m3\r\nm4\r\nm5\r\nm6\r\nm7\r\nm8\r\nm9\r\nm10\r\nm11\r\nm12";
    }
    void recentMessagesTravelScrambledAndAreCleared()
    {
        QFETCH(int, lines);
        QFETCH(QString, expected);
        for (int i = 1; i <= lines; ++i) {
            RecentMessages().Add(QStringLiteral("m%1").arg(i));
        }
        const int before = ReportCount();
        // ShowExceptionGui is called inside a catch block, while the exception is still being
        // handled.
        try {
            throw std::runtime_error("Disk full");
        } catch (...) {
            ShowExceptionGui();
        }
        QCOMPARE(ReportCount(), before + 1);
        // Reporting empties the recent messages list.
        QCOMPARE(RecentMessages().GetCount(), 0);
        QCOMPARE(m_forms.size(), 1);
        const QByteArray& form = m_forms.first();
        // The expected value is the expected text scrambled with the same key, so the comparison
        // does not depend on the scrambling itself.
        QCOMPARE(field(form, "AdditionalData"), ScrambleToHex(expected, kReportScrambleKey));
        QCOMPARE(field(form, "Exception"), QStringLiteral("Disk full"));
        QVERIFY(field(form, "ExceptionReport").contains("Exception message: Disk full."));
        QCOMPARE(m_shownMessages.first(), QStringLiteral("Disk full"));
    }

    void formFieldsInOrder()
    {
        ReportUpload upload;
        upload.application = "tasks";
        upload.exception = "a&b=c";
        upload.upTimeText = "1m 2s";
        upload.closing = true;
        const QByteArray form = BuildReportForm(upload);
        QStringList names;
        // Splitting on '&' and '=' only works because values are percent-encoded; the next check
        // shows that "a&b=c" survives.
        for (const QByteArray& pair : form.split('&')) {
            names.append(QString::fromLatin1(pair.split('=').first()));
        }
        QCOMPARE(names, (QStringList{"Application", "Build", "Exception", "ExceptionReport", "WindowsVersion", "Data",
                                     "Details", "AdditionalData"}));
        QCOMPARE(field(form, "Exception"), QStringLiteral("a&b=c"));
        // Details joins the up time with " (closing)" because closing is true.
        QCOMPARE(field(form, "Details"), ScrambleToHex("Program up time:::1m 2s (closing);\r\n", kReportScrambleKey));
        QVERIFY(ReportUrl(QString()).isEmpty());
        // The report path is appended to the server base; an empty base gives an empty URL.
        QCOMPARE(ReportUrl("http://h:1/").toString(), QStringLiteral("http://h:1/AppException.aspx"));
    }

    void uploadRetriesThenGivesUpSilently_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<int>("requests");
        QTest::newRow("first succeeds") << 0 << true << 1;
        QTest::newRow("third succeeds") << 2 << true << 3;
        // After six failed attempts PostReport gives up and returns false, without showing
        // anything.
        QTest::newRow("six failures") << 6 << false << 6;
    }
    void uploadRetriesThenGivesUpSilently()
    {
        QFETCH(int, failures);
        QFETCH(bool, delivered);
        QFETCH(int, requests);
        ReportServer server;
        server.failures = failures;
        QVERIFY(server.isListening());
        const QByteArray form = BuildReportForm({"tasks", "1", "boom", "report", "os", "m", "1s", false, ""});
        // Server and client share this thread, so the server answers only while PostReport
        // processes events.
        QCOMPARE(PostReport(ReportUrl(server.base()), form), delivered);
        QCOMPARE(server.requests.size(), requests);
        const QByteArray& first = server.requests.first();
        QVERIFY(first.startsWith("POST /AppException.aspx "));
        QVERIFY(first.toLower().contains("content-type: application/x-www-form-urlencoded"));
        // Sent by the program's own client, which holds every answer to its limits.
        QVERIFY(first.contains("User-Agent: Mozilla/4.0 (compatible; MSIE 8.0;"));
        // The body must be the form exactly, with nothing added after it.
        QVERIFY(first.endsWith(form));
    }

    // An empty URL returns false without any request.
    void uploadToNoServerSendsNothing() { QVERIFY(!PostReport(QUrl(), "x=1")); }

    void signalCrashLeavesReportAndRecoveryText()
    {
        // A fresh data folder, so only this child's report and recovery file are found.
        const QString folder = m_env->resetDataFolder();
        QProcess child;
        // Starts this same executable in child mode, which main dispatches on "--crash-child".
        child.start(QCoreApplication::applicationFilePath(), {"--crash-child", folder});
        QVERIFY(child.waitForFinished(30000));
        // The handler lets the process end by the signal rather than by exiting normally.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QStringList reports = PendingCrashReports(folder);
        QCOMPARE(reports.size(), 1);
        CrashReport report;
        QVERIFY(LoadCrashReport(reports.first(), report));
        QCOMPARE(report.message, QStringLiteral("Access violation (SIGSEGV)"));
        const QString text = report.text.report.join('\n');
        QVERIFY(text.contains("Exception class: SIGSEGV"));
        QVERIFY2(text.contains("[main thread]"), qPrintable(text));
        // Symbolised in this process: the child ran this very executable.
        QVERIFY2(text.contains("crashHere"), qPrintable(text));
        QVERIFY2(text.contains("crashChild"), qPrintable(text));
        QVERIFY(text.contains("Processor: "));

        // The editor's text went to a recovery file, never into the report.
        QFile crashFile(reports.first());
        QVERIFY(crashFile.open(QIODevice::ReadOnly));
        QVERIFY(!crashFile.readAll().contains("unsaved"));
        const QStringList recovered = PendingRecoveryFiles(folder);
        QCOMPARE(recovered.size(), 1);
        QFile recovery(recovered.first());
        QVERIFY(recovery.open(QIODevice::ReadOnly));
        // The recovery file starts with a mark, has LF turned into CR LF, and ends with a line
        // end.
        QCOMPARE(recovery.readAll(), QByteArray("\xEF\xBB\xBFunsaved line one\r\nline two\r\n"));
        QVERIFY(!recovered.first().startsWith(folder + "ReradAzev"));
    }

    void garbageIsNoCrashReport()
    {
        const QString folder = m_env->resetDataFolder();
        // The file has a crash dump's name but not its content, so loading must fail rather than
        // give a report.
        QFile file(folder + "crash_x.dump");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        CrashReport report;
        QVERIFY(!LoadCrashReport(file.fileName(), report));
    }
};

// A custom main instead of a test macro, so the same binary can run as the crash child.
int main(int argc, char** argv)
{
    // Needs at least three arguments because crashChild reads argv[2].
    if (argc >= 3 && std::strcmp(argv[1], "--crash-child") == 0) {
        return crashChild(argc, argv);
    }
    // The event loop of this application drives the queued reports, QTRY waits and the test
    // sockets.
    QCoreApplication app(argc, argv);
    TestExceptionReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionreport.moc"
