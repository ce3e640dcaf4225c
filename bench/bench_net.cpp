// Speed of a download: the progress client fetching a 50 MB file from a loopback server, against
// curl fetching the same file from the same server. The client's counters show the longest gap
// between two progress events and the longest stall of the caller's event loop.
#include "benchmain.h"
#include "net/tiehttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <benchmark/benchmark.h>

namespace {
// A 50 MiB body. Each iteration checks the downloaded file against this size, and the
// bytes-processed figure is iterations times this size.
constexpr qint64 kFileSize = 50LL * 1024 * 1024;

// Serves the same body for every request, on its own thread.
class BodyServer
{
public:
    // The lambda is queued to m_context before m_context moves to m_thread, so it runs on the
    // server thread and the QTcpServer lives there. The constructor then spins until that lambda
    // publishes the port.
    BodyServer() : m_body(kFileSize, 'z')
    {
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new QTcpServer;
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                            // The whole chunk is consumed. Only a chunk that holds the blank line
                            // ending the request head gets an answer, and the request itself is
                            // never parsed.
                            if (!socket->readAll().contains("\r\n\r\n")) {
                                return;
                            }
                            // Content-Length tells the client exactly how many body bytes follow
                            // the headers.
                            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                          "Content-Length: " +
                                          QByteArray::number(m_body.size()) + "\r\n\r\n");
                            socket->write(m_body);
                        });
                        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    }
                });
                // Port 0 lets the system pick a free port. Storing it in the atomic m_port
                // releases the constructor's wait loop.
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::QueuedConnection);
        m_context.moveToThread(&m_thread);
        while (m_port == 0) {
            QThread::msleep(1);
        }
    }
    ~BodyServer()
    {
        // Blocking so that the server is deleted on its own thread before that thread's loop is
        // quit and joined.
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/build.bin").arg(m_port.load()); }

private:
    QByteArray m_body;
    QThread m_thread;
    QObject m_context;
    QTcpServer* m_server = nullptr;
    std::atomic<quint16> m_port{0};
};

BodyServer& server()
{
    // Built on first use and shared by both benchmarks, so both download from the same server.
    static BodyServer s;
    return s;
}

void BM_DownloadProgressClient(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("build.bin"));
    double maxProgressGap = 0;
    double maxStall = 0;
    for (auto _ : state) {
        TIEHttp http;
        http.SetBlockingMode(false);
        http.AllowCompression = false;
        http.DownloadFileName = target;
        QElapsedTimer clock;
        clock.start();
        qint64 lastEvent = -1;
        // Records the longest time between two consecutive progress callbacks, starting from the
        // second callback.
        http.fOnPacketRead = [&](TIEHttp*) {
            const qint64 now = clock.elapsed();
            if (lastEvent >= 0) {
                maxProgressGap = std::max(maxProgressGap, double(now - lastEvent));
            }
            lastEvent = now;
        };
        // A 10 ms heartbeat on the caller's loop: a late beat is a stall of the window.
        QTimer heartbeat;
        heartbeat.setInterval(10);
        qint64 lastBeat = 0;
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            const qint64 now = clock.elapsed();
            // Lateness beyond the 10 ms period. For example, a beat at 35 ms after one at 10 ms
            // counts as a 15 ms stall. The first beat is measured from the clock's start.
            maxStall = std::max(maxStall, double(now - lastBeat - 10));
            lastBeat = now;
        });
        heartbeat.start();
        http.ExecuteUrl(server().url());
        heartbeat.stop();
        // A download error or a short file ends the run, so no throughput is reported for a broken
        // transfer.
        if (!http.DownloadError.isEmpty() || QFile(target).size() != kFileSize) {
            state.SkipWithError("download incomplete");
            break;
        }
        // Removed so the next iteration starts without an existing target file.
        QFile::remove(target);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["max_progress_gap_ms"] = maxProgressGap;
    state.counters["max_stall_ms"] = maxStall;
}
// Real time, because the serving happens on another thread and curl runs in another process, so
// CPU time of the benchmark thread would miss most of the work.
BENCHMARK(BM_DownloadProgressClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadCurl(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("build.bin"));
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), target, server().url()});
        // A run is a failure if curl takes more than 60 s, exits non-zero, or leaves a file of the
        // wrong size.
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0 || QFile(target).size() != kFileSize) {
            state.SkipWithError("curl failed (is it installed?)");
            break;
        }
        QFile::remove(target);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_DownloadCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
