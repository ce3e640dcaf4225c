#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Writes the pads list file on a thread of its own, so the notes page never waits for the disk.
// Writes happen in the order they were asked for, each one atomic (the retrying file routine);
// a write asked for while an older one still waits replaces it, as only the newest list matters.
// A write that fails in the end is handed to onError (on the writer thread) with its message.
class PadsListWriter
{
public:
    using ErrorHandler = std::function<void(const QString& message)>;

    explicit PadsListWriter(ErrorHandler onError);
    // Finishes the writes asked for before it returns.
    ~PadsListWriter();
    PadsListWriter(const PadsListWriter&) = delete;
    PadsListWriter& operator=(const PadsListWriter&) = delete;

    // The file's bytes are the pieces one after the other. afterWritten (may be empty) runs on the writer
    // thread once this write or a newer one that replaced it is done, never after a failed write.
    void post(const QString& path, const QList<QByteArray>& pieces, std::function<void()> afterWritten = {});
    // Blocks until every write asked for so far is done.
    void waitForIdle();

private:
    struct Job
    {
        QString path;
        QList<QByteArray> pieces;
        std::vector<std::function<void()>> afterWritten;
    };
    void run();

    ErrorHandler m_onError;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
