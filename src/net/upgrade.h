#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The update check's rules: the request, the answer and its reading, the build comparison, the
// machine description and usage token, and the marker that removes a download at the next start.

inline const QString kUpgradePathAndQuery = QStringLiteral("/CheckUpdates.aspx?app=tovana_tasks_manager");
inline const QString kUpgradeWindowTitle = QStringLiteral("Tovana Rizoz Manager");
constexpr qint64 kUsageTokenKey = 273958;

// The build number of a version text ("2.1.0 build:215" gives 215); 0 when it is not a number.
int BuildNumberOf(const QString& versionText);

// An answer is usable when its text contains "latest version".
bool IsUsableUpgradeAnswer(const QString& answer);

// What is taken from an answer at most: the server's texts are shown as plain text, cut to these.
constexpr int kVersionTextLimit = 100;
constexpr int kUrlLimit = 2000;
constexpr int kReleaseNotesLineLimit = 200;
constexpr int kReleaseNotesCharLimit = 8000;

struct UpgradeAnswer
{
    QString latestVersion; // "latest version" section, its lines joined
    QString size;          // "size" section as sent
    QString url;           // first line of the "url" section
    QStringList releaseNotes;
};
// The sections of an answer, each cut to its limit above (the notes to whole lines).
UpgradeAnswer ParseUpgradeAnswer(const QString& answer);

// "2.38 MB" / "1,024 KB" from the size section ("," groups are allowed; garbage counts as 0).
QString DownloadSizeText(const QString& sizeSection);
// The size section as a number of bytes; 0 when it is none.
qint64 DownloadSizeBytes(const QString& sizeSection);

enum class BuildComparison
{
    PreRelease, // the offered build is lower than ours
    Latest,     // the same build
    NewVersion  // a higher build is offered
};
BuildComparison CompareBuilds(const QString& thisVersion, const QString& offeredVersion);

// The automatic check's URL: upgradeUrl + "&build=" + version (blanks as "%20") + "&s=" + token.
QString AutomaticCheckUrl(const QString& upgradeUrl, const QString& versionText, const QString& usageToken);
// The window's check URL: "?" or "&", then "build=" + version with blanks as "%20".
QString WindowCheckUrl(const QString& url, const QString& versionText);

// Logon name ("Unknown" when unknown) # computer name # volume id "XXXX - XXXX".
QString MachineDescription();
// The id of the machine's system volume as "XXXX - XXXX" (from the machine id here).
QString VolumeSerialText();
// HexEncode of the scrambled "usage1#usage2#machine".
QString UsageToken(const QString& usage1, const QString& usage2, const QString& machine);

// The file name a download is saved under: the URL's text after its last "/", at most 50
// characters; a name that would not stay inside its folder becomes "update.bin".
QString DownloadFileNameOf(const QString& url);

// Where a build's detached signature is published: beside the build, its name + ".sig".
QString SignatureUrlOf(const QString& buildUrl);
// The most a download may hold: the announced size and a margin, or a fixed ceiling when no
// size was announced.
qint64 DownloadLimitBytes(qint64 announcedSize);
// How a verified build is started: its installation wizard, preset to this program's folder and
// to where its data lives now (a roaming or a local profile), so the update replaces the program
// in place and the user's data folder stays the same.
QStringList InstallerArguments(const QString& programFolder, bool roamingData);

// The marker beside the settings: "<program file name>.delete_temp" in the data folder.
QString UpgradeMarkerPath();
void WriteUpgradeMarker(const QString& downloadedFile);
// At start: remove the download the marker names (retried every 200 ms for up to 4 s; pause is
// how a wait is done), then the marker. Only a file in our own temporary folder is ever deleted.
// Errors are ignored; "Could not delete file: " + path when the download stays.
void CleanUpAfterUpgrade(const std::function<void(int ms)>& pause = {});
