/*
 * Implements the export subcommand. It takes the format from --format, with tsv as the default,
 * and writes to standard output or to the file given as the only word. Plain TSV to the output
 * uses the table's own export lines. Every other case uses the same export as the window and warns
 * about anything it left out.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskexport.h"
#include "tasks/tasktransfer.h"

#include <QFileInfo>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(0, 1);
    const QString name = session.args().value(QStringLiteral("--format"), QStringLiteral("tsv"));
    const auto format = TransferFormatFromName(name);
    // Taskwarrior is refused like an unknown name: it is a format for import only.
    if (!format || *format == TransferFormat::Taskwarrior) {
        throw UserError{QStringLiteral("the export format must be tsv, csv, json or ics")};
    }
    const QString file = session.args().words.value(0);
    // A trailing newline is added only when there is at least one line, so an empty table prints
    // nothing.
    if (file.isEmpty() && *format == TransferFormat::Tsv) {
        // The output gets plain lines; a file the maintenance page's exact bytes.
        const QStringList lines = session.database().exportLines();
        session.out() << lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
        return Success;
    }
    // The same bytes as the window's File -> Export.
    const TaskExport exported =
        file.isEmpty()
            ? ExportTasks(session.database(), *format, appClock().now())
            : ExportTasksToFile(session.database(), *format, QFileInfo(file).absoluteFilePath(), appClock().now());
    // The notes on what was left out go to the error stream in both branches, before any data or
    // summary.
    for (const QString& note : exported.leftOut) {
        session.warn(note);
    }
    if (file.isEmpty()) {
        session.out() << QString::fromUtf8(exported.bytes);
        return Success;
    }
    // The message shows the path as typed, while the file written is at its absolute path.
    session.out() << "Exported " << exported.count << " tasks to " << file << Qt::endl;
    return Success;
}
} // namespace

extern const CliCommand kExportCommand;
const CliCommand kExportCommand{
    "export",
    "export [--format tsv|csv|json|ics] [FILE]",
    "Writes every task (deleted ones too) to FILE, or to the output. TSV is the maintenance page's format.\n"
    "ics writes the tasks that are not deleted as an iCalendar file, with due dates, reminders and repeat rules.",
    {"--format"},
    run};
} // namespace cli
