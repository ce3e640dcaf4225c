// Speed of the task database with 30,000 tasks: reading the highest id, the whole-table export and
// one backup snapshot.

#include "realisticdata.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTaskCount = 30000;

// A data folder holding a task database with kTaskCount realistic tasks entered over two years.
class GeneratedTasks
{
public:
    GeneratedTasks() : m_tasks(m_dir.path())
    {
        RealisticData::WriteTasks(m_dir.path(), kTaskCount, RealisticData::LastDays(730, kTaskCount));
    }

    TaskDatabase& tasks() { return m_tasks; }

private:
    QTemporaryDir m_dir;
    TaskDatabase m_tasks;
};

GeneratedTasks& generated()
{
    static GeneratedTasks instance;
    return instance;
}

void BM_ReadHighestId(benchmark::State& state)
{
    TaskDatabase& tasks = generated().tasks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tasks.readHighestId());
    }
}
BENCHMARK(BM_ReadHighestId)->Unit(benchmark::kMillisecond);

// As at start-up: open the connection, then read.
void BM_OpenAndReadHighestId(benchmark::State& state)
{
    const QString folder = generated().tasks().dataFolder();
    for (auto _ : state) {
        TaskDatabase tasks(folder);
        benchmark::DoNotOptimize(tasks.readHighestId());
    }
}
BENCHMARK(BM_OpenAndReadHighestId)->Unit(benchmark::kMillisecond);

void BM_ExportEntireTable(benchmark::State& state)
{
    TaskDatabase& tasks = generated().tasks();
    for (auto _ : state) {
        const TableExportResult result = tasks.exportEntireTable();
        state.PauseTiming();
        QFile::remove(result.path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportEntireTable)->Unit(benchmark::kMillisecond);

void BM_BackupSnapshot(benchmark::State& state)
{
    TaskDatabase& tasks = generated().tasks();
    for (auto _ : state) {
        const auto result = tasks.writeBackupSnapshot(true);
        state.PauseTiming();
        QFile::remove(result->path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackupSnapshot)->Unit(benchmark::kMillisecond);

// The part of a snapshot that stays on the user-interface thread: reading the open tasks.
void BM_BackupSnapshotRead(benchmark::State& state)
{
    TaskDatabase& tasks = generated().tasks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tasks.readBackupSnapshot());
    }
}
BENCHMARK(BM_BackupSnapshotRead)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
