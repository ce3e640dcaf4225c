// The data-bound list at the size of a long-used task table: 32,767 rows (the ceiling), from memory and from the
// task database as the task page loads them.

#include "app/ui/formtasks.h"
#include "benchhome.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "listview/designcolumns.h"
#include "listview/memorydataset.h"
#include "listview/tdblistmodel.h"
#include "listview/ui/tdblistview.h"
#include "realisticdata.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/tasklistdataset.h"
#include "tasks/ui/taskspage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int Rows = 32767; // the ceiling: task ids are 16-bit

// Tasks as people write them: a few dozen categories, short sentences, about half completed.
MemoryDataSet& TaskTable()
{
    static MemoryDataSet ds = [] {
        MemoryDataSet table({{"id", FieldType::Integer},
                             {"category", FieldType::WideString},
                             {"description", FieldType::WideString},
                             {"input_date", FieldType::DateTime},
                             {"completion_date", FieldType::DateTime},
                             {"priority", FieldType::SmallInt}});
        QRandomGenerator random(42);
        const QStringList words{"call",   "write", "report",  "fix",    "the",     "kitchen", "invoice", "meeting",
                                "review", "plan",  "garden",  "order",  "printer", "email",   "budget",  "draft",
                                "car",    "bank",  "project", "update", "server",  "book",    "tickets", "Anna"};
        const QDateTime start(QDate(2015, 1, 1), QTime(8, 0));
        for (int id = 1; id <= Rows; ++id) {
            QStringList sentence;
            const int length = 3 + int(random.bounded(8));
            for (int w = 0; w < length; ++w) {
                sentence << words.at(int(random.bounded(words.size())));
            }
            const QDateTime input = start.addSecs(qint64(id) * 9000 + random.bounded(3600));
            const QVariant completion =
                random.bounded(2) ? QVariant(input.addSecs(random.bounded(864000))) : QVariant();
            table.appendRow({id, QStringLiteral("Category %1").arg(random.bounded(40)), sentence.join(u' '), input,
                             completion, int(random.bounded(Rows))});
        }
        return table;
    }();
    return ds;
}

void LoadInto(TDBListModel& model)
{
    model.setDataSet(&TaskTable());
    if (model.columns().isEmpty()) {
        model.setColumns(ListViewDesignFor(QStringLiteral("TasksDbListView1")).columns);
        model.setK_desc_columns(ListViewDesignFor(QStringLiteral("TasksDbListView1")).descColumns);
    }
    model.LoadDataIntoMemory(QStringLiteral("id"));
    model.FillListView();
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LoadDataIntoMemory(benchmark::State& state)
{
    TDBListModel model;
    TaskTable();
    for (auto _ : state) {
        model.setDataSet(&TaskTable());
        model.LoadDataIntoMemory(QStringLiteral("id"));
        benchmark::DoNotOptimize(model.loadedCount());
    }
    // What the loaded lines hold on the heap (measured once, outside the timing).
    model.ClearData();
    const size_t before = HeapInUse();
    model.LoadDataIntoMemory(QStringLiteral("id"));
    model.FillListView();
    state.counters["lines_MB"] = double(HeapInUse() - before) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadDataIntoMemory)->Unit(benchmark::kMillisecond);

// A task database of 32,767 realistic tasks (mixed ASCII and accented text) in a temporary data folder.
struct SqliteTasks
{
    QTemporaryDir dir;
    std::unique_ptr<TaskDatabase> db;

    SqliteTasks()
    {
        RealisticData::WriteTasks(dir.path() + u'/', Rows);
        db = std::make_unique<TaskDatabase>(dir.path() + u'/');
    }
};

SqliteTasks& TaskDatabaseFile()
{
    static SqliteTasks tasks;
    return tasks;
}

void PrepareTaskListModel(TDBListModel& model, TaskListDataSet& dataSet)
{
    const ListViewDesign design = ListViewDesignFor(QStringLiteral("TasksDbListView1"));
    model.setColumns(design.columns);
    model.setK_desc_columns(design.descColumns);
    model.setDataSet(&dataSet);
}

// The list query reopened and its 32,767 rows read into the list's lines, straight from SQLite.
void BM_LoadFromSQLite(benchmark::State& state)
{
    SqlDatabase& db = TaskDatabaseFile().db->db();
    TaskListDataSet dataSet;
    TDBListModel model;
    PrepareTaskListModel(model, dataSet);
    for (auto _ : state) {
        dataSet.close();
        dataSet.prepare(db, TaskDatabase::listQuerySql());
        model.LoadDataIntoMemory(QStringLiteral("id"));
        benchmark::DoNotOptimize(model.loadedCount());
    }
    state.counters["rows"] = model.loadedCount();
}
BENCHMARK(BM_LoadFromSQLite)->Unit(benchmark::kMillisecond);

// The whole reload that follows a change to a task: reopen, load, show every open task, sort by
// priority.
void BM_ReloadFromSQLiteFilterAndSort(benchmark::State& state)
{
    SqlDatabase& db = TaskDatabaseFile().db->db();
    TaskListDataSet dataSet;
    TDBListModel model;
    PrepareTaskListModel(model, dataSet);
    for (auto _ : state) {
        dataSet.close();
        dataSet.prepare(db, TaskDatabase::listQuerySql());
        model.LoadDataIntoMemory(QStringLiteral("id"));
        const int completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
        model.FillListView([&](const TLineData& line) { return line.cell(completion).isEmpty(); });
        model.SortBy(QStringLiteral("priority"), true);
    }
    state.counters["shown"] = model.visibleCount();
}
BENCHMARK(BM_ReloadFromSQLiteFilterAndSort)->Unit(benchmark::kMillisecond);

// The task page's filter: open tasks of a category whose description holds a keyword.
void BM_FilterPass(benchmark::State& state)
{
    TDBListModel model;
    LoadInto(model);
    const int category = model.GetDataColumnIdx(QStringLiteral("category"));
    const int description = model.GetDataColumnIdx(QStringLiteral("description"));
    const int completion = model.GetDataColumnIdx(QStringLiteral("completion_date"));
    for (auto _ : state) {
        model.FillListView([&](const TLineData& line) {
            return line.cell(completion).isEmpty() && line.cell(category) != u"Category 7" &&
                   line.cell(description).contains(u"re", Qt::CaseInsensitive);
        });
        benchmark::DoNotOptimize(model.visibleCount());
    }
    state.counters["shown"] = model.visibleCount();
}
BENCHMARK(BM_FilterPass)->Unit(benchmark::kMillisecond);

// The same filter on a shown list: the view lays out the new rows and keeps its selection.
void BM_FilterPassInView(benchmark::State& state)
{
    TDBListView view;
    view.resize(1280, 800);
    view.setColumns(ListViewDesignFor(QStringLiteral("TasksDbListView1")).columns);
    view.setDataSource(&TaskTable());
    view.LoadDataIntoMemory(QStringLiteral("id"));
    view.FillListView();
    view.show();
    QApplication::processEvents();
    view.SetSelecterByPK(QStringLiteral("id"), QStringLiteral("5"));
    const int completion = view.GetDataColumnIdx(QStringLiteral("completion_date"));
    bool open = true;
    for (auto _ : state) {
        view.FillListView([&](const TLineData& line) { return line.cell(completion).isEmpty() == open; });
        open = !open;
    }
}
BENCHMARK(BM_FilterPassInView)->Unit(benchmark::kMillisecond);

// Sorting by a column right after a load (nothing learnt about the column yet), as after every
// change to a task.
void BM_SortAfterLoad(benchmark::State& state, const char* column)
{
    TDBListModel model;
    LoadInto(model);
    for (auto _ : state) {
        state.PauseTiming();
        model.LoadDataIntoMemory(QStringLiteral("id"));
        model.FillListView();
        state.ResumeTiming();
        model.SortBy(QString::fromLatin1(column), true);
    }
}
BENCHMARK_CAPTURE(BM_SortAfterLoad, text_description, "description")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAfterLoad, text_category, "category")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAfterLoad, integer_priority, "priority")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAfterLoad, date_input_date, "input_date")->Unit(benchmark::kMillisecond);

// Header clicks on a loaded list: each click reverses the order.
void BM_SortAgain(benchmark::State& state, const char* column)
{
    TDBListModel model;
    LoadInto(model);
    bool ascending = true;
    for (auto _ : state) {
        model.SortBy(QString::fromLatin1(column), ascending);
        ascending = !ascending;
    }
}
BENCHMARK_CAPTURE(BM_SortAgain, text_description, "description")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAgain, integer_priority, "priority")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAgain, date_input_date, "input_date")->Unit(benchmark::kMillisecond);

// One full window of rows (1280x800: about 45 rows, every column) painted by the view.
void BM_PaintWindow(benchmark::State& state)
{
    TDBListView view;
    view.resize(1280, 800);
    view.setColumns(ListViewDesignFor(QStringLiteral("TasksDbListView1")).columns);
    view.setDataSource(&TaskTable());
    view.LoadDataIntoMemory(QStringLiteral("id"));
    view.FillListView();
    view.PaintCallback = [](const TDBListView::PaintCell& cell, QPainter& canvas) {
        if (cell.column == u"category" && !cell.selected) {
            canvas.fillRect(cell.rect, QColor(0xFF, 0xF0, 0xD0));
            canvas.setPen(QColor(0x80, 0, 0));
        }
    };
    view.show();
    QApplication::processEvents();
    view.SetSelecterByPK(QStringLiteral("id"), QStringLiteral("5"));
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.viewport()->render(&image);
    }
    state.counters["rows"] = view.viewport()->height() / view.sizeHintForRow(0);
}
BENCHMARK(BM_PaintWindow)->Unit(benchmark::kMillisecond);

// ---- the task page's due dates, through the real main window

constexpr int WindowTasks = 30000;
constexpr int WindowDueDates = 10000;

class QuietDialogs : public DialogService
{
public:
    void showInfo(const QString&) override {}
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return true; }
    bool askOkCancel(const QString&) override { return true; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

// A private home and data folder with 30,000 realistic tasks, 10,000 of them with a due date (a third
// of those overdue), and the main window shown on them ("All" / "Open", sorted by priority).
struct DueWindowWorld
{
    QTemporaryDir dir;
    QuietDialogs dialogs;
    std::unique_ptr<TFormTasks> window;
    TasksPage* page = nullptr;
    TDBListView* list = nullptr;

    DueWindowWorld()
    {
        const QString base = dir.path();
        UseBenchHome(base);
        setDialogService(&dialogs);
        const QString folder = base + "/appdata/";
        RealisticData::WriteTasks(folder, WindowTasks);
        {
            TaskDatabase db(folder);
            QRandomGenerator random(11);
            const QDate today = QDate::currentDate();
            SqlTransaction transaction(db.db());
            for (int i = 0; i < WindowDueDates; ++i) {
                const int id = 1 + i * 3;
                TaskExtras extras;
                // From 30 days ago to 60 days ahead; every other one at a time of day.
                const QDateTime due(today.addDays(qint64(random.bounded(90)) - 30),
                                    i % 2 ? QTime(8 + int(random.bounded(10)), 0) : QTime(0, 0));
                extras.due = ToDayNumber(due);
                extras.dueAllDay = i % 2 == 0;
                SaveTaskExtras(db.db().handle(), id, extras);
            }
            transaction.commit();
        }
        window = std::make_unique<TFormTasks>();
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        page = window->findChild<TasksPage*>();
        list = window->findChild<TDBListView*>("TasksDbListView1");
    }
    ~DueWindowWorld()
    {
        window.reset();
        setDialogService(nullptr);
    }
    bool ready() const { return page && list && list->GetColumnId(QStringLiteral("due")) >= 0; }
};

// Made by the first benchmark that needs it; gone before the application object.
std::unique_ptr<DueWindowWorld> g_dueWorld;

DueWindowWorld* DueWorld(benchmark::State& state)
{
    if (!g_dueWorld) {
        g_dueWorld = std::make_unique<DueWindowWorld>();
    }
    DueWindowWorld* world = g_dueWorld.get();
    if (!world->ready()) {
        state.SkipWithError("the main window did not show the due column");
        return nullptr;
    }
    return world;
}

// The status drop-down set to "Overdue" (timed) and back to "Open" (not timed): filter, sort by
// priority, selection, counts and the events the shown list queues.
void BM_WindowStatusOverdue(benchmark::State& state)
{
    DueWindowWorld* w = DueWorld(state);
    if (!w) {
        return;
    }
    QComboBox* status = w->page->cbTaskStatus;
    for (auto _ : state) {
        status->setCurrentText(QStringLiteral("Overdue"));
        QApplication::processEvents();
        state.PauseTiming();
        state.counters["shown"] = w->list->listModel()->rowCount();
        status->setCurrentText(QStringLiteral("Open"));
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowStatusOverdue)->Unit(benchmark::kMillisecond);

// A click on the due column's header of the open tasks: each click reverses the order.
void BM_WindowSortByDue(benchmark::State& state)
{
    DueWindowWorld* w = DueWorld(state);
    if (!w) {
        return;
    }
    w->page->cbTaskStatus->setCurrentText(QStringLiteral("Open"));
    QApplication::processEvents();
    const int column = w->list->GetColumnId(QStringLiteral("due"));
    for (auto _ : state) {
        w->list->listModel()->ColumnClick(column);
        QApplication::processEvents();
    }
    state.counters["shown"] = w->list->listModel()->rowCount();
}
BENCHMARK(BM_WindowSortByDue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_dueWorld.reset();
    benchmark::Shutdown();
    return 0;
}
