#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// File access of the settings store. Another program (a virus scanner, a backup tool) may hold a
// settings file for a moment, so every read and write is tried up to 11 times with a pause between
// attempts. The shared text-file routines do the actual work (atomic writes, UTF-8 with a BOM).
namespace SettingsIo {

inline constexpr int kAttempts = 11;
inline constexpr int kPauseMs = 200;
inline constexpr int kSlowPauseMs = 1000;

// Tests shorten the pauses (negative restores the normal ones).
void SetPauseOverrideMs(int ms);

// The file's lines; an empty list when it does not exist; nothing when it exists but could not be
// read after all attempts.
std::optional<QStringList> LoadLinesRetry(const QString& path);
// false when every attempt failed (the old file, if any, is then untouched).
bool SaveLinesRetry(const QStringList& lines, const QString& path);
// Like LoadLinesRetry, but raises AppError "ReadFromFile_s_5x failed: " + path when unreadable.
QStringList ReadLinesOrFail(const QString& path);
// The whole text, trimmed, with the slow pause between attempts; raises like ReadLinesOrFail.
QString ReadTextOrFail(const QString& path);

} // namespace SettingsIo
