/*
 * Resolves the program's own location and the per-user XDG folders, and decides the data folder on
 * the first AppSettingsFolder call. That call runs DecideDataFolder, moves an earlier folder with
 * MoveEarlierDataFolder unless another copy is running, and stores the result through
 * SetAppSettingsFolder. The result lands in one file-level string that later calls,
 * DecidedAppSettingsFolder and ResolveDataPath read.
 */
#include "paths.h"

#include "cmdline.h"
#include "dialogservice.h"
#include "files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString g_dataFolder;

// A relative value is ignored, as the XDG base-directory specification asks, and the home-relative
// default is used instead. For example, XDG_DATA_HOME="data" gives "<home>/.local/share/". The
// result is cleaned and ends with a slash.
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
    // The folder's own name without its trailing slash, cut to 100 characters: "/opt/Rizoz
    // Manager/" gives "Rizoz Manager".
    return QFileInfo(ExcludeTrailingSlash(folder)).fileName().left(100);
}

// The name earlier versions gave the data folder of the package's copy: the program's own.
const char kEarlierOwnFolderName[] = "Rizoz Manager";

// Another copy of the program (window or command line) is running: it may be working in the
// earlier folder right now, so that is not moved under it.
bool anotherCopyRuns()
{
    const QStringList names{QFileInfo(ExePath()).fileName(), QStringLiteral("tasks"), QStringLiteral("tasks-cli"),
                            QStringLiteral("rizoz-tasks")};
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Entries of /proc that are not a positive number ("self", "sys") are not processes and
        // are passed over, as is this process itself.
        if (pid == self || pid.toLongLong() <= 0) {
            continue;
        }
        QString file =
            QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"))).fileName();
        // The kernel adds " (deleted)", ten characters, to the link of an executable removed or
        // replaced since the process started. Such a copy still runs and still counts.
        if (file.endsWith(QStringLiteral(" (deleted)"))) {
            file.chop(10);
        }
        if (!file.isEmpty() && names.contains(file)) {
            return true;
        }
    }
    return false;
}

void syncFolder(const QString& folder)
{
    // Syncing the folder itself makes a rename in it durable. A folder that cannot be opened is
    // skipped without error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

QString IncludeTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString ExcludeTrailingSlash(const QString& path)
{
    // The root "/" keeps its slash, so it never becomes an empty path.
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
    // Resolved once with links followed; every later call returns this same path.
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
        // A case-insensitive prefix test: "/usr/local/bin/" and "/OPT/x/" both count. The folder
        // is not cleaned first.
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
    // For example, "/usr/local/bin/" ends in "bin" and is shared, while "/opt/Rizoz Manager/" is
    // not. The roots "/opt/" and "/usr/" themselves are matched by the loop above.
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
    // "noinstall" always keeps the data beside the executable; the notice is asked for only when
    // that executable counts as installed.
    const bool installed = IsUnderProgramFiles(inputs.exeFolder);
    if (inputs.noInstall) {
        return {inputs.exeFolder, installed};
    }
    if (!installed) {
        return {inputs.exeFolder, false};
    }
    const bool roaming = QFileInfo::exists(inputs.exePath + QStringLiteral(".roaming"));
    const QString base = roaming ? RoamingAppDataFolder() : LocalAppDataFolder();
    const QString own = base + SharedInstallDataFolderName() + u'/';
    // An existing new folder always wins, even while an earlier folder still lies beside it; the
    // earlier one is then left untouched.
    if (QFileInfo::exists(own)) {
        return {own, false, {}, true};
    }
    const QString earlierName = lastComponent(inputs.exeFolder);
    const QString earlier = base + earlierName + u'/';
    // For example, a copy in "/opt/Rizoz Manager/" finds "<base>Rizoz Manager/" and asks for that
    // folder to be moved into the new place.
    if (earlierName == QLatin1String(kEarlierOwnFolderName) && QFileInfo(earlier).isDir()) {
        return {own, false, earlier, true};
    }
    // Any other earlier name ("~/.local/share/bin" for a copy in /usr/bin) may be another program's
    // folder too: where the user's tasks still live there, they stay in use, and nothing is moved.
    if (!earlierName.isEmpty() && QFileInfo::exists(earlier + QStringLiteral("tasks.mdb"))) {
        return {earlier, false};
    }
    return {own, false, {}, true};
}

QString MoveEarlierDataFolder(const QString& from, const QString& to, QString* problem)
{
    const QString source = ExcludeTrailingSlash(QDir::cleanPath(from));
    const QString target = ExcludeTrailingSlash(QDir::cleanPath(to));
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray targetName = QFile::encodeName(target);
    const auto keep = [&](const QString& why) {
        if (problem) {
            *problem = why;
        }
        return IncludeTrailingSlash(source);
    };
    struct stat st = {};
    if (::lstat(targetName.constData(), &st) == 0) {
        // Anything at the target, even a file or a link, returns the target at once, with problem
        // left untouched.
        return IncludeTrailingSlash(target);
    }
    // lstat does not follow links, so a link standing in for the source fails the folder test. A
    // folder of another owner is refused too.
    if (::lstat(sourceName.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return keep(
            QCoreApplication::translate("Paths", "The folder %1 is not a folder of this user's; it stays where it is.")
                .arg(source));
    }
    const QString parent = QFileInfo(target).absolutePath();
    if (!ForcePrivateFolders(parent)) {
        return keep(QCoreApplication::translate("Paths", "Could not create the folder %1").arg(parent));
    }
    // One rename: the folder is wholly in its old place or wholly in the new one, whatever happens.
    // RENAME_NOREPLACE refuses a target that appeared meanwhile; a plain rename (where the file
    // system lacks it) can only replace an empty folder, never one holding anything.
    int rc = ::renameat2(AT_FDCWD, sourceName.constData(), AT_FDCWD, targetName.constData(), RENAME_NOREPLACE);
    // EINVAL or ENOSYS means renameat2 or its flag is unsupported here; only then is the plain
    // rename tried.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::rename(sourceName.constData(), targetName.constData());
    }
    if (rc != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // The target appeared between the lstat above and the rename: the data already there is
        // used, and the source stays where it is.
        if (errno == EEXIST || errno == ENOTEMPTY) {
            return IncludeTrailingSlash(target);
        }
        return keep(QCoreApplication::translate(
                        "Paths", "Could not move the data folder %1 to %2 (%3); it stays in use where it is.")
                        .arg(source, target, reason));
    }
    // Both parents are synced because the rename changed an entry in each.
    syncFolder(parent);
    syncFolder(QFileInfo(source).absolutePath());
    return IncludeTrailingSlash(target);
}

QString DecidedAppSettingsFolder()
{
    return g_dataFolder;
}

void SetAppSettingsFolder(const QString& folder)
{
    // Cleaned and slash-terminated so ResolveDataPath can append names. A failure to create the
    // folder is not reported here.
    g_dataFolder = IncludeTrailingSlash(QDir::cleanPath(folder));
    ForcePrivateFolders(g_dataFolder);
}

QString AppSettingsFolder()
{
    if (g_dataFolder.isEmpty()) {
        const bool noInstall = HasSwitch(QStringLiteral("noinstall"));
        const DataFolderDecision decision = DecideDataFolder({ExeFolder(), ExePath(), noInstall});
        if (decision.warnNoInstall) {
            ShowInfo(
                QCoreApplication::translate(
                    "Paths", "You have specified \"noinstall\" while in \"%1\".\r\nSome settings will be created in %1")
                    .arg(ExeFolder()));
        }
        QString folder = decision.folder;
        if (!decision.moveFrom.isEmpty()) {
            if (anotherCopyRuns()) {
                // Moved at a later start, when no copy works in it.
                folder = decision.moveFrom;
            } else {
                QString problem;
                folder = MoveEarlierDataFolder(decision.moveFrom, decision.folder, &problem);
                if (!problem.isEmpty()) {
                    // The problem goes only to standard error; the start carries on with the
                    // folder that was returned.
                    std::fprintf(stderr, "%s\n", qPrintable(problem));
                }
            }
        }
        SetAppSettingsFolder(folder);
        // ownFolder was decided for the new folder. When the move was put off or failed, folder is
        // the earlier one, and that folder is made private instead.
        if (decision.ownFolder) {
            MakeFolderPrivate(folder);
        }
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
    // Any name holding a slash, relative ones included, is returned as it stands; only a bare file
    // name is placed in the cache folder.
    if (name.contains(u'/')) {
        return name;
    }
    const QString folder = CacheFolder() + QStringLiteral("TovanaSoftware/");
    ForcePrivateFolders(folder);
    return folder + name;
}
