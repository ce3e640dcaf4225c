// The update check's answer: whatever the server sends, reading it ends, the download's file name
// stays inside its folder, sizes are never negative and the build comparison is consistent.
#include "fuzzsupport.h"
#include "net/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    const QString answer = QString::fromUtf8(FuzzBytes(data, size));
    const UpgradeAnswer a = ParseUpgradeAnswer(answer);
    if (IsUsableUpgradeAnswer(answer) != answer.contains(QStringLiteral("latest version"))) {
        FuzzFail("update answer", QStringLiteral("usable answer test"));
    }
    const QString name = DownloadFileNameOf(a.url);
    if (name.isEmpty() || name.size() > 50 || name.contains(u'/') || name.contains(u'\\') || name == u"." ||
        name == u"..") {
        FuzzFail("update answer", QStringLiteral("the url \"%1\" gives the file name \"%2\"").arg(a.url, name));
    }
    if (DownloadSizeBytes(a.size) < 0) {
        FuzzFail("update answer", QStringLiteral("a negative size from \"%1\"").arg(a.size));
    }
    const QString sizeText = DownloadSizeText(a.size);
    if (!sizeText.endsWith(QStringLiteral(" MB")) && !sizeText.endsWith(QStringLiteral(" KB"))) {
        FuzzFail("update answer", QStringLiteral("the size text \"%1\"").arg(sizeText));
    }
    // The offered build against this build and against itself.
    const QString mine = QStringLiteral("1.0 build:100");
    const BuildComparison forward = CompareBuilds(mine, a.latestVersion);
    const BuildComparison backward = CompareBuilds(a.latestVersion, mine);
    if (CompareBuilds(a.latestVersion, a.latestVersion) != BuildComparison::Latest ||
        (forward == BuildComparison::Latest) != (backward == BuildComparison::Latest) ||
        (forward == BuildComparison::NewVersion) != (backward == BuildComparison::PreRelease)) {
        FuzzFail("update answer", QStringLiteral("inconsistent comparison of \"%1\"").arg(a.latestVersion));
    }
    return 0;
}
