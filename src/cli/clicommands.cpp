/*
 * Holds the one list of tasks-cli subcommands and finds a subcommand by name. It also has two text
 * helpers that the subcommands share. The list is a function-local static, built on the first call
 * from the command objects defined in the cmd_ files.
 */
#include "clicommands.h"

namespace cli {

// Defined in cmd_<name>.cpp, one file per subcommand.
extern const CliCommand kAddCommand;
extern const CliCommand kListCommand;
extern const CliCommand kAgendaCommand;
extern const CliCommand kReportCommand;
extern const CliCommand kDoneCommand;
extern const CliCommand kDeleteCommand;
extern const CliCommand kEditCommand;
extern const CliCommand kMoveCommand;
extern const CliCommand kCategoryCommand;
extern const CliCommand kCategoriesCommand;
extern const CliCommand kExportCommand;
extern const CliCommand kSearchCommand;
extern const CliCommand kImportCommand;
extern const CliCommand kNotesCommand;
extern const CliCommand kSyncCommand;

const QList<const CliCommand*>& CliCommands()
{
    // One line per subcommand, in the order the help lists them.
    // clang-format off
    static const QList<const CliCommand*> list{
        &kAddCommand,
        &kListCommand,
        &kAgendaCommand,
        &kReportCommand,
        &kDoneCommand,
        &kDeleteCommand,
        &kEditCommand,
        &kMoveCommand,
        &kCategoryCommand,
        &kCategoriesCommand,
        &kExportCommand,
        &kSearchCommand,
        &kImportCommand,
        &kNotesCommand,
        &kSyncCommand,
    };
    // clang-format on
    return list;
}

const CliCommand* FindCliCommand(const QString& name)
{
    // A linear search over the list; an unknown name gives nullptr.
    for (const CliCommand* c : CliCommands()) {
        if (c->name == name) {
            return c;
        }
    }
    return nullptr;
}

QString OneLine(QString text, QChar blank)
{
    for (QChar& c : text) {
        // Each character is replaced one for one, so the length stays the same. Example: "a\nb"
        // with a blank of ' ' gives "a b". Code points below 0x20 and 0x7f count as control
        // characters.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = blank;
        }
    }
    return text;
}

QString Counted(qsizetype n, const char* one, const char* many)
{
    // Only n == 1 takes the singular, so Counted(0, "task", "tasks") gives "0 tasks". The words
    // are read as Latin-1.
    return QString::number(n) + u' ' + QLatin1StringView(n == 1 ? one : many);
}

} // namespace cli
