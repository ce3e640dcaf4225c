#pragma once

#include "clicommands.h"

namespace cli {

// The sync subcommand as the help shows it, around the function that runs it. Only sync needs the
// network and secret store libraries, which take longer to load than most commands take to run, so
// tasks-cli leaves them out and hands sync over to the program tasks-cli-sync (tasks-cli with sync).
inline CliCommand SyncCommand(int (*run)(CliSession& session))
{
    return CliCommand{
        "sync",
        "sync [--url URL --user NAME --password-file FILE] [--collection NAME]",
        "Syncs the tasks both ways with a CalDAV task list (Nextcloud, Radicale, ...). Without options it uses the\n"
        "account set in the window and the password in the desktop's secret store. --url, --user and --collection\n"
        "set the account of this data folder (https only; http only to this machine); the password is read from\n"
        "the first line of the --password-file, never from the command line, and is not stored.\n"
        "--collection names the task list (its name or the last part of its address); a missing one is created.\n"
        "Exit status: 0 synced; 1 a mistake in the command; 2 the data could not be read or written; 3 no password,\n"
        "or the server refused it; 4 the server could not be reached (the changes go with the next sync); 5 the\n"
        "server answered with an error or something unusable, or its certificate is not trusted; 6 synced, with\n"
        "notes: a description changed on both sides was kept twice (\"(conflict)\"), a task changed on the server\n"
        "during the sync (merged next time), or a task of the server was not taken (see the messages).",
        {"--url", "--user", "--password-file", "--collection"},
        run};
}

} // namespace cli
