/*
 * Implements the import subcommand. It reads the whole file, takes the format from the path and
 * bytes unless --format names one, and parses the file into a plan. Problems, notes and ignored
 * columns go to the error stream, followed by a one-line count on the output. Unless --dry-run is
 * given or the plan has no tasks, ApplyImport writes the plan, a summary of what was added,
 * updated and unchanged follows, and afterChange runs. The exit status comes from the plan alone,
 * so a dry run returns what the real import would.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"
#include "tasks/tasktransfer.h"

#include <QFile>

#include <algorithm>

namespace cli {
namespace {
// The problems (and the notes) an import names one by one; more are counted.
constexpr qsizetype kShownPerKind = 5;
// The tasks an import updated, named one by one up to this many; more are counted.
constexpr qsizetype kShownUpdates = 50;

int run(CliSession& session)
{
    // Exactly one word: the path of the file to read.
    session.requireWords(1, 1);
    const QString path = session.args().words.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UserError{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    // The guess is made even when --format is given; a format named there then replaces it.
    TransferFormat format = GuessImportFormat(path, bytes);
    if (session.args().values.contains(QStringLiteral("--format"))) {
        const auto named = TransferFormatFromName(session.args().value(QStringLiteral("--format")));
        // json is refused like an unknown name, because it is a format for export only.
        if (!named || *named == TransferFormat::Json) {
            throw UserError{QStringLiteral("the import format must be tsv, csv, taskwarrior or ics")};
        }
        format = *named;
    }
    // The plan is parsed from the bytes already read, so the file is not opened a second time.
    const ImportPlan plan = ParseImport(format, bytes, appClock().now());
    // A file of thousands of bad rows would bury the summary: the first few are named, the rest counted.
    for (qsizetype i = 0; i < std::min(plan.problems.size(), kShownPerKind); ++i) {
        const ImportProblem& p = plan.problems.at(i);
        // The line number is added only when it is above 0, e.g. "tasks.csv:7: reason (row
        // skipped)".
        session.err() << path << (p.line > 0 ? u':' + QString::number(p.line) : QString()) << ": " << p.reason
                      << " (row skipped)\n";
    }
    // With 12 problems, 5 are named and then "7 more rows skipped (12 in all)" follows.
    if (plan.problems.size() > kShownPerKind) {
        session.err() << path << ": " << plan.problems.size() - kShownPerKind << " more rows skipped ("
                      << plan.problems.size() << " in all)\n";
    }
    for (qsizetype i = 0; i < std::min(plan.notes.size(), kShownPerKind); ++i) {
        session.err() << path << ": " << plan.notes.at(i) << '\n';
    }
    if (plan.notes.size() > kShownPerKind) {
        session.err() << path << ": " << plan.notes.size() - kShownPerKind << " more notes about what was not "
                      << "kept as it stood (" << plan.notes.size() << " in all)\n";
    }
    if (!plan.ignoredColumns.isEmpty()) {
        session.err() << path << ": columns ignored: " << plan.ignoredColumns.join(QStringLiteral(", ")) << '\n';
    }
    // Counted picks the singular or the plural word, e.g. "1 task to import, 0 rows with errors".
    session.out() << Counted(plan.tasks.size(), "task", "tasks") << " to import, "
                  << Counted(plan.problems.size(), "row", "rows") << " with errors";
    for (const QString& kind : plan.skippedKinds) {
        session.out() << ", " << kind;
    }
    session.out() << Qt::endl;
    // A script notices: 1 when nothing is (or would be) imported, 3 when rows were left out.
    // (Rows taken without a field this program cannot hold count as left out in part.)
    const int status = plan.tasks.isEmpty()                               ? UserFailure
                       : plan.problems.isEmpty() && plan.partlyTaken == 0 ? Success
                                                                          : PartlyDone;
    // An empty plan is warned about even with --dry-run, and its status is already 1.
    if (plan.tasks.isEmpty()) {
        session.warn(QStringLiteral("nothing to import in ") + path);
    }
    // The status is returned as computed from the plan. For example, 10 tasks with 2 problems
    // gives 3, whether or not anything is written.
    if (session.args().has(QStringLiteral("--dry-run"))) {
        session.out() << "Nothing was written (--dry-run)." << Qt::endl;
        return status;
    }
    // An empty plan writes nothing and skips afterChange.
    if (plan.tasks.isEmpty()) {
        return status;
    }
    // Both the table and the category list are passed, so new categories are registered in the
    // same step.
    const ImportResult result = ApplyImport(session.database(), session.categories(), plan);
    session.out() << "Imported " << Counted(result.added, "task", "tasks");
    if (result.updated > 0) {
        session.out() << ", updated " << result.updated << " imported before";
    }
    if (result.unchanged > 0) {
        session.out() << ", " << result.unchanged << " unchanged";
    }
    if (!result.newCategories.isEmpty()) {
        session.out() << " (" << Counted(result.newCategories.size(), "new category", "new categories") << ')';
    }
    session.out() << Qt::endl;
    // What each update changed, so that a file imported again says what it brought.
    for (qsizetype i = 0; i < std::min(result.updates.size(), kShownUpdates); ++i) {
        const ImportedUpdate& u = result.updates.at(i);
        session.out() << "updated: \"" << OneLine(u.description, u' ') << "\" (" << u.fields.join(QStringLiteral(", "))
                      << ")\n";
    }
    if (result.updates.size() > kShownUpdates) {
        session.out() << QChar(0x2026) << " and " << result.updates.size() - kShownUpdates << " more updated\n";
    }
    // Flushed so that the summary is written out before any warning that follows on the error
    // stream.
    session.out().flush();
    if (!result.categoriesProblem.isEmpty()) {
        session.warn(TaskMessages::CategoryNotAdded + result.categoriesProblem);
    }
    // Runs only after something was written, since both dry runs and empty plans returned above.
    session.afterChange();
    return status;
}
} // namespace

extern const CliCommand kImportCommand;
// The help text is built when the program starts, from CsvHeaderNames. --format is listed with the
// options that take a value, and --dry-run in the last list, which the code reads with has() as a
// flag.
const CliCommand kImportCommand{
    "import",
    "import FILE [--format tsv|csv|taskwarrior|ics] [--dry-run]",
    "Adds the tasks of a file: the TSV export, CSV with a header row, Taskwarrior's JSON export or an\n"
    "iCalendar file. A Taskwarrior or iCalendar task imported before (by its uuid) is updated, not added again,\n"
    "and each task updated is named with the fields that changed; a repeating task completed here since keeps\n"
    "its due date and rule.\n"
    "--dry-run reads the file and says what would be imported, writing nothing.\n"
    "CSV header names (letter case ignored):\n  " +
        CsvHeaderNames().join(QStringLiteral("\n  ")) +
        "\nExit status: 0 every row imported, 1 nothing imported (or a mistake in the command), 2 the data "
        "could not\nbe read or written, 3 some rows imported and others skipped, or taken without a field this "
        "program\ncannot hold (each one said on the error stream); the same with --dry-run for what would be "
        "imported.",
    {"--format"},
    run,
    {"--dry-run"}};
} // namespace cli
