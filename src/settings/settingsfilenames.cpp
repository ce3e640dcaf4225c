/*
 * Derives the settings, session and old positions file names from the program's file name. It also
 * renames an existing file whose name differs from a wanted path only in letter case.
 */
#include "settingsfilenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

QString ExeDerivedFileName(const QString& exeFileName, const QString& ending)
{
    static const QString exe = QStringLiteral(".exe");
    // 'App.EXE' gives 'App.ini' for the settings file; a name without '.exe' keeps its whole name,
    // so 'app' gives 'app.ini'.
    if (exeFileName.endsWith(exe, Qt::CaseInsensitive)) {
        return exeFileName.left(exeFileName.size() - exe.size()) + ending;
    }
    return exeFileName + ending;
}

QString SettingsFileName(const QString& exeFileName)
{
    return ExeDerivedFileName(exeFileName, QStringLiteral(".ini"));
}

QString SessionFileName(const QString& exeFileName)
{
    return ExeDerivedFileName(exeFileName, QStringLiteral(".Session.ini"));
}

QString OldPositionsFileName(const QString& exeFileName)
{
    // The name is lower-cased before the ending is added, so 'App.exe' gives 'app.positions.ini'.
    return ExeDerivedFileName(exeFileName.toLower(), QStringLiteral(".positions.ini"));
}

bool EnsureExactFileNameCase(const QString& path)
{
    const QFileInfo target(path);
    // An existing path counts as matching. Where the file system ignores case, it exists under any
    // case, so no rename happens there.
    if (target.exists()) {
        return true;
    }
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        // The first entry equal to the wanted name but for case is renamed; when there is none,
        // the result is false.
        if (name.compare(target.fileName(), Qt::CaseInsensitive) != 0) {
            continue;
        }
        // One rename, so a kill never leaves the file under another name; the system's rename also
        // changes only the letter case where the file system ignores case.
        const QByteArray current = QFile::encodeName(folder.filePath(name));
        if (std::rename(current.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
            return false;
        }
        return true;
    }
    return false;
}
