#include "cli/taskscli.h"

#include <QCoreApplication>

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliConsole console{out, err};
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        console.width = size.ws_col;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = RunTasksCli(arguments, console);
    out.flush();
    err.flush();
    return status;
}
