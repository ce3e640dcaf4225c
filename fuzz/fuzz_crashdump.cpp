// Crash files left by an earlier run: whatever such a file holds, reading it ends and gives a report
// or refuses the file. Frames are named only through mappings that both memory maps hold.
#include "diagnostics/crashreport.h"
#include "fuzzsupport.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    // This process's memory map, read once (the report names frames of modules loaded in both).
    static const QByteArray maps = [] {
        QFile self(QStringLiteral("/proc/self/maps"));
        return self.open(QIODevice::ReadOnly) ? self.readAll() : QByteArray();
    }();
    QByteArray bytes = FuzzBytes(data, size);
    CrashReport report;
    const bool read = ParseCrashReport(bytes, maps, report);
    if (read && report.message.isEmpty()) {
        FuzzFail("crash file", QStringLiteral("a report without a message"));
    }
    return 0;
}
