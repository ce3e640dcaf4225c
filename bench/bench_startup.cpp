// Time from process start to the end of the main window's first show, offscreen (or on the platform
// QT_QPA_PLATFORM names), in a portable copy of the program in a temporary folder: with an empty data
// folder, with a long-used one (30,000 tasks and 2,000 notes of 10 KB in mixed ASCII and accented text),
// at the ceiling (32,767 tasks, with and without 20,000 notes of 10 KB), with 10,000 tasks that all repeat, and
// with 20,000 categories.
// Counters: the median start, the median time until the notes are loaded as well, and the window
// process's peak resident memory (VmHWM) once everything is loaded, with its resident memory then
// (VmRSS): a peak well above it was held only for a while during the start.
#include "benchmain.h"
#include "common/dates.h"
#include "common/textfiles.h"
#include "realisticnotes.h"
#include "tasks/categories.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

enum class DataFolder
{
    Empty,
    LongUsed,
    CeilingTasks,
    Ceiling,
    ManyCategories,
    Repeating
};

// The rule shapes of a list of repeating tasks: days of the week, a day of the month, a number of times, every
// other week.
const QStringList kRepeatRules{"FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=WEEKLY;COUNT=10",
                               "FREQ=WEEKLY;INTERVAL=2"};

// Gives each of the count tasks a due date from a month ago to two months ahead (every other one at a time
// of day) and a rule.
void MakeRepeating(const QString& folder, int count)
{
    TaskDatabase db(folder);
    QRandomGenerator random(5);
    const QDate today = QDate::currentDate();
    SqlTransaction transaction(db.db());
    for (int id = 1; id <= count; ++id) {
        TaskExtras extras;
        const QDateTime due(today.addDays(qint64(random.bounded(90)) - 30),
                            id % 2 ? QTime(8 + int(random.bounded(10)), 0) : QTime(0, 0));
        extras.due = ToDayNumber(due);
        extras.dueAllDay = id % 2 == 0;
        extras.repeat = kRepeatRules.at(id % kRepeatRules.size());
        SaveTaskExtras(db.db().handle(), id, extras);
    }
    transaction.commit();
}

void WriteCategories(const QString& folder, int count)
{
    CategoryList list(folder);
    for (int i = 0; i < count; ++i) {
        list.findOrAdd(RealisticData::Categories().at(i % RealisticData::Categories().size()) +
                       QStringLiteral(" %1").arg(i));
    }
    list.save();
}

// A memory figure of a running process in MB ("VmHWM:" the peak resident memory, "VmRSS:" the resident
// memory now), 0 when it cannot be read.
double MemoryMb(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// CPU time the process used so far, in ms, summed over its threads: on a shared machine it sways much
// less than the wall time.
double CpuMs(qint64 pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + thread + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            total += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
        }
    }
    return total;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

void BM_StartToFirstShow(benchmark::State& state, DataFolder kind)
{
    // BENCH_DATA_FOLDER keeps each case's data folder there and uses it again in later runs (writing
    // 20,000 notes takes a while); otherwise a temporary folder.
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("BENCH_DATA_FOLDER");
    const QString folder =
        kept.isEmpty() ? QString(temporary.path() + u'/') : kept + QStringLiteral("/startup_%1/").arg(int(kind));
    const bool reuse = !kept.isEmpty() && QFileInfo::exists(folder + "tasks.mdb");
    QDir().mkpath(folder);
    const QString exe = folder + "tasks";
    QFile::remove(exe);
    QFile::copy(QStringLiteral(TASKS_EXE), exe);
    QDir().mkpath(folder + "runtime");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
    env.insert("QT_LOGGING_RULES", "rizoz.app.info=true");
    env.insert("XDG_RUNTIME_DIR", folder + "runtime");
    env.insert("HOME", folder);

    if (reuse) {
        // Made by an earlier run.
    } else if (kind == DataFolder::LongUsed) {
        RealisticData::WriteTasks(folder, 30000);
        RealisticData::WriteNotes(folder, 2000, 10 * 1024);
    } else if (kind == DataFolder::CeilingTasks) {
        RealisticData::WriteTasks(folder, 32767);
    } else if (kind == DataFolder::Ceiling) {
        RealisticData::WriteTasks(folder, 32767);
        RealisticData::WriteNotes(folder, 20000, 10 * 1024);
    } else if (kind == DataFolder::Repeating) {
        RealisticData::WriteTasks(folder, 10000, RealisticData::LastDays(365, 10000));
        MakeRepeating(folder, 10000);
    } else if (kind == DataFolder::ManyCategories) {
        RealisticData::WriteTasks(folder, 1000);
        WriteCategories(folder, 20000);
    }

    std::vector<double> rounds;
    std::vector<double> loaded;
    std::vector<double> peaks;
    std::vector<double> resident;
    std::vector<double> cpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == DataFolder::Empty) {
            // Every round starts from an empty data folder.
            QFile::remove(folder + "tasks.mdb");
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        process.start(exe, {"nomutex"});
        QByteArray output;
        while (!output.contains("main window ready") && process.waitForReadyRead(60000)) {
            output += process.readAll();
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        rounds.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs(process.processId()));

        state.PauseTiming();
        // The notes load after the first frame: the peak memory counts once they are in.
        while (!output.contains("notes loaded") && process.waitForReadyRead(60000)) {
            output += process.readAll();
        }
        loaded.push_back(timer.nsecsElapsed() / 1e6);
        peaks.push_back(MemoryMb(process.processId(), "VmHWM:"));
        resident.push_back(MemoryMb(process.processId(), "VmRSS:"));
        process.kill();
        process.waitForFinished();
        if (!output.contains("main window ready")) {
            state.SkipWithError("the program did not finish its first show");
        }
        state.ResumeTiming();
    }
    // The median round, less swayed than the mean by another program's burst on a shared machine.
    state.counters["median_ms"] = Median(rounds);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["notes_loaded_ms"] = Median(loaded);
    state.counters["peak_MB"] = Median(peaks);
    state.counters["rss_MB"] = Median(resident);
}
BENCHMARK_CAPTURE(BM_StartToFirstShow, empty_folder, DataFolder::Empty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstShow, tasks_30000_notes_2000, DataFolder::LongUsed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstShow, tasks_32767, DataFolder::CeilingTasks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstShow, tasks_32767_notes_20000, DataFolder::Ceiling)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// 10,000 tasks that all repeat, each with a due date: at most 5 % slower than before the rules were RRULE text.
BENCHMARK_CAPTURE(BM_StartToFirstShow, repeating_10000, DataFolder::Repeating)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstShow, categories_20000, DataFolder::ManyCategories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
