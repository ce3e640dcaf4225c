// Speed of the task database with 30,000 tasks: reading the highest id, the whole-table export and
// one backup snapshot.

#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTaskCount = 30000;

// A data folder holding a task database with kTaskCount tasks spread over two years; every
// fourth task is completed.
class GeneratedTasks
{
public:
    GeneratedTasks() : m_tasks(m_dir.path())
    {
        m_tasks.createIfMissing();
        SqlDatabase& db = m_tasks.db();
        QRandomGenerator random(20240315);
        const QStringList categories = {">>general", "work", "home", "shopping", "reading", "garden", "car", "taxes"};
        const QDateTime start(QDate(2022, 3, 15), QTime(8, 0));

        SqlTransaction transaction(db);
        SqlStatement insert = db.prepare("insert into tasks (id, category, description, input_date, completion_date, "
                                         "deletion_date, priority) values (?, ?, ?, ?, ?, null, ?)");
        for (int id = 1; id <= kTaskCount; ++id) {
            const QDateTime input = start.addSecs(id * 2100LL + random.bounded(600));
            const QDateTime completed = id % 4 == 0 ? input.addSecs(random.bounded(30 * 86400)) : QDateTime();
            insert.bindAll(
                {id, categories.at(random.bounded(static_cast<int>(categories.size()))),
                 QStringLiteral("Task number %1: call back about the quarterly figures and file them").arg(id), input,
                 completed.isValid() ? QVariant(completed) : QVariant(), id});
            insert.execute();
            insert.reset();
        }
        transaction.commit();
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
