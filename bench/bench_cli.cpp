// The command-line front end as a user runs it (a new process each time) on a data folder with
// 30,000 tasks: listing one category (from a folder of plain tasks, and from one made by importing
// Taskwarrior's export, whose tasks all have a side-table row), adding a task, and importing
// Taskwarrior's export of 30,000 tasks into an empty folder and again into the folder holding it. When Taskwarrior
// ("task") is installed, its own commands on the same data run beside them for comparison (bench/compare.sh prints the
// ratios). Every case also reports the program's peak memory ("peak_MB"), and the import cases the machine's load
// when their runs ended ("load1").
//
// tasks-cli search runs on data folders of 2,000 and 10,000 realistic notes of about 10 KB (no task
// table) beside ripgrep ("rg -i -n") and GNU grep ("grep -rni", in the C and the C.UTF-8 locale) on
// the same note files; each reports the number of lines found, which must agree.
//
// Every program is started as a shell starts it (childrun.h), so a time is the program's whole run:
// its start, its work and its exit.

#include "benchmain.h"
#include "childrun.h"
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

#include <cstdlib>
#include <map>
#include <memory>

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

// Runs a program to its end, timed by the benchmark (the program alone: see childrun.h), and adds its
// processor time to cpu_ms; output, when asked for, receives what it printed. False after a failure,
// which also stops the benchmark with the program's name and its errors.
bool runMeasured(benchmark::State& state, const QString& program, const QStringList& args,
                 const QStringList& extraEnvironment = {}, QByteArray* output = nullptr)
{
    // The output goes to a file: a terminal would only slow the run down.
    static const ChildOutput outputFile;
    static const ChildOutput errors;
    if (!outputFile.isOpen() || !errors.isOpen()) {
        state.SkipWithError("no temporary file");
        return false;
    }
    outputFile.clear();
    errors.clear();
    const ChildRun run = RunChild(program, args, EnvironmentWith(extraEnvironment), outputFile.fd(), errors.fd());
    // A search that finds nothing exits 1 (grep's convention).
    const int okStatus = output ? 1 : 0;
    if (!run.ran || (run.exitCode != 0 && run.exitCode != okStatus)) {
        const QByteArray why = program.toLocal8Bit() + " failed: " + errors.contents();
        state.SkipWithError(why.constData());
        return false;
    }
    // The processor time of the program (and its helpers), which a loaded machine does not inflate
    // as much as the wall-clock time.
    benchmark::Counter& cpu = state.counters["cpu_ms"];
    cpu.flags = benchmark::Counter::kAvgIterations;
    cpu.value += run.cpuMs;
    if (output) {
        *output = outputFile.contents();
    }
    return true;
}

// After a case's timed runs: the program's peak memory (resident set) in one more run, as peak_MB.
// GNU time runs it (not installed: no figure). A child started from this process itself would be
// charged with this process's own peak, which the kernel keeps for it across its exec.
void reportPeak(benchmark::State& state, const QString& program, const QStringList& args,
                const QStringList& extraEnvironment = {})
{
    static const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile report;
    QFile nowhere(QStringLiteral("/dev/null"));
    if (time.isEmpty() || !report.open() || !nowhere.open(QIODevice::WriteOnly)) {
        return;
    }
    const ChildRun run = RunChild(
        time,
        QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report.fileName(), program} +
            args,
        EnvironmentWith(extraEnvironment), nowhere.handle(), nowhere.handle());
    // The figure is the last line; a line before it tells of an exit status other than 0.
    bool ok = false;
    const long peakKb = report.readAll().trimmed().split('\n').last().toLong(&ok);
    if (run.ran && ok && peakKb > 0) {
        state.counters["peak_MB"] = double(peakKb) / 1024;
    }
}

const QString kCli = QStringLiteral(TASKS_CLI_PATH);

void runCli(benchmark::State& state, const QStringList& args)
{
    runMeasured(state, kCli, args);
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
    runMeasured(state, QStringLiteral("task"), args, taskwarrior().variables(data));
}

void reportTaskPeak(benchmark::State& state, const QString& data, const QStringList& args)
{
    reportPeak(state, QStringLiteral("task"), args, taskwarrior().variables(data));
}

// Each of our cases names Taskwarrior's case in its label, for bench/compare.sh.
void BM_CliListCategory(benchmark::State& state)
{
    fixture();
    const QStringList args{"--data", fixture().data(), "list", "--category", "garden"};
    for (auto _ : state) {
        runCli(state, args);
    }
    reportPeak(state, kCli, args);
    state.SetLabel("vs BM_TaskListProject/real_time");
}
BENCHMARK(BM_CliListCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskListProject(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    const QStringList args{"project:garden", "list"};
    for (auto _ : state) {
        runTask(state, taskwarrior().data(), args);
    }
    reportTaskPeak(state, taskwarrior().data(), args);
}
BENCHMARK(BM_TaskListProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliAdd(benchmark::State& state)
{
    fixture();
    const QStringList args{"--data",     fixture().data(), "add",
                           "--category", "work",           QString::fromUtf8("Rappeler le garçon")};
    const auto removeAdded = [] {
        TaskDatabase tasks(fixture().data());
        tasks.db().execute("delete from tasks where id > ?", {kTaskCount});
    };
    for (auto _ : state) {
        runCli(state, args);
        state.PauseTiming();
        removeAdded();
        state.ResumeTiming();
    }
    reportPeak(state, kCli, args);
    removeAdded();
    state.SetLabel("vs BM_TaskAdd/real_time");
}
BENCHMARK(BM_CliAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskAdd(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    const QStringList args{"add", "project:work", QString::fromUtf8("Rappeler le garçon")};
    for (auto _ : state) {
        runTask(state, taskwarrior().data(), args);
        state.PauseTiming();
        taskwarrior().restore();
        state.ResumeTiming();
    }
    reportTaskPeak(state, taskwarrior().data(), args);
    taskwarrior().restore();
}
BENCHMARK(BM_TaskAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The machine's load over the last minute, read when an import case ends (load1): the wall-clock times of a loaded
// machine say little without it (a short process and a long one lose different shares to the other processes).
void reportLoad(benchmark::State& state)
{
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) {
        state.counters["load1"] = load[0];
    }
}

void BM_CliImportTaskwarrior(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // The folder is made and removed (a file of megabytes) outside the timed run.
        state.PauseTiming();
        auto empty = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        runCli(state, {"--data", empty->path(), "import", fixture().exportFile()});
        state.PauseTiming();
        empty.reset();
        state.ResumeTiming();
    }
    reportLoad(state);
    QTemporaryDir empty;
    reportPeak(state, kCli, {"--data", empty.path(), "import", fixture().exportFile()});
    state.SetLabel("vs BM_TaskImport/iterations:3/real_time");
}
BENCHMARK(BM_CliImportTaskwarrior)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A data folder holding the export imported (every task has a side-table row for its uid), made once.
class ImportedFolder
{
public:
    ImportedFolder()
    {
        QProcess cli;
        cli.start(kCli, {"--data", m_dir.path(), "import", fixture().exportFile()});
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
            qFatal("tasks-cli import failed: %s", cli.readAllStandardError().constData());
        }
    }
    QString data() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

ImportedFolder& importedFolder()
{
    static ImportedFolder instance;
    return instance;
}

// The same export again into the folder that holds it: every row is found by its uid, unchanged.
void BM_CliImportTaskwarriorAgain(benchmark::State& state)
{
    const QStringList args{"--data", importedFolder().data(), "import", fixture().exportFile()};
    for (auto _ : state) {
        runCli(state, args);
    }
    reportLoad(state);
    reportPeak(state, kCli, args);
    state.SetLabel("vs BM_TaskImportAgain/iterations:3/real_time");
}
BENCHMARK(BM_CliImportTaskwarriorAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One category listed from the imported folder, where the side table has a row for every task.
void BM_CliListCategoryImported(benchmark::State& state)
{
    const QStringList args{"--data", importedFolder().data(), "list", "--category", "garden"};
    for (auto _ : state) {
        runCli(state, args);
    }
    reportPeak(state, kCli, args);
    state.SetLabel("vs BM_TaskListProject/real_time");
}
BENCHMARK(BM_CliListCategoryImported)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskImport(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    for (auto _ : state) {
        // As for tasks-cli: the folder is made and removed outside the timed run.
        state.PauseTiming();
        auto empty = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        runTask(state, empty->path(), {"import", fixture().exportFile()});
        state.PauseTiming();
        empty.reset();
        state.ResumeTiming();
    }
    reportLoad(state);
    QTemporaryDir empty;
    reportTaskPeak(state, empty.path(), {"import", fixture().exportFile()});
}
BENCHMARK(BM_TaskImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TaskImportAgain(benchmark::State& state)
{
    if (!taskwarrior().available()) {
        state.SkipWithError("Taskwarrior (task) is not installed");
        return;
    }
    const QStringList args{"import", fixture().exportFile()};
    for (auto _ : state) {
        runTask(state, taskwarrior().data(), args);
        state.PauseTiming();
        taskwarrior().restore();
        state.ResumeTiming();
    }
    reportLoad(state);
    reportTaskPeak(state, taskwarrior().data(), args);
    taskwarrior().restore();
}
BENCHMARK(BM_TaskImportAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        // Written out before anything is timed: the kernel writing 100 MB back meanwhile would slow
        // whichever program comes first.
        ::sync();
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
void searchCase(benchmark::State& state, const QString& program, const QStringList& options,
                const QStringList& environment = {}, bool dataFolder = false)
{
    const NotesFolder& folder = notesFolder(int(state.range(0)));
    const QString word = QString::fromLatin1(kSearchWords[state.range(1)]);
    const QStringList args = dataFolder ? QStringList{"--data", folder.data()} + options + QStringList{word}
                                        : options + QStringList{word, folder.notes()};
    QByteArray output;
    for (auto _ : state) {
        if (!runMeasured(state, program, args, environment, &output)) {
            return;
        }
    }
    state.counters["lines"] = double(output.count('\n'));
    reportPeak(state, program, args, environment);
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
    searchCase(state, kCli, {"search"}, {}, true);
    const std::string args = "notes:" + std::to_string(state.range(0)) + "/absent:" + std::to_string(state.range(1));
    state.SetLabel("vs BM_RgSearch/" + args + "/real_time, vs BM_GrepSearch/" + args +
                   "/real_time, vs BM_GrepSearchUtf8/" + args + "/real_time");
}
BENCHMARK(BM_CliSearch)->Apply(searchArgs);

void BM_RgSearch(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty()) {
        state.SkipWithError("ripgrep (rg) is not installed");
        return;
    }
    searchCase(state, QStringLiteral("rg"), {"-i", "-n"});
}
BENCHMARK(BM_RgSearch)->Apply(searchArgs);

// grep in both locales a user may have: which one is faster depends on the machine and the needle, and
// the slower one would flatter the comparison.
void BM_GrepSearch(benchmark::State& state)
{
    searchCase(state, QStringLiteral("grep"), {"-rni"}, {"LC_ALL=C"});
}
BENCHMARK(BM_GrepSearch)->Apply(searchArgs);

void BM_GrepSearchUtf8(benchmark::State& state)
{
    searchCase(state, QStringLiteral("grep"), {"-rni"}, {"LC_ALL=C.UTF-8"});
}
BENCHMARK(BM_GrepSearchUtf8)->Apply(searchArgs);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
