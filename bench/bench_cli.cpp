// The command-line front end as a user runs it (a new process each time) on a data folder with
// 30,000 tasks: listing one category, adding a task, and importing Taskwarrior's export of 30,000
// tasks into an empty folder. When Taskwarrior ("task") is installed, its own commands on the same
// data run beside them for comparison (bench/compare.sh prints the ratios). Every case also reports
// the program's peak memory ("peak_MB").
//
// tasks-cli search runs on data folders of 2,000 and 10,000 realistic notes of about 10 KB (no task
// table) beside ripgrep ("rg -i -n") and GNU grep ("grep -rni", C locale: its fastest) on the same
// note files; each reports the number of lines found, which must agree.

#include "benchmain.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "realisticdata.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <map>
#include <memory>
#include <sys/resource.h>

namespace {
constexpr int kTaskCount = 30000;
const QStringList kCategories{">>general", "work", "home", "shopping", QString::fromUtf8("réunions"),
                              "garden",    "car",  "taxes"};

QString descriptionFor(int id, QRandomGenerator& random)
{
    static const QStringList words{"call",    "back",   "about",     QString::fromUtf8("café"),
                                   "figures", "file",   "quarterly", QString::fromUtf8("élève"),
                                   "report",  "garden", "order",     "déjà"};
    QString text = QStringLiteral("Task %1:").arg(id);
    for (int i = 0; i < 8; ++i) {
        text += u' ' + words.at(random.bounded(int(words.size())));
    }
    return text;
}

// Taskwarrior's export format for the same tasks.
QByteArray taskwarriorExport()
{
    QRandomGenerator random(7);
    QByteArray json = "[\n";
    const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC);
    for (int id = 1; id <= kTaskCount; ++id) {
        const QDateTime entry = start.addSecs(id * 2100LL);
        const bool done = id % 4 == 0;
        json +=
            QStringLiteral("{\"id\":%1,\"description\":\"%2\",\"entry\":\"%3\",%4\"project\":\"%5\",\"status\":\"%6\","
                           "\"uuid\":\"%7\"}%8\n")
                .arg(done ? 0 : id)
                .arg(descriptionFor(id, random), entry.toString("yyyyMMdd'T'hhmmss'Z'"),
                     done ? QStringLiteral("\"end\":\"%1\",").arg(entry.addDays(3).toString("yyyyMMdd'T'hhmmss'Z'"))
                          : QString(),
                     kCategories.at(id % kCategories.size()), done ? "completed" : "pending")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                .arg(id < kTaskCount ? "," : "")
                .toUtf8();
    }
    return json + "]\n";
}

class Fixture
{
public:
    Fixture()
    {
        TaskDatabase tasks(m_dir.path());
        tasks.createIfMissing();
        SqlDatabase& db = tasks.db();
        QRandomGenerator random(20240315);
        SqlTransaction transaction(db);
        SqlStatement insert = db.prepare("insert into tasks (id, category, description, input_date, completion_date, "
                                         "deletion_date, priority) values (?, ?, ?, ?, ?, null, ?)");
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0));
        for (int id = 1; id <= kTaskCount; ++id) {
            const QDateTime input = start.addSecs(id * 2100LL);
            insert.bindAll({id, kCategories.at(id % kCategories.size()), descriptionFor(id, random), input,
                            id % 4 == 0 ? QVariant(input.addDays(3)) : QVariant(), id});
            insert.execute();
            insert.reset();
        }
        transaction.commit();
        m_export = m_dir.path() + "/tw.json";
        QFile file(m_export);
        file.open(QIODevice::WriteOnly);
        file.write(taskwarriorExport());
    }
    QString data() const { return m_dir.path(); }
    QString exportFile() const { return m_export; }

private:
    QTemporaryDir m_dir;
    QString m_export;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Runs a program to its end and gives its peak memory (resident set, kB); -1 after a failure, which
// also stops the benchmark with the program's name. GNU time runs it: a child started from this
// process itself would be charged with this process's own memory, which it had until its exec.
long runMeasured(benchmark::State& state, const QString& program, const QStringList& args,
                 const QStringList& extraEnvironment = {}, QByteArray* output = nullptr)
{
    static const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile report;
    report.open();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    }
    process.setProcessEnvironment(env);
    // The output goes nowhere (or to a file): a terminal would only slow the run down.
    QTemporaryFile outputFile;
    if (output) {
        outputFile.open();
        process.setStandardOutputFile(outputFile.fileName());
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    // The processor time of the program (and its helpers), which a loaded machine does not inflate
    // as much as the wall-clock time.
    const auto childCpu = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    const double cpuBefore = childCpu();
    if (time.isEmpty()) {
        process.start(program, args);
    } else {
        process.start(time, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                                        report.fileName(), program} +
                                args);
    }
    // A search that finds nothing exits 1 (grep's convention).
    const int okStatus = output ? 1 : 0;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        (process.exitCode() != 0 && process.exitCode() != okStatus)) {
        const QByteArray why = program.toLocal8Bit() + " failed: " + process.readAllStandardError();
        state.SkipWithError(why.constData());
        return -1;
    }
    benchmark::Counter& cpu = state.counters["cpu_ms"];
    cpu.flags = benchmark::Counter::kAvgIterations;
    cpu.value += childCpu() - cpuBefore;
    if (output) {
        *output = outputFile.readAll();
    }
    bool ok = false;
    const long peak = report.readAll().trimmed().toLong(&ok);
    return ok ? peak : -1;
}

// The largest peak of the runs so far (GNU time not installed: none).
void reportPeak(benchmark::State& state, long peakKb)
{
    if (peakKb > 0) {
        const double mb = double(peakKb) / 1024;
        state.counters["peak_MB"] = std::max(mb, double(state.counters["peak_MB"]));
    }
}

void runCli(benchmark::State& state, const QStringList& args)
{
    reportPeak(state, runMeasured(state, QStringLiteral(TASKS_CLI_PATH), args));
}

// Taskwarrior with its own settings and data folder, holding the same tasks (imported from the
// same export); nothing when it is not installed.
class Taskwarrior
{
public:
    Taskwarrior()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("task")).isEmpty()) {
            return;
        }
        m_rc = m_dir.filePath(QStringLiteral("taskrc"));
        QFile rc(m_rc);
        rc.open(QIODevice::WriteOnly);
        rc.write("confirmation=off\nverbose=nothing\nrecurrence=off\nhooks=off\n");
        rc.close();
        m_data = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(m_data);
        QProcess task;
        task.setProcessEnvironment(environment(m_data));
        task.start(QStringLiteral("task"), {QStringLiteral("import"), fixture().exportFile()});
        if (!task.waitForFinished(120000) || task.exitCode() != 0) {
            m_data.clear();
            return;
        }
        for (const QString& name : QDir(m_data).entryList(QDir::Files)) {
            QFile file(m_data + u'/' + name);
            file.open(QIODevice::ReadOnly);
            m_saved.insert(name, file.readAll());
        }
    }
    bool available() const { return !m_data.isEmpty(); }
    QStringList variables(const QString& data) const { return {"TASKRC=" + m_rc, "TASKDATA=" + data}; }
    QString data() const { return m_data; }
    // Puts the data folder back as it was after the import.
    void restore() const
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            QFile file(m_data + u'/' + it.key());
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(it.value());
        }
    }

private:
    QProcessEnvironment environment(const QString& data) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TASKRC"), m_rc);
        env.insert(QStringLiteral("TASKDATA"), data);
        return env;
    }

    QTemporaryDir m_dir;
    QString m_rc;
    QString m_data;
    QMap<QString, QByteArray> m_saved;
};

Taskwarrior& taskwarrior()
{
    static Taskwarrior instance;
    return instance;
}

void runTask(benchmark::State& state, const QString& data, const QStringList& args)
{
    reportPeak(state, runMeasured(state, QStringLiteral("task"), args, taskwarrior().variables(data)));
}

// Each of our cases names Taskwarrior's case in its label, for bench/compare.sh.
void BM_CliListCategory(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        runCli(state, {"--data", fixture().data(), "list", "--category", "garden"});
    }
    state.SetLabel("vs BM_TaskListProject/real_time");
}
BENCHMARK(BM_CliListCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskListProject(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    for (auto _ : state) {
        runTask(state, taskwarrior().data(), {"project:garden", "list"});
    }
}
BENCHMARK(BM_TaskListProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliAdd(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        runCli(state,
               {"--data", fixture().data(), "add", "--category", "work", QString::fromUtf8("Rappeler le garçon")});
        state.PauseTiming();
        TaskDatabase tasks(fixture().data());
        tasks.db().execute("delete from tasks where id > ?", {kTaskCount});
        state.ResumeTiming();
    }
    state.SetLabel("vs BM_TaskAdd/real_time");
}
BENCHMARK(BM_CliAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskAdd(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    for (auto _ : state) {
        runTask(state, taskwarrior().data(), {"add", "project:work", QString::fromUtf8("Rappeler le garçon")});
        state.PauseTiming();
        taskwarrior().restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TaskAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliImportTaskwarrior(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir empty;
        state.ResumeTiming();
        runCli(state, {"--data", empty.path(), "import", fixture().exportFile()});
    }
    state.SetLabel("vs BM_TaskImport/iterations:3/real_time");
}
BENCHMARK(BM_CliImportTaskwarrior)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TaskImport(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir empty;
        state.ResumeTiming();
        runTask(state, empty.path(), {"import", fixture().exportFile()});
    }
}
BENCHMARK(BM_TaskImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A data folder holding only count realistic notes of about 10 KB, written as the program writes
// them; every 20th note holds the marker word.
class NotesFolder
{
public:
    explicit NotesFolder(int count)
    {
        PadStore::Paths paths;
        paths.dataFolder = m_dir.path() + u'/';
        paths.padsFile = paths.dataFolder + "ReradAzev.ini";
        paths.notesFolder = paths.dataFolder + "ReradAzev/";
        paths.legacyFile = paths.dataFolder + "Rizoz.ini";
        paths.backupFolder = paths.dataFolder + "RecycledTasks";
        QDir().mkpath(paths.notesFolder);
        PadStore store(paths);
        QRandomGenerator random(20261213);
        for (int i = 0; i < count; ++i) {
            QStringList lines = SplitTextLines(RealisticData::NoteText(random, 10 * 1024));
            if (i % 20 == 7) {
                lines[lines.size() / 2] += QStringLiteral(" Zanzibar");
            }
            TPadEntry& pad = store.AddPad();
            WriteBytesToNewFile(pad.fn, EncodeLines(lines));
        }
        store.SavePads();
    }
    QString data() const { return m_dir.path(); }
    QString notes() const { return m_dir.path() + QStringLiteral("/ReradAzev"); }

private:
    QTemporaryDir m_dir;
};

NotesFolder& notesFolder(int count)
{
    static std::map<int, std::unique_ptr<NotesFolder>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<NotesFolder>(count);
    }
    return *folder;
}

const char* const kSearchWords[] = {"zanzibar", "xylophonist"};

// One search per iteration; lines counts the lines printed (the same for every program).
template <typename Run> void searchCase(benchmark::State& state, Run run)
{
    const NotesFolder& folder = notesFolder(int(state.range(0)));
    const QString word = QString::fromLatin1(kSearchWords[state.range(1)]);
    QByteArray output;
    for (auto _ : state) {
        reportPeak(state, run(folder, word, output));
    }
    state.counters["lines"] = double(output.count('\n'));
}

void searchArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"notes", "absent"});
    for (const int count : {2000, 10000}) {
        for (const int word : {0, 1}) {
            b->Args({count, word});
        }
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_CliSearch(benchmark::State& state)
{
    searchCase(state, [&state](const NotesFolder& folder, const QString& word, QByteArray& output) {
        return runMeasured(state, QStringLiteral(TASKS_CLI_PATH), {"--data", folder.data(), "search", word}, {},
                           &output);
    });
    const std::string args = "notes:" + std::to_string(state.range(0)) + "/absent:" + std::to_string(state.range(1));
    state.SetLabel("vs BM_RgSearch/" + args + "/real_time, vs BM_GrepSearch/" + args + "/real_time");
}
BENCHMARK(BM_CliSearch)->Apply(searchArgs);

void BM_RgSearch(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty()) {
        state.SkipWithError("ripgrep (rg) is not installed");
        return;
    }
    searchCase(state, [&state](const NotesFolder& folder, const QString& word, QByteArray& output) {
        return runMeasured(state, QStringLiteral("rg"), {"-i", "-n", word, folder.notes()}, {}, &output);
    });
}
BENCHMARK(BM_RgSearch)->Apply(searchArgs);

void BM_GrepSearch(benchmark::State& state)
{
    searchCase(state, [&state](const NotesFolder& folder, const QString& word, QByteArray& output) {
        return runMeasured(state, QStringLiteral("grep"), {"-rni", word, folder.notes()}, {"LC_ALL=C"}, &output);
    });
}
BENCHMARK(BM_GrepSearch)->Apply(searchArgs);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
