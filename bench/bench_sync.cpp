// Syncing with a CalDAV server, against Radicale on this machine: the first sync of a large task table to
// an empty task list and of a large task list to an empty table, a sync with nothing changed (which should
// be one request), and how long the caller's event loop goes without turning while the background worker
// syncs.
//
// Radicale keeps its storage in a temporary folder on the usual disk, as a server would; set
// BENCH_SYNC_STORAGE to a folder (e.g. /dev/shm) to take the disk's fsync out of the figures. The
// counters name where the time went: client_cpu_s is this program's processor time (the sync's own work),
// server_cpu_s Radicale's.

#include "benchmain.h"
#include "sync/caldavclient.h"
#include "sync/radicaleserver.h"
#include "sync/syncengine.h"
#include "sync/syncworker.h"
#include "sync/vtodo.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <unistd.h>

namespace {
QString storageFolder()
{
    const QString base = qEnvironmentVariable("BENCH_SYNC_STORAGE");
    return base.isEmpty() ? QDir::tempPath() : base;
}

struct Server
{
    QTemporaryDir folder{storageFolder() + QStringLiteral("/bench_sync-XXXXXX")};
    Radicale radicale{QStringLiteral("bench"), QStringLiteral("bench")};
    bool running = false;

    Server() { running = radicale.start(folder.path()); }
};

Server& server()
{
    static Server s;
    return s;
}

// Processor seconds of this process, and of the server (from /proc).
double clientCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
// Milliseconds this thread has waited, ready to run, for a processor (the scheduler's own count).
double threadWaitMs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? static_cast<double>(fields.at(1).toLongLong()) / 1e6 : 0;
}
double serverCpu()
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(server().radicale.processId()));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command name (which may hold spaces): utime and stime are the 12th and 13th.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0;
    }
    return static_cast<double>(fields.at(11).toLongLong() + fields.at(12).toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

SyncAccount account(const QString& collection)
{
    SyncAccount a;
    a.url = server().radicale.url();
    a.user = QStringLiteral("bench");
    a.password = QStringLiteral("bench");
    a.collection = collection;
    return a;
}

std::unique_ptr<TaskDatabase> filledDatabase(const QString& folder, int tasks)
{
    auto db = std::make_unique<TaskDatabase>(folder);
    db->createIfMissing();
    SqlTransaction transaction(db->db());
    const QDateTime entered(QDate(2025, 1, 1), QTime(9, 0));
    for (int id = 1; id <= tasks; ++id) {
        TaskRecord task;
        task.id = id;
        task.category = QStringLiteral("Category %1").arg(id % 12);
        task.description = QStringLiteral("Task number %1 with a description of ordinary length").arg(id);
        task.inputDate = entered.addSecs(id * 60);
        task.completionDate = id % 3 == 0 ? entered.addDays(2) : QDateTime();
        task.priority = id;
        db->insertTask(task);
    }
    transaction.commit();
    return db;
}

// A task list of the server holding these many tasks, written straight into its storage folder (the
// server takes files there as they are): a large task list without sending it through the server first.
QUrl seededCollection(const QString& name, int tasks)
{
    CalDavClient client(account(name));
    QUrl url;
    try {
        url = client.findCollection();
    } catch (const SyncFailure&) {
        return {};
    }
    const QString folder = server().folder.path() + QStringLiteral("/storage/collection-root") + url.path();
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 1; i <= tasks; ++i) {
        SyncFields f;
        f.description = QStringLiteral("Server task number %1 with a description of ordinary length").arg(i);
        f.category = QStringLiteral("Category %1").arg(i % 12);
        f.created = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(i * 60);
        const QString uid = QStringLiteral("seed-%1-%2").arg(name).arg(i);
        QFile file(folder + uid + QStringLiteral(".ics"));
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write(NewTodo(uid, f, now));
    }
    // The server reads new files once into its cache, as when they arrive through it: not timed. Reading
    // thousands may outlast one request's time limit; the server goes on, so asking again gets there.
    for (int attempt = 0;; ++attempt) {
        try {
            client.list(url, QString());
            return url;
        } catch (const SyncFailure&) {
            if (attempt == 20) {
                return {};
            }
        }
    }
}

bool skipWithoutServer(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty() || !server().running) {
        state.SkipWithError("Radicale is not installed or did not start");
        return true;
    }
    return false;
}

// 1,000 tasks from here to an empty task list (why not 5,000: see BM_BackgroundSyncStall).
void BM_FirstSync(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        auto db = filledDatabase(data.path(), static_cast<int>(state.range(0)));
        SyncEngine engine(*db, account(QStringLiteral("first%1-%2").arg(state.range(0)).arg(++run)));
        const double client = clientCpu();
        const double serverBefore = serverCpu();
        state.ResumeTiming();
        const SyncReport report = engine.run();
        state.PauseTiming();
        if (!report.ok() || report.sent != state.range(0)) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["requests"] = report.requests;
        state.counters["client_cpu_s"] = clientCpu() - client;
        state.counters["server_cpu_s"] = serverCpu() - serverBefore;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSync)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The first sync of an empty task table with a large task list: every task arrives.
void BM_FirstSyncReceiving(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = QStringLiteral("receive%1-%2").arg(state.range(0)).arg(++run);
        if (seededCollection(name, static_cast<int>(state.range(0))).isEmpty()) {
            state.SkipWithError("the task list could not be filled");
            return;
        }
        QTemporaryDir data;
        auto db = filledDatabase(data.path(), 0);
        SyncEngine engine(*db, account(name));
        const double client = clientCpu();
        const double serverBefore = serverCpu();
        state.ResumeTiming();
        const SyncReport report = engine.run();
        state.PauseTiming();
        if (!report.ok() || report.added != state.range(0)) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["requests"] = report.requests;
        state.counters["client_cpu_s"] = clientCpu() - client;
        state.counters["server_cpu_s"] = serverCpu() - serverBefore;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSyncReceiving)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A sync with nothing changed on either side, after a first sync that received the server's tasks.
void BM_SyncWithNothingChanged(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    const QString name = QStringLiteral("idle%1").arg(state.range(0));
    if (seededCollection(name, static_cast<int>(state.range(0))).isEmpty()) {
        state.SkipWithError("the task list could not be filled");
        return;
    }
    QTemporaryDir data;
    auto db = filledDatabase(data.path(), 0);
    SyncEngine engine(*db, account(name));
    if (!engine.run().ok()) {
        state.SkipWithError("the first sync failed");
        return;
    }
    const double client = clientCpu();
    const double serverBefore = serverCpu();
    for (auto _ : state) {
        const SyncReport report = engine.run();
        if (!report.ok()) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["requests"] = report.requests;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["client_cpu_ms"] = (clientCpu() - client) * 1000 / n;
    state.counters["server_cpu_ms"] = (serverCpu() - serverBefore) * 1000 / n;
}
BENCHMARK(BM_SyncWithNothingChanged)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the server spends to say "nothing changed" on a large task list, per request: 0, the sync-collection
// REPORT with the current token (what a sync sends); 1, a PROPFIND of depth 0 asking for the collection's
// sync-token and ctag alone (a cheaper check, if it is one); 2, the same asking for the ctag alone.
void BM_ServerNothingChangedAnswer(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    static const QUrl url = seededCollection(QStringLiteral("probe"), 5000);
    if (url.isEmpty()) {
        state.SkipWithError("the task list could not be filled");
        return;
    }
    CalDavClient client(account(QStringLiteral("probe")));
    const QString token = client.list(url, QString()).syncToken;
    const QByteArray report = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                              token.toUtf8() +
                              "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                              "</d:sync-collection>";
    const QByteArray propfind = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
                                "<d:sync-token/><cs:getctag/></d:prop></d:propfind>";
    const QByteArray ctagOnly = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
                                "<cs:getctag/></d:prop></d:propfind>";
    const bool viaPropfind = state.range(0) >= 1;
    const double client0 = clientCpu();
    const double server0 = serverCpu();
    for (auto _ : state) {
        const CalDavClient::Reply reply =
            viaPropfind ? client.send("PROPFIND", url, state.range(0) == 1 ? propfind : ctagOnly, {{"Depth", "0"}})
                        : client.send("REPORT", url, report, {{"Depth", "0"}});
        if (reply.status != 207) {
            state.SkipWithError("the server did not answer");
            return;
        }
        state.counters["answer_bytes"] = static_cast<double>(reply.body.size());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["client_cpu_ms"] = (clientCpu() - client0) * 1000 / n;
    state.counters["server_cpu_ms"] = (serverCpu() - server0) * 1000 / n;
}
BENCHMARK(BM_ServerNothingChangedAnswer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest gap between two ticks of a 2 ms timer on an event loop, with this thread's processor
// time within it (near the gap's length when this thread was busy) and its time waiting for a
// processor (near the gap's length when it was ready to run but the machine ran something else).
class StallWatch
{
public:
    explicit StallWatch(QEventLoop& loop)
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, &loop, [this] {
            const qint64 gap = m_sinceTick.restart();
            const double cpu = threadCpu();
            const double wait = threadWaitMs();
            if (gap > m_longest) {
                m_longest = gap;
                m_longestCpu = cpu - m_tickCpu;
                m_longestWait = wait - m_tickWait;
                longestAt = sinceStart.elapsed();
            }
            m_tickCpu = cpu;
            m_tickWait = wait;
        });
    }
    void start()
    {
        m_tickCpu = threadCpu();
        m_tickWait = threadWaitMs();
        m_ticker.start(2);
        m_sinceTick.start();
        sinceStart.start();
    }
    void report(benchmark::State& state) const
    {
        state.counters["stall_ms"] = static_cast<double>(std::max<qint64>(m_longest - 2, 0));
        state.counters["stall_thread_cpu_ms"] = m_longestCpu * 1000;
        state.counters["stall_waiting_for_cpu_ms"] = m_longestWait;
    }

    QElapsedTimer sinceStart;
    // When the longest gap ended, from the start.
    qint64 longestAt = 0;

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    double m_longestCpu = 0;
    double m_tickCpu = 0;
    double m_longestWait = 0;
    double m_tickWait = 0;
};

// A first sync by the background worker, as the window starts it, while this thread's event loop runs a
// timer every 2 ms: stall_ms is the longest gap between two ticks beyond the interval, the time the window
// would not have answered. Arguments: the number of tasks, and 0 when they go from here to an empty task
// list, 1 when they come from the server to an empty table. Sending runs 1,000 tasks, not 5,000: Radicale
// 3.1 reads every member of the list for each new one it stores (the uid check of a PUT), so storing n
// tasks costs it n²/2 member reads, and 5,000 take it most of an hour on a busy machine.
void BM_BackgroundSyncStall(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    const int tasks = static_cast<int>(state.range(0));
    const bool receiving = state.range(1) == 1;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        const QString name = QStringLiteral("worker%1-%2-%3").arg(tasks).arg(state.range(1)).arg(++run);
        filledDatabase(data.path(), receiving ? 0 : tasks);
        if (receiving && seededCollection(name, tasks).isEmpty()) {
            state.SkipWithError("the task list could not be filled");
            return;
        }
        SyncWorker worker;
        QEventLoop loop;
        SyncReport report;
        QObject::connect(&worker, &SyncWorker::finished, &loop, [&](const SyncReport& r) {
            report = r;
            loop.quit();
        });
        StallWatch stalls(loop);
        int progress = 0;
        QObject::connect(&worker, &SyncWorker::progress, &loop, [&] { ++progress; });
        const double client = clientCpu();
        const double serverBefore = serverCpu();
        state.ResumeTiming();
        stalls.start();
        worker.start(data.path(), account(name));
        loop.exec();
        state.PauseTiming();
        if (!report.ok() || (receiving ? report.added : report.sent) != tasks) {
            state.SkipWithError("the sync failed");
            return;
        }
        stalls.report(state);
        state.counters["stall_at_s"] = static_cast<double>(stalls.longestAt) / 1000;
        state.counters["sync_s"] = static_cast<double>(stalls.sinceStart.elapsed()) / 1000;
        state.counters["progress_signals"] = progress;
        state.counters["requests"] = report.requests;
        state.counters["client_cpu_s"] = clientCpu() - client;
        state.counters["server_cpu_s"] = serverCpu() - serverBefore;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackgroundSyncStall)
    ->Args({5000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The same event loop with no sync at all, for as long: what the machine's own scheduling costs the loop
// (on a busy machine the stall above is no better than this).
void BM_EventLoopWithoutSync(benchmark::State& state)
{
    for (auto _ : state) {
        QEventLoop loop;
        StallWatch stalls(loop);
        QTimer::singleShot(static_cast<int>(state.range(0)), &loop, &QEventLoop::quit);
        stalls.start();
        loop.exec();
        stalls.report(state);
    }
}
BENCHMARK(BM_EventLoopWithoutSync)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
