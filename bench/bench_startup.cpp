// Time from process start to the end of the main window's first show, offscreen, with an empty
// data folder (a portable copy of the program in a temporary folder).
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
void BM_StartToFirstShow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString exe = dir.path() + "/tasks";
    QFile::copy(QStringLiteral(TASKS_EXE), exe);
    QDir().mkpath(dir.path() + "/runtime");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "rizoz.app.info=true");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
    env.insert("HOME", dir.path());

    for (auto _ : state) {
        // Every round starts from an empty data folder.
        state.PauseTiming();
        QFile::remove(dir.path() + "/tasks.mdb");
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        process.start(exe, {"nomutex"});
        QByteArray output;
        while (!output.contains("main window ready") && process.waitForReadyRead(10000)) {
            output += process.readAll();
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        state.PauseTiming();
        process.kill();
        process.waitForFinished();
        if (!output.contains("main window ready")) {
            state.SkipWithError("the program did not finish its first show");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
