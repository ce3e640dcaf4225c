/*
 * Re-executes the test program under dbus-run-session, with an environment variable marking that
 * the re-run has already happened.
 */
#include "privatebus.h"

#include <QByteArray>
#include <QList>
#include <QStandardPaths>

#include <unistd.h>
#include <vector>

void RunOnPrivateBus(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("RIZOZ_TEST_PRIVATE_BUS")) {
        return;
    }
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (!runner.isEmpty()) {
        // Set before execv so the re-run inherits it and returns at once instead of re-running
        // itself again.
        qputenv("RIZOZ_TEST_PRIVATE_BUS", "1");
        QList<QByteArray> args = {runner.toLocal8Bit(), "--"};
        for (int i = 0; i < argc; ++i) {
            args << argv[i];
        }
        // These pointers point into args, which stays alive through execv.
        std::vector<char*> raw;
        for (QByteArray& a : args) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        execv(raw.front(), raw.data());
        // Not started: go on without a bus.
        qunsetenv("RIZOZ_TEST_PRIVATE_BUS");
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
