// Crash files left by an earlier run: whatever such a file holds, reading it ends and gives a report
// or refuses the file. Frames are named only through mappings that both memory maps hold.
#include "diagnostics/crashreport.h"
#include "fuzzsupport.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    // This process's memory map, read once (the report names frames of modules loaded in both). Only
    // the code of the C library and of the harness is kept: the whole map of a process under the
    // address sanitizer has hundreds of lines, and reading them would be most of every run.
    static const QByteArray maps = [] {
        QFile self(QStringLiteral("/proc/self/maps"));
        QByteArray kept;
        if (self.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : self.readAll().split('\n')) {
                if (line.contains(" r-xp ") && (line.contains("/libc.so") || line.contains("fuzz_crashdump"))) {
                    kept += line + '\n';
                }
            }
        }
        return kept;
    }();
    QByteArray bytes = FuzzBytes(data, size);
    CrashReport report;
    const bool read = ParseCrashReport(bytes, maps, report);
    if (read && report.message.isEmpty()) {
        FuzzFail("crash file", QStringLiteral("a report without a message"));
    }
    return 0;
}
