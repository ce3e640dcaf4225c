/*
 * Turns a crash file written at a fatal signal into the same report text a caught exception
 * produces. LoadCrashReport reads the file and this process's /proc/self/maps. ParseCrashReport
 * then splits the file after its magic line into key=value facts, a [frames] list of hex addresses
 * and a [maps] copy of the crashed process's memory map. Each address is placed in an old mapping
 * and turned into a file offset. When the same file is mapped now, that offset is moved into the
 * current address space so FrameLines can name it. The facts then fill a TExceptionX and a
 * ReportEnvironment for BuildExceptionReport.
 */
#include "callstack.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/paths.h"
#include "crashreport.h"
#include "crashreport_p.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <signal.h>

namespace {
// One maps line: the address range [start, end), the file offset mapped at start, and the path of
// the mapped file.
struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    QString path;
};

QList<Mapping> parseMaps(const QStringList& lines)
{
    // "55d0c5a3e000-55d0c5a41000 r-xp 00002000 08:01 1234   /usr/bin/tasks"
    static const QRegularExpression re(
        QStringLiteral("^([0-9a-f]+)-([0-9a-f]+)\\s+\\S+\\s+([0-9a-f]+)\\s+\\S+\\s+\\d+\\s+(/.*)$"));
    QList<Mapping> maps;
    for (const QString& line : lines) {
        const auto m = re.match(line);
        if (m.hasMatch()) {
            // The pattern only lets lowercase hex digits through; a value too large for 64 bits
            // parses as 0.
            maps.append({m.captured(1).toULongLong(nullptr, 16), m.captured(2).toULongLong(nullptr, 16),
                         m.captured(3).toULongLong(nullptr, 16), m.captured(4).trimmed()});
        }
    }
    return maps;
}

QString frameOfCrash(std::uintptr_t address, const QList<Mapping>& then, const QList<Mapping>& now,
                     const QString& staleExe)
{
    for (const Mapping& m : then) {
        if (address < m.start || address >= m.end) {
            continue;
        }
        // Example: address 0x55d0c5a3f010 in an old mapping with start 0x55d0c5a3e000 and offset
        // 0x2000 gives fileOffset 0x1010 + 0x2000 = 0x3010.
        const std::uintptr_t fileOffset = address - m.start + m.offset;
        // When this mapping is the executable that changed on disk, its current mapping is not
        // used. The frame falls back to name plus offset. An empty staleExe matches no parsed
        // path, since each one starts with "/".
        if (m.path != staleExe) {
            for (const Mapping& c : now) {
                if (c.path == m.path && fileOffset >= c.offset && fileOffset < c.offset + (c.end - c.start)) {
                    // Continuing the example: a current mapping at 0x7f0000001000 with offset
                    // 0x2000 and size 0x3000 covers offsets 0x2000 to 0x5000, so the frame is
                    // looked up at 0x7f0000002010.
                    return FrameLines({c.start + fileOffset - c.offset}).value(0);
                }
            }
        }
        // For example "tasks  +0x3010": only the file name, not its folder.
        return QFileInfo(m.path).fileName() + QStringLiteral("  +0x") + QString::number(fileOffset, 16);
    }
    return QStringLiteral("??");
}

} // namespace

// Full paths of the crash files waiting in dataFolder, in the order ListFiles returns them.
QStringList PendingCrashReports(const QString& dataFolder)
{
    QStringList paths;
    for (const QString& name : ListFiles(dataFolder, QStringLiteral("crash_*.dump"))) {
        paths.append(PathJoin(dataFolder, name));
    }
    return paths;
}

// Short names for the five fatal signals; any other number becomes "signal N".
QString SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    case SIGILL:
        return QStringLiteral("SIGILL");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

// Any signal not listed reuses SignalName, so 99 gives "Ended by signal 99".
QString SignalMessage(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return QStringLiteral("Access violation (SIGSEGV)");
    case SIGBUS:
        return QStringLiteral("Bus error (SIGBUS)");
    case SIGFPE:
        return QStringLiteral("Arithmetic error (SIGFPE)");
    case SIGABRT:
        return QStringLiteral("Program aborted (SIGABRT)");
    case SIGILL:
        return QStringLiteral("Illegal instruction (SIGILL)");
    default:
        return QStringLiteral("Ended by %1").arg(SignalName(signal));
    }
}

// Returns false and leaves report untouched when the file cannot be opened or lacks kMagic. If
// /proc/self/maps cannot be read, currentMaps is empty and each frame falls back to file name plus
// offset.
bool LoadCrashReport(const QString& path, CrashReport& report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(kMagic)) {
        return false;
    }
    QFile self(QStringLiteral("/proc/self/maps"));
    QByteArray selfMaps;
    if (self.open(QIODevice::ReadOnly)) {
        selfMaps = self.readAll();
    }
    return ParseCrashReport(bytes, selfMaps, report);
}

bool ParseCrashReport(const QByteArray& bytes, const QByteArray& currentMaps, CrashReport& report)
{
    if (!bytes.startsWith(kMagic)) {
        return false;
    }
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    QHash<QString, QString> facts;
    QList<std::uintptr_t> frames;
    QStringList mapLines;
    int section = 0;
    // Starts at 1 to skip the magic line. Lines before "[frames]" are facts: a line without "="
    // gives a key with an empty value, and a repeated key keeps its last value. The empty piece
    // after the final newline falls into the current section and is dropped later.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == u"[frames]") {
            section = 1;
        } else if (line == u"[maps]") {
            section = 2;
        } else if (section == 0) {
            facts.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        } else if (section == 1) {
            // mid(2) drops the two-character prefix before the hex digits; a line that does not
            // parse gives 0.
            frames.append(line.mid(2).toULongLong(nullptr, 16));
        } else {
            mapLines.append(line);
        }
    }
    const QStringList selfLines = QString::fromUtf8(currentMaps).split(u'\n');
    const QString exe = facts.value(QStringLiteral("exe"));
    // A rebuilt or updated program cannot name the frames of the one that crashed.
    const bool exeChanged =
        QString::number(QFileInfo(exe).lastModified().toMSecsSinceEpoch()) != facts.value(QStringLiteral("exemtime"));
    const QList<Mapping> then = parseMaps(mapLines);
    const QList<Mapping> now = parseMaps(selfLines);
    QStringList frameLines;
    for (const std::uintptr_t address : frames) {
        if (address != 0) {
            frameLines.append(frameOfCrash(address, then, now, exeChanged ? exe : QString()));
        }
    }

    // A missing or malformed numeric fact reads as 0; signal 0 gives "Ended by signal 0".
    const int signal = facts.value(QStringLiteral("signal")).toInt();
    TExceptionX x;
    x._threadId = facts.value(QStringLiteral("thread")).toUInt();
    x._threadStackList = frameLines;
    x._exceptionMessage = SignalMessage(signal);
    x._exceptionClassName = SignalName(signal);
    x._exceptionExceptAddr = facts.value(QStringLiteral("address")).mid(2).toULongLong(nullptr, 16);
    ReportEnvironment env;
    env.mainThreadId = facts.value(QStringLiteral("main")).toUInt();
    // "time" holds seconds since the epoch.
    env.dateText = DateTimeText(QDateTime::fromSecsSinceEpoch(facts.value(QStringLiteral("time")).toLongLong()));
    env.applicationTitle = facts.value(QStringLiteral("title"));
    env.applicationFile = exe;
    // Only the exact text "1" marks the program as closing.
    env.shutdownSignal = facts.value(QStringLiteral("closing")) == u"1";
    env.systemLine = facts.value(QStringLiteral("system"));
    env.processorLine = facts.value(QStringLiteral("processor"));
    env.memoryLine = facts.value(QStringLiteral("memory"));
    env.displayLine = facts.value(QStringLiteral("display"));
    report.message = x._exceptionMessage;
    report.text = BuildExceptionReport(x, env);
    return true;
}

// --- recovery slots ------------------------------------------------------------------------
