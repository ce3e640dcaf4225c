#pragma once

// What the installer window's files share: forminstall.cpp (the window and its pages) and
// forminstallsteps.cpp (installing, uninstalling and the step run as administrator). Not for use outside
// them.

#include <QString>

// Whether the two paths name the same existing file.
bool sameFile(const QString& a, const QString& b);
