/*
 * Implements the update check's rules and its start-up housekeeping. It reads the server's
 * sectioned answer and cuts it to size, compares build numbers, and builds the two request URLs
 * and the usage token. It also derives download names, size limits and installer arguments, and
 * removes a previous download named by the marker file. Most functions are stateless text
 * transforms. The only shared state is the marker file, which WriteUpgradeMarker writes and
 * CleanUpAfterUpgrade reads and deletes at the next start.
 */
#include "upgrade.h"

#include "common/dialogservice.h"
#include "common/encodings.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/strings.h"
#include "common/textfiles.h"
#include "net/feedback.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QThread>
#include <QUrl>

int BuildNumberOf(const QString& versionText)
{
    bool ok = false;
    // toInt must consume the whole trimmed tail, so any text after the number also fails: "215
    // beta" gives 0.
    const int build = StrAfter(versionText, QStringLiteral("build:")).trimmed().toInt(&ok);
    return ok ? build : 0;
}

bool IsUsableUpgradeAnswer(const QString& answer)
{
    return answer.contains(QStringLiteral("latest version"));
}

UpgradeAnswer ParseUpgradeAnswer(const QString& answer)
{
    const QStringList lines = SplitTextLines(answer);
    UpgradeAnswer a;
    // Multi-line sections are joined with CRLF before trimming and cutting, so the 100-character
    // limit counts the line breaks too.
    a.latestVersion = ReadSection(lines, QStringLiteral("latest version"))
                          .join(QStringLiteral("\r\n"))
                          .trimmed()
                          .left(kVersionTextLimit);
    a.size = ReadSection(lines, QStringLiteral("size")).join(QString()).trimmed().left(kVersionTextLimit);
    // Only the first url line is kept; value(0) yields an empty string when the section is
    // missing.
    a.url = ReadSection(lines, QStringLiteral("url")).value(0).trimmed().left(kUrlLimit);
    qsizetype chars = 0;
    for (const QString& line : ReadSection(lines, QStringLiteral("release notes"))) {
        // With 100-character lines, 80 fit in 8000 characters; the 81st would exceed the limit, so
        // "..." is appended in its place and reading stops.
        if (a.releaseNotes.size() >= kReleaseNotesLineLimit || chars + line.size() > kReleaseNotesCharLimit) {
            a.releaseNotes.append(QStringLiteral("..."));
            break;
        }
        chars += line.size();
        a.releaseNotes.append(line);
    }
    return a;
}

qint64 DownloadSizeBytes(const QString& sizeSection)
{
    bool ok = false;
    // Commas are dropped first, so "2,500,000" reads as 2500000; a failed parse or a value of zero
    // or below gives 0.
    const qint64 size = DigitsOnly(QString(sizeSection).remove(u',')).toLongLong(&ok);
    return ok && size > 0 ? size : 0;
}

QString DownloadSizeText(const QString& sizeSection)
{
    const double size = static_cast<double>(DownloadSizeBytes(sizeSection));
    // 1048575 bytes is the largest size still shown in KB; 2500000 bytes gives 2500000 / 1048576,
    // shown as 2.38 MB.
    if (size > 1048575) {
        return FloatTextGrouped(size / 1048576, 2) + QStringLiteral(" MB");
    }
    return FloatTextGrouped(size / 1024, 0) + QStringLiteral(" KB");
}

BuildComparison CompareBuilds(const QString& thisVersion, const QString& offeredVersion)
{
    const int mine = BuildNumberOf(thisVersion);
    const int offered = BuildNumberOf(offeredVersion);
    // Unreadable build numbers count as 0: two of them compare as Latest, and a garbled offer
    // against build 215 compares as PreRelease.
    if (offered < mine) {
        return BuildComparison::PreRelease;
    }
    return offered == mine ? BuildComparison::Latest : BuildComparison::NewVersion;
}

QString AutomaticCheckUrl(const QString& upgradeUrl, const QString& versionText, const QString& usageToken)
{
    // Only blanks are escaped, so "2.1.0 build:215" is sent as "2.1.0%20build:215"; the leading
    // "&" assumes upgradeUrl already carries a query.
    return upgradeUrl + QStringLiteral("&build=") + QString(versionText).replace(u' ', QStringLiteral("%20")) +
           QStringLiteral("&s=") + usageToken;
}

QString WindowCheckUrl(const QString& url, const QString& versionText)
{
    return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("build=") +
           QString(versionText).replace(u' ', QStringLiteral("%20"));
}

QString VolumeSerialText()
{
    QFile file(QStringLiteral("/etc/machine-id"));
    QByteArray id;
    if (file.open(QIODevice::ReadOnly)) {
        // Only the first eight characters of the file's first line are used; a missing or shorter
        // file gives eight zeros, formatted "0000 - 0000".
        id = file.readLine().trimmed().left(8).toUpper();
    }
    if (id.size() < 8) {
        id = QByteArray(8, '0');
    }
    return QString::fromLatin1(id.left(4)) + QStringLiteral(" - ") + QString::fromLatin1(id.mid(4, 4));
}

QString MachineDescription()
{
    return LogonName() + u'#' + QHostInfo::localHostName() + u'#' + VolumeSerialText();
}

QString UsageToken(const QString& usage1, const QString& usage2, const QString& machine)
{
    const QString text = usage1 + u'#' + usage2 + u'#' + machine;
    // toLatin1 turns characters outside Latin-1 into "?" before the text is scrambled and
    // hex-encoded.
    return HexEncode(ScrambleBytes(text.toLatin1(), kUsageTokenKey));
}

QString DownloadFileNameOf(const QString& url)
{
    // With no "/", lastIndexOf gives -1 and the whole URL is taken; ".", ".." and a backslash are
    // rejected so the name cannot point outside the download folder.
    QString name = url.mid(url.lastIndexOf(u'/') + 1).left(50);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'\\')) {
        name = QStringLiteral("update.bin");
    }
    return name;
}

QString SignatureUrlOf(const QString& buildUrl)
{
    QUrl url(buildUrl);
    // Appending to the path rather than to the whole text keeps any query after the new ".sig"
    // ending.
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url.toString();
}

qint64 DownloadLimitBytes(qint64 announcedSize)
{
    constexpr qint64 kCeiling = qint64(1) << 30;
    // The margin is 64 KiB over the announced size, capped at 1 GiB: 2500000 announced allows
    // 2565536 bytes.
    return announcedSize > 0 ? qMin(kCeiling, announcedSize + 64 * 1024) : kCeiling;
}

QStringList InstallerArguments(const QString& programFolder, bool roamingData)
{
    return {QStringLiteral("/ForceInstall"), QStringLiteral("/InstallationPath=") + programFolder,
            QStringLiteral("/LocalProfile=") + (roamingData ? u'0' : u'1')};
}

QString UpgradeMarkerPath()
{
    // The marker is named after the running program's file name, so differently named copies keep
    // separate markers.
    return ResolveDataPath(QFileInfo(ExePath()).fileName() + QStringLiteral(".delete_temp"));
}

void WriteUpgradeMarker(const QString& downloadedFile)
{
    WriteToNewFile(UpgradeMarkerPath(), downloadedFile);
}

void CleanUpAfterUpgrade(const std::function<void(int ms)>& pause)
{
    const QString marker = UpgradeMarkerPath();
    if (!QFile::exists(marker)) {
        return;
    }
    try {
        const QString path = ReadText(marker).trimmed();
        // The marker only ever names a download of ours; anything else is left alone.
        const QString ownFolder = QFileInfo(ResolveTempPath(QStringLiteral("x"))).absolutePath();
        // Comparing parent folders means an empty marker or a file in any other folder, even a
        // subfolder of the temporary one, is not deleted; the marker itself still is.
        const bool ours = !path.isEmpty() && QFileInfo(path).absolutePath() == ownFolder;
        if (ours && QFile::exists(path)) {
            // Each failed delete waits 200 ms until 4000 ms have passed, giving up to 21 attempts;
            // a supplied pause lets the caller decide how the wait is spent.
            for (int waited = 0; !DeleteFileChecked(path) && waited < 4000; waited += 200) {
                if (pause) {
                    pause(200);
                } else {
                    QThread::msleep(200);
                }
            }
            if (QFile::exists(path)) {
                ShowInfo(QCoreApplication::translate("Upgrade", "Could not delete file: %1").arg(path));
            }
        }
        // The marker is removed even when its file was not ours or stayed, so the clean-up is
        // attempted only once.
        DeleteFileChecked(marker, true);
    } catch (...) {
        // Housekeeping at start never stops the program.
    }
}
