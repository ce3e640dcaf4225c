#include "cli/taskscli.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Without TZ the C library looks at /etc/localtime again for every local-time conversion; a
    // short-lived process can fix it once (the same zone), which makes large imports several times
    // faster.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
    }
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
