#include "legacytransfer.h"

#include "common/cmdline.h"
#include "common/dialogservice.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

QStringList SelectLegacySettingsFiles(const QStringList& fileNames)
{
    static const char* const kinds[] = {".ini", ".log", ".txt", ".db", ".positions"};
    QStringList selected;
    for (const QString& name : fileNames) {
        const QString lower = name.toLower();
        if (lower.contains(QStringLiteral("bugreport.txt"))) {
            continue;
        }
        for (const char* kind : kinds) {
            if (lower.contains(QLatin1String(kind))) {
                selected.append(name);
                break;
            }
        }
    }
    return selected;
}

TransferResult TransferLegacySettings(const LegacyTransfer& transfer)
{
    const QStringList names =
        SelectLegacySettingsFiles(QDir(transfer.exeFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name));
    if (names.isEmpty()) {
        return TransferResult::NothingToDo;
    }
    if (!transfer.elevated) {
        if (AskOkCancel(QStringLiteral("The program requires administrator privileges.\r\n"
                                       "Click OK to restart the program as an administrator.")) &&
            transfer.restartElevated) {
            transfer.restartElevated();
        }
        return TransferResult::EndProcess;
    }
    QDir().mkpath(transfer.destination);
    ShowInfo(QStringLiteral("The following files will be transferred from ") + transfer.exeFolder +
             QStringLiteral("\r\nto: ") + transfer.destination + QStringLiteral("\r\n") +
             names.join(QStringLiteral("\r\n")));
    for (const QString& name : names) {
        const QString source = transfer.exeFolder + name;
        const QString target = transfer.destination + name;
        if (QFileInfo::exists(target)) {
            if (!AskOkCancel(QStringLiteral("Overwrite destination file ") + target +
                             QStringLiteral("? (already exists in ") + transfer.destination + QStringLiteral(")"))) {
                continue;
            }
            QFile::remove(target);
        }
        if (QFileInfo::exists(target)) {
            ShowInfo(QStringLiteral("Destination file ") + target + QStringLiteral(" already exists in ") +
                     transfer.destination);
            continue;
        }
        QDir().mkpath(transfer.destination);
        if (QFile::copy(source, target)) {
            QFile::remove(source);
        }
        if (QFileInfo::exists(source)) {
            ShowError(QStringLiteral("Could not move file ") + source);
        }
    }
    return TransferResult::Transferred;
}

TransferResult TransferSettingsFromProgramFilesToLocalSettings()
{
    static bool done = false;
    if (done) {
        return TransferResult::NothingToDo;
    }
    done = true;
    QDir::setCurrent(AppSettingsFolder());
    const QString exeFolder = ExeFolder();
    if (!IsUnderProgramFiles(exeFolder) || exeFolder.contains(QStringLiteral("pstools")) ||
        exeFolder.contains(QStringLiteral("/embarcadero/"), Qt::CaseInsensitive)) {
        return TransferResult::NothingToDo;
    }
    LegacyTransfer transfer;
    transfer.exeFolder = exeFolder;
    transfer.destination =
        LocalAppDataFolder() + QFileInfo(ExcludeTrailingSlash(exeFolder)).fileName().left(100) + u'/';
    transfer.elevated = geteuid() == 0 || HasSwitch(QStringLiteral("is_admin"));
    transfer.restartElevated = [] {
        QProcess::startDetached(QStringLiteral("pkexec"), QStringList{ExePath()} + CommandLineParameters());
    };
    return TransferLegacySettings(transfer);
}
