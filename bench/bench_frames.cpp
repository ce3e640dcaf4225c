// From an input event to the painted frame, in the real main window at the ceiling: 32,667 realistic tasks (the
// ceiling less the ids the adds take) and (BENCH_NOTES, default 20,000) realistic notes of 10 KB. Each case sends the
// input the user would (a key on the status filter, a click on "Add", "Mark completed", "Search" or a page button) and
// stops when the task list's viewport has finished painting the result; the counter frame_ms stops when the window's
// whole repaint (painting and handing the frame to the display) is done; cpu_ms is the processor time the window's
// thread spent until the list was painted (what a busy machine does not sway), frame_cpu_ms until the whole repaint
// was done, handler_cpu_ms its part in handling the input itself (the rest is layout and painting); paint_events and
// painted_kpx count the widgets painted until then and their area (BENCH_TRACE_PAINTS=1 lists them).
//
// Runs on the platform QT_QPA_PLATFORM names (offscreen unless set): bench/xcb.sh runs it offscreen
// and against Xvfb and compares the two. BENCH_DATA_FOLDER keeps the data folder there for later runs.
#include "app/ui/formtasks.h"
#include "benchhome.h"
#include "common/appstate.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "controls/ui/linklabel.h"
#include "listview/ui/tdblistview.h"
#include "realisticnotes.h"
#include "search/ui/searchpanel.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <ctime>

namespace {
// The ceiling (task ids are 16-bit) less 100: a session never hands out an id twice (an undone add keeps
// its id), so every round of "Add" takes the next one, though its task is deleted again.
constexpr int kTaskCount = 32767 - 100;

// Every question answered Yes, nothing shown.
class YesDialogs : public DialogService
{
public:
    void showInfo(const QString& text) override { qWarning("%s", qPrintable(text)); }
    // A case that fails says why.
    void showError(const QString& text) override { qWarning("%s", qPrintable(text)); }
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return true; }
    bool askOkCancel(const QString&) override { return true; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

// The processor time of the window's thread: on a busy machine it says what the frame itself costs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Sees every event leave its handler: the end of the watched viewport's paint, and the end of the
// watched window's repaint (an update request) that followed it.
class FrameApplication : public QApplication
{
public:
    using QApplication::QApplication;

    QObject* viewport = nullptr;
    QObject* window = nullptr;
    bool viewportPainted = false;
    bool framePainted = false;
    // When they ended, since the input (what else the same turn of the event loop handles after them
    // is not counted), and the thread's processor time then.
    qint64 viewportPaintedNs = 0;
    qint64 framePaintedNs = 0;
    double viewportPaintedCpuMs = 0;
    double framePaintedCpuMs = 0;
    // A widget a later frame repaints (watched from watchLater() on): the time since the input when
    // its paint ended, -1 until then.
    QObject* later = nullptr;
    qint64 laterPaintedNs = -1;
    int paintEvents = 0;
    qint64 paintedPixels = 0;
    // BENCH_TRACE_PAINTS=1 lists the paint events of every frame.
    const bool trace = qEnvironmentVariableIntValue("BENCH_TRACE_PAINTS") != 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && !viewportPainted) {
            // What the frame paints: every widget's paint event and its area.
            ++paintEvents;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                paintedPixels += qint64(r.width()) * r.height();
            }
            if (trace) {
                const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
                qWarning("paint %s %s %dx%d", receiver->metaObject()->className(), qPrintable(receiver->objectName()),
                         r.width(), r.height());
            }
        }
        const bool result = QApplication::notify(receiver, event);
        if (receiver == later && type == QEvent::Paint && laterPaintedNs < 0) {
            laterPaintedNs = sinceInput.nsecsElapsed();
        }
        if (receiver == viewport && type == QEvent::Paint && !viewportPainted) {
            viewportPainted = true;
            viewportPaintedNs = sinceInput.nsecsElapsed();
            viewportPaintedCpuMs = threadCpuMs();
        } else if (receiver == window && type == QEvent::UpdateRequest && viewportPainted && !framePainted) {
            framePainted = true;
            framePaintedNs = sinceInput.nsecsElapsed();
            framePaintedCpuMs = threadCpuMs();
        }
        return result;
    }
    void expectFrame()
    {
        viewportPainted = false;
        framePainted = false;
        paintEvents = 0;
        paintedPixels = 0;
        later = nullptr;
        laterPaintedNs = -1;
        sinceInput.start();
    }
    void watchLater(QObject* widget)
    {
        later = widget;
        laterPaintedNs = -1;
    }

private:
    QElapsedTimer sinceInput;
};

FrameApplication* frames()
{
    return static_cast<FrameApplication*>(QCoreApplication::instance());
}

class World
{
public:
    World()
    {
        const QString kept = qEnvironmentVariable("BENCH_DATA_FOLDER");
        const QString base = kept.isEmpty() ? m_dir.path() : kept + QStringLiteral("/frames");
        UseBenchHome(base);
        const QString folder = base + "/appdata/";
        setDialogService(&m_dialogs);
        if (!QFileInfo::exists(folder + "tasks.mdb")) {
            RealisticData::WriteTasks(folder, kTaskCount);
            const int notes =
                qEnvironmentVariableIsSet("BENCH_NOTES") ? qEnvironmentVariableIntValue("BENCH_NOTES") : 20000;
            RealisticData::WriteNotes(folder, notes, 10 * 1024);
        }

        window = std::make_unique<TFormTasks>();
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        m_exposed = QTest::qWaitForWindowExposed(window.get());
        window->ensureNotesLoaded();
        QApplication::processEvents();
        page = window->findChild<TasksPage*>();
        list = window->findChild<TDBListView*>("TasksDbListView1");
        if (list) {
            frames()->viewport = list->viewport();
            frames()->window = window.get();
        }
    }
    ~World()
    {
        frames()->viewport = nullptr;
        frames()->window = nullptr;
        window.reset();
        setDialogService(nullptr);
    }

    bool ready() const { return m_exposed && page && list && list->listModel()->rowCount() > 0; }
    TaskList& tasks() const { return page->taskList(); }
    TaskDatabase& db() const { return window->database(); }
    template <typename T = QWidget> T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    static void settle() { QApplication::processEvents(); }

    std::unique_ptr<TFormTasks> window;
    TasksPage* page = nullptr;
    TDBListView* list = nullptr;

private:
    QTemporaryDir m_dir;
    YesDialogs m_dialogs;
    bool m_exposed = false;
};

World* g_world = nullptr;

World* world(benchmark::State& state)
{
    if (!g_world || !g_world->ready()) {
        state.SkipWithError("the main window did not show the task list");
        return nullptr;
    }
    return g_world;
}

// Times one input: from just before it is sent until the list's viewport has painted (the iteration
// time) and the window's repaint is done (frame_ms), each as it ends (not when the turn of the event
// loop that painted is over: work posted behind the paint is no part of the frame). False when no paint
// came within 10 s.
class FrameTimer
{
public:
    template <typename Input> bool measure(benchmark::State& state, Input input)
    {
        frames()->expectFrame();
        m_sinceInput.start();
        QElapsedTimer& timer = m_sinceInput;
        const double cpuBefore = threadCpuMs();
        input();
        m_handlerCpuMs += threadCpuMs() - cpuBefore;
        while (!frames()->viewportPainted && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (!frames()->viewportPainted) {
            state.SkipWithError("the task list was not repainted");
            return false;
        }
        m_cpuMs += frames()->viewportPaintedCpuMs - cpuBefore;
        m_paintEvents += frames()->paintEvents;
        m_paintedPixels += double(frames()->paintedPixels);
        while (!frames()->framePainted && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const qint64 frameNs = frames()->framePainted ? frames()->framePaintedNs : timer.nsecsElapsed();
        state.SetIterationTime((wholeFrame ? frameNs : frames()->viewportPaintedNs) / 1e9);
        m_frameMs += frameNs / 1e6;
        m_frameCpuMs += (frames()->framePainted ? frames()->framePaintedCpuMs : threadCpuMs()) - cpuBefore;
        ++m_rounds;
        return true;
    }
    // Since the last input was sent, in ns.
    qint64 sinceInput() const { return m_sinceInput.nsecsElapsed(); }
    // The iteration time ends with the window's whole repaint, not with the watched widget's paint.
    bool wholeFrame = false;
    void report(benchmark::State& state) const
    {
        if (m_rounds > 0) {
            state.counters["frame_ms"] = m_frameMs / m_rounds;
            state.counters["cpu_ms"] = m_cpuMs / m_rounds;
            state.counters["frame_cpu_ms"] = m_frameCpuMs / m_rounds;
            state.counters["handler_cpu_ms"] = m_handlerCpuMs / m_rounds;
            state.counters["paint_events"] = m_paintEvents / m_rounds;
            state.counters["painted_kpx"] = m_paintedPixels / 1000 / m_rounds;
        }
    }

private:
    QElapsedTimer m_sinceInput;
    double m_cpuMs = 0;
    double m_handlerCpuMs = 0;
    double m_paintEvents = 0;
    double m_paintedPixels = 0;
    double m_frameMs = 0;
    double m_frameCpuMs = 0;
    int m_rounds = 0;
};

// A key on the status filter: "Open" and "Both" in turn.
void BM_FrameFilterChange(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    auto* status = w->child<QComboBox>("cbTaskStatus");
    status->setFocus();
    World::settle();
    FrameTimer timer;
    bool down = true;
    for (auto _ : state) {
        if (!timer.measure(state, [&] { QTest::keyClick(status, down ? Qt::Key_Down : Qt::Key_Up); })) {
            break;
        }
        down = !down;
    }
    status->setCurrentIndex(0);
    World::settle();
    timer.report(state);
}
BENCHMARK(BM_FrameFilterChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Add" with a description typed; the new task is taken out again between rounds.
void BM_FrameAdd(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    auto* category = w->child<QComboBox>("cbNewCategory");
    auto* description = w->child<QLineEdit>("edDescription");
    auto* add = w->child<QAbstractButton>("bAddEntry");
    // The user adds to the category the list shows: the new task comes into view.
    w->page->cbCategories->setEditText(QStringLiteral("Work"));
    World::settle();
    FrameTimer timer;
    for (auto _ : state) {
        w->page->prepareNewEntry();
        category->setEditText(QStringLiteral("Work"));
        description->setText(QStringLiteral("a new task for the benchmark"));
        World::settle();
        if (!timer.measure(state, [&] { QTest::mouseClick(add, Qt::LeftButton); })) {
            break;
        }
        const int id = w->tasks().idAt(0).value_or(-1);
        w->db().deleteTask(id);
        w->tasks().taskChanged(id);
        World::settle();
    }
    w->page->cbCategories->setEditText(kAllCategories);
    World::settle();
    timer.report(state);
}
BENCHMARK(BM_FrameAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Mark completed" on the fourth open task; opened again between rounds.
void BM_FrameComplete(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    auto* complete = w->child<QAbstractButton>("bMarkCompleted");
    FrameTimer timer;
    for (auto _ : state) {
        w->list->setFocus();
        w->list->selectionModel()->setCurrentIndex(w->list->listModel()->index(3, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const int id = w->tasks().idAt(3).value_or(-1);
        World::settle();
        if (!timer.measure(state, [&] { QTest::mouseClick(complete, Qt::LeftButton); })) {
            break;
        }
        w->db().setField(id, "completion_date", QVariant());
        w->tasks().taskChanged(id);
        World::settle();
    }
    timer.report(state);
}
BENCHMARK(BM_FrameComplete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Search" for a word of the tasks and notes; the filter is cleared between rounds. The frame after the
// click shows the search panel at its full height saying it searches: the iteration time (and frame_ms)
// ends when the window's repaint that painted its task line is done. The task list is filtered after
// that frame (tasks_ms: until the list has painted the tasks found) and the notes are read after the
// list's frame (notes_ms: until their results show). With fewer notes (BENCH_NOTES) the click shows all
// at once, and tasks_ms is the time until the list has painted after it.
void BM_FrameSearchClick(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    auto* box = w->child<QLineEdit>("edSearchPads");
    auto* search = w->child<QAbstractButton>("bSearchPads");
    auto* panel = w->window->findChild<SearchPanel*>();
    frames()->viewport = panel->labelResult_taskstable;
    // The list's paint that counts is the one after its filter was set: from the click on, or when the
    // filter is set after the click's frame.
    QObject::connect(panel, &SearchPanel::tasksAndDraftPadShown, panel,
                     [w] { frames()->watchLater(w->list->viewport()); });
    FrameTimer timer;
    timer.wholeFrame = true;
    double tasksMs = 0;
    double notesMs = 0;
    // Wakes the waiting below now and then, should neither come.
    QTimer tick;
    tick.start(50);
    for (auto _ : state) {
        box->setText(QStringLiteral("kitchen"));
        World::settle();
        const auto click = [&] {
            frames()->watchLater(w->list->viewport());
            QTest::mouseClick(search, Qt::LeftButton);
        };
        if (!timer.measure(state, click)) {
            break;
        }
        // The task list and the notes after the frame: the next round starts on an idle machine.
        while (panel->searchingNotes() || frames()->laterPaintedNs < 0) {
            if (timer.sinceInput() > 10'000'000'000LL) {
                state.SkipWithError("the task list or the notes did not show their results");
                break;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        notesMs += timer.sinceInput() / 1e6;
        tasksMs += frames()->laterPaintedNs / 1e6;
        frames()->watchLater(nullptr);
        panel->bClearFilterClick();
        World::settle();
    }
    QObject::disconnect(panel, &SearchPanel::tasksAndDraftPadShown, panel, nullptr);
    frames()->viewport = w->list->viewport();
    timer.report(state);
    state.counters["tasks_ms"] = benchmark::Counter(tasksMs, benchmark::Counter::kAvgIterations);
    state.counters["notes_ms"] = benchmark::Counter(notesMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameSearchClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From the draft pad back to the task page by its button.
void BM_FramePageSwitch(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    auto* tasksButton = w->child<QAbstractButton>("bMain_Tasks");
    FrameTimer timer;
    for (auto _ : state) {
        w->window->showPage(TFormTasks::Page::DraftPad);
        World::settle();
        if (!timer.measure(state, [&] { QTest::mouseClick(tasksButton, Qt::LeftButton); })) {
            break;
        }
    }
    timer.report(state);
}
BENCHMARK(BM_FramePageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    FrameApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    {
        // Created after the application object and gone before it.
        World world;
        g_world = &world;
        benchmark::RunSpecifiedBenchmarks();
        g_world = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
