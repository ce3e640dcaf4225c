/*
 * The entry of tasks-cli. RunTasksCli parses the arguments and Dispatch finds the command and
 * answers --help. Dispatch then rejects options and flags the command does not take, points the
 * settings folder at --data and runs the command in a CliSession. Errors travel up as exceptions,
 * and RunTasksCli turns each into one error line and a status: UserError gives UserFailure, while
 * AppError and any other std::exception give DataFailure.
 */
#include "taskscli.h"

#include "clicommands.h"
#include "clisession.h"
#include "common/apperror.h"
#include "common/files.h"
#include "common/paths.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasktransfer.h"

#include <QDir>
#include <QFileInfo>

using namespace cli;

namespace {
QString generalHelp()
{
    // The command lines follow the order of CliCommands(), followed by the shared notes and the
    // CSV header names, one per line.
    QString text = QStringLiteral("Usage: tasks-cli [--data DIR] COMMAND [ARGS]\n\nCommands:\n");
    for (const CliCommand* c : CliCommands()) {
        text += QStringLiteral("  ") + c->usage + u'\n';
    }
    text += QStringLiteral("\n--data DIR works on the data folder DIR instead of the program's own.\n"
                           "Each command has --help. Exit status: 0 done, 1 a mistake in the command, 2 the data "
                           "could not be read or written;\n"
                           "search: 1 when nothing was found; import: 1 when nothing was imported, 3 when some rows "
                           "were skipped;\nnotes import: 3 when some files were skipped.\n") +
            QStringLiteral("\nCSV header names for import (letter case ignored):\n  ") +
            CsvHeaderNames().join(QStringLiteral("\n  ")) + u'\n';
    return text;
}

int Dispatch(const Arguments& args, CliConsole& console)
{
    // Without a command only --help is accepted; anything else is a user error.
    if (args.command.isEmpty()) {
        if (args.has(QStringLiteral("--help"))) {
            console.out << generalHelp();
            return Success;
        }
        throw UserError{QStringLiteral("no command given (see tasks-cli --help)")};
    }
    const CliCommand* command = FindCliCommand(args.command);
    if (!command) {
        throw UserError{QStringLiteral("unknown command \"%1\" (see tasks-cli --help)").arg(args.command)};
    }
    // Help is answered before the options are checked, so options given alongside --help are
    // ignored. It is also answered after the lookup, so an unknown command with --help is still an
    // error.
    if (args.has(QStringLiteral("--help"))) {
        console.out << "Usage: tasks-cli " << command->usage << "\n\n" << command->help << '\n';
        return Success;
    }
    // Every command takes --data as an option and --help as a flag on top of its own lists.
    for (const QString& option : args.values.keys()) {
        if (option != u"--data" && !command->options.contains(option)) {
            throw UserError{QStringLiteral("%1 does not take %2").arg(args.command, option)};
        }
    }
    for (const QString& flag : args.flags) {
        if (flag != u"--help" && !command->flags.contains(flag)) {
            throw UserError{QStringLiteral("%1 does not take %2").arg(args.command, flag)};
        }
    }
    if (args.values.contains(QStringLiteral("--data"))) {
        // Made absolute now, so a relative DIR is resolved against the current directory.
        const QString dir = QFileInfo(args.value(QStringLiteral("--data"))).absoluteFilePath();
        // The folder is made and the settings are redirected before the session is created and the
        // command runs.
        if (!ForcePrivateFolders(dir)) {
            throw AppError(QStringLiteral("Cannot create the data folder ") + dir);
        }
        SetAppSettingsFolder(dir);
    }
    CliSession session(args, console);
    // A SqlError gets the opened database's path appended unless its text already holds it, so
    // "disk full" becomes "disk full (PATH)". It then leaves as an AppError, which gives status 2.
    try {
        return command->run(session);
    } catch (const SqlError& e) {
        // The engine names the file for the failures a user can act on; others get it here.
        throw AppError(session.openedDatabase() && !e.message().contains(session.openedDatabase()->path())
                           ? e.message() + QStringLiteral(" (") + session.openedDatabase()->path() + u')'
                           : e.message());
    }
}
} // namespace

int RunTasksCli(const QStringList& arguments, CliConsole& console)
{
    try {
        return Dispatch(ParseArguments(arguments), console);
    } catch (const UserError& e) {
        console.err << "tasks-cli: " << e.text << Qt::endl;
        return UserFailure;
    } catch (const AppError& e) {
        // Newlines are replaced so each error takes exactly one line.
        console.err << "tasks-cli: " << QString(e.message()).replace(u'\n', u' ') << Qt::endl;
        return DataFailure;
    } catch (const std::exception& e) {
        console.err << "tasks-cli: " << e.what() << Qt::endl;
        return DataFailure;
    }
}
