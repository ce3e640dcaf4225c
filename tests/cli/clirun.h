#pragma once

#include "cli/taskscli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What one run of tasks-cli printed and returned.
struct CliRun
{
    int status = 0;
    QString out;
    QString err;
};

// Runs tasks-cli in this process with --data set to the folder.
inline CliRun RunCli(const QString& data, QStringList args)
{
    args.prepend(data);
    args.prepend(QStringLiteral("--data"));
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CliConsole console{out, err};
    run.status = RunTasksCli(args, console);
    out.flush();
    err.flush();
    return run;
}
