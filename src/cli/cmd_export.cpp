#include "clicommands.h"
#include "clisession.h"
#include "common/textfiles.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasktransfer.h"

#include <QFileInfo>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(0, 1);
    const QString name = session.args().value(QStringLiteral("--format"), QStringLiteral("tsv"));
    const auto format = TransferFormatFromName(name);
    if (!format || *format == TransferFormat::Taskwarrior) {
        throw UserError{QStringLiteral("the export format must be tsv, csv or json")};
    }
    const QString file = session.args().words.value(0);
    QByteArray bytes;
    int count = 0;
    if (*format == TransferFormat::Tsv) {
        const QStringList lines = session.database().exportLines();
        count = int(lines.size());
        // A file gets the maintenance page's exact bytes; the output plain lines.
        bytes = file.isEmpty() ? (lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8()
                               : EncodeLines(lines);
    } else {
        const QList<TaskRecord> tasks = ReadAllTasks(session.database());
        count = int(tasks.size());
        bytes = *format == TransferFormat::Csv ? TasksToCsv(tasks) : TasksToJson(tasks);
    }
    if (file.isEmpty()) {
        session.out() << QString::fromUtf8(bytes);
        return Success;
    }
    WriteBytesToNewFile(QFileInfo(file).absoluteFilePath(), bytes);
    session.out() << "Exported " << count << " tasks to " << file << Qt::endl;
    return Success;
}
} // namespace

extern const CliCommand kExportCommand;
const CliCommand kExportCommand{
    "export",
    "export [--format tsv|csv|json] [FILE]",
    "Writes every task (deleted ones too) to FILE, or to the output. TSV is the maintenance page's format.",
    {"--format"},
    run};
} // namespace cli
