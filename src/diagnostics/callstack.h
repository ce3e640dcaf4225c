#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Call stacks as text lines, one per frame: "module  function  file:line" without memory
// locations, so two reports of the same fault read the same.

// Raw return addresses of the calling thread, innermost first (skip frames left out).
QList<std::uintptr_t> CaptureStack(int skip = 0);
// The frame lines of raw addresses of this process.
QStringList FrameLines(const QList<std::uintptr_t>& addresses);
QStringList CurrentStackLines(int skip = 0);

// The stack recorded when the exception now being handled on this thread was thrown (every throw
// of ours records one). Empty when none was recorded.
QList<std::uintptr_t> ThrowStack();

// The kernel's id of the calling thread.
quint32 CurrentThreadId();

// The threads whose stacks a report shows besides the raising one. A thread registers itself for
// its lifetime (the main thread does so when the report is set up).
class ThreadRegistration
{
public:
    explicit ThreadRegistration(const QString& className);
    ~ThreadRegistration();
    ThreadRegistration(const ThreadRegistration&) = delete;
    ThreadRegistration& operator=(const ThreadRegistration&) = delete;
};

struct RegisteredThread
{
    quint32 id = 0;
    QString className;
};
// Taken under the registry's lock.
QList<RegisteredThread> RegisteredThreads();
// The stack of a live registered thread, taken by interrupting it briefly with a signal; empty when
// the thread is gone or does not answer within a second.
QList<std::uintptr_t> StackOfThread(quint32 threadId);
