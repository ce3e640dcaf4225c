/*
 * Finds this program's own settings files in the executable's folder and brings them into the
 * per-user data folder. TransferSettingsFromProgramFilesToLocalSettings runs once per process and
 * fills a LegacyTransfer. TransferLegacySettings lists the folder, filters the names through
 * SelectLegacySettingsFiles and either moves each file or copies only the missing ones. The filter
 * keeps a name only when it is one of the program's own names and also contains one of the known
 * extensions.
 */
#include "legacytransfer.h"

#include "common/cmdline.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "settings/settingsfilenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
bool isOwnFileName(const QString& name, const QString& exeFileName)
{
    // The first three names depend on the executable's name; every name here is matched without
    // regard to case.
    const QStringList fixed{SettingsFileName(exeFileName),     SessionFileName(exeFileName),
                            OldPositionsFileName(exeFileName), QStringLiteral("DoderAzudezidar.ini"),
                            QStringLiteral("ReradAzev.ini"),   QStringLiteral("ReradAzev.ini.VALIDBAK"),
                            QStringLiteral("draftpad.txt"),    QStringLiteral("pending_alerts.log")};
    if (fixed.contains(name, Qt::CaseInsensitive)) {
        return true;
    }
    // Column layout files match by prefix and suffix alone, so "Columns_Main.INI" is taken.
    return name.startsWith(QStringLiteral("columns_"), Qt::CaseInsensitive) &&
           name.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
}
} // namespace

QStringList SelectLegacySettingsFiles(const QStringList& fileNames, const QString& exeFileName)
{
    // These are substring tests, not suffix tests: "ReradAzev.ini.VALIDBAK" passes because it
    // contains ".ini".
    static const char* const kinds[] = {".ini", ".log", ".txt", ".db", ".positions"};
    QStringList selected;
    for (const QString& name : fileNames) {
        const QString lower = name.toLower();
        // A name containing "bugreport.txt" is dropped before any other test.
        if (lower.contains(QStringLiteral("bugreport.txt")) || !isOwnFileName(name, exeFileName)) {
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

namespace {
// Without the right to remove the old files: copy what the data folder lacks, leave the rest.
TransferResult copyMissingFiles(const LegacyTransfer& transfer, const QStringList& names)
{
    QStringList copied;
    ForcePrivateFolders(transfer.destination);
    for (const QString& name : names) {
        const QString target = transfer.destination + name;
        // A file already in the destination is never replaced here, and a failed copy is simply
        // left out of the report.
        if (!QFileInfo::exists(target) && QFile::copy(transfer.exeFolder + name, target)) {
            copied.append(name);
        }
    }
    // No message is shown when every file was already present or every copy failed.
    if (copied.isEmpty()) {
        return TransferResult::NothingToDo;
    }
    ShowInfo(QCoreApplication::translate("LegacyTransfer",
                                         "The following files were copied from %1\r\nto: %2\r\n%3\r\nThe originals "
                                         "stay where they are; they are no longer used.")
                 .arg(transfer.exeFolder, transfer.destination, copied.join(QStringLiteral("\r\n"))));
    return TransferResult::Transferred;
}
} // namespace

TransferResult TransferLegacySettings(const LegacyTransfer& transfer)
{
    // Hidden files are listed too, and the names come sorted, so the message lists them in order.
    const QStringList names = SelectLegacySettingsFiles(
        QDir(transfer.exeFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), transfer.exeFileName);
    // A file moved onto itself would be deleted as "the destination to overwrite".
    const bool sameFolder = QDir(transfer.exeFolder).canonicalPath() == QDir(transfer.destination).canonicalPath() &&
                            QDir(transfer.exeFolder).exists();
    if (names.isEmpty() || sameFolder) {
        return TransferResult::NothingToDo;
    }
    if (!transfer.canRemoveSources) {
        return copyMissingFiles(transfer, names);
    }
    ForcePrivateFolders(transfer.destination);
    ShowInfo(
        QCoreApplication::translate("LegacyTransfer", "The following files will be transferred from %1\r\nto: %2\r\n%3")
            .arg(transfer.exeFolder, transfer.destination, names.join(QStringLiteral("\r\n"))));
    for (const QString& name : names) {
        const QString source = transfer.exeFolder + name;
        const QString target = transfer.destination + name;
        // Declining the question skips the file and leaves its source in place.
        if (QFileInfo::exists(target)) {
            if (!AskOkCancel(QCoreApplication::translate("LegacyTransfer",
                                                         "Overwrite destination file %1? (already exists in %2)")
                                 .arg(target, transfer.destination))) {
                continue;
            }
            QFile::remove(target);
        }
        // Checked again because the removal can fail, and copying onto an existing file would fail
        // anyway.
        if (QFileInfo::exists(target)) {
            ShowInfo(QCoreApplication::translate("LegacyTransfer", "Destination file %1 already exists in %2")
                         .arg(target, transfer.destination));
            continue;
        }
        ForcePrivateFolders(transfer.destination);
        // The source is removed only after a successful copy, so a failed copy never loses the
        // file.
        if (QFile::copy(source, target)) {
            QFile::remove(source);
        }
        // This covers both a failed copy and a source that could not be removed after copying.
        if (QFileInfo::exists(source)) {
            ShowError(QCoreApplication::translate("LegacyTransfer", "Could not move file %1").arg(source));
        }
    }
    // Transferred is returned even when every file was skipped or failed.
    return TransferResult::Transferred;
}

TransferResult TransferSettingsFromProgramFilesToLocalSettings()
{
    static bool done = false;
    if (done) {
        return TransferResult::NothingToDo;
    }
    // The flag is set before the checks, so a later call returns NothingToDo even when the first
    // found nothing to do.
    done = true;
    // The current directory changes even when the checks below end the run early.
    QDir::setCurrent(AppSettingsFolder());
    const QString exeFolder = ExeFolder();
    if (!IsUnderProgramFiles(exeFolder) || IsSharedProgramFolder(exeFolder) ||
        exeFolder.contains(QStringLiteral("pstools")) ||
        exeFolder.contains(QStringLiteral("/embarcadero/"), Qt::CaseInsensitive) ||
        HasSwitch(QStringLiteral("noinstall"))) {
        return TransferResult::NothingToDo;
    }
    LegacyTransfer transfer;
    transfer.exeFolder = exeFolder;
    // Where the program reads its files from now on.
    transfer.destination = AppSettingsFolder();
    transfer.exeFileName = QFileInfo(ExePath()).fileName();
    // Being root, passing the "is_admin" switch, or having a writable program folder all allow the
    // originals to be removed.
    transfer.canRemoveSources = geteuid() == 0 || HasSwitch(QStringLiteral("is_admin")) ||
                                QFileInfo(ExcludeTrailingSlash(exeFolder)).isWritable();
    return TransferLegacySettings(transfer);
}
