#pragma once

#include "caldavclient.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QDBusConnection;
class QObject;
class TaskDatabase;
struct SyncReport;

// The account the window sets up, kept with the tasks it syncs (in the database's sync table, so that
// the window and tasks-cli of one data folder share it). The password is never among these: it lives in
// the desktop's secret store.
struct SyncSettings
{
    static constexpr int kDefaultIntervalMinutes = 5;

    QString url;
    QString user;
    QString collection;
    int intervalMinutes = kDefaultIntervalMinutes;

    // The last sync of the data folder (by the window or tasks-cli): when, and its result (the report's
    // summary, or why it failed, in the language of the program that synced); an invalid time before the
    // first. Loaded, never saved with the rest: SaveLastSync records it. lastCounts: the counts of a sync
    // that worked (SyncReport::countsKey), shown in the reader's language; empty when they were not kept.
    QDateTime lastTime;
    bool lastFailed = false;
    QString lastResult;
    QString lastCounts;

    bool configured() const { return !url.isEmpty(); }
};

SyncSettings LoadSyncSettings(TaskDatabase& database);
void SaveSyncSettings(TaskDatabase& database, const SyncSettings& settings);
// Records a sync's time and result with the settings.
void SaveLastSync(TaskDatabase& database, const QDateTime& time, const SyncReport& report);

// "" when the address can be synced with; otherwise why not, in plain words (https only, or http to this
// machine).
QString SyncUrlProblem(const QString& url);

// The password of a file given for scripts: its first line, without the line break. Only a regular file
// of at most 4 KB of UTF-8 text is read (a pipe or a device never). Raises AppError with a message for the
// user when the file cannot be read or holds no password. A file that other users can read gives a
// warning (the password is still used).
QString ReadPasswordFile(const QString& path, QString* warning = nullptr);

// The desktop's secret store (Secret Service through QtKeychain). Waits for the answer, at most a few
// seconds; never stores or reads a password anywhere else.
struct SecretResult
{
    QString password;
    // Empty when it worked; otherwise why not, in plain words.
    QString problem;
};
// A secret store runs on the bus, or the bus can start one. Without one, the calls below answer at once
// with the reason, without asking QtKeychain.
bool SecretStoreRunning(const QDBusConnection& bus);
SecretResult ReadSyncPassword(const QString& url, const QString& user);
QString WriteSyncPassword(const QString& url, const QString& user, const QString& password);

// The same without waiting, for the window: the answer comes to done on the context's thread (never
// after the context is gone), also when the store does not answer within a few seconds.
void ReadSyncPasswordLater(const QString& url, const QString& user, QObject* context,
                           const std::function<void(const SecretResult&)>& done);
void WriteSyncPasswordLater(const QString& url, const QString& user, const QString& password, QObject* context,
                            const std::function<void(const QString& problem)>& done);
