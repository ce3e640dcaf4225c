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
// Starts the helpers of the background search numbered generation.
struct StartNotesEvent : QEvent
{
    static inline const Type kType = Type(registerEventType());
    explicit StartNotesEvent(quint64 g) : QEvent(kType), generation(g) {}
    quint64 generation;
};
} // namespace

// The task list and the draft pad are searched now and shown with the next frame; the notes are read
// by helpers meanwhile, and their results (in the same order as a search that waits) follow.
void SearchPanel::searchNotesInBackground(const QString& boxText, SearchPlaces places)
{
    places.notes.clear();
    m_results.search(boxText, places);

    showTaskAndDraftPadResults();
    labelResults3->show();
    // No notes to step through until they are read.
    bSearchPad_Prev->hide();
    bSearchPad_Next->hide();
    bClearFilter->show();
    setResultsShown(true);

    // The current page with results of its own stays whatever the notes hold; otherwise the notes may
    // decide where to go.
    m_choosePageWhenDone = !(currentPage() == SearchPage::Tasks && m_results.results1Found) &&
                           !(currentPage() == SearchPage::DraftPad && m_results.results2Found);

    m_renamedWhileSearching.clear();
    const QueryWords words = ReadQueryWords(boxText, appClock().now());
    if (words.plainText) {
        m_pendingNeedle = std::make_unique<TextNeedle>(boxText.trimmed(), places.ignoreAccents);
        m_pendingTexts.reset();
    } else {
        m_pendingTexts = std::make_shared<const QueryTexts>(words, places.ignoreAccents);
        m_pendingNeedle = std::make_unique<TextNeedle>(m_pendingTexts->first());
    }
    // The notes are gathered and the helpers start once the window has painted what changed: at
    // 20,000 notes gathering them is a good part of a frame, and the helpers would take the cores that
    // frame needs. The task list lays itself out on a zero timer started by the filter; a timer started
    // after it runs after that layout, and the start it posts with low priority then queues behind
    // the paint that layout asked for.
    const quint64 generation = ++m_searchGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        QCoreApplication::postEvent(this, new StartNotesEvent(generation), Qt::LowEventPriority);
    });
}

bool SearchPanel::event(QEvent* event)
{
    if (event->type() != StartNotesEvent::kType) {
        return QWidget::event(event);
    }
    const quint64 generation = static_cast<StartNotesEvent*>(event)->generation;
    if (generation == m_searchGeneration && m_pendingNeedle) {
        // The notes as they are now (a note renamed since the click is found under its new name).
        m_notesJob = std::make_unique<NoteSearchJob>(
            host.pads ? NoteSourcesOf(host.pads->store()) : QList<NoteSource>(), *m_pendingNeedle);
        m_pendingNeedle.reset();
        m_notesJob->start([this, generation] {
            // On a helper thread: the panel outlives the job (its destructor waits), so posting is safe.
            QMetaObject::invokeMethod(
                this, [this, generation] { notesSearchDone(generation); }, Qt::QueuedConnection);
        });
        m_progressTimer.start();
    }
    return true;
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
