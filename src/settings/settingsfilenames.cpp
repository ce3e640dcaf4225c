#include "settingsfilenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ExeDerivedFileName(const QString& exeFileName, const QString& ending)
{
    static const QString exe = QStringLiteral(".exe");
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
    return ExeDerivedFileName(exeFileName.toLower(), QStringLiteral(".positions.ini"));
}

bool EnsureExactFileNameCase(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists()) {
        return true;
    }
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(target.fileName(), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString current = folder.filePath(name);
        const QString temp = current + QStringLiteral(".temp");
        QFile::remove(temp);
        if (!QFile::rename(current, temp)) {
            return false;
        }
        if (!QFile::rename(temp, target.absoluteFilePath())) {
            QFile::rename(temp, current);
            return false;
        }
        return true;
    }
    return false;
}
