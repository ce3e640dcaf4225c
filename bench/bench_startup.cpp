// Time from process start to the end of the main window's first show, offscreen, in a portable copy
// of the program in a temporary folder: with an empty data folder, with a long-used one (30,000 tasks
// and 2,000 notes of 10 KB in mixed ASCII and accented text), and with 20,000 categories.
#include "benchmain.h"
#include "common/textfiles.h"
#include "realisticdata.h"
#include "tasks/categories.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

enum class DataFolder
{
    Empty,
    LongUsed,
    ManyCategories
};

// The pads list and the note files, written as the program writes them; every note closed.
void WriteNotes(const QString& folder, int count, int bytes)
{
    QRandomGenerator random(11);
    const QString notesFolder = folder + QStringLiteral("ReradAzev/");
    QDir().mkpath(notesFolder);
    QStringList names;
    QStringList blocks;
    for (int i = 1; i <= count; ++i) {
        const QString name = RealisticData::Sentence(random, 1, 3) + QStringLiteral(" %1").arg(i);
        const QString file = notesFolder + QStringLiteral("note_%1.txt").arg(i);
        SaveLines(RealisticData::NoteText(random, bytes).split(u'\n'), file);
        names << name;
        blocks << u'[' + name + u']' << QStringLiteral("name=") + name << QStringLiteral("filename=") + file
               << QStringLiteral("x=20") << QStringLiteral("y=20") << QStringLiteral("width=600")
               << QStringLiteral("height=400") << QStringLiteral("state=0") << QStringLiteral("visible=0");
    }
    SaveLines(QStringList{QStringLiteral("[pads Count]"), QString::number(count), QStringLiteral("[pads list]")} +
                  names + blocks,
              folder + QStringLiteral("ReradAzev.ini"));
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

void BM_StartToFirstShow(benchmark::State& state, DataFolder kind)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString exe = folder + "tasks";
    QFile::copy(QStringLiteral(TASKS_EXE), exe);
    QDir().mkpath(folder + "runtime");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "rizoz.app.info=true");
    env.insert("XDG_RUNTIME_DIR", folder + "runtime");
    env.insert("HOME", dir.path());

    if (kind == DataFolder::LongUsed) {
        RealisticData::WriteTasks(folder, 30000);
        WriteNotes(folder, 2000, 10 * 1024);
    } else if (kind == DataFolder::ManyCategories) {
        RealisticData::WriteTasks(folder, 1000);
        WriteCategories(folder, 20000);
    }

    std::vector<double> rounds;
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

        state.PauseTiming();
        process.kill();
        process.waitForFinished();
        if (!output.contains("main window ready")) {
            state.SkipWithError("the program did not finish its first show");
        }
        state.ResumeTiming();
    }
    // The median round, less swayed than the mean by another program's burst on a shared machine.
    std::sort(rounds.begin(), rounds.end());
    if (!rounds.empty()) {
        state.counters["median_ms"] = rounds.at(rounds.size() / 2);
    }
}
BENCHMARK_CAPTURE(BM_StartToFirstShow, empty_folder, DataFolder::Empty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstShow, tasks_30000_notes_2000, DataFolder::LongUsed)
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
