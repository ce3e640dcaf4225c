#pragma once

#include <QStringList>
#include <QTextStream>

// The command-line front end: the task operations, listing, export, import and search on the
// program's data folder, without a window. Exit status 0 on success, 1 on a user error (one line on
// the error stream), 2 when the data cannot be read or written.
struct CliConsole
{
    QTextStream& out;
    QTextStream& err;
    // Columns of the terminal for the table format; 0 when the output is no terminal (no limit).
    int width = 0;
};

int RunTasksCli(const QStringList& arguments, CliConsole& console);
