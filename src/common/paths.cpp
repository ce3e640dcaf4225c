#include "paths.h"

#include "cmdline.h"
#include "dialogservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_dataFolder;

QString envFolder(const char* variable, const QString& fallbackBelowHome)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        value = QDir::homePath() + u'/' + fallbackBelowHome;
    }
    return IncludeTrailingSlash(QDir::cleanPath(value));
}

QString lastComponent(const QString& folder)
{
    return QFileInfo(ExcludeTrailingSlash(folder)).fileName().left(100);
}
} // namespace

QString IncludeTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString ExcludeTrailingSlash(const QString& path)
{
    return (path.size() > 1 && path.endsWith(u'/')) ? path.chopped(1) : path;
}

QString PathJoin(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) {
        return name;
    }
    return IncludeTrailingSlash(folder) + name;
}

QString ExePath()
{
    static const QString path = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return path;
}

QString ExeFolder()
{
    static const QString folder = IncludeTrailingSlash(QFileInfo(ExePath()).absolutePath());
    return folder;
}

QStringList ProgramFilesFolders()
{
    return {QStringLiteral("/opt/"), QStringLiteral("/usr/")};
}

bool IsUnderProgramFiles(const QString& exeFolder)
{
    for (const QString& root : ProgramFilesFolders()) {
        if (exeFolder.startsWith(root, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool IsUnderProgramFiles()
{
    return IsUnderProgramFiles(ExeFolder());
}

bool IsSharedProgramFolder(const QString& exeFolder)
{
    const QString folder = IncludeTrailingSlash(QDir::cleanPath(exeFolder));
    for (const QString& root : ProgramFilesFolders()) {
        if (folder.compare(root, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    static const QStringList shared{QStringLiteral("bin"),     QStringLiteral("sbin"),  QStringLiteral("games"),
                                    QStringLiteral("libexec"), QStringLiteral("lib"),   QStringLiteral("lib64"),
                                    QStringLiteral("share"),   QStringLiteral("local"), QStringLiteral("usr"),
                                    QStringLiteral("opt")};
    return folder == QStringLiteral("/") || shared.contains(lastComponent(folder), Qt::CaseInsensitive);
}

QString SharedInstallDataFolderName()
{
    return QStringLiteral("Tovana Software/Rizoz Manager");
}

QString LocalAppDataFolder()
{
    return envFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString RoamingAppDataFolder()
{
    return envFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString CacheFolder()
{
    return envFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? QString() : IncludeTrailingSlash(desktop);
}

QString StartMenuFolder()
{
    return LocalAppDataFolder() + QStringLiteral("applications/");
}

QString QuickLaunchFolder()
{
    return {};
}

bool IsOnDesktop(const QString& exeFolder)
{
    return IncludeTrailingSlash(exeFolder).toLower().endsWith(QStringLiteral("/desktop/"));
}

bool IsOnDesktop()
{
    return IsOnDesktop(ExeFolder());
}

QString ParentFolder(const QString& p)
{
    const QString path = ExcludeTrailingSlash(p);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path == QStringLiteral("/")) {
        return p;
    }
    return path.left(slash + 1);
}

QString Unquote(const QString& s)
{
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) {
        return s.mid(1, s.size() - 2);
    }
    return s;
}

DataFolderDecision DecideDataFolder(const DataFolderInputs& inputs)
{
    const bool installed = IsUnderProgramFiles(inputs.exeFolder);
    if (inputs.noInstall) {
        return {inputs.exeFolder, installed};
    }
    if (!installed) {
        return {inputs.exeFolder, false};
    }
    const bool roaming = QFileInfo::exists(inputs.exePath + QStringLiteral(".roaming"));
    const QString base = roaming ? RoamingAppDataFolder() : LocalAppDataFolder();
    const QString ownName = base + lastComponent(inputs.exeFolder) + u'/';
    if (!IsSharedProgramFolder(inputs.exeFolder)) {
        return {ownName, false};
    }
    // Earlier versions named the data folder after the shared folder too ("~/.local/share/bin"). Where
    // the user's tasks still live there, and not yet in the new place, they stay in use: nothing
    // is moved, and nothing seems lost.
    const QString sharedName = base + SharedInstallDataFolderName() + u'/';
    if (!QFileInfo::exists(sharedName) && QFileInfo::exists(ownName + QStringLiteral("tasks.mdb"))) {
        return {ownName, false};
    }
    return {sharedName, false};
}

void SetAppSettingsFolder(const QString& folder)
{
    g_dataFolder = IncludeTrailingSlash(QDir::cleanPath(folder));
    QDir().mkpath(g_dataFolder);
}

QString AppSettingsFolder()
{
    if (g_dataFolder.isEmpty()) {
        const bool noInstall = HasSwitch(QStringLiteral("noinstall"));
        const DataFolderDecision decision = DecideDataFolder({ExeFolder(), ExePath(), noInstall});
        if (decision.warnNoInstall) {
            ShowInfo(QStringLiteral("You have specified \"noinstall\" while in \"") + ExeFolder() +
                     QStringLiteral("\".\r\nSome settings will be created in ") + ExeFolder());
        }
        SetAppSettingsFolder(decision.folder);
    }
    return g_dataFolder;
}

QString ResolveDataPath(const QString& name)
{
    if (QDir::isAbsolutePath(name)) {
        return name;
    }
    return AppSettingsFolder() + name;
}

QString ResolveTempPath(const QString& name)
{
    if (name.contains(u'/')) {
        return name;
    }
    const QString folder = CacheFolder() + QStringLiteral("TovanaSoftware/");
    QDir().mkpath(folder);
    return folder + name;
}
