#include "testenv.h"

#include "common/paths.h"
#include "common/textfiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

TestEnv::TestEnv()
{
    const QString base = m_dir.path();
    for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
        QDir().mkpath(base + u'/' + QLatin1String(sub));
    }
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", (base + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toUtf8());
    // No test reaches the machine's system bus (the window listens there for wakes from suspend).
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (base + QStringLiteral("/runtime/no-system-bus")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // Retried file operations try as often as in the program but never sleep between attempts.
    setRetryPolicy({RetryPolicy().attempts, 0, 0, nullptr});
    resetDataFolder();
}

QString TestEnv::dataFolder() const
{
    return AppSettingsFolder();
}

QString TestEnv::resetDataFolder()
{
    const QString folder = m_dir.path() + QStringLiteral("/appdata%1/").arg(++m_generation);
    SetAppSettingsFolder(folder);
    return folder;
}
