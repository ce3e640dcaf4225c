#include "notesearchjob.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <vector>

struct NoteSearchJob::State
{
    State(QList<NoteSource> n, const TextNeedle& t)
        : notes(std::move(n)), needle(t), files(NotesFolderOf(notes)), hits(size_t(notes.size()), 0),
          tooLarge(size_t(notes.size()), 0)
    {}

    const QList<NoteSource> notes;
    const TextNeedle needle;
    const NoteFileReader files;
    // One flag per note, each written by the one helper that read that note.
    std::vector<char> hits;
    // The same for notes whose file was too large to be read.
    std::vector<char> tooLarge;
    NoteChunks chunks{notes.size()};
    std::atomic<int> found{0};
    std::atomic<bool> cancel{false};
    std::function<void()> onDone;

    QMutex mutex;
    QWaitCondition doneCondition;
    int helpersRunning = 0; // guarded by mutex
    bool started = false;   // guarded by mutex
    bool done = false;      // the result is complete; guarded by mutex
    bool reported = false;  // onDone has returned; guarded by mutex

    void work()
    {
        chunks.work(
            [this](qsizetype i, QByteArray& buffer) {
                FileRead read = FileRead::Read;
                if (NoteContains(notes.at(i), needle, files, buffer, &read)) {
                    hits[size_t(i)] = 1;
                    found.fetch_add(1, std::memory_order_relaxed);
                }
                tooLarge[size_t(i)] = read == FileRead::TooLarge;
            },
            &cancel);
    }

    // A helper has left work(): the last one marks the job done and reports it.
    void helperDone()
    {
        std::function<void()> report;
        {
            QMutexLocker lock(&mutex);
            if (--helpersRunning > 0) {
                return;
            }
            done = true;
            report = std::move(onDone);
        }
        // The waiters wake only after the report: whoever waits may then drop the job and what onDone uses.
        if (report) {
            report();
        }
        QMutexLocker lock(&mutex);
        reported = true;
        doneCondition.wakeAll();
    }
};

NoteSearchJob::NoteSearchJob(QList<NoteSource> notes, const TextNeedle& needle)
    : m_state(std::make_shared<State>(std::move(notes), needle))
{}

NoteSearchJob::~NoteSearchJob()
{
    cancel();
    wait();
}

void NoteSearchJob::start(std::function<void()> onDone)
{
    // Every core may read notes: the window's thread only waits for the result. No more helpers than
    // chunks: a few notes are searched by one.
    QThreadPool& pool = NoteScanPool();
    const qsizetype chunks = (m_state->notes.size() + NoteChunks::kNotesPerChunk - 1) / NoteChunks::kNotesPerChunk;
    const int helpers = int(qBound(qsizetype(1), chunks, qsizetype(pool.maxThreadCount())));
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->onDone = std::move(onDone);
        m_state->helpersRunning = helpers;
        m_state->started = true;
    }
    for (int i = 0; i < helpers; ++i) {
        // Each helper keeps the state alive: it outlives the job object if need be.
        pool.start([state = m_state] {
            state->work();
            state->helperDone();
        });
    }
}

void NoteSearchJob::cancel()
{
    m_state->cancel.store(true, std::memory_order_relaxed);
}

void NoteSearchJob::wait()
{
    QMutexLocker lock(&m_state->mutex);
    // A job never started has no helpers to wait for.
    while (m_state->started && !m_state->reported) {
        m_state->doneCondition.wait(&m_state->mutex);
    }
}

bool NoteSearchJob::finished() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->done;
}

bool NoteSearchJob::cancelled() const
{
    return m_state->cancel.load(std::memory_order_relaxed);
}

int NoteSearchJob::foundSoFar() const
{
    return m_state->found.load(std::memory_order_relaxed);
}

QStringList NoteSearchJob::names() const
{
    QStringList names;
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->done) {
        return names;
    }
    for (qsizetype i = 0; i < m_state->notes.size(); ++i) {
        if (m_state->hits[size_t(i)]) {
            names.append(m_state->notes.at(i).name);
        }
    }
    return names;
}

QStringList NoteSearchJob::skipped() const
{
    QStringList names;
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->done) {
        return names;
    }
    for (qsizetype i = 0; i < m_state->notes.size(); ++i) {
        if (m_state->tooLarge[size_t(i)]) {
            names.append(m_state->notes.at(i).name);
        }
    }
    return names;
}

const TextNeedle& NoteSearchJob::needle() const
{
    return m_state->needle;
}
