/*
 * Runs one background thread that drains a single pending slot of list writes. post fills or
 * replaces the slot under the mutex and wakes the thread; run takes the job out, writes it with
 * the lock released, then runs its follow-ups; waitForIdle sleeps until the slot is empty and no
 * write is in flight. The destructor sets the stop flag and joins, and the thread leaves its loop
 * only once the slot is empty.
 */
#include "padslistwriter.h"

#include "common/apperror.h"
#include "common/textfiles.h"

PadsListWriter::PadsListWriter(ErrorHandler onError) : m_onError(std::move(onError))
{}

PadsListWriter::~PadsListWriter()
{
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PadsListWriter::post(const QString& path, const QList<QByteArray>& pieces, std::function<void()> afterWritten)
{
    {
        std::unique_lock lock(m_mutex);
        // A write still waiting is replaced, but what had to follow it follows the newer one.
        std::vector<std::function<void()>> after =
            m_pending ? std::move(m_pending->afterWritten) : std::vector<std::function<void()>>();
        if (afterWritten) {
            after.push_back(std::move(afterWritten));
        }
        m_pending = Job{path, pieces, std::move(after)};
        // The thread starts with the first post, so a writer that is never posted to never starts
        // one.
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_wake.notify_all();
}

void PadsListWriter::waitForIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
}

void PadsListWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stop; });
        if (!m_pending) {
            break; // stopping, nothing left to write
        }
        // The slot is emptied before unlocking, so post can queue the next list while this one is
        // on disk; m_busy keeps waitForIdle waiting meanwhile.
        Job job = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        lock.unlock();
        QString error;
        try {
            // The list is this program's own file: a link in its place is replaced, never written through.
            WritePiecesToNewFile_5x(job.path, job.pieces, AtLink::Replace);
        } catch (const AppError& e) {
            error = e.message();
        }
        if (!error.isEmpty() && m_onError) {
            m_onError(error);
        }
        if (error.isEmpty()) {
            for (const auto& after : job.afterWritten) {
                after();
            }
        }
        lock.lock();
        m_busy = false;
        // Idle is signalled only if no newer job arrived during the write; otherwise the loop goes
        // straight on to it.
        if (!m_pending) {
            m_idle.notify_all();
        }
    }
    m_idle.notify_all();
}
