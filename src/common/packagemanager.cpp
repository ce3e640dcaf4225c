/*
 * Decides whether an executable belongs to the package. A marker file beside it settles the
 * question at once; only without a marker is dpkg's file list for the package read. OwningPackage
 * feeds both IsInstalledByPackageManager and PackageManagerAdvice. The list folder is kept in one
 * file-level string that SetPackageDatabaseFolder changes.
 */
#include "packagemanager.h"

#include "paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Empty means the default dpkg folder; otherwise it always ends with a slash, so a list file name
// can be appended directly.
QString g_databaseFolder;

QString databaseFolder()
{
    return g_databaseFolder.isEmpty() ? QStringLiteral("/var/lib/dpkg/info/") : g_databaseFolder;
}

// dpkg's list of the package's files names the executable (as installed, or through a linked folder).
bool listedByDpkg(const QString& package, const QString& exePath)
{
    QFile list(databaseFolder() + package + QStringLiteral(".list"));
    // The list of one package is small; a huge file is not dpkg's, and is not read whole.
    if (list.size() > 16 * 1024 * 1024 || !list.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QFileInfo exe(exePath);
    const QString absolute = exe.absoluteFilePath();
    const QString canonical = exe.canonicalFilePath();
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine(4096)).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // The canonical comparison resolves links on both sides: a list entry "/bin/x" matches an
        // executable run as "/usr/bin/x" when /bin links to /usr/bin. A missing executable has an
        // empty canonical path and is compared only by its absolute path.
        if (line == absolute || (!canonical.isEmpty() && QFileInfo(line).canonicalFilePath() == canonical)) {
            return true;
        }
    }
    return false;
}
} // namespace

QString PackageName()
{
    return QStringLiteral("tovana-rizoz-manager");
}

QString PackageMarkerPath(const QString& exePath)
{
    return QFileInfo(exePath).absoluteFilePath() + QStringLiteral(".package");
}

void SetPackageDatabaseFolder(const QString& folder)
{
    g_databaseFolder = folder.isEmpty() ? QString() : IncludeTrailingSlash(folder);
}

QString OwningPackage(const QString& exePath)
{
    if (exePath.isEmpty()) {
        return {};
    }
    QFile marker(PackageMarkerPath(exePath));
    if (QFileInfo(marker.fileName()).isFile()) {
        QString name;
        if (marker.open(QIODevice::ReadOnly)) {
            name = QString::fromUtf8(marker.readLine(200)).trimmed();
        }
        // An unreadable, empty or odd marker still says "a package installed this".
        static const QRegularExpression packageName(QStringLiteral("^[a-z0-9][a-z0-9.+-]{1,100}$"));
        // A marker holding "tovana-rizoz-manager" returns that name; one holding "My Package", or
        // nothing at all, returns PackageName().
        return packageName.match(name).hasMatch() ? name : PackageName();
    }
    // Without a marker, only the list of this program's own package is searched, so no other
    // package is ever named here.
    return listedByDpkg(PackageName(), exePath) ? PackageName() : QString();
}

bool IsInstalledByPackageManager(const QString& exePath)
{
    return !OwningPackage(exePath).isEmpty();
}

bool IsInstalledByPackageManager()
{
    return IsInstalledByPackageManager(ExePath());
}

QString PackageManagerAdvice(const QString& exePath)
{
    QString package = OwningPackage(exePath);
    if (package.isEmpty()) {
        package = PackageName();
    }
    return QCoreApplication::translate("PackageManager",
                                       "Rizoz Manager in \"%1\" was installed by your package manager (package \"%2\")."
                                       "\r\nUpdates and removal are left to it: use your software centre, or for "
                                       "example \"sudo apt upgrade\" or \"sudo apt remove %2\".")
        .arg(QFileInfo(exePath).absolutePath(), package);
}
