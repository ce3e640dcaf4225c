// Opening "New task..." from the tray: from the menu entry to a focused description box, on the real
// main window (hidden in the tray) over a long-used task table, the first time (the window is made)
// and later times.
#include "app/ui/capturewindow.h"
#include "app/ui/formtasks.h"
#include "benchmain.h"
#include "common/appstate.h"
#include "common/paths.h"
#include "realisticdata.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTasks = 30000;

const QString& DataFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.path() + QStringLiteral("/");
        RealisticData::WriteTasks(path, kTasks);
        return path;
    }();
    return folder;
}

std::unique_ptr<TFormTasks> MainWindowInTray()
{
    SetAppSettingsFolder(DataFolder());
    SetExitRequested(false);
    auto window = std::make_unique<TFormTasks>();
    window->trayAvailable = [] { return true; };
    window->show();
    window->hideToTray();
    QApplication::processEvents();
    return window;
}

// Milliseconds from the tray entry to the description box having the focus.
double OpenNewTask(TFormTasks& window)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    window.findChild<QAction*>(QStringLiteral("miTrayNewTask"))->trigger();
    QLineEdit* description = window.captureWindow()->edCaptureDescription;
    while (!description->hasFocus() && stopwatch.elapsed() < 5000) {
        QApplication::processEvents();
    }
    return double(stopwatch.nsecsElapsed()) / 1e9;
}

void CloseCapture(TFormTasks& window)
{
    window.captureWindow()->cancel();
    QApplication::processEvents();
}

void BM_OpenNewTaskFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = MainWindowInTray();
        state.SetIterationTime(OpenNewTask(*window));
        CloseCapture(*window);
        window->requestExit();
    }
}
BENCHMARK(BM_OpenNewTaskFirstTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenNewTaskAgain(benchmark::State& state)
{
    auto window = MainWindowInTray();
    OpenNewTask(*window);
    CloseCapture(*window);
    for (auto _ : state) {
        state.SetIterationTime(OpenNewTask(*window));
        CloseCapture(*window);
    }
    window->requestExit();
}
BENCHMARK(BM_OpenNewTaskAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
