// tasks-cli's sync: the same command line, run by the program that has sync (see cli/synccommand.h).
// Linked into tasks-cli only: this definition of the command stands in for the one of the cli library,
// which would bring the network libraries along.
#include "cli/clisession.h"
#include "cli/synccommand.h"
#include "common/apperror.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace cli {
namespace {
// Beside this program (the build folder), else where the package installs it.
QString syncProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tasks-cli-sync");
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral(RIZOZ_INSTALLED_SYNC_PROGRAM);
}

int handOver(CliSession& session)
{
    session.out().flush();
    session.err().flush();
    const QString program = syncProgram();
    // The arguments exactly as this program got them (NUL-separated), behind the other program's name.
    QFile given(QStringLiteral("/proc/self/cmdline"));
    QList<QByteArray> arguments;
    if (given.open(QIODevice::ReadOnly)) {
        arguments = given.readAll().split('\0');
    }
    if (!arguments.isEmpty() && arguments.last().isEmpty()) {
        arguments.removeLast();
    }
    if (arguments.isEmpty()) {
        throw AppError(QStringLiteral("Cannot sync: the command line could not be read from /proc/self/cmdline."));
    }
    arguments.first() = QFile::encodeName(program);
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(argv.front(), argv.data());
    // Only a failed start comes back here.
    throw AppError(QStringLiteral("Cannot sync: the program %1 that syncs could not be started (%2). Installing the "
                                  "package again puts it back.")
                       .arg(program, QString::fromLocal8Bit(std::strerror(errno))));
}
} // namespace

extern const CliCommand kSyncCommand;
const CliCommand kSyncCommand = SyncCommand(handOver);
} // namespace cli
