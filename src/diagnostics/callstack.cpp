/*
 * Captures call stacks as raw return addresses and turns them into text lines naming module,
 * function, offset and source position. Stacks of other threads come from a registry: each
 * ThreadRegistration records the thread's kernel id and pthread handle. StackOfThread sends a
 * registered thread a real-time signal, whose handler dumps that thread's own stack into a shared
 * buffer while the asking thread polls a done flag. One lock serialises these requests because the
 * buffer, the target id and the flag are shared. ThrowStack reads frames recorded at throw time
 * through CopyThrowFrames.
 */
#include "callstack.h"

#include <QFileInfo>

#include <atomic>
#include <boost/stacktrace.hpp>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

int CopyThrowFrames(std::uintptr_t* out, int capacity); // throwhook.cpp

namespace {
constexpr int kMaxFrames = 64;

QString frameLine(std::uintptr_t address)
{
    // A return address points after the call; one byte back lies inside the calling line.
    const std::uintptr_t lookup = address > 0 ? address - 1 : address;
    const boost::stacktrace::frame frame(reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(lookup));
    QString module = QStringLiteral("?");
    QString offset;
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(lookup), &info) != 0) {
        if (info.dli_fname != nullptr) {
            module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        }
        if (info.dli_saddr != nullptr) {
            // The offset is measured from the unadjusted address, so it is the return address's
            // distance from the symbol start: an address of 0x401a30 in a function at 0x401a00
            // gives "+0x30".
            offset =
                QStringLiteral("+0x") + QString::number(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr), 16);
        }
    }
    QString name = QString::fromStdString(frame.name());
    if (name.isEmpty()) {
        name = QStringLiteral("??");
    }
    QString line = module + QStringLiteral("  ") + name + offset;
    const std::string file = frame.source_file();
    if (!file.empty()) {
        line += QStringLiteral("  ") + QFileInfo(QString::fromStdString(file)).fileName() + u':' +
                QString::number(frame.source_line());
    }
    return line;
}

struct Entry
{
    quint32 id;
    pthread_t handle;
    QString className;
};

std::mutex g_registryLock;
std::vector<Entry> g_registry;

// One stack request at a time: the asking thread fills in the target, signals it and waits.
std::mutex g_requestLock;
std::atomic<pid_t> g_requestTarget{0};
std::atomic<int> g_requestDone{0};
void* g_requestFrames[kMaxFrames];
std::atomic<int> g_requestCount{0};

const int kStackSignal = SIGRTMIN + 3;

void onStackRequest(int)
{
    // The signal can reach a thread that is no longer the target, for example after the asker
    // timed out and reset the target to 0; such a thread returns without touching the buffer.
    if (static_cast<pid_t>(syscall(SYS_gettid)) != g_requestTarget.load()) {
        return;
    }
    // The frames go straight into the shared buffer, whose size is given in bytes; done is stored
    // last, after the count.
    const std::size_t n = boost::stacktrace::safe_dump_to(0, g_requestFrames, sizeof g_requestFrames);
    g_requestCount.store(static_cast<int>(n));
    g_requestDone.store(1);
}

void installStackSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_handler = onStackRequest;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes a blocking call that the signal interrupted in the target thread resume
        // rather than fail with EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(kStackSignal, &action, nullptr);
    });
}
} // namespace

QList<std::uintptr_t> CaptureStack(int skip)
{
    void* frames[kMaxFrames];
    // The +1 leaves out this function's own frame. CurrentStackLines(0) passes 1 here, so 2 frames
    // are skipped and the first address is its caller's.
    const std::size_t n = boost::stacktrace::safe_dump_to(static_cast<std::size_t>(skip) + 1, frames, sizeof frames);
    QList<std::uintptr_t> result;
    for (std::size_t i = 0; i < n; ++i) {
        result.append(reinterpret_cast<std::uintptr_t>(frames[i]));
    }
    return result;
}

QStringList FrameLines(const QList<std::uintptr_t>& addresses)
{
    QStringList lines;
    for (const std::uintptr_t address : addresses) {
        // Zero addresses are dropped rather than shown as unresolved lines.
        if (address != 0) {
            lines.append(frameLine(address));
        }
    }
    return lines;
}

QStringList CurrentStackLines(int skip)
{
    return FrameLines(CaptureStack(skip + 1));
}

QList<std::uintptr_t> ThrowStack()
{
    std::uintptr_t frames[kMaxFrames];
    const int n = CopyThrowFrames(frames, kMaxFrames);
    return QList<std::uintptr_t>(frames, frames + n);
}

quint32 CurrentThreadId()
{
    return static_cast<quint32>(syscall(SYS_gettid));
}

ThreadRegistration::ThreadRegistration(const QString& className)
{
    installStackSignal();
    const std::lock_guard lock(g_registryLock);
    g_registry.push_back({CurrentThreadId(), pthread_self(), className});
}

// Removes the entry by the calling thread's id, so the object must be destroyed on the thread that
// created it.
ThreadRegistration::~ThreadRegistration()
{
    const std::lock_guard lock(g_registryLock);
    const quint32 id = CurrentThreadId();
    std::erase_if(g_registry, [id](const Entry& e) { return e.id == id; });
}

QList<RegisteredThread> RegisteredThreads()
{
    const std::lock_guard lock(g_registryLock);
    QList<RegisteredThread> result;
    for (const Entry& e : g_registry) {
        result.append({e.id, e.className});
    }
    return result;
}

QList<std::uintptr_t> StackOfThread(quint32 threadId)
{
    // A thread cannot wait for its own signal handler, so its own stack is captured directly,
    // leaving out this function's frame.
    if (threadId == CurrentThreadId()) {
        return CaptureStack(1);
    }
    const std::lock_guard request(g_requestLock);
    {
        // Signal the thread while holding the registry lock, so it cannot end in between.
        const std::lock_guard lock(g_registryLock);
        const auto it =
            std::find_if(g_registry.begin(), g_registry.end(), [threadId](const Entry& e) { return e.id == threadId; });
        if (it == g_registry.end()) {
            return {};
        }
        // done is cleared before the target is set, so a handler that sees the new target always
        // reports into a cleared flag.
        g_requestDone.store(0);
        g_requestTarget.store(static_cast<pid_t>(threadId));
        if (pthread_kill(it->handle, kStackSignal) != 0) {
            g_requestTarget.store(0);
            return {};
        }
    }
    // Polls every millisecond, at most 1000 times, which is about one second.
    for (int waited = 0; waited < 1000 && g_requestDone.load() == 0; ++waited) {
        const timespec ms = {0, 1000 * 1000};
        nanosleep(&ms, nullptr);
    }
    // With the target cleared, a signal delivered after the timeout does nothing.
    g_requestTarget.store(0);
    if (g_requestDone.load() == 0) {
        return {};
    }
    QList<std::uintptr_t> result;
    for (int i = 0; i < g_requestCount.load(); ++i) {
        result.append(reinterpret_cast<std::uintptr_t>(g_requestFrames[i]));
    }
    return result;
}
