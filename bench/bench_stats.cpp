// Speed of the statistics and the data interchange: everything behind "Go" at 32,767 realistic tasks
// over two years, the UTF-8 line reader over a 200 MB file beside `wc -l` on the same file, and loading
// 100,000 tab-separated rows into the in-memory table.

#include "benchmain.h"
#include "common/clock.h"
#include "data/clientdataset.h"
#include "data/streamlines.h"
#include "realisticdata.h"
#include "stats/taskstatistics.h"
#include "stats/ui/statisticspage.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
constexpr int kTaskCount = 32767; // the ceiling: task ids are 16-bit
// A task database with kTaskCount realistic tasks entered over the two years up to now (about half
// of them completed within ten days).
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

QStringList categoryItems()
{
    QStringList items = RealisticData::Categories();
    std::sort(items.begin(), items.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    items.prepend("All");
    return items;
}

// Reports, cumulative chart and summary without widgets.
void BM_StatisticsCompute(benchmark::State& state)
{
    TaskStatistics stats(generated().tasks());
    const StatsPeriod period = DefaultStatsPeriod(appClock().now());
    const QStringList items = categoryItems();
    for (auto _ : state) {
        stats.Calculate(period, items);
    }
}
BENCHMARK(BM_StatisticsCompute)->Unit(benchmark::kMillisecond);

// The steps one by one.
void BM_StatisticsStep(benchmark::State& state)
{
    TaskStatistics stats(generated().tasks());
    const StatsPeriod period = DefaultStatsPeriod(appClock().now());
    const QStringList items = categoryItems();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            stats.BuildPeriodReports(period);
            break;
        case 1:
            stats.BuildCumulativeChart(period);
            break;
        case 2:
            stats.BuildCategoryStatistics(period, items);
            break;
        default:
            stats.BuildOpenTasksByAge();
            break;
        }
    }
}
BENCHMARK(BM_StatisticsStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// "Go" on the page: the computation plus filling the lists and the chart shown (the other charts and
// the ages of open tasks wait for their page).
void BM_StatisticsGo(benchmark::State& state)
{
    StatisticsPage page(generated().tasks());
    page.resize(1200, 800);
    page.setCategoryNames(categoryItems());
    page.setInitialPeriod();
    for (auto _ : state) {
        page.bTasksStats_CalcClick();
    }
}
BENCHMARK(BM_StatisticsGo)->Unit(benchmark::kMillisecond);

// Showing another report page after "Go": its chart is laid out then.
void BM_StatisticsShowPage(benchmark::State& state)
{
    StatisticsPage page(generated().tasks());
    page.resize(1200, 800);
    page.setCategoryNames(categoryItems());
    page.setInitialPeriod();
    for (auto _ : state) {
        state.PauseTiming();
        page.showReportPage(StatisticsPage::NewTasksPage);
        page.bTasksStats_CalcClick();
        state.ResumeTiming();
        page.showReportPage(int(state.range(0)));
    }
}
BENCHMARK(BM_StatisticsShowPage)
    ->Arg(StatisticsPage::CompletedTasksPage)
    ->Arg(StatisticsPage::CumulativePage)
    ->Arg(StatisticsPage::OpenByCategoryPage)
    ->Unit(benchmark::kMillisecond);

// A 200 MB text file of short lines, written once.
class BigFile
{
public:
    static constexpr qint64 kSize = 200LL * 1000 * 1000;
    BigFile() : m_path(m_dir.filePath("big.txt"))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(m_path));
        }
        file.write("\xEF\xBB\xBF");
        QByteArray block;
        for (int i = 0; block.size() < (1 << 20); ++i) {
            block += "line " + QByteArray::number(i) + "\tcaf\xC3\xA9 and some more text to read\r\n";
        }
        for (qint64 written = 0; written < kSize; written += block.size()) {
            file.write(block);
        }
        m_bytes = file.size();
    }
    const QString& path() const { return m_path; }
    qint64 bytes() const { return m_bytes; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    qint64 m_bytes = 0;
};

BigFile& bigFile()
{
    static BigFile instance;
    return instance;
}

// The reader over the file with reads of range(0) bytes. range(1) = 0: the reader's own work, lines
// found and none decoded; 1: every line decoded to a string as well, as the callers of
// GetStreamLines get them.
void BM_Utf8ReaderLines(benchmark::State& state)
{
    const BigFile& file = bigFile();
    const bool decode = state.range(1) != 0;
    qint64 lines = 0;
    for (auto _ : state) {
        TStreamLinesX reader(file.path(), false, int(state.range(0)));
        lines = 0;
        while (!reader.atEnd()) {
            lines += decode ? reader.GetStreamLines().size() : reader.GetStreamLineBatch().count();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes());
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Utf8ReaderLines)
    ->ArgNames({"read", "decode"})
    ->Args({4096, 0})
    ->Args({65536, 0})
    ->Args({65536, 1})
    ->Unit(benchmark::kMillisecond);

void BM_WcLines(benchmark::State& state)
{
    const BigFile& file = bigFile();
    for (auto _ : state) {
        QProcess wc;
        wc.start("wc", {"-l", file.path()});
        wc.waitForFinished(-1);
        benchmark::DoNotOptimize(wc.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * file.bytes());
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond);

void BM_LoadTsvRows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.tsv");
    QByteArray text =
        "\xEF\xBB\xBFid:integer\tcategory:string:100\tdescription:string:255\tentered:datetime\tscore:float\r\n";
    for (int i = 1; i <= 100000; ++i) {
        text += QByteArray::number(i) + "\t" +
                RealisticData::Categories().at(i % RealisticData::Categories().size()).toUtf8() +
                "\tCall back about the quarterly figures number " + QByteArray::number(i) + "\t2024-03-" +
                QByteArray::number(10 + i % 18) + " 10:15:02\t" + QByteArray::number(i % 1000) + ",25\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("cannot write the rows");
        return;
    }
    file.close();
    for (auto _ : state) {
        TClientDataSetK table;
        table.ImportFromTsvFile_ViaXml(path);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_LoadTsvRows)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
