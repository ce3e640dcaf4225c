#include "backupfolder.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <sys/stat.h>

namespace {
// No snapshot or note copy is near this large; a larger file is not read into memory or archived.
constexpr qint64 kMaxSnapshotBytes = 64 * 1024 * 1024;

// The backup folder as one path (a trailing "/" would make the system look through a link in its place).
QString folderPath(const QString& folder)
{
    return ExcludeTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// The regular files among the snapshots, no larger than a snapshot can be: a link (whatever it points
// to), a named pipe or a giant file another program put there is neither archived nor deleted;
// foreignEntries says whether there was any.
QFileInfoList snapshotFiles(const QString& folder, bool& foreignEntries)
{
    foreignEntries = false;
    QFileInfoList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : entries) {
        struct stat st = {};
        if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size <= kMaxSnapshotBytes) {
            files.append(info);
        } else {
            foreignEntries = true;
        }
    }
    return files;
}

struct ArchiveDeleter
{
    void operator()(archive* a) const { archive_write_free(a); }
};

// Writes the files into a gzip-compressed tar; error receives the reason of a failure.
bool writeTarGz(const QString& archivePath, const QFileInfoList& files, QString& error)
{
    std::unique_ptr<archive, ArchiveDeleter> a(archive_write_new());
    archive_write_add_filter_gzip(a.get());
    archive_write_set_format_pax_restricted(a.get());
    const QByteArray target = QFile::encodeName(archivePath);
    if (archive_write_open_filename(a.get(), target.constData()) != ARCHIVE_OK) {
        error = QString::fromLocal8Bit(archive_error_string(a.get()));
        return false;
    }
    for (const QFileInfo& info : files) {
        QByteArray data;
        try {
            data = ReadRegularFileBytes(info.absoluteFilePath(), kMaxSnapshotBytes);
        } catch (const AppError& e) {
            error = e.message();
            return false;
        }
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, info.fileName().toUtf8().constData());
        archive_entry_set_size(entry, data.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
        const bool ok = archive_write_header(a.get(), entry) == ARCHIVE_OK &&
                        archive_write_data(a.get(), data.constData(), size_t(data.size())) == data.size();
        archive_entry_free(entry);
        if (!ok) {
            error = QString::fromLocal8Bit(archive_error_string(a.get()));
            return false;
        }
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        error = QString::fromLocal8Bit(archive_error_string(a.get()));
        return false;
    }
    return true;
}
} // namespace

void ClearBackupFolder(const QString& folder, const std::function<void(const QString&)>& alert)
{
    if (folder.trimmed().isEmpty()) {
        return;
    }
    const QString path = folderPath(folder);
    if (IsSymLink(path)) {
        // Another program's link in the folder's place: the link goes, what it points to is not touched.
        QFile::remove(path);
        return;
    }
    if (!QFileInfo(path).isDir()) {
        return;
    }
    if (alert) {
        alert(QCoreApplication::translate("BackupFolder", "Clearing backup folder"));
    }
    // Links below are removed themselves, never followed.
    DeleteFolderTree(path);
}

QString FindRar()
{
    return QStandardPaths::findExecutable(QStringLiteral("rar"));
}

ArchiveResult ArchiveBackupFolder(const QString& folder, const QString& rarProgram)
{
    ArchiveResult result;
    // A link in the folder's place leads elsewhere: nothing there is archived or deleted.
    if (folder.trimmed().isEmpty() || IsSymLink(folderPath(folder)) || !QFileInfo(folder).isDir()) {
        return result;
    }
    bool foreignEntries = false;
    const QFileInfoList files = snapshotFiles(folderPath(folder), foreignEntries);
    result.files = int(files.size());
    if (result.files < kArchiveThreshold) {
        return result;
    }
    const QString base = IncludeTrailingSlash(QDir(folder).absolutePath());
    // rar is given the folder's "*.txt", which would take another program's entries too: with any
    // there, the archive is written here, of the regular files only.
    if (!rarProgram.isEmpty() && !foreignEntries) {
        result.kind = ArchiveResult::Kind::Rar;
        result.archive = TimeStampedName(base + QStringLiteral("RecycledTasks.rar"));
        result.arguments = {QStringLiteral("a"), QStringLiteral("-df"), result.archive, base + QStringLiteral("*.txt")};
        if (!QProcess::startDetached(rarProgram, result.arguments)) {
            result.kind = ArchiveResult::Kind::Failed;
            result.error = QCoreApplication::translate("BackupFolder", "Could not start %1").arg(rarProgram);
        }
        return result;
    }
    result.kind = ArchiveResult::Kind::Builtin;
    result.archive =
        base + QStringLiteral("RecycledTasks_") + TimeStampText(appClock().now()) + QStringLiteral(".tar.gz");
    // Written under a temporary name of this program, so a kill in the middle leaves nothing that the
    // next start's clean-up would not recognise and remove.
    const QString partial = CreateTemporaryFileFor(result.archive, &result.error);
    if (partial.isEmpty() || !writeTarGz(partial, files, result.error) || !QFile::rename(partial, result.archive)) {
        QFile::remove(partial);
        result.kind = ArchiveResult::Kind::Failed;
        if (result.error.isEmpty()) {
            result.error = QCoreApplication::translate("BackupFolder", "Could not write %1").arg(result.archive);
        }
        return result;
    }
    // The snapshots are removed only once the archive holding them is complete.
    for (const QFileInfo& info : files) {
        QFile::remove(info.absoluteFilePath());
    }
    return result;
}
