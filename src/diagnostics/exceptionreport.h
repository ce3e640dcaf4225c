#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

// The text of an exception report and the facts it is made of. Nothing here shows a window: the
// report window and the upload take the finished text.

// One unhandled exception (TExceptionX).
struct TExceptionX
{
    quint32 _threadId = 0;
    // Frame lines of the raising thread: the stack recorded at the throw.
    QStringList _threadStackList;
    // Class name of a worker thread; empty on the main thread.
    QString _threadClassName;
    QString _exceptionMessage;
    QString _exceptionClassName;
    std::uintptr_t _exceptionExceptAddr = 0;
    // Class and object name of the control that had the focus; never its contents.
    QString FLastActiveControl;
};

// A stack section of the report: "[" + name + "]" and its frames.
struct ThreadStack
{
    QString name;
    QStringList frames;
};

// Everything around the exception that the report shows.
struct ReportEnvironment
{
    quint32 mainThreadId = 0;
    // The main thread's stack when a worker raised (empty otherwise or when it cannot be taken).
    QStringList mainThreadStack;
    // The other registered threads whose stacks could be taken.
    QList<ThreadStack> otherThreads;
    QString dateText;
    QString applicationTitle;
    QString applicationFile;
    bool shutdownSignal = false;
    QString systemLine;
    QString processorLine;
    QString memoryLine;
    QString displayLine;
};

struct ExceptionReportText
{
    QStringList report;  // _exceptionReport: what is uploaded
    QStringList details; // _exceptionReportMemo: the window's details box
};

ExceptionReportText BuildExceptionReport(const TExceptionX& x, const ReportEnvironment& env);

// "Exception message: " adds a full stop when the message does not end with one.
QString MessageWithFullStop(const QString& message);

// The facts of this machine, read from /proc and the release file.
QString SystemLine();
QString ProcessorLine();
QString MemoryLine();
// "Display  : %dx%d pixels, %d bpp".
QString DisplayLine(int width, int height, int depth);
// One line naming the operating system and its version.
QString OperatingSystemText();
// A short description of the machine (operating system, processor, memory).
QString MachineFactsText();

// Class name and message of the exception being handled (std::current_exception()).
struct CaughtException
{
    QString className;
    QString message;
};
CaughtException DescribeException(const std::exception_ptr& error);
