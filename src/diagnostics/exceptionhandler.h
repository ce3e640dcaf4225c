#pragma once

#include "exceptionreport.h"
#include "reportupload.h"

#include <QDateTime>
#include <QStringList>

#include <exception>
#include <functional>

class TThreadStringList;

// Where every unhandled exception ends: the report is built, uploaded in the background and shown.
// Set up once at start (SetUpExceptionReport); the window is supplied by the user interface.

struct ExceptionReportHooks
{
    // Shows the report window on the main thread; returns false when it was not shown (too many
    // open). Without one nothing is shown.
    std::function<bool(const QString& message, const QStringList& details)> showWindow;
    // Class and name of the focused control.
    std::function<QString()> focusedControl;
    // DisplayLine of the primary screen.
    std::function<QString()> displayLine;
    // Sends a finished form; SendReportAsync unless a test records instead.
    std::function<void(const QUrl& url, const QByteArray& form)> upload;
    // The server base URL; ConfiguredServerUrl unless set.
    std::function<QString()> serverUrl;
};

// Records the start time and the main thread, registers it for stack taking. Call on the main
// thread before anything can raise.
void SetUpExceptionReport();
void SetExceptionReportHooks(const ExceptionReportHooks& hooks);
const ExceptionReportHooks& exceptionReportHooks();

QDateTime ProgramStartTime();
quint32 MainThreadId();

// The recent-messages list: any code may add lines; a report takes (at most the last 10) and
// clears them.
TThreadStringList& RecentMessages();
// Reports handled so far.
int ReportCount();

// Fill a TExceptionX from inside a catch block (the exception being handled).
TExceptionX CaptureCurrentException(const QString& threadClassName = QString());

// Builds, uploads and shows the report. Must run on the main thread. Never raises.
void HandleExceptionX(TExceptionX x);
// From inside a catch block on the main thread: report the exception being handled.
void ShowExceptionGui();
// A worker thread's exception (captured on the worker) reported on the main thread.
void ShowExceptionThread(const TExceptionX& x);

// Runs the body of a worker thread; an exception leaving it is captured there (with the stack of
// its throw) and reported on the main thread, like the runtime's queue of thread exceptions.
// The thread is registered under className while the body runs.
void RunGuarded(const QString& className, const std::function<void()>& body);

// The report as it would be built right now for x (used by HandleExceptionX and crash reports).
ExceptionReportText BuildReportNow(const TExceptionX& x);
