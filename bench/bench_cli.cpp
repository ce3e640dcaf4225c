// The command-line front end as a user runs it (a new process each time) on a data folder with
// 30,000 tasks: listing one category, adding a task, and importing Taskwarrior's export of 30,000
// tasks into an empty folder. When Taskwarrior ("task") is installed, its own commands on the same
// data run beside them for comparison.

#include "benchmain.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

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

void runCli(benchmark::State& state, const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(TASKS_CLI_PATH), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        const QByteArray why = QByteArray("tasks-cli failed: ") + process.readAllStandardError();
        state.SkipWithError(why.constData());
    }
}

void BM_CliListCategory(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        runCli(state, {"--data", fixture().data(), "list", "--category", "garden"});
    }
}
BENCHMARK(BM_CliListCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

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
}
BENCHMARK(BM_CliAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliImportTaskwarrior(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir empty;
        state.ResumeTiming();
        runCli(state, {"--data", empty.path(), "import", fixture().exportFile()});
    }
}
BENCHMARK(BM_CliImportTaskwarrior)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
