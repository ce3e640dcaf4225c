#pragma once

#include <QString>

// A copy of the program installed by the system's package manager (the Debian package) belongs to
// it: the package manager updates and removes it, and the program's own updater and uninstaller
// must never replace or delete those files. Such a copy is recognised by the marker file the
// package puts beside the executable ("<executable>.package", holding the package's name), or,
// for packages made before the marker existed, by dpkg's list of the package's files.

// The name of the package that installed the executable at exePath; empty when no package did.
QString OwningPackage(const QString& exePath);
// The running program was installed by the package manager.
bool IsInstalledByPackageManager();
bool IsInstalledByPackageManager(const QString& exePath);
// What the user is told when asking to install over, update or remove such a copy.
QString PackageManagerAdvice(const QString& exePath);

// The package's name, and the marker file for an executable.
QString PackageName();
QString PackageMarkerPath(const QString& exePath);
// Where dpkg keeps the lists of installed files ("/var/lib/dpkg/info/"); a test points it elsewhere
// (an empty folder restores the default).
void SetPackageDatabaseFolder(const QString& folder);
