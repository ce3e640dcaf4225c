// Speed of the task page's operations over 30,000 tasks, each with its database write and the whole
// refresh of the list (reopen the list query, reload the lines, filter, sort) as the shown task list
// receives it; filter changes with their sort; the category recount with the drop-down names.

#include "benchmain.h"
#include "common/dialogservice.h"
#include "listview/ui/tdblistview.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasklist.h"
#include "tasks/taskoperations.h"

#include <QApplication>
#include <QComboBox>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTaskCount = 30000;
const QStringList kCategories = {">>general", "work", "home", "shopping", "reading", "garden", "car", "Bob's"};

// Every question answered Yes, nothing shown.
class YesDialogs : public DialogService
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

// The task page's data side over kTaskCount tasks spread over two years; every fourth one completed.
// The list shows "All" / "Open", sorted by priority, as after the first show.
class Page
{
public:
    Page()
        : db(m_dir.path()), categories(m_dir.path()), list(db, *view.listModel()), ops(db, categories, list),
          categoryOps(categories, db, list)
    {
        setDialogService(&m_dialogs);
        db.createIfMissing();
        QRandomGenerator random(20240315);
        const QDateTime start(QDate(2022, 3, 15), QTime(8, 0));
        {
            SqlTransaction transaction(db.db());
            SqlStatement insert = db.db().prepare("insert into tasks (id, category, description, input_date, "
                                                  "completion_date, deletion_date, priority) values (?, ?, ?, ?, ?, "
                                                  "null, ?)");
            for (int id = 1; id <= kTaskCount; ++id) {
                const QDateTime input = start.addSecs(id * 2100LL + random.bounded(600));
                const QDateTime completed = id % 4 == 0 ? input.addSecs(random.bounded(30 * 86400)) : QDateTime();
                insert.bindAll({id, kCategories.at(random.bounded(int(kCategories.size()))),
                                QStringLiteral("Task number %1: call back about the quarterly figures").arg(id), input,
                                completed.isValid() ? QVariant(completed) : QVariant(), id});
                insert.execute();
                insert.reset();
            }
            transaction.commit();
        }
        db.readHighestId();
        categories.load();
        categoryOps.recount();
        view.setColumns(TaskList::WithoutColumns(TaskList::DesignColumns(), TaskList::kColumnsRemovedAtStart));
        view.resize(1000, 600);
        view.show();
        list.reopen();
        list.filterChange();
        QApplication::processEvents();
    }

    // What the page does after an operation: select the row, then the list lays out and paints.
    void settle(const TaskChange& change)
    {
        const int row = change.selectId >= 0 ? list.rowOfId(change.selectId) : change.selectRow;
        if (row >= 0) {
            view.setCurrentIndex(view.listModel()->index(row, 0));
            view.scrollTo(view.currentIndex());
        }
        QApplication::processEvents();
    }

    QTemporaryDir m_dir;
    YesDialogs m_dialogs;
    TaskDatabase db;
    CategoryList categories;
    TDBListView view;
    TaskList list;
    TaskOperations ops;
    CategoryOperations categoryOps;
};

// A filter change selects the first row.
const TaskChange kFirstRow = [] {
    TaskChange change;
    change.selectRow = 0;
    return change;
}();

Page& page()
{
    static Page instance;
    return instance;
}

void BM_Add(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        const TaskChange change = p.ops.add("work", "a new task for the benchmark");
        p.settle(change);
        state.PauseTiming();
        p.db.deleteTask(change.selectId);
        p.db.readHighestId();
        p.list.setCategoryFilter(kAllCategories);
        p.list.refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);

void BM_MarkCompleted(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        const int id = *p.list.idAt(0);
        p.settle(p.ops.markCompleted(0));
        state.PauseTiming();
        p.db.setField(id, "completion_date", QVariant());
        p.list.refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkCompleted)->Unit(benchmark::kMillisecond);

void BM_Delete(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        const int id = *p.list.idAt(0);
        TaskRecord task{id,
                        p.list.valueAt(0, "category"),
                        p.list.valueAt(0, "description"),
                        QDateTime::currentDateTime(),
                        {},
                        {},
                        p.list.valueAt(0, "priority").toInt()};
        p.settle(p.ops.deleteTask(0));
        state.PauseTiming();
        p.db.insertTask(task);
        p.list.refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

void BM_ChangeCategory(benchmark::State& state)
{
    Page& p = page();
    bool flip = false;
    for (auto _ : state) {
        const int id = *p.list.idAt(5);
        p.settle(p.ops.changeCategory(id, p.list.valueAt(5, "category"), flip ? "home" : "garden"));
        flip = !flip;
    }
}
BENCHMARK(BM_ChangeCategory)->Unit(benchmark::kMillisecond);

void BM_Move(benchmark::State& state)
{
    Page& p = page();
    bool up = true;
    const int id = *p.list.idAt(10);
    for (auto _ : state) {
        p.settle(p.ops.move(id, up ? MoveDirection::Up : MoveDirection::Down));
        up = !up;
    }
}
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond);

void BM_FilterCategory(benchmark::State& state)
{
    Page& p = page();
    int i = 0;
    for (auto _ : state) {
        p.list.setCategoryFilter(i++ % 2 ? kAllCategories : QStringLiteral("WORK"));
        p.list.filterChange();
        p.settle(kFirstRow);
    }
    p.list.setCategoryFilter(kAllCategories);
}
BENCHMARK(BM_FilterCategory)->Unit(benchmark::kMillisecond);

void BM_FilterStatus(benchmark::State& state)
{
    Page& p = page();
    int i = 0;
    for (auto _ : state) {
        p.list.setStatusFilter(TaskStatus(i++ % 3));
        p.list.filterChange();
        p.settle(kFirstRow);
    }
    p.list.setStatusFilter(TaskStatus::Open);
}
BENCHMARK(BM_FilterStatus)->Unit(benchmark::kMillisecond);

void BM_FilterKeyword(benchmark::State& state)
{
    Page& p = page();
    int i = 0;
    for (auto _ : state) {
        p.list.setKeyword(i++ % 2 ? QString() : QStringLiteral("Number 12"));
        p.list.filterChange();
        p.settle(kFirstRow);
    }
    p.list.setKeyword(QString());
    p.list.filterChange();
}
BENCHMARK(BM_FilterKeyword)->Unit(benchmark::kMillisecond);

void BM_RecountAndRefillDropDowns(benchmark::State& state)
{
    Page& p = page();
    QComboBox newCategory;
    QComboBox filter;
    for (auto _ : state) {
        p.categoryOps.recount();
        newCategory.clear();
        newCategory.addItems(p.categories.sortedNames());
        filter.clear();
        filter.addItems(p.categories.filterNames());
    }
}
BENCHMARK(BM_RecountAndRefillDropDowns)->Unit(benchmark::kMillisecond);
} // namespace

// Every operation ends with the events the shown list has queued (layout, repaint).
int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
