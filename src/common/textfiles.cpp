#include "textfiles.h"

#include "apperror.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString windows1252ToString(const QByteArray& bytes)
{
    // Latin-1 differs from Windows-1252 only in 0x80..0x9F; map those explicitly.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// UTF-16 files may hold unpaired surrogates, which no file we write can hold: they become U+FFFD at
// once, so the text shown is the text a later save writes.
QString decodeUtf16(QStringConverter::Encoding encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c[i].isSurrogate()) {
            c[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}
} // namespace

QByteArray EncodeLines(const QStringList& lines)
{
    qsizetype count = lines.size();
    if (count > 0 && lines.last().isEmpty()) {
        --count;
    }
    QByteArray bytes = kUtf8Bom;
    for (qsizetype i = 0; i < count; ++i) {
        bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QString DecodeText(const QByteArray& bytes)
{
    // Exactly one byte order mark is taken off; a second one is text (a zero-width space) and stays,
    // so a file reads back the same after a save.
    if (bytes.startsWith(kUtf8Bom)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder(QByteArrayView(bytes).sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return decodeUtf16(QStringConverter::Utf16LE, bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return decodeUtf16(QStringConverter::Utf16BE, bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return windows1252ToString(bytes);
}

QStringList DecodeLines(const QByteArray& bytes)
{
    return SplitTextLines(DecodeText(bytes));
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}

void WriteBytesToNewFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!ForceFolders(info.absolutePath())) {
        throw AppError(QStringLiteral("Could not create folder: ") + info.absolutePath());
    }
    // Unbuffered: QSaveFile only notices a failed write that goes through it; a buffered write failing at the
    // final flush would otherwise still replace the old file with a short or empty one.
    QSaveFile file(path);
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw AppError(QStringLiteral("Could not write file: ") + path + QStringLiteral(" (") + reason +
                       QStringLiteral(")"));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(file.errorString());
    }
    KeepPrivate(file.handle(), path);
    if (file.write(bytes) != bytes.size()) {
        fail(file.errorString());
    }
    // The data must be on disk before the new file takes the old one's place.
    if (::fsync(file.handle()) != 0) {
        fail(QString::fromLocal8Bit(strerror(errno)));
    }
    if (!file.commit()) {
        fail(file.errorString());
    }
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Could not read file: ") + path + QStringLiteral(" (") + file.errorString() +
                       QStringLiteral(")"));
    }
    return file.readAll();
}

void SaveLines(const QStringList& lines, const QString& path)
{
    WriteBytesToNewFile(path, EncodeLines(lines));
}

QStringList LoadLines(const QString& path)
{
    return DecodeLines(ReadBytes(path));
}

QString ReadText(const QString& path)
{
    return DecodeText(ReadBytes(path)).trimmed();
}

namespace {
RetryPolicy g_retryPolicy;

void pauseFor(int ms)
{
    if (g_retryPolicy.pause) {
        g_retryPolicy.pause(ms);
    } else {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

// Runs attempt until it returns without raising; false when every try raised. reason (when
// given) receives the last failure's message.
template <typename F> bool retried(int pauseMs, F&& attempt, QString* reason = nullptr)
{
    const int attempts = std::max(1, g_retryPolicy.attempts);
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            pauseFor(pauseMs);
        }
        try {
            attempt();
            return true;
        } catch (const AppError& error) {
            if (reason) {
                *reason = error.message();
            }
        }
    }
    return false;
}

// The error after the last attempt: the fixed text and path, then why the last attempt failed.
AppError retryFailure(const QString& what, const QString& path, const QString& reason)
{
    return AppError(what + path + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
}

void appendToFile(const QString& path, const QByteArray& bytes, const QByteArray& newFileStart)
{
    const QFileInfo info(path);
    if (!ForceFolders(info.absolutePath())) {
        throw AppError(QStringLiteral("Could not create folder: ") + info.absolutePath());
    }
    QFile file(path);
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw AppError(QStringLiteral("Could not open file: ") + path + QStringLiteral(" (") + file.errorString() +
                       QStringLiteral(")"));
    }
    KeepPrivate(file.handle(), path);
    // Other writers of ours are kept out while we append; a held lock is a failed attempt.
    if (flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        throw AppError(QStringLiteral("File is in use: ") + path);
    }
    const QByteArray data = (isNew || file.size() == 0) ? newFileStart + bytes : bytes;
    const bool ok = file.write(data) == data.size() && file.flush() && ::fsync(file.handle()) == 0;
    flock(file.handle(), LOCK_UN);
    if (!ok) {
        throw AppError(QStringLiteral("Could not write file: ") + path + QStringLiteral(" (") + file.errorString() +
                       QStringLiteral(")"));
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
    QString reason;
    if (!retried(
            g_retryPolicy.linesPauseMs, [&] { lines = LoadLines(path); }, &reason)) {
        throw retryFailure(QStringLiteral("ReadFromFile_s_5x failed: "), path, reason);
    }
    return lines;
}

QString ReadFromFile_5x(const QString& path)
{
    QString text;
    QString reason;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { text = ReadText(path); }, &reason)) {
        throw retryFailure(QStringLiteral("ReadFromFile_s_5x failed: "), path, reason);
    }
    return text;
}

void WriteToNewFile(const QString& path, const QString& text)
{
    SaveLines(SplitTextLines(text), path);
}

void WriteToNewFile_5x(const QString& path, const QString& text)
{
    WriteToNewFile_5x(path, SplitTextLines(text));
}

void WriteToNewFile_5x(const QString& path, const QStringList& lines)
{
    QString reason;
    if (!retried(
            g_retryPolicy.textPauseMs, [&] { SaveLines(lines, path); }, &reason)) {
        throw retryFailure(QStringLiteral("WriteToNewFile_5x failed: "), path, reason);
    }
}

void AppendToFile(const QString& path, const QString& text)
{
    appendToFile(path, text.toUtf8(), kUtf8Bom);
}

void AppendToFile_5x(const QString& path, const QString& text)
{
    if (!retried(g_retryPolicy.textPauseMs, [&] { AppendToFile(path, text); })) {
        throw AppError(QStringLiteral("AppendToFile_5x failed: ") + path);
    }
}

void AppendLine(const QString& path, const QString& text)
{
    try {
        AppendToFile(path, text + QStringLiteral("\r\n"));
    } catch (const AppError&) {
    }
}

void AppendBytes(const QString& path, const QByteArray& bytes)
{
    appendToFile(path, bytes, QByteArray());
}
