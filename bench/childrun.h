#pragma once

// Running another program to its end from a benchmark, the way a shell does. posix_spawn lets the
// child share this process's memory until its exec instead of copying its page tables as fork does
// (QProcess forks, and a benchmark process holding a window or 30,000 tasks takes milliseconds to
// copy), so the wall-clock time around RunChild is the program's own start, work and exit.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ChildRun
{
    bool ran = false;  // started and exited by itself (not by a signal)
    int exitCode = -1; // when it ran
    double cpuMs = 0;  // its processor time (user and system)
};

// This process's environment with "NAME=value" entries put in place of (or beside) the ones it has.
inline std::vector<QByteArray> EnvironmentWith(const QStringList& overrides)
{
    std::vector<QByteArray> names;
    for (const QString& o : overrides) {
        names.push_back(o.section(u'=', 0, 0).toLocal8Bit() + '=');
    }
    std::vector<QByteArray> entries;
    for (char** e = environ; *e; ++e) {
        const QByteArrayView entry(*e);
        const bool replaced =
            std::any_of(names.begin(), names.end(), [&](const QByteArray& name) { return entry.startsWith(name); });
        if (!replaced) {
            entries.emplace_back(entry.toByteArray());
        }
    }
    for (const QString& o : overrides) {
        entries.push_back(o.toLocal8Bit());
    }
    return entries;
}

// Runs program (looked up in PATH) with args and that environment; its standard output goes to
// outputFd, its standard input comes from /dev/null, its errors to errorFd (-1: this process's).
inline ChildRun RunChild(const QString& program, const QStringList& args, const std::vector<QByteArray>& environment,
                         int outputFd, int errorFd = -1)
{
    std::vector<QByteArray> argStore{program.toLocal8Bit()};
    for (const QString& a : args) {
        argStore.push_back(a.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<QByteArray> envStore = environment;
    std::vector<char*> env;
    for (QByteArray& e : envStore) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (errorFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) {
        return run;
    }
    struct rusage usage
    {
    };
    int status = 0;
    pid_t waited = 0;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid) {
        return run;
    }
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.ran = WIFEXITED(status);
    run.exitCode = run.ran ? WEXITSTATUS(status) : -1;
    return run;
}

// A file a child's output goes to, made once for many runs: cleared before each run, read after it.
class ChildOutput
{
public:
    ChildOutput() { m_file.open(); }
    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return int(m_file.handle()); }
    void clear() const
    {
        if (::ftruncate(fd(), 0) != 0 || ::lseek(fd(), 0, SEEK_SET) != 0) {
            qWarning("a benchmark's output file could not be cleared");
        }
    }
    QByteArray contents() const
    {
        QByteArray bytes;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd(), buffer, sizeof buffer, at);
            if (got <= 0) {
                return bytes;
            }
            bytes.append(buffer, got);
            at += got;
        }
    }

private:
    QTemporaryFile m_file;
};
