/*
 * Collects unhandled exceptions into reports. SetUpExceptionReport records the start time and the
 * main thread once. CaptureCurrentException turns the exception inside a catch block into a
 * TExceptionX, and HandleExceptionX builds, uploads and shows the report. Worker threads go
 * through RunGuarded, which captures on the worker and queues the report to the application's
 * thread. State shared across the file: the hooks, start time, main thread id, a report counter
 * and the recent-messages list each report drains.
 */
#include "exceptionhandler.h"

#include "callstack.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "common/durations.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/threadstringlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>

namespace {
Q_LOGGING_CATEGORY(lcReport, "rizoz.diagnostics")

ExceptionReportHooks g_hooks;
// Invalid until SetUpExceptionReport runs; its validity doubles as the "already set up" flag.
QDateTime g_startTime;
// Zero means not yet recorded, and MainThreadId then answers with the calling thread's id.
std::atomic<quint32> g_mainThreadId{0};
std::atomic<int> g_reportCount{0};

TThreadStringList& recentMessages()
{
    // A function-local static, built on first use whatever the static initialization order.
    // SetUpExceptionReport touches it so it exists before any report.
    static TThreadStringList list;
    return list;
}

// Main thread registered once for its lifetime (it ends with the process).
void registerMainThread()
{
    static const ThreadRegistration registration(QStringLiteral("main thread"));
}
} // namespace

void SetUpExceptionReport()
{
    // A second call returns early, so the start time and main thread stay those of the first call.
    if (g_startTime.isValid()) {
        return;
    }
    g_startTime = QDateTime::currentDateTime();
    g_mainThreadId = CurrentThreadId();
    registerMainThread();
    recentMessages();
}

void SetExceptionReportHooks(const ExceptionReportHooks& hooks)
{
    g_hooks = hooks;
}

const ExceptionReportHooks& exceptionReportHooks()
{
    return g_hooks;
}

QDateTime ProgramStartTime()
{
    // Before setup this is the current time, so the up time in a report reads zero.
    return g_startTime.isValid() ? g_startTime : QDateTime::currentDateTime();
}

quint32 MainThreadId()
{
    return g_mainThreadId.load() != 0 ? g_mainThreadId.load() : CurrentThreadId();
}

TThreadStringList& RecentMessages()
{
    return recentMessages();
}

int ReportCount()
{
    return g_reportCount.load();
}

TExceptionX CaptureCurrentException(const QString& threadClassName)
{
    TExceptionX x;
    x._threadId = CurrentThreadId();
    x._threadClassName = threadClassName;
    const CaughtException caught = DescribeException(std::current_exception());
    x._exceptionMessage = caught.message;
    x._exceptionClassName = caught.className;
    const QList<std::uintptr_t> stack = ThrowStack();
    // The first frame of the throw stack serves as the exception address; an empty stack gives 0.
    x._exceptionExceptAddr = stack.isEmpty() ? 0 : stack.first();
    x._threadStackList = FrameLines(stack);
    return x;
}

ExceptionReportText BuildReportNow(const TExceptionX& x)
{
    ReportEnvironment env;
    env.mainThreadId = MainThreadId();
    const quint32 self = CurrentThreadId();
    // The main thread's stack gets its own section only when another thread raised; otherwise it
    // is already the raising stack.
    if (x._threadId != env.mainThreadId) {
        env.mainThreadStack = FrameLines(StackOfThread(env.mainThreadId));
    }
    // The registry is read under its lock; the stacks are taken without it.
    for (const RegisteredThread& thread : RegisteredThreads()) {
        // Skips the main thread, the raising thread, whose throw stack is already in x, and the
        // thread building this report, whose stack would show only reporting code.
        if (thread.id == env.mainThreadId || thread.id == x._threadId || thread.id == self) {
            continue;
        }
        const QStringList frames = FrameLines(StackOfThread(thread.id));
        // A thread whose stack cannot be taken gets no section.
        if (!frames.isEmpty()) {
            env.otherThreads.append({thread.className, frames});
        }
    }
    env.dateText = DateTimeText(QDateTime::currentDateTime());
    // A non-empty display name wins over the application name; without an application object the
    // title is "tasks".
    env.applicationTitle =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName() : QStringLiteral("tasks");
    if (QCoreApplication::instance() != nullptr &&
        !QCoreApplication::instance()->property("applicationDisplayName").toString().isEmpty()) {
        env.applicationTitle = QCoreApplication::instance()->property("applicationDisplayName").toString();
    }
    env.applicationFile = ExePath();
    env.shutdownSignal = ExitRequested();
    env.systemLine = SystemLine();
    env.processorLine = ProcessorLine();
    env.memoryLine = MemoryLine();
    env.displayLine = g_hooks.displayLine ? g_hooks.displayLine() : DisplayLine(0, 0, 0);
    return BuildExceptionReport(x, env);
}

void HandleExceptionX(TExceptionX x)
{
    try {
        QString additional;
        {
            TThreadStringList& list = recentMessages();
            QStringList* lines = list.LockList();
            // Keeps the newest lines: with 13 queued, the first 3 are dropped and 10 are joined
            // with CRLF.
            while (lines->size() > 10) {
                lines->removeFirst();
            }
            additional = lines->join(QStringLiteral("\r\n"));
            lines->clear();
            list.UnlockList();
        }
        // Counted before any step that can throw, so a report whose building fails still counts.
        ++g_reportCount;
        // A zero thread id is taken to be the main thread.
        if (x._threadId == 0) {
            x._threadId = MainThreadId();
        }
        if (g_hooks.focusedControl) {
            x.FLastActiveControl = g_hooks.focusedControl();
        }
        const ExceptionReportText text = BuildReportNow(x);
        qCWarning(lcReport).noquote() << "unhandled exception:" << x._exceptionClassName << x._exceptionMessage;

        ReportUpload upload;
        upload.application = QFileInfo(ExePath()).fileName();
        upload.build = FileVersionText();
        upload.exception = x._exceptionMessage;
        upload.exceptionReport = text.report.join(QStringLiteral("\r\n"));
        upload.windowsVersion = OperatingSystemText();
        upload.machineDescription = MachineFactsText();
        upload.upTimeText = DurationTextSeconds(ProgramStartTime().secsTo(QDateTime::currentDateTime()));
        upload.closing = ExitRequested();
        upload.additionalData = additional;
        const QUrl url = ReportUrl(g_hooks.serverUrl ? g_hooks.serverUrl() : ConfiguredServerUrl());
        // An empty server base gives an empty URL, so nothing is uploaded, but the window is still
        // shown.
        if (!url.isEmpty()) {
            const QByteArray form = BuildReportForm(upload);
            if (g_hooks.upload) {
                g_hooks.upload(url, form);
            } else {
                SendReportAsync(url, form);
            }
        }
        if (g_hooks.showWindow) {
            g_hooks.showWindow(x._exceptionMessage, text.details);
        }
    } catch (...) {
        // The report of an error must never raise an error of its own.
    }
}

void ShowExceptionGui()
{
    try {
        // The extra guard covers CaptureCurrentException, which runs outside HandleExceptionX's
        // own try.
        HandleExceptionX(CaptureCurrentException());
    } catch (...) {
    }
}

void ShowExceptionThread(const TExceptionX& x)
{
    HandleExceptionX(x);
}

void RunGuarded(const QString& className, const std::function<void()>& body)
{
    // Lives until RunGuarded returns, so the thread is listed while the body runs and while its
    // exception is captured.
    const ThreadRegistration registration(className);
    try {
        body();
    } catch (...) {
        TExceptionX x;
        try {
            x = CaptureCurrentException(className);
        } catch (...) {
            // If capturing fails, the exception is dropped without a report.
            return;
        }
        // x is copied into the queued call, which runs on the application object's thread when its
        // event loop gets to it. Without an application object, nothing is reported.
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr) {
            QMetaObject::invokeMethod(
                app, [x] { ShowExceptionThread(x); }, Qt::QueuedConnection);
        }
    }
}
