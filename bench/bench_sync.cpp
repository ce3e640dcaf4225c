// Syncing with a CalDAV server: the first sync of a large task table to an empty task list, and a sync
// with nothing changed (which should be one request), against Radicale on this machine.

#include "benchmain.h"
#include "sync/radicaleserver.h"
#include "sync/syncengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
struct Server
{
    QTemporaryDir folder;
    Radicale radicale{QStringLiteral("bench"), QStringLiteral("bench")};
    bool running = false;

    Server() { running = radicale.start(folder.path()); }
};

Server& server()
{
    static Server s;
    return s;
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

bool skipWithoutServer(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty() || !server().running) {
        state.SkipWithError("Radicale is not installed or did not start");
        return true;
    }
    return false;
}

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
        state.ResumeTiming();
        const SyncReport report = engine.run();
        if (!report.ok() || report.sent != state.range(0)) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["requests"] = report.requests;
    }
}
BENCHMARK(BM_FirstSync)->Arg(1000)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SyncWithNothingChanged(benchmark::State& state)
{
    if (skipWithoutServer(state)) {
        return;
    }
    QTemporaryDir data;
    auto db = filledDatabase(data.path(), static_cast<int>(state.range(0)));
    SyncEngine engine(*db, account(QStringLiteral("idle%1").arg(state.range(0))));
    if (!engine.run().ok()) {
        state.SkipWithError("the first sync failed");
        return;
    }
    for (auto _ : state) {
        const SyncReport report = engine.run();
        if (!report.ok()) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["requests"] = report.requests;
    }
}
BENCHMARK(BM_SyncWithNothingChanged)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
