#include "crashreport.h"

#include "callstack.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "exceptionhandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <boost/stacktrace/safe_dump_to.hpp>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int kMaxCrashFrames = 128;
// The handler's own frames (writing the file, the handler) are left out of the stack.
constexpr std::size_t kHandlerFrames = 2;
constexpr int kMaxRecoverySlots = 64;
constexpr std::size_t kPathCapacity = 2048;
const char kMagic[] = "RIZOZ-CRASH 1\n";

// Everything the handler needs, prepared on the main thread; never changed once published.
struct Prepared
{
    std::string crashPath;
    std::string crashTempPath;
    std::string facts; // "key=value" lines
    std::string recoveryFolder;
    long pid = 0;
};
std::atomic<const Prepared*> g_prepared{nullptr};
std::atomic_flag g_crashing = ATOMIC_FLAG_INIT;

struct RecoveryBuffer
{
    char path[kPathCapacity];
    char tempPath[kPathCapacity];
    std::size_t size;
    char data[1];
};
std::atomic<RecoveryBuffer*> g_slots[kMaxRecoverySlots];
std::atomic<bool> g_slotUsed[kMaxRecoverySlots];

// --- async-signal-safe writing -------------------------------------------------------------
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value != 0 && n < 32);
    char out[34];
    int k = 0;
    if (base == 16) {
        out[k++] = '0';
        out[k++] = 'x';
    }
    while (n > 0) {
        out[k++] = digits[--n];
    }
    writeAll(fd, out, static_cast<std::size_t>(k));
}

void copyFile(int fd, const char* path)
{
    const int in = ::open(path, O_RDONLY);
    if (in < 0) {
        return;
    }
    static char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        writeAll(fd, buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
}

void writeCrashFile(const Prepared& p, int signal, std::uintptr_t faultAddress)
{
    const int fd = ::open(p.crashTempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return;
    }
    void* frames[kMaxCrashFrames];
    const std::size_t count = boost::stacktrace::safe_dump_to(kHandlerFrames, frames, sizeof frames);
    writeText(fd, kMagic);
    writeText(fd, "signal=");
    writeNumber(fd, static_cast<unsigned>(signal), 10);
    writeText(fd, "\nthread=");
    writeNumber(fd, static_cast<unsigned long long>(syscall(SYS_gettid)), 10);
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    writeText(fd, "\naddress=");
    writeNumber(fd, faultAddress, 16);
    writeText(fd, "\ntime=");
    writeNumber(fd, static_cast<unsigned long long>(now.tv_sec), 10);
    writeText(fd, ExitRequested() ? "\nclosing=1\n" : "\nclosing=0\n");
    writeAll(fd, p.facts.data(), p.facts.size());
    writeText(fd, "[frames]\n");
    for (std::size_t i = 0; i < count; ++i) {
        writeNumber(fd, reinterpret_cast<std::uintptr_t>(frames[i]), 16);
        writeText(fd, "\n");
    }
    writeText(fd, "[maps]\n");
    copyFile(fd, "/proc/self/maps");
    ::fsync(fd);
    ::close(fd);
    ::rename(p.crashTempPath.c_str(), p.crashPath.c_str());
}

void writeRecoveryFiles(const Prepared& p)
{
    // The folder is made only when there is something to put in it (mkdir is async-signal-safe).
    bool folderMade = false;
    for (auto& slot : g_slots) {
        const RecoveryBuffer* buffer = slot.load();
        if (buffer == nullptr) {
            continue;
        }
        if (!folderMade) {
            ::mkdir(p.recoveryFolder.c_str(), 0700);
            folderMade = true;
        }
        const int fd = ::open(buffer->tempPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            continue;
        }
        writeAll(fd, buffer->data, buffer->size);
        ::fsync(fd);
        ::close(fd);
        ::rename(buffer->tempPath, buffer->path);
    }
}

void onCrashSignal(int signal, siginfo_t* info, void*)
{
    // Only a fault has an address; a signal sent by kill() carries the sender instead.
    const std::uintptr_t faultAddress =
        info != nullptr && info->si_code > 0 ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    if (!g_crashing.test_and_set()) {
        const Prepared* p = g_prepared.load();
        if (p != nullptr) {
            writeRecoveryFiles(*p);
            writeCrashFile(*p, signal, faultAddress);
        }
    } else {
        // Another thread is writing the report; it ends the process.
        for (;;) {
            ::pause();
        }
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

std::string toLocal(const QString& s)
{
    return QFile::encodeName(s).toStdString();
}

void addFact(std::string& facts, const char* key, const QString& value)
{
    QString v = value;
    v.replace(u'\n', u' ');
    facts += key;
    facts += '=';
    facts += v.toUtf8().toStdString();
    facts += '\n';
}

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
        const std::uintptr_t fileOffset = address - m.start + m.offset;
        if (m.path != staleExe) {
            for (const Mapping& c : now) {
                if (c.path == m.path && fileOffset >= c.offset && fileOffset < c.offset + (c.end - c.start)) {
                    return FrameLines({c.start + fileOffset - c.offset}).value(0);
                }
            }
        }
        return QFileInfo(m.path).fileName() + QStringLiteral("  +0x") + QString::number(fileOffset, 16);
    }
    return QStringLiteral("??");
}
} // namespace

void InstallCrashHandler(const QString& dataFolder)
{
    auto* p = new Prepared;
    p->pid = static_cast<long>(::getpid());
    const QString folder = IncludeTrailingSlash(dataFolder);
    const QString name = QStringLiteral("crash_%1_%2")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
                             .arg(p->pid);
    p->crashPath = toLocal(folder + name + QStringLiteral(".dump"));
    p->crashTempPath = toLocal(folder + name + QStringLiteral(".part"));
    p->recoveryFolder = toLocal(RecoveryFolder(folder));
    const QString exe = ExePath();
    std::string facts;
    addFact(facts, "main", QString::number(MainThreadId()));
    addFact(facts, "exe", exe);
    addFact(facts, "exemtime", QString::number(QFileInfo(exe).lastModified().toMSecsSinceEpoch()));
    addFact(facts, "title", QStringLiteral("Rizoz Manager"));
    addFact(facts, "system", SystemLine());
    addFact(facts, "processor", ProcessorLine());
    addFact(facts, "memory", MemoryLine());
    const auto& hooks = exceptionReportHooks();
    addFact(facts, "display", hooks.displayLine ? hooks.displayLine() : DisplayLine(0, 0, 0));
    p->facts = facts;
    // The old set stays allocated: a handler on another thread may still be reading it.
    g_prepared.store(p);

    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // A stack overflow leaves no stack for the handler: give it one of its own.
    static char alternateStack[256 * 1024];
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    // Load the unwinder now; its first use may allocate, which a signal handler must not.
    void* warmUp[4];
    boost::stacktrace::safe_dump_to(0, warmUp, sizeof warmUp);
    for (const int signal : kCrashSignals) {
        struct sigaction action = {};
        action.sa_sigaction = onCrashSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        sigaction(signal, &action, nullptr);
    }
}

QStringList PendingCrashReports(const QString& dataFolder)
{
    QStringList paths;
    for (const QString& name : ListFiles(dataFolder, QStringLiteral("crash_*.dump"))) {
        paths.append(PathJoin(dataFolder, name));
    }
    return paths;
}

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
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == u"[frames]") {
            section = 1;
        } else if (line == u"[maps]") {
            section = 2;
        } else if (section == 0) {
            facts.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        } else if (section == 1) {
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

    const int signal = facts.value(QStringLiteral("signal")).toInt();
    TExceptionX x;
    x._threadId = facts.value(QStringLiteral("thread")).toUInt();
    x._threadStackList = frameLines;
    x._exceptionMessage = SignalMessage(signal);
    x._exceptionClassName = SignalName(signal);
    x._exceptionExceptAddr = facts.value(QStringLiteral("address")).mid(2).toULongLong(nullptr, 16);
    ReportEnvironment env;
    env.mainThreadId = facts.value(QStringLiteral("main")).toUInt();
    env.dateText = DateTimeText(QDateTime::fromSecsSinceEpoch(facts.value(QStringLiteral("time")).toLongLong()));
    env.applicationTitle = facts.value(QStringLiteral("title"));
    env.applicationFile = exe;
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

QString RecoveryFolder(const QString& dataFolder)
{
    return IncludeTrailingSlash(dataFolder) + QStringLiteral("Recovered/");
}

RecoverySlot::RecoverySlot(const QString& name) : m_name(name)
{
    for (int i = 0; i < kMaxRecoverySlots; ++i) {
        bool expected = false;
        if (g_slotUsed[i].compare_exchange_strong(expected, true)) {
            m_index = i;
            break;
        }
    }
}

RecoverySlot::~RecoverySlot()
{
    if (m_index >= 0) {
        clear();
        g_slotUsed[m_index].store(false);
    }
}

QString RecoverySlot::recoveryPath() const
{
    const Prepared* p = g_prepared.load();
    if (p == nullptr) {
        return {};
    }
    // Labels made by RecoveryLabel pass unchanged; anything else is made file-name safe.
    QString safe = m_name;
    safe.replace(QRegularExpression(QStringLiteral("[^\\w .%~-]")), QStringLiteral("_"));
    if (safe.isEmpty()) {
        safe = QStringLiteral("editor");
    }
    return QFile::decodeName(QByteArray::fromStdString(p->recoveryFolder)) + safe + u'_' + QString::number(p->pid) +
           QStringLiteral(".pending.txt");
}

void RecoverySlot::setText(const QString& text)
{
    if (m_index < 0) {
        return;
    }
    RecoveryBuffer* fresh = nullptr;
    const QString path = recoveryPath();
    if (!text.isEmpty() && !path.isEmpty()) {
        const QByteArray bytes = EncodeLines(SplitTextLines(text));
        const QByteArray local = QFile::encodeName(path);
        const QByteArray temp = QFile::encodeName(path + QStringLiteral(".part"));
        if (temp.size() < static_cast<int>(kPathCapacity)) {
            fresh = static_cast<RecoveryBuffer*>(std::malloc(sizeof(RecoveryBuffer) + bytes.size()));
            std::memcpy(fresh->path, local.constData(), local.size() + 1);
            std::memcpy(fresh->tempPath, temp.constData(), temp.size() + 1);
            fresh->size = static_cast<std::size_t>(bytes.size());
            std::memcpy(fresh->data, bytes.constData(), bytes.size());
        }
    }
    // The replaced buffer is freed one change later, so a crash handler still reading it on another
    // thread never sees freed memory.
    static thread_local RecoveryBuffer* retired[kMaxRecoverySlots] = {};
    RecoveryBuffer* old = g_slots[m_index].exchange(fresh);
    std::free(retired[m_index]);
    retired[m_index] = old;
}

namespace {
const QString kPendingSuffix = QStringLiteral(".pending.txt");
const QString kDraftPadLabel = QStringLiteral("draftpad");
const QString kNotePrefix = QStringLiteral("note_");
const QString kEditorPrefix = QStringLiteral("editor_");
// Room for the pid, a counter and the suffix within the 255 bytes of a file name.
constexpr qsizetype kMaxEncodedName = 180;
constexpr qsizetype kMaxFirstLine = 120;
// A recovery file is an editor's text; anything far larger is not one of ours.
constexpr qint64 kMaxRecoveryBytes = 64 * 1024 * 1024;

QByteArray encodedName(const QString& name)
{
    // '_' separates the parts of the file name and '.' starts its suffix: both are encoded too.
    return name.toUtf8().toPercentEncoding(" ", "_.~");
}

// Leading "<label>" of a file name without its suffix: the kind and the name.
void parseLabel(const QString& stem, RecoveredText& info)
{
    const QStringList parts = stem.split(u'_');
    if (parts.value(0) == kDraftPadLabel) {
        info.kind = RecoveredText::Kind::DraftPad;
    } else if (parts.size() >= 2 && parts.value(0) == QStringLiteral("note")) {
        info.kind = RecoveredText::Kind::Note;
        QString encoded = parts.at(1);
        info.nameCut = encoded.endsWith(u'~');
        if (info.nameCut) {
            encoded.chop(1);
        }
        info.name = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    } else if (parts.size() >= 2 && parts.value(0) == QStringLiteral("editor")) {
        info.name = parts.at(1);
    } else {
        // Older files: "<editor object name>_<counter>_<pid>".
        info.name = parts.value(0);
    }
}
} // namespace

QString RecoveredText::whose() const
{
    switch (kind) {
    case Kind::DraftPad:
        return QStringLiteral("Draft pad");
    case Kind::Note:
        return QStringLiteral("Note \"") + name + (nameCut ? QStringLiteral("…\"") : QStringLiteral("\""));
    case Kind::Other:
        break;
    }
    return QStringLiteral("Editor ") + name;
}

QString RecoveryLabel(RecoveredText::Kind kind, const QString& name)
{
    switch (kind) {
    case RecoveredText::Kind::DraftPad:
        return kDraftPadLabel;
    case RecoveredText::Kind::Note: {
        QString cut = name;
        QByteArray encoded = encodedName(cut);
        if (encoded.size() <= kMaxEncodedName) {
            return kNotePrefix + QString::fromLatin1(encoded);
        }
        // A name too long for a file name is cut, and marked so by a "~" (which the encoding never
        // leaves as it is).
        while (!cut.isEmpty() && encodedName(cut).size() > kMaxEncodedName - 1) {
            cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        }
        return kNotePrefix + QString::fromLatin1(encodedName(cut)) + u'~';
    }
    case RecoveredText::Kind::Other:
        break;
    }
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
    return kEditorPrefix + safe.left(64);
}

RecoveredText ReadRecoveredTextInfo(const QString& path)
{
    RecoveredText info;
    info.path = path;
    const QFileInfo file(path);
    info.written = file.lastModified();
    QString stem = file.fileName();
    if (stem.endsWith(kPendingSuffix)) {
        stem.chop(kPendingSuffix.size());
    } else if (stem.endsWith(QStringLiteral(".txt"))) {
        stem.chop(4);
    }
    parseLabel(stem, info);
    try {
        for (const QString& line : SplitTextLines(LoadRecoveredText(path))) {
            if (!line.trimmed().isEmpty()) {
                info.firstLine = line.trimmed().left(kMaxFirstLine);
                break;
            }
        }
    } catch (const AppError&) {
        // Shown without a first line; restoring it reports the problem.
    }
    return info;
}

QString LoadRecoveredText(const QString& path)
{
    if (QFileInfo(path).size() > kMaxRecoveryBytes) {
        throw AppError(QStringLiteral("The file is too large to be recovered text: ") + path);
    }
    const QByteArray bytes = ReadBytes(path);
    // The editors' text: the recovery buffers end every line with CR LF, the last one too.
    QStringList lines = DecodeLines(bytes);
    return lines.join(u'\n');
}

QString WriteRecoveryFile(const QString& dataFolder, RecoveredText::Kind kind, const QString& name, const QString& text)
{
    const QString stem = RecoveryFolder(dataFolder) + RecoveryLabel(kind, name) + u'_' +
                         QString::number(QCoreApplication::applicationPid());
    QString path = stem + kPendingSuffix;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = stem + u'_' + QString::number(n) + kPendingSuffix;
    }
    WriteBytesToNewFile(path, EncodeLines(SplitTextLines(text)));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QStringList PendingRecoveryFiles(const QString& dataFolder)
{
    const QString folder = RecoveryFolder(dataFolder);
    QStringList paths;
    for (const QString& name : ListFiles(folder, QStringLiteral("*.pending.txt"))) {
        paths.append(folder + name);
    }
    return paths;
}

QList<RecoveredText> PendingRecoveredTexts(const QString& dataFolder)
{
    QList<RecoveredText> texts;
    for (const QString& path : PendingRecoveryFiles(dataFolder)) {
        texts.append(ReadRecoveredTextInfo(path));
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const RecoveredText& a, const RecoveredText& b) { return a.written < b.written; });
    return texts;
}

QStringList MarkRecoveryFilesOffered(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths) {
        QString target = path;
        if (target.endsWith(kPendingSuffix)) {
            target.chop(kPendingSuffix.size());
            target += QStringLiteral(".txt");
        }
        target = UniqueFileName(target);
        result.append(QFile::rename(path, target) ? target : path);
    }
    return result;
}

void WriteCrashFilesForTest(int signal)
{
    const Prepared* p = g_prepared.load();
    if (p != nullptr) {
        writeRecoveryFiles(*p);
        writeCrashFile(*p, signal, 0);
    }
}
