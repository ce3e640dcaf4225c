#pragma once

#include "notesearch.h"
#include "textneedle.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// A search of the notes on helper threads while the calling thread goes on (the window keeps
// painting and taking input). It finds the same notes in the same order as FindNotesContaining.
// The object may be dropped at any time: the helpers then stop after the note they are reading,
// and the destructor waits for them.
class NoteSearchJob
{
public:
    NoteSearchJob(QList<NoteSource> notes, const TextNeedle& needle);
    ~NoteSearchJob();
    NoteSearchJob(const NoteSearchJob&) = delete;
    NoteSearchJob& operator=(const NoteSearchJob&) = delete;

    // Starts the helpers. onDone runs once, on a helper thread, when every note has been looked at
    // (or the job was cancelled); it must not touch the job.
    void start(std::function<void()> onDone);
    // The helpers stop after the note they are reading; finished() then turns true.
    void cancel();
    // Blocks until the helpers are done.
    void wait();

    bool finished() const;
    bool cancelled() const;
    // Notes found so far, for a progress count.
    int foundSoFar() const;
    // Names of the notes that contain the needle, in the order given (complete once finished and not
    // cancelled).
    QStringList names() const;
    // Names of the notes whose file was too large to be a note's (not searched), in the order given
    // (complete once finished).
    QStringList skipped() const;
    const TextNeedle& needle() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
