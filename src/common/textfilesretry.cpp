/*
 * Retries file access that another process can block for a while, and appends text or bytes to
 * files. The Retry and _5x routines each hand a single attempt to retried, which repeats it under
 * the shared RetryPolicy with a pause between tries and stops at once on a lasting FileError. The
 * Retry routines report failure as false, while the _5x routines raise the last attempt's error.
 * Appends go through appendToFile, which creates the folders, holds an exclusive flock while
 * writing and syncs the bytes to disk before it unlocks.
 */
#include "apperror.h"
#include "files.h"
#include "textfiles.h"
#include "textfiles_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The one policy every retrying routine here reads; setRetryPolicy replaces it as a whole.
RetryPolicy g_retryPolicy;

void pauseFor(int ms)
{
    // A test's pause function takes the place of the sleep, so retries can run without waiting.
    if (g_retryPolicy.pause) {
        g_retryPolicy.pause(ms);
    } else {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

// Runs attempt until it returns without raising; false when every try raised or a failure is lasting
// (a full disk does not empty itself in a few seconds). last (when given) receives the last failure.
template <typename F> bool retried(int pauseMs, F&& attempt, std::optional<AppError>* last = nullptr)
{
    // At least one try even when attempts is 0 or negative. With the default 11 tries there are 10
    // pauses between them: 2 seconds in all for line lists, 10 for whole texts.
    const int attempts = std::max(1, g_retryPolicy.attempts);
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            pauseFor(pauseMs);
        }
        // FileError is caught before AppError, from which it derives; in the other order its
        // lasting flag would never be read. Any exception that is no AppError passes straight out.
        try {
            attempt();
            return true;
        } catch (const FileError& error) {
            if (last) {
                last->emplace(error);
            }
            if (error.lasting()) {
                return false;
            }
        } catch (const AppError& error) {
            if (last) {
                last->emplace(error);
            }
        }
    }
    return false;
}

void appendToFile(const QString& path, const QByteArray& bytes, const QByteArray& newFileStart)
{
    const QFileInfo info(path);
    // Cleared first so that an older call's errno is not reported; 0 after a failure turns into
    // ENOTDIR below.
    errno = 0;
    if (!ForceFolders(info.absolutePath())) {
        // A file where a folder of the path should be makes mkdir say "File exists".
        const int error = errno == EEXIST || errno == 0 ? ENOTDIR : errno;
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not create folder: %1"),
                            info.absolutePath(), error);
    }
    QFile file(path);
    // Asked before open, because open creates a missing file.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const int error = errno;
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not open file: %1"), path, error,
                            file.errorString());
    }
    KeepPrivate(file.handle(), path);
    // Other writers of ours are kept out while we append; a held lock is a failed attempt.
    if (flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK and not lasting, so retried tries again after its pause; the QFile closes
        // the handle as it goes out of scope.
        throw FileError(
            QCoreApplication::translate(
                "FileError", "The file is in use by another program: %1\nClose that program, then try again.")
                .arg(path),
            EWOULDBLOCK, false);
    }
    // The start (the byte order mark for AppendToFile) also goes into a file that exists but is
    // empty, so appending "x" there writes the three mark bytes and then "x".
    const QByteArray data = (isNew || file.size() == 0) ? newFileStart + bytes : bytes;
    int error = 0;
    const char* next = data.constData();
    qsizetype left = data.size();
    // write may take fewer bytes than asked, so the rest is written from where it stopped; an
    // interrupted call (EINTR) is repeated, and a write of 0 bytes counts as a full disk (ENOSPC).
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(file.handle(), next, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        next += n;
        left -= n;
    }
    // Synced while the lock is still held; a failed sync is reported as a failed write.
    if (error == 0 && ::fsync(file.handle()) != 0) {
        error = errno;
    }
    // Released on failure too, before the error is raised.
    flock(file.handle(), LOCK_UN);
    if (error != 0) {
        throw MakeFileError(QCoreApplication::translate("FileError", "Could not write file: %1"), path, error);
    }
}
} // namespace

const RetryPolicy& retryPolicy()
{
    return g_retryPolicy;
}

void setRetryPolicy(const RetryPolicy& policy)
{
    g_retryPolicy = policy;
}

bool SaveLinesRetry(const QStringList& lines, const QString& path)
{
    return retried(g_retryPolicy.linesPauseMs, [&] { SaveLines(lines, path); });
}

bool LoadOwnLinesRetry(QStringList& lines, const QString& path, qint64 maxBytes)
{
    QStringList loaded;
    // Loaded into a local list so that lines stays as it was when every try fails; a lasting
    // FileError from ReadRegularFileBytes ends the tries at once.
    if (!retried(g_retryPolicy.linesPauseMs, [&] { loaded = DecodeLines(ReadRegularFileBytes(path, maxBytes)); })) {
        return false;
    }
    lines = loaded;
    return true;
}

bool LoadLinesRetry(QStringList& lines, const QString& path)
{
    QStringList loaded;
    if (!retried(g_retryPolicy.linesPauseMs, [&] { loaded = LoadLines(path); })) {
        return false;
    }
    lines = loaded;
    return true;
}

QStringList ReadFromFile_s_5x(const QString& path)
{
    QStringList lines;
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.linesPauseMs, [&] { lines = LoadLines(path); }, &last)) {
        // retried returns false only after an attempt raised, so last holds that failure here.
        throw *last;
    }
    return lines;
}

QString ReadFromFile_5x(const QString& path)
{
    QString text;
    std::optional<AppError> last;
    // Whole texts wait textPauseMs between tries, line lists linesPauseMs.
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { text = ReadText(path); }, &last)) {
        throw *last;
    }
    return text;
}

void WriteToNewFile(const QString& path, const QString& text)
{
    SaveLines(SplitTextLines(text), path);
}

void WriteToNewFile_5x(const QString& path, const QString& text)
{
    // The text is split once, outside the tries.
    WriteToNewFile_5x(path, SplitTextLines(text));
}

void WriteToNewFile_5x(const QString& path, const QStringList& lines)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { SaveLines(lines, path); }, &last)) {
        throw *last;
    }
}

void WritePiecesToNewFile_5x(const QString& path, const QList<QByteArray>& pieces, AtLink atLink)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { WritePiecesToNewFile(path, pieces, atLink); }, &last)) {
        throw *last;
    }
}

void AppendToFile(const QString& path, const QString& text)
{
    // The text's UTF-8 bytes; only a new or empty file gets the byte order mark first.
    appendToFile(path, text.toUtf8(), kUtf8Bom);
}

void AppendToFile_5x(const QString& path, const QString& text)
{
    std::optional<AppError> last;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { AppendToFile(path, text); }, &last)) {
        throw *last;
    }
}

void AppendLine(const QString& path, const QString& text)
{
    try {
        // The text and its CR LF go in one append; only an AppError is swallowed.
        AppendToFile(path, text + QStringLiteral("\r\n"));
    } catch (const AppError&) {
    }
}

void AppendBytes(const QString& path, const QByteArray& bytes)
{
    // An empty start, so a new file gets no byte order mark.
    appendToFile(path, bytes, QByteArray());
}
