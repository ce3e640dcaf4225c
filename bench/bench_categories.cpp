// The category list of a long-used data folder: loading the categories file, the recount against the
// table's counts and the lookups the task list's painter makes for every category cell.
#include "benchmain.h"
#include "common/textfiles.h"
#include "tasks/categories.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString CategoryName(int i)
{
    // Mixed ASCII and accented names, as users type them.
    static const QStringList stems{"Project", "Réunion", "Einkäufe", "Garden", "Mañana", "Výlet", "Client"};
    return stems.at(i % stems.size()) + QStringLiteral(" %1").arg(i);
}

struct CategoriesFolder
{
    QTemporaryDir dir;
    QList<CategoryCount> counts;

    explicit CategoriesFolder(int count)
    {
        CategoryList list(dir.path() + u'/');
        for (int i = 0; i < count; ++i) {
            TCategoryRecord& record = list.findOrAdd(CategoryName(i));
            record.RowBackColor = TColor(0x00F0F0F0 - i % 200);
            counts.append({CategoryName(i).toUpper(), 1 + i % 7});
        }
        list.save();
    }
};

// The first show's categories step: load the file, then recount.
void BM_LoadAndRecountCategories(benchmark::State& state)
{
    CategoriesFolder folder(int(state.range(0)));
    for (auto _ : state) {
        CategoryList list(folder.dir.path() + u'/');
        list.load();
        list.recount(folder.counts);
        benchmark::DoNotOptimize(list.records().size());
    }
    state.counters["categories"] = double(state.range(0));
}
BENCHMARK(BM_LoadAndRecountCategories)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One window of category cells (45 rows) looked up by the painter.
void BM_FindForOneWindowOfCells(benchmark::State& state)
{
    CategoriesFolder folder(int(state.range(0)));
    CategoryList list(folder.dir.path() + u'/');
    list.load();
    for (auto _ : state) {
        for (int row = 0; row < 45; ++row) {
            benchmark::DoNotOptimize(list.find(CategoryName(int(state.range(0)) - 1 - row)));
        }
    }
}
BENCHMARK(BM_FindForOneWindowOfCells)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
