/*
 * Writes a crash file and the editors' unsaved text from inside a fatal-signal handler, using only
 * raw system calls. InstallCrashHandler builds a Prepared block of paths and facts on the main
 * thread and publishes it through an atomic pointer. Each RecoverySlot keeps its editor's text,
 * already encoded, in a malloc'd buffer in one of 64 global slots. On a crash the first thread to
 * arrive writes every filled slot to its recovery file and then writes the crash file, each under
 * a temporary name that is renamed into place. It then re-raises the signal with the default
 * action.
 */
#include "crashreport.h"

#include "common/appstate.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "crashreport_p.h"
#include "exceptionhandler.h"

#include <QCoreApplication>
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

// At most this many editors hold a slot at once; a RecoverySlot made when all are taken keeps
// index -1 and stores nothing.
constexpr int kMaxRecoverySlots = 64;

constexpr std::size_t kPathCapacity = 2048;

// Everything the handler needs, prepared on the main thread; never changed once published.
struct Prepared
{
    std::string crashPath;
    std::string crashTempPath;
    std::string facts; // "key=value" lines
    std::string recoveryFolder;
    long pid = 0;
};

// Null until InstallCrashHandler has run; until then a crash writes nothing.
std::atomic<const Prepared*> g_prepared{nullptr};

// Set by the first crashing thread; any thread that crashes later finds it set and waits for the
// process to end.
std::atomic_flag g_crashing = ATOMIC_FLAG_INIT;

// One allocation holds both null-terminated paths and the encoded text; data extends past its
// declared single byte for size bytes, which setText allocates beyond sizeof(RecoveryBuffer).
struct RecoveryBuffer
{
    char path[kPathCapacity];
    char tempPath[kPathCapacity];
    std::size_t size;
    char data[1];
};

std::atomic<RecoveryBuffer*> g_slots[kMaxRecoverySlots];

// Claimed by compare-and-swap separately from g_slots, so a claimed slot may still hold no buffer
// (nothing to recover).
std::atomic<bool> g_slotUsed[kMaxRecoverySlots];

// --- async-signal-safe writing -------------------------------------------------------------
void writeAll(int fd, const char* data, std::size_t size)
{
    // Retries on EINTR and moves past short writes; any other failure or a zero-byte write drops
    // the rest silently, since a crashing process has nowhere to report it.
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

// Formats without printf or allocation: digits come out least significant first and are then
// reversed, so 255 in base 16 gives "ff" and is written as "0xff"; base 10 gets no prefix.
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
    // Static, so the 8 KB does not come from the handler's stack.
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
    // Written under the .part name and renamed only once complete, so the next start never reads a
    // half-written .dump.
    const int fd = ::open(p.crashTempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return;
    }
    void* frames[kMaxCrashFrames];
    // Skipping the handler's frames makes the first listed frame the place where the signal
    // struck.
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
    // Records whether the application had already been asked to exit when it crashed.
    writeText(fd, ExitRequested() ? "\nclosing=1\n" : "\nclosing=0\n");
    writeAll(fd, p.facts.data(), p.facts.size());
    writeText(fd, "[frames]\n");
    for (std::size_t i = 0; i < count; ++i) {
        writeNumber(fd, reinterpret_cast<std::uintptr_t>(frames[i]), 16);
        writeText(fd, "\n");
    }
    writeText(fd, "[maps]\n");
    // The memory map lets a later run match each raw address to its module and load address.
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
    // Restores the default action and re-raises, so the process ends by the same signal it would
    // have without this handler.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

std::string toLocal(const QString& s)
{
    // Paths are stored in the local 8-bit file-name encoding so that the handler can pass them to
    // open without converting anything.
    return QFile::encodeName(s).toStdString();
}

void addFact(std::string& facts, const char* key, const QString& value)
{
    QString v = value;
    // Newlines are flattened so that each fact stays a single key=value line in the crash file.
    v.replace(u'\n', u' ');
    facts += key;
    facts += '=';
    facts += v.toUtf8().toStdString();
    facts += '\n';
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

    // The handlers and the alternate stack are set up once; later calls only publish a new
    // Prepared.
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
    // sigaltstack applies to the calling thread, so SA_ONSTACK runs the handler on this buffer for
    // signals taken on this thread.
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

RecoverySlot::RecoverySlot(const QString& name) : m_name(name)
{
    for (int i = 0; i < kMaxRecoverySlots; ++i) {
        bool expected = false;
        // The first free slot is taken; a slot released by a destructor can be claimed again.
        if (g_slotUsed[i].compare_exchange_strong(expected, true)) {
            m_index = i;
            break;
        }
    }
}

RecoverySlot::~RecoverySlot()
{
    if (m_index >= 0) {
        // Clearing first takes the buffer out of the slot and retires it before the slot is freed
        // for another editor.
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
    // Keeps word characters, space, '.', '%', '~' and '-', which covers every RecoveryLabel
    // result; "a/b" would become "a_b".
    safe.replace(QRegularExpression(QStringLiteral("[^\\w .%~-]")), QStringLiteral("_"));
    if (safe.isEmpty()) {
        safe = QStringLiteral("editor");
    }
    // Example: the label "draftpad" with pid 1234 gives "<recovery
    // folder>draftpad_1234.pending.txt".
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
        // The temporary path is the longer of the two, so checking it covers both arrays; a path
        // too long for them stores no buffer, which leaves the slot cleared.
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
    // exchange replaces the pointer in one step, so the handler sees either the old buffer or the
    // new one, each complete.
    RecoveryBuffer* old = g_slots[m_index].exchange(fresh);
    std::free(retired[m_index]);
    retired[m_index] = old;
}

// Leaves out the g_crashing flag and the re-raise, so it can be called repeatedly and the process
// goes on.
void WriteCrashFilesForTest(int signal)
{
    const Prepared* p = g_prepared.load();
    if (p != nullptr) {
        writeRecoveryFiles(*p);
        writeCrashFile(*p, signal, 0);
    }
}
