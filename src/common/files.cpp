/*
 * Wraps POSIX and Qt file calls for the program: existence checks, folder creation, permission
 * tightening, atomic copy through a temporary file beside the target, checked deletion of files
 * and trees, unique names and file-time comparison. Paths inside DecidedAppSettingsFolder() get
 * owner-only modes: makeFolders, KeepPrivate and CopyFileTo all test IsInDataFolder and drop group
 * and others bits. The recursive helpers look at entries with lstat and neither follow nor tighten
 * symbolic links. Delete failures reach ShowError only when verbose is set and Ctrl is not held.
 */
#include "files.h"

#include "dates.h"
#include "dialogservice.h"
#include "paths.h"
#include "shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVersionNumber>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Owner and current-user write flags together, so makeWritable grants write to this user whichever
// of the two Qt reports.
constexpr auto kOwnerWrite = QFileDevice::WriteOwner | QFileDevice::WriteUser;
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

// Group's and others' bits off (and the set-id bits with them), when the entry is this user's.
bool tighten(const QByteArray& path, const struct stat& st)
{
    // No chmod for another user's entry or one with no group, others, set-uid or set-gid bits;
    // otherwise only the owner's rwx stays, so mode 0755 becomes 0700.
    if (st.st_uid != ::geteuid() || (st.st_mode & (kGroupAndOthers | S_ISUID | S_ISGID)) == 0) {
        return false;
    }
    return ::chmod(path.constData(), st.st_mode & S_IRWXU) == 0;
}

int tightenBelow(const QString& folder, int depth)
{
    int changed = 0;
    // Recursion stops more than 32 levels below the start, bounding stack use; deeper entries are
    // left as they are.
    if (depth > 32) {
        return changed;
    }
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder + u'/' + name;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat st = {};
        // An entry that vanished after listing, or a link, is skipped, so no link is changed or
        // followed.
        if (::lstat(encoded.constData(), &st) != 0 || S_ISLNK(st.st_mode)) {
            continue;
        }
        changed += tighten(encoded, st) ? 1 : 0;
        // Only this user's folders are entered: another owner's folder is not ours to look into.
        if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
            changed += tightenBelow(path, depth + 1);
        }
    }
    return changed;
}

bool isReadOnly(const QFileInfo& info)
{
    // Only the owner write bit decides, not whether this process could actually write.
    return !(QFile::permissions(info.filePath()) & QFileDevice::WriteOwner);
}

void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | kOwnerWrite);
}

bool removeEntry(const QFileInfo& info)
{
    // A link to a folder is removed as a file, not with rmdir.
    if (info.isDir() && !info.isSymLink()) {
        return QDir().rmdir(info.filePath());
    }
    return QFile::remove(info.filePath());
}

// Depth first; false at the first entry that cannot be removed.
bool removeContents(const QString& folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A read-only folder is made writable first, since entries cannot be unlinked from a
        // folder without write permission.
        if (entry.isDir() && !entry.isSymLink()) {
            if (isReadOnly(entry)) {
                makeWritable(entry.filePath());
            }
            if (!removeContents(entry.filePath())) {
                return false;
            }
        }
        if (!removeEntry(entry)) {
            return false;
        }
    }
    return true;
}
} // namespace

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

namespace {
bool makeFolders(const QString& path, bool allPrivate)
{
    if (path.isEmpty()) {
        return false;
    }
    // The missing folders, from the deepest up; then made top down.
    QStringList missing;
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Walks up to the first existing folder or to the root, where the parent equals the folder;
    // prepend leaves missing ordered from the top down.
    while (!QFileInfo(folder).isDir()) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    for (const QString& f : missing) {
        // Owner-only 0700 when asked or inside the data folder; otherwise 0777, which the process
        // umask narrows.
        const mode_t mode = allPrivate || IsInDataFolder(f) ? S_IRWXU : (S_IRWXU | S_IRWXG | S_IRWXO);
        // EEXIST with a folder there counts as success, covering a folder made by someone else
        // between the check and the mkdir.
        if (::mkdir(QFile::encodeName(f).constData(), mode) != 0 && !(errno == EEXIST && QFileInfo(f).isDir())) {
            return false;
        }
    }
    return QFileInfo(path).isDir();
}
} // namespace

bool ForceFolders(const QString& path)
{
    return makeFolders(path, false);
}

bool ForcePrivateFolders(const QString& path)
{
    return makeFolders(path, true);
}

bool IsSymLink(const QString& path)
{
    struct stat st = {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsForeignEntryAt(const QString& path)
{
    struct stat st = {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString SetAsideAsOtherProgram(const QString& path)
{
    // ".other-program" becomes the extension, so "x/notes.db" becomes "x/notes.db_" + the stamp +
    // ".other-program", or the first free variant of that; an empty result means the rename
    // failed.
    const QString target = UniqueFileName(TimeStampedName(path + QStringLiteral(".other-program")));
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0 ? target
                                                                                                     : QString();
}

bool KeepOwnFolder(const QString& path, bool make, QString* movedAside)
{
    // Without a trailing slash, lstat looks at a link itself instead of following it.
    const QString folder = ExcludeTrailingSlash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (folder.isEmpty()) {
        return false;
    }
    if (IsSymLink(folder)) {
        // The same pattern the notes give foreign files they set aside; the first free name.
        const QString aside = UniqueFileName(TimeStampedName(folder + QStringLiteral(".other-program")));
        if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(aside).constData()) != 0) {
            return false;
        }
        if (movedAside) {
            *movedAside = aside;
        }
    }
    struct stat st = {};
    // The result rests on what is at the path now: a folder gives true; a file or other entry
    // gives false and nothing is made.
    if (::lstat(QFile::encodeName(folder).constData(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    return make && ForceFolders(folder);
}

bool IsInDataFolder(const QString& path)
{
    const QString data = DecidedAppSettingsFolder();
    if (data.isEmpty() || path.isEmpty()) {
        return false;
    }
    return IncludeTrailingSlash(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).startsWith(data);
}

void KeepPrivate(int fd, const QString& path)
{
    struct stat st = {};
    // fchmod on the open descriptor changes the file that was opened, whatever the path names by
    // now.
    if (fd >= 0 && IsInDataFolder(path) && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
        (st.st_mode & (kGroupAndOthers | S_ISUID | S_ISGID)) != 0) {
        ::fchmod(fd, st.st_mode & S_IRWXU);
    }
}

int MakeFolderPrivate(const QString& folder)
{
    const QString path = ExcludeTrailingSlash(QDir::cleanPath(folder));
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st = {};
    // Only an existing real folder owned by this user is touched; a link, a file or another user's
    // folder gives 0. The result counts every entry whose mode was changed.
    if (path.isEmpty() || ::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return 0;
    }
    return (tighten(encoded, st) ? 1 : 0) + tightenBelow(path, 0);
}

bool CreateEmptyFile(const QString& path)
{
    // An existing entry of any kind, even a folder, counts as success.
    if (QFileInfo::exists(path)) {
        return true;
    }
    if (!ForceFolders(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        KeepPrivate(file.handle(), path);
        return true;
    }
    // NewOnly fails when the file appeared meanwhile; the file is then still there and this
    // reports true.
    return QFileInfo::exists(path);
}

QString TemporaryNameTemplate(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    // For notes.db the template is ".notes.db.rizoz-tmp-XXXXXX" in the same folder, the shape
    // IsTemporaryFileName matches.
    return IncludeTrailingSlash(target.absolutePath()) + u'.' + target.fileName() + QStringLiteral(".rizoz-tmp-XXXXXX");
}

bool IsTemporaryFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.rizoz-tmp-[A-Za-z0-9]{6}(?:-journal)?$"));
    return pattern.match(fileName).hasMatch();
}

QString CreateTemporaryFileFor(const QString& targetPath, QString* error)
{
    QTemporaryFile file(TemporaryNameTemplate(targetPath));
    // The file must outlive this object; the caller owns it and removes it on failure.
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error) {
            *error = file.errorString();
        }
        return {};
    }
    return file.fileName();
}

bool CopyFileTo(const QString& src, const QString& dst)
{
    if (!FileExists(src)) {
        return false;
    }
    const QFileInfo target(dst);
    if (!ForceFolders(target.absolutePath())) {
        return false;
    }
    // Copy beside the destination, then rename over it: rename replaces atomically.
    const QString temporary = CreateTemporaryFileFor(target.absoluteFilePath());
    if (temporary.isEmpty()) {
        return false;
    }
    // QFile::copy does not write over a file, not even the empty one reserving the name.
    QFile::remove(temporary);
    if (!QFile::copy(src, temporary)) {
        QFile::remove(temporary);
        return false;
    }
    if (IsInDataFolder(dst)) {
        // Group and others bits are dropped before the rename, so the file never appears at dst
        // with them.
        QFile::setPermissions(temporary,
                              QFile::permissions(temporary) &
                                  ~(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // On a failed rename, dst is left as it was and only the temporary is removed.
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool MoveFileTo(const QString& src, const QString& dst)
{
    if (!ForceFolders(QFileInfo(dst).absolutePath())) {
        return false;
    }
    return QFile::rename(src, dst);
}

bool DeleteFileChecked(const QString& path, bool verbose)
{
    QFileInfo info(path);
    // A dangling link reports exists() false but isSymLink() true, so it still goes on to removal.
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    if (QFile::remove(path)) {
        return true;
    }
    if (isReadOnly(info)) {
        makeWritable(path);
        if (isReadOnly(info) && verbose) {
            ShowError(QCoreApplication::translate("Files", "File is read-only or hidden: %1").arg(path));
        }
    }
    if (QFile::remove(path)) {
        return true;
    }
    // Holding Ctrl silences the failure message.
    if (verbose && !IsCtrlDown()) {
        ShowError(QCoreApplication::translate("Files", "Could not delete file: %1").arg(path));
    }
    return false;
}

bool DeleteFolderTree(const QString& path, bool verbose)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    if (info.isSymLink() || !info.isDir()) {
        // A link to a folder is removed, not followed: its target belongs to someone else.
        return QFile::remove(path);
    }
    if (isReadOnly(info)) {
        makeWritable(path);
        if (isReadOnly(info) && verbose) {
            ShowError(QCoreApplication::translate("Files", "Folder is read-only or hidden: %1").arg(path));
        }
    }
    // The result of removeContents is not used; whether the folder is gone afterwards decides,
    // with one more rmdir if it remains.
    removeContents(path);
    if (!QDir().rmdir(path) && FolderExists(path)) {
        QDir().rmdir(path);
    }
    const bool gone = !FolderExists(path);
    if (!gone && verbose && !IsCtrlDown()) {
        ShowError(QCoreApplication::translate("Files", "Could not delete directory: %1").arg(path));
    }
    return gone;
}

QStringList ListFiles(const QString& folder, const QString& mask)
{
    QStringList filters;
    // "*.*" and empty both mean no filter, so files without an extension are listed too.
    if (mask != QStringLiteral("*.*") && !mask.isEmpty()) {
        filters.append(mask);
    }
    return QDir(folder).entryList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

qint64 FileSize(const QString& path)
{
    const QFileInfo info(path);
    // 0 for folders and missing paths.
    return info.isFile() ? info.size() : 0;
}

QDateTime FileTime(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

bool SameFileTime(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid()) {
        return a.isValid() == b.isValid();
    }
    const qint64 ms = std::abs(a.msecsTo(b));
    // Equal within 2 seconds, or an hour apart within 2 seconds: differences of 1.5 s and 3600.5 s
    // both match, 5 s does not. Two invalid times match; one invalid one does not.
    return ms < 2000 || (ms > 3598000 && ms < 3602000);
}

QString UniqueFileName(const QString& path)
{
    // A link counts as taken even when it points nowhere: a rename onto it would drop it.
    const auto taken = [](const QString& candidate) { return QFileInfo::exists(candidate) || IsSymLink(candidate); };
    if (!taken(path)) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // dot > slash + 1 keeps a leading dot out of the extension, so ".cfg" becomes ".cfg_00001".
    const bool hasExtension = dot > slash + 1;
    const QString base = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    for (int n = 1; n <= 99999; ++n) {
        // Five-digit counter: "notes.db" gives "notes_00001.db", then "notes_00002.db".
        const QString candidate = base + u'_' + QString::number(n).rightJustified(5, u'0') + extension;
        if (!taken(candidate)) {
            return candidate;
        }
    }
    // After 99999 taken candidates the current epoch milliseconds serve as the suffix, unchecked.
    return base + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + extension;
}

QDateTime ExecutableLinkTime(const QString& path)
{
    return FileTime(path);
}

QString FileVersionText(const QString& path)
{
    // A path that does not resolve to the running executable gives the debug text; an empty path
    // asks about the running program.
    if (!path.isEmpty() && QFileInfo(path).canonicalFilePath() != ExePath()) {
        return QStringLiteral("debug build:0");
    }
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (version.isNull()) {
        return QStringLiteral("debug build:0");
    }
    // segmentAt returns 0 past the last segment, so a three-part version 1.2.3 gives "1.2.3
    // build:0".
    return QStringLiteral("%1.%2.%3 build:%4")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion())
        .arg(version.segmentAt(3));
}
