/*
 * Retries the shared text-file routines. retry runs the work up to kAttempts times, counts a
 * thrown AppError as a failed attempt, pauses between attempts but not after the last one, and
 * logs the last message when it gives up. A missing file reads as an empty list without any
 * attempt. The OrFail variants turn a failed retry into an AppError. SetPauseOverrideMs replaces
 * every pause length at once.
 */
#include "settingsio.h"

#include "common/apperror.h"
#include "common/textfiles.h"

#include <QFile>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcSettingsIo, "rizoz.settings.io")

namespace SettingsIo {
namespace {
// -1 keeps each caller's pause; 0 or more replaces it, so 0 makes the attempts follow each other
// at once.
int g_pauseOverride = -1;

void pause(int ms)
{
    const int actual = g_pauseOverride >= 0 ? g_pauseOverride : ms;
    if (actual > 0) {
        QThread::msleep(static_cast<unsigned long>(actual));
    }
}

// Runs work until it succeeds (returns without raising) or the attempts are used up.
template <typename Work> bool retry(const QString& path, int pauseMs, Work work)
{
    QString lastError;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            work();
            return true;
        } catch (const AppError& e) {
            lastError = e.message();
        }
        // With 11 attempts and 200 ms, a total failure waits through 10 pauses, 2 s in all; the
        // slow pause makes that 10 s.
        if (attempt < kAttempts) {
            pause(pauseMs);
        }
    }
    qCWarning(lcSettingsIo) << "gave up after" << kAttempts << "attempts on" << path << ":" << lastError;
    return false;
}

AppError readFailed(const QString& path)
{
    return AppError(QStringLiteral("ReadFromFile_s_5x failed: ") + path);
}
} // namespace

void SetPauseOverrideMs(int ms)
{
    g_pauseOverride = ms;
}

std::optional<QStringList> LoadLinesRetry(const QString& path)
{
    if (!QFile::exists(path)) {
        return QStringList();
    }
    QStringList lines;
    if (!retry(path, kPauseMs, [&] { lines = LoadLines(path); })) {
        return std::nullopt;
    }
    return lines;
}

bool SaveLinesRetry(const QStringList& lines, const QString& path)
{
    return retry(path, kPauseMs, [&] { SaveLines(lines, path); });
}

QStringList ReadLinesOrFail(const QString& path)
{
    std::optional<QStringList> lines = LoadLinesRetry(path);
    if (!lines) {
        throw readFailed(path);
    }
    return *lines;
}

QString ReadTextOrFail(const QString& path)
{
    QString text;
    if (!retry(path, kSlowPauseMs, [&] { text = ReadText(path); })) {
        throw readFailed(path);
    }
    return text;
}

} // namespace SettingsIo
