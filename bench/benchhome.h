#pragma once

#include "common/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// Points home, the XDG folders and the program's settings folder into `base` (made when missing), so
// a bench that starts the real window never reads or writes the user's own files. The program's
// data folder is `base` + "/appdata/".
inline void UseBenchHome(const QString& base)
{
    for (const char* sub : {"home", "data", "config", "cache", "runtime", "appdata"}) {
        QDir().mkpath(base + u'/' + QLatin1String(sub));
    }
    QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", (base + "/home").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (base + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    SetAppSettingsFolder(base + "/appdata/");
}
