#include "clicommands.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"
#include "tasks/tasktransfer.h"

#include <QFile>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(1, 1);
    const QString path = session.args().words.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UserError{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    TransferFormat format = GuessImportFormat(path, bytes);
    if (session.args().values.contains(QStringLiteral("--format"))) {
        const auto named = TransferFormatFromName(session.args().value(QStringLiteral("--format")));
        if (!named || *named == TransferFormat::Json) {
            throw UserError{QStringLiteral("the import format must be tsv, csv or taskwarrior")};
        }
        format = *named;
    }
    const ImportPlan plan = ParseImport(format, bytes, appClock().now());
    for (const ImportProblem& p : plan.problems) {
        session.err() << path << ':' << p.line << ": " << p.reason << " (row skipped)\n";
    }
    if (!plan.ignoredColumns.isEmpty()) {
        session.err() << path << ": columns ignored: " << plan.ignoredColumns.join(QStringLiteral(", ")) << '\n';
    }
    session.out() << plan.tasks.size() << " tasks to import, " << plan.problems.size() << " rows with errors";
    if (plan.skipped > 0) {
        session.out() << ", " << plan.skipped << " deleted tasks skipped";
    }
    session.out() << Qt::endl;
    if (session.args().has(QStringLiteral("--dry-run"))) {
        session.out() << "Nothing was written (--dry-run)." << Qt::endl;
        return Success;
    }
    if (plan.tasks.isEmpty()) {
        return plan.problems.isEmpty() ? Success : UserFailure;
    }
    const ImportResult result = ApplyImport(session.database(), session.categories(), plan);
    session.out() << "Imported " << result.added << " tasks";
    if (!result.newCategories.isEmpty()) {
        session.out() << " (" << result.newCategories.size() << " new categories)";
    }
    session.out() << Qt::endl;
    if (!result.categoriesProblem.isEmpty()) {
        session.warn(TaskMessages::CategoryNotAdded + result.categoriesProblem);
    }
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kImportCommand;
const CliCommand kImportCommand{
    "import",
    "import FILE [--format tsv|csv|taskwarrior] [--dry-run]",
    "Adds the tasks of a file: the TSV export, CSV with a header row, or Taskwarrior's JSON export.",
    {"--format"},
    run,
    {"--dry-run"}};
} // namespace cli
