#include "common/clock.h"
#include "controls/ui/linklabel.h"
#include "notes/padstore.h"
#include "notes/ui/padspage.h"
#include "search/notesearchjob.h"
#include "search/querytexts.h"
#include "search/querywords.h"
#include "search/textneedle.h"
#include "searchpanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSet>
#include <QToolButton>

namespace {
// A later step of the search numbered generation: it runs once the window has painted what the step
// before changed.
struct SearchStepEvent : QEvent
{
    enum class Step
    {
        TasksAndDraftPad,
        Notes
    };
    static inline const Type kType = Type(registerEventType());
    SearchStepEvent(quint64 g, Step s) : QEvent(kType), generation(g), step(s) {}
    quint64 generation;
    Step step;
};
} // namespace

// The click shows the panel at its full height saying that it searches, and changes nothing else: the
// frame after it paints the panel alone. The task list and the draft pad are searched after that frame
// (at 32,767 tasks the keyword filter and the list's repaint are most of a frame), the notes are gathered
// and read by helpers after the task list's frame, and their results (in the same order as a search
// that waits) follow.
void SearchPanel::searchNotesInBackground(const QString& boxText, SearchPlaces places)
{
    m_results.clear();
    labelResult_taskstable->setText(SearchResults::searchingText());
    labelResult_taskstable->show();
    labelResults1->show();
    labelResults3->show();
    // No notes to step through until they are read.
    bSearchPad_Prev->hide();
    bSearchPad_Next->hide();
    bClearFilter->show();
    emit heightChanged(SearchResults::kResultsHeight);

    m_renamedWhileSearching.clear();
    const QueryWords words = ReadQueryWords(boxText, appClock().now());
    if (words.plainText) {
        m_pendingNeedle = std::make_unique<TextNeedle>(boxText.trimmed(), places.ignoreAccents);
        m_pendingTexts.reset();
    } else {
        m_pendingTexts = std::make_shared<const QueryTexts>(words, places.ignoreAccents);
        m_pendingNeedle = std::make_unique<TextNeedle>(m_pendingTexts->first());
    }
    places.notes.clear();
    m_pendingBoxText = boxText;
    m_pendingPlaces = std::move(places);
    // The repaint of the panel is asked for (with low priority) before the next step is posted behind
    // it, so the step runs once the frame is painted.
    update();
    QCoreApplication::postEvent(
        this, new SearchStepEvent(++m_searchGeneration, SearchStepEvent::Step::TasksAndDraftPad), Qt::LowEventPriority);
}

void SearchPanel::searchTasksAndDraftPad()
{
    if (host.draftPadEditor) {
        m_pendingPlaces.draftPadText = host.draftPadEditor->toPlainText();
    }
    m_results.search(m_pendingBoxText, m_pendingPlaces);
    m_pendingPlaces = SearchPlaces();
    m_pendingBoxText.clear();

    showTaskAndDraftPadResults();
    setResultsShown(true);

    // The current page with results of its own stays whatever the notes hold; otherwise the notes may
    // decide where to go.
    m_choosePageWhenDone = !(currentPage() == SearchPage::Tasks && m_results.results1Found) &&
                           !(currentPage() == SearchPage::DraftPad && m_results.results2Found);
    emit tasksAndDraftPadShown();

    // The notes are gathered and the helpers start once the window has painted the task list: at 20,000
    // notes gathering them is a good part of a frame, and the helpers would take the cores that frame
    // needs. The task list lays itself out on a zero timer started by the filter; a timer started after
    // it runs after that layout, and the start it posts with low priority then queues behind the paint
    // that layout asked for.
    QTimer::singleShot(0, this, [this, generation = m_searchGeneration] {
        QCoreApplication::postEvent(this, new SearchStepEvent(generation, SearchStepEvent::Step::Notes),
                                    Qt::LowEventPriority);
    });
}

bool SearchPanel::event(QEvent* event)
{
    if (event->type() != SearchStepEvent::kType) {
        return QWidget::event(event);
    }
    const auto* step = static_cast<SearchStepEvent*>(event);
    // A search dropped since (cleared, or replaced by a newer one) goes no further.
    if (step->generation != m_searchGeneration || !m_pendingNeedle) {
        return true;
    }
    if (step->step == SearchStepEvent::Step::TasksAndDraftPad) {
        searchTasksAndDraftPad();
    } else {
        startNotesSearch(step->generation);
    }
    return true;
}

void SearchPanel::startNotesSearch(quint64 generation)
{
    // The notes as they are now (a note renamed since the click is found under its new name).
    m_notesJob = std::make_unique<NoteSearchJob>(host.pads ? NoteSourcesOf(host.pads->store()) : QList<NoteSource>(),
                                                 *m_pendingNeedle);
    m_pendingNeedle.reset();
    m_notesJob->start([this, generation] {
        // On a helper thread: the panel outlives the job (its destructor waits), so posting is safe.
        QMetaObject::invokeMethod(
            this, [this, generation] { notesSearchDone(generation); }, Qt::QueuedConnection);
    });
    m_progressTimer.start();
}

void SearchPanel::notesSearchDone(quint64 generation)
{
    if (generation != m_searchGeneration || !m_notesJob) {
        return; // a search dropped since
    }
    m_progressTimer.stop();
    QStringList names = m_notesJob->names();
    const QStringList skipped = m_notesJob->skipped();
    if (!m_renamedWhileSearching.isEmpty() && host.pads) {
        // A note renamed meanwhile took its file away from under the helpers: it is looked at again, and
        // the list keeps the notes' order.
        QSet<QString> found(names.begin(), names.end());
        QSet<QString> renamed;
        for (const auto& [oldName, newName] : std::as_const(m_renamedWhileSearching)) {
            found.remove(oldName);
            renamed.remove(oldName);
            renamed.insert(newName);
        }
        names.clear();
        QByteArray buffer;
        const NoteFileReader files({});
        for (const NoteSource& note : NoteSourcesOf(host.pads->store())) {
            if (renamed.contains(note.name) ? NoteContains(note, m_notesJob->needle(), files, buffer)
                                            : found.contains(note.name)) {
                names.append(note.name);
            }
        }
    }
    if (m_pendingTexts && host.pads) {
        names = NotesHoldingAll(NoteSourcesOf(host.pads->store()), names, *m_pendingTexts);
    }
    m_pendingTexts.reset();
    m_notesJob.reset();
    m_renamedWhileSearching.clear();
    m_results.setNotesFound(names, skipped);
    showNoteResults();
    showNoteNavigation();
    if (m_choosePageWhenDone) {
        choosePage();
    }
    emit searchFinished();
}
