#include "common/apperror.h"
#include "common/files.h"
#include "common/paths.h"
#include "notefiles.h"
#include "notesfolder.h"
#include "notesfolder_p.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file name holds at most 255 bytes; a part is cut well below that, leaving room for " (12)", the
// extension and the temporary file's name beside it.
constexpr qsizetype kMaxPartBytes = 200;

} // namespace

QList<ExportedNote> NotesForExport(const PadStore& store, QList<FolderFileProblem>* unreadable)
{
    QList<ExportedNote> notes;
    QSet<const TPadEntry*> seen;
    for (const QString& name : store.tree()) {
        const TPadEntry* pad = store.FindPadByName(name);
        if (!pad || seen.contains(pad)) {
            continue;
        }
        seen.insert(pad);
        ExportedNote note{pad->Name, {}};
        try {
            note.bytes = pad->fn.isEmpty() ? QByteArray() : ReadEditorFile(pad->fn);
        } catch (const AppError& e) {
            if (unreadable) {
                unreadable->append({pad->Name, QString(e.message()).replace(u'\n', u' ')});
            }
            continue;
        }
        notes.append(note);
    }
    return notes;
}

QString SafeExportFileName(const QString& part)
{
    QString name = part;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c)) {
            c = u'_';
        }
    }
    // Cut to fit a file name, at a whole character.
    while (name.toUtf8().size() > kMaxPartBytes) {
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    if (name.isEmpty()) {
        return QStringLiteral("_");
    }
    if (name.startsWith(u'.')) {
        name[0] = u'_';
    }
    for (qsizetype i = name.size() - 1; i >= 0 && (name.at(i) == u'.' || name.at(i) == u' '); --i) {
        name[i] = u'_';
    }
    // Windows refuses a device's name whatever follows its first dot ("con.txt", "Com1.notes.md").
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]) *(\\.|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch()) {
        name.prepend(u'_');
    }
    return name;
}

namespace {
// Whether a regular folder stands at path (a link to one does not count).
bool isRealFolder(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool somethingAt(const QByteArray& path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0;
}

// Writes bytes to a new file at target, atomically (a temporary file beside it takes the name in one
// step) and only when nothing stands there. False with errorCode EEXIST when the name is taken.
bool writeNewFile(const QString& target, const QByteArray& bytes, int& errorCode)
{
    const QString pattern = TemporaryNameTemplate(target);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString name = pattern;
        for (qsizetype i = name.size() - 6; i < name.size(); ++i) {
            name[i] = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
        }
        temporary = QFile::encodeName(name);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            errorCode = errno;
            return false;
        }
    }
    if (fd < 0) {
        errorCode = EEXIST;
        return false;
    }
    const auto failRemoving = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.constData());
        errorCode = error;
        return false;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return failRemoving(written < 0 ? errno : ENOSPC);
        }
        done += written;
    }
    if (::fsync(fd) != 0) {
        return failRemoving(errno);
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return failRemoving(errno);
    }
    const QByteArray targetName = QFile::encodeName(target);
    // RENAME_NOREPLACE refuses a name taken meanwhile; where the file system lacks it a hard link does
    // the same, and where it has no links either the name is checked just before the rename.
    int rc = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, targetName.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::link(temporary.constData(), targetName.constData());
        if (rc == 0) {
            ::unlink(temporary.constData());
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP) {
            rc = somethingAt(targetName) ? (errno = EEXIST, -1)
                                         : ::rename(temporary.constData(), targetName.constData());
        }
    }
    if (rc != 0) {
        return failRemoving(errno);
    }
    return true;
}

// The folders of a name with "/" made below dir (each part made safe); the relative folder, or the
// empty string for the top. Something that is not a real folder in the way puts the note at the top
// with its "/" as "_".
QString exportFolderFor(const QString& dir, QStringList& parts)
{
    QString relative;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // Without a trailing slash: lstat would follow a link to a folder that ends in one.
        const QString folder = dir + relative + SafeExportFileName(parts.at(i));
        const QByteArray path = QFile::encodeName(folder);
        if (!isRealFolder(folder) && ::mkdir(path.constData(), 0777) != 0 && !isRealFolder(folder)) {
            parts = QStringList{parts.join(u'_')};
            return {};
        }
        relative = folder.mid(dir.size()) + u'/';
    }
    parts = QStringList{parts.constLast()};
    return relative;
}

} // namespace

FolderExportResult ExportNotesToFolder(const QList<ExportedNote>& notes, const QString& dir,
                                       const FolderProgress& progress)
{
    FolderExportResult result;
    const QString folder = IncludeTrailingSlash(QDir(dir).absolutePath());
    if (dir.isEmpty() || (!isRealFolder(folder) && !QDir().mkpath(folder)) || !QFileInfo(folder).isDir()) {
        for (const ExportedNote& note : notes) {
            result.failed.append(
                {note.name, QCoreApplication::translate("NotesFolder", "the folder %1 could not be made")
                                .arg(QDir::toNativeSeparators(dir))});
        }
        return result;
    }
    const qsizetype total = notes.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (!keepGoing(progress, i, total)) {
            result.stopped = true;
            return result;
        }
        const ExportedNote& note = notes.at(i);
        QStringList parts = note.name.split(u'/');
        const QString relativeFolder = exportFolderFor(folder, parts);
        QString base = parts.constFirst();
        QString extension;
        if (base.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive) ||
            base.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
            extension = base.mid(base.lastIndexOf(u'.'));
            base.chop(extension.size());
        } else {
            extension = LooksLikeMarkdown(DecodeText(note.bytes)) ? QStringLiteral(".md") : QStringLiteral(".txt");
        }
        base = SafeExportFileName(base);
        // A device name stays one with a number after it ("CON (2).txt"), so the number goes after the fix.
        int error = 0;
        bool written = false;
        for (int n = 1; n < 10000 && !written; ++n) {
            const QString file =
                relativeFolder + base + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + extension;
            error = 0;
            if (somethingAt(QFile::encodeName(folder + file))) {
                continue;
            }
            if (writeNewFile(folder + file, note.bytes, error)) {
                result.written.append(file);
                result.renamed += n > 1 ? 1 : 0;
                written = true;
            } else if (error != EEXIST) {
                break;
            }
        }
        if (!written) {
            result.failed.append({note.name, error ? QString::fromLocal8Bit(std::strerror(error))
                                                   : QCoreApplication::translate("NotesFolder", "no free file name")});
        }
    }
    keepGoing(progress, total, total);
    return result;
}
