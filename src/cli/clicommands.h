#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

class CliSession;

// One subcommand of tasks-cli. Each lives in its own cmd_<name>.cpp and is listed once in
// clicommands.cpp; the help and the option check come from here.
struct CliCommand
{
    QString name;
    // The usage line(s) after "tasks-cli ".
    QString usage;
    QString help;
    // The options that take a value (besides --data).
    QStringList options;
    int (*run)(CliSession& session);
    // The options that take no value (besides --help).
    QStringList flags = {};
};

// Every subcommand, in the order the help lists them.
const QList<const CliCommand*>& CliCommands();
const CliCommand* FindCliCommand(const QString& name);

// Text from a file or a note on one line of the output: each line break or other control character
// becomes blank.
QString OneLine(QString text, QChar blank);
// "1 task", "3 tasks".
QString Counted(qsizetype n, const char* one, const char* many);

} // namespace cli
