/*
 * Drives the main window's search box. One query goes through SearchResults over the notes, the
 * draft pad text and the task list's keyword filter. The panel then shows one result line per
 * place and steps through the matching notes. Through EditorSearch it selects the first hit in the
 * editor being shown. Everything outside the panel is reached through the Host callbacks and
 * pointers, each checked before use. Below kNotesSearchedInBackground named notes, the search runs
 * synchronously inside bSearchPadsClick; from that count on it goes to searchNotesInBackground.
 * stopNotesSearch advances a generation counter that marks any earlier background search as
 * dropped, and heightChanged tells the container when the panel grows or shrinks.
 */
#include "searchpanel.h"

#include "common/clock.h"
#include "controls/ui/linklabel.h"
#include "editorsearch.h"
#include "notes/padstore.h"
#include "notes/ui/padspage.h"
#include "search/editorsearchsettings.h"
#include "search/notesearchjob.h"
#include "search/querytexts.h"
#include "search/querywords.h"
#include "search/textneedle.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace {
// Progress repaints of the counting label, at most this often.
constexpr qint64 kProgressRepaintMs = 40;

TTovanaLinkLabel* link(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new TTovanaLinkLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTransparent(true);
    return label;
}

QLabel* marker(QWidget* parent, const char* name)
{
    // A green arrow pointing at the result line.
    auto* label = new QLabel(QString(QChar(0x25BA)), parent);
    label->setObjectName(QLatin1String(name));
    // At the top of its row, level with the result line's text (drawn at the top of its own).
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    label->setPalette(palette);
    return label;
}

QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    button->setAutoRaise(true);
    button->setFixedSize(20, 18);
    return button;
}
} // namespace

SearchPanel::SearchPanel(QWidget* dialogParent, QWidget* parent)
    : QWidget(parent), m_editorSearch(new EditorSearch(dialogParent, this))
{
    setObjectName(QStringLiteral("SearchPanel"));
    buildControls();
    setResultsShown(false);
    // The count of notes found so far, while a background search reads them.
    m_progressTimer.setInterval(int(kProgressRepaintMs));
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // While a job exists, the label shows its running count. With zero found so far it keeps
        // saying it is searching rather than showing 0.
        if (m_notesJob) {
            const int count = m_notesJob->foundSoFar();
            label_result_pads->setText(count > 0 ? SearchResults::padsCountText(count)
                                                 : SearchResults::searchingText());
        }
    });
}

// The helpers stop before the panel they report to is gone.
SearchPanel::~SearchPanel()
{
    // The job is reset in the body so that it ends while every member still exists. Destruction in
    // member order would first destroy the members declared after it, such as the pending inputs
    // and the progress timer.
    m_notesJob.reset();
}

void SearchPanel::buildControls()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    edSearchPads = new QLineEdit(this);
    edSearchPads->setObjectName(QStringLiteral("edSearchPads"));
    edSearchPads->setPlaceholderText(tr("Search in tasks and notes:"));
    // The placeholder is not read out as the box's name.
    edSearchPads->setAccessibleName(tr("Search"));
    edSearchPads->setAccessibleDescription(tr("Searches the tasks, the notes and the draft pad; Enter searches"));
    edSearchPads->setToolTip(QueryWordsHelp());
    edSearchPads->setClearButtonEnabled(true);
    m_completions = new QStringListModel(this);
    searchCompleter = new QCompleter(m_completions, this);
    searchCompleter->setObjectName(QStringLiteral("searchCompleter"));
    searchCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    searchCompleter->setCompletionMode(QCompleter::PopupCompletion);
    // The completer replaces the word at the caret, not the whole text: it is not the box's own.
    searchCompleter->setWidget(edSearchPads);
    bSearchPads = new QPushButton(tr("search"), this);
    bSearchPads->setObjectName(QStringLiteral("bSearchPads"));

    labelResults3 = marker(this, "labelResults3");
    label_result_pads = link(this, "label_result_pads", QString());
    bSearchPad_Prev = arrow(this, "bSearchPad_Prev", Qt::LeftArrow);
    labelResult_pad_nav = new QLabel(this);
    labelResult_pad_nav->setObjectName(QStringLiteral("labelResult_pad_nav"));
    bSearchPad_Next = arrow(this, "bSearchPad_Next", Qt::RightArrow);
    labelResults2 = marker(this, "labelResults2");
    labelResult_draftpad = link(this, "labelResult_draftpad", SearchResults::draftPadLabelText());
    labelResults1 = marker(this, "labelResults1");
    labelResult_taskstable = link(this, "labelResult_taskstable", QString());
    bClearFilter = link(this, "bClearFilter", QStringLiteral("<a href=>") + tr("Clear filter"));

    // Row 0 holds the box over five columns and the button. Rows 1 to 3 hold a marker in column 0
    // and a link in column 1. Only the notes row uses columns 2 to 4, for the arrows and the
    // position.
    grid->addWidget(edSearchPads, 0, 0, 1, 5);
    grid->addWidget(bSearchPads, 0, 5);
    grid->addWidget(labelResults3, 1, 0);
    grid->addWidget(label_result_pads, 1, 1);
    grid->addWidget(bSearchPad_Prev, 1, 2);
    grid->addWidget(labelResult_pad_nav, 1, 3);
    grid->addWidget(bSearchPad_Next, 1, 4);
    grid->addWidget(labelResults2, 2, 0);
    grid->addWidget(labelResult_draftpad, 2, 1);
    grid->addWidget(labelResults1, 3, 0);
    grid->addWidget(labelResult_taskstable, 3, 1);
    grid->addWidget(bClearFilter, 3, 3, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // The room the panel's height leaves over goes below the result lines: they keep their places
    // whichever of them are shown.
    grid->setRowStretch(4, 1);

    connect(bSearchPads, &QPushButton::clicked, this, &SearchPanel::bSearchPadsClick);
    connect(edSearchPads, &QLineEdit::returnPressed, this, [this] {
        // Enter on a chosen completion takes it (the completer puts it in), not the search.
        if (!searchCompleter->popup()->isVisible() || !searchCompleter->popup()->currentIndex().isValid()) {
            searchCompleter->popup()->hide();
            bSearchPadsClick();
        }
    });
    connect(edSearchPads, &QLineEdit::textChanged, this, &SearchPanel::showQueryProblems);
    // textEdited fires only on the user's typing, so inserting a completion or clearing the box
    // does not reopen the popup. textChanged fires on every change, so the tooltip also updates
    // after clear().
    connect(edSearchPads, &QLineEdit::textEdited, this, &SearchPanel::offerCompletions);
    connect(searchCompleter, qOverload<const QString&>(&QCompleter::activated), this, &SearchPanel::insertCompletion);
    connect(bClearFilter, &TTovanaLinkLabel::clicked, this, &SearchPanel::bClearFilterClick);
    connect(bSearchPad_Next, &QToolButton::clicked, this, [this] { bSearchPad_NextClick(true); });
    connect(bSearchPad_Prev, &QToolButton::clicked, this, &SearchPanel::bSearchPad_PrevClick);
    connect(label_result_pads, &TTovanaLinkLabel::clicked, this, &SearchPanel::label_result_padsClick);
    connect(labelResult_draftpad, &TTovanaLinkLabel::clicked, this, &SearchPanel::labelResult_draftpadClick);
    connect(labelResult_taskstable, &TTovanaLinkLabel::clicked, this, &SearchPanel::labelResult_taskstableClick);
}

SearchPage SearchPanel::currentPage() const
{
    return host.currentPage ? host.currentPage() : SearchPage::Other;
}

// Everything below the box hides in the idle state; the panel shrinks to the box.
void SearchPanel::setResultsShown(bool shown)
{
    // Showing is left to the callers, which show only the lines that have results. In both cases
    // the container gets the height that m_results reports for its present state.
    if (!shown) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 labelResult_pad_nav, label_result_pads, labelResult_draftpad, labelResult_taskstable, labelResults1,
                 labelResults2, labelResults3, bSearchPad_Prev, bSearchPad_Next, bClearFilter}) {
            w->hide();
        }
    }
    emit heightChanged(m_results.panelHeight());
}

void SearchPanel::bSearchPadsClick()
{
    const QString boxText = edSearchPads->text();
    // When SearchResults finds nothing in the box text to search the notes with, the click acts as
    // Clear filter.
    if (SearchResults::notesQuery(boxText).isEmpty()) {
        bClearFilterClick();
        return;
    }

    // Any background search still running is dropped first, so nothing of it reaches this search's
    // results.
    stopNotesSearch();
    // The hits of the last search are no longer shown as selected: the new one selects its own.
    clearEditorHits();

    for (QWidget* w : std::initializer_list<QWidget*>{labelResult_pad_nav, labelResult_taskstable, labelResult_draftpad,
                                                      labelResults1, labelResults2, labelResults3}) {
        w->hide();
    }
    // The counting label says "searching" and then counts up, but it is painted only once the search
    // has run for a while: a synchronous paint costs more than a whole search over a few thousand notes.
    label_result_pads->setText(SearchResults::searchingText());
    label_result_pads->show();

    // A query of task words alone reads no note.
    const QueryWords words = ReadQueryWords(boxText, appClock().now());
    // Notes are read only when the box is plain text or a query word asks for them. A query of
    // task words alone skips prepareNotes, the note count and the note sources.
    const bool searchNotes = words.plainText || words.searchesNotes();
    SearchPlaces places;
    if (host.prepareNotes && searchNotes) {
        host.prepareNotes();
    }
    places.applyTaskKeyword = host.applyTaskKeyword;
    places.ignoreAccents = editorSearchSettings().ignoreAccents;
    qsizetype noteCount = 0;
    if (host.pads && searchNotes) {
        const PadStore::Entries& entries = host.pads->store().entries();
        // Only named notes count toward the threshold: 255 named notes are searched here, 256 go
        // to the background.
        noteCount = std::count_if(entries.cbegin(), entries.cend(), [](const auto& pad) { return pad->hasName(); });
    }
    if (noteCount >= kNotesSearchedInBackground) {
        searchNotesInBackground(boxText, std::move(places));
        return;
    }
    // The draft pad text and the note sources are gathered only on this synchronous path.
    if (host.draftPadEditor) {
        places.draftPadText = host.draftPadEditor->toPlainText();
    }
    if (host.pads && searchNotes) {
        places.notes = NoteSourcesOf(host.pads->store());
    }
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    bool opened = false;
    // The search calls this with its running count. Repaints are throttled to one per
    // kProgressRepaintMs, so a search that ends within 40 ms paints no progress. The first paint
    // grows the panel and activates the layout before repaint(), because the search runs on this
    // thread and no event-loop paint happens meanwhile. The locals are captured by reference, so
    // the callback is valid only during the search call below.
    places.onNoteFound = [this, &sinceRepaint, &opened](int count) {
        if (sinceRepaint.elapsed() < kProgressRepaintMs) {
            return;
        }
        if (!opened) {
            emit heightChanged(SearchResults::kResultsHeight);
            layout()->activate();
            opened = true;
        }
        label_result_pads->setText(count > 0 ? SearchResults::padsCountText(count) : SearchResults::searchingText());
        label_result_pads->repaint();
        sinceRepaint.restart();
    };
    m_results.search(boxText, places);

    showNoteResults();

    showTaskAndDraftPadResults();

    // Going to the first matching note here does not switch the page; choosePage decides that
    // afterwards.
    showNoteNavigation();
    bClearFilter->show();
    setResultsShown(true);
    // Runs last, so clicking the chosen link selects the box's hit again in that page's editor.
    choosePage();
    emit searchFinished();
}

// The task list's count and the draft pad's, with the draft pad's first hit selected.
void SearchPanel::showTaskAndDraftPadResults()
{
    labelResult_taskstable->setText(m_results.tasksLabelText());
    labelResult_taskstable->show();
    labelResults1->show();
    labelResult_draftpad->setVisible(m_results.results2Found);
    labelResults2->setVisible(m_results.results2Found);
    // The draft pad's first hit is selected even when another page stays in front.
    if (m_results.results2Found) {
        searchInEditorForBox(host.draftPadEditor);
    }
}

void SearchPanel::showNoteResults()
{
    label_result_pads->setText(m_results.padsLabelText());
    label_result_pads->show();
    labelResults3->show();
    bSearchPad_Prev->setVisible(m_results.hasNavigation());
    bSearchPad_Next->setVisible(m_results.hasNavigation());
}

void SearchPanel::showNoteNavigation()
{
    // fromButton is false, so the first matching note becomes current without the notes page being
    // forced forward.
    if (!m_results.searchResultsPadsSl.isEmpty()) {
        bSearchPad_NextClick(false);
    }
    labelResult_pad_nav->setVisible(m_results.hasNavigation());
    if (m_results.searchResultsPadsSl.isEmpty() && !m_results.results2Found && m_results.taskCount == 0) {
        // Found nowhere: say what to try instead of three bare zeros.
        labelResult_pad_nav->setText(tr("Nothing found — try fewer words"));
        labelResult_pad_nav->show();
    }
}

void SearchPanel::choosePage()
{
    const std::optional<SearchPage> target =
        ChooseSearchPage(currentPage(), m_results.results1Found, m_results.results2Found, m_results.results3Found);
    // An empty optional compares unequal to every value, so no target leaves the current page as
    // it is.
    if (target == SearchPage::Notes) {
        label_result_padsClick();
    } else if (target == SearchPage::DraftPad) {
        labelResult_draftpadClick();
    } else if (target == SearchPage::Tasks) {
        labelResult_taskstableClick();
    }
}

void SearchPanel::stopNotesSearch()
{
    // The generation is advanced first, which marks any background step already posted as
    // belonging to a dropped search. The job, its pending inputs and the renames recorded during
    // it then go.
    ++m_searchGeneration;
    m_progressTimer.stop();
    m_notesJob.reset();
    m_pendingNeedle.reset();
    m_pendingTexts.reset();
    m_pendingBoxText.clear();
    m_pendingPlaces = SearchPlaces();
    m_renamedWhileSearching.clear();
}

void SearchPanel::bClearFilterClick()
{
    stopNotesSearch();
    // The results are cleared before setResultsShown, so the height sent is the idle one.
    m_results.clear();
    setResultsShown(false);
    if (host.clearTaskKeyword) {
        host.clearTaskKeyword();
    }
}

void SearchPanel::showPosition()
{
    labelResult_pad_nav->setText(m_results.navText());
    labelResult_pad_nav->show();
}

void SearchPanel::bSearchPad_NextClick(bool fromButton)
{
    // When next() reports no move, nothing is shown or activated.
    if (!m_results.next()) {
        return;
    }
    showPosition();
    // Only the arrow switches to the notes page; the automatic step after a search passes false.
    ShowSearchResultPad(m_results.currentName(), fromButton);
}

void SearchPanel::bSearchPad_PrevClick()
{
    if (!m_results.previous()) {
        return;
    }
    showPosition();
    ShowSearchResultPad(m_results.currentName(), true);
}

void SearchPanel::ShowSearchResultPad(const QString& name, bool switchPage)
{
    if (!host.pads) {
        return;
    }
    // A name that no longer matches a note yields null, and nothing happens.
    TPadEntry* pad = host.pads->store().FindPadByName(name);
    if (!pad) {
        return;
    }
    if (switchPage && host.goToNotes) {
        host.goToNotes();
    }
    // The note is activated and its hit selected only while the notes page is showing, whether it
    // was just switched to or already there.
    if (currentPage() == SearchPage::Notes) {
        host.pads->ActivatePad(pad, true);
        searchInEditorForBox(host.pads->editorOf(pad));
    }
}

void SearchPanel::clearEditorHits()
{
    // clearSelection moves the anchor onto the position, so the caret stays at the end of the old
    // hit.
    const auto collapse = [](QPlainTextEdit* editor) {
        if (editor && editor->textCursor().hasSelection()) {
            QTextCursor cursor = editor->textCursor();
            cursor.clearSelection();
            editor->setTextCursor(cursor);
        }
    };
    collapse(host.draftPadEditor);
    if (host.pads) {
        for (const auto& pad : host.pads->store().entries()) {
            // Notes without an editor are skipped; editorOf is asked only for those that have one.
            if (pad->editor) {
                collapse(host.pads->editorOf(pad.get()));
            }
        }
    }
}

// The editors show the first occurrence of the box's text, and find next goes on from there. The box
// searches plain text: "c++" is three characters, even when the find dialog left its expression switch on.
void SearchPanel::searchInEditorForBox(QPlainTextEdit* editor)
{
    if (!editor) {
        return;
    }
    // Written into the settings shared with the find dialog and find next, so F3 afterwards
    // continues with the box's text. plainText applies to this search only and leaves the saved
    // expression switch as it is.
    editorSearchSettings().searchText = editorNeedleText();
    m_editorSearch->SearchInEditor(editor, false, false, true);
}

void SearchPanel::label_result_padsClick()
{
    if (host.goToNotes) {
        host.goToNotes();
    }
    // A negative index means there is no current note to show, so only the page changes.
    if (m_results.searchResultsIdx >= 0) {
        ShowSearchResultPad(m_results.currentName(), true);
    }
}

void SearchPanel::labelResult_draftpadClick()
{
    if (host.goToDraftPad) {
        host.goToDraftPad();
    }
    searchInEditorForBox(host.draftPadEditor);
}

void SearchPanel::labelResult_taskstableClick()
{
    if (host.goToTasks) {
        host.goToTasks();
    }
}

void SearchPanel::Action_FocusSearchBoxExecute()
{
    // ShortcutFocusReason marks the focus as coming from a key, and selectAll lets the next typing
    // replace the old query.
    edSearchPads->setFocus(Qt::ShortcutFocusReason);
    edSearchPads->selectAll();
}

QList<PageCommand> SearchPanel::commands()
{
    const QString go = QStringLiteral("miGo");
    const QString find = QStringLiteral("miFind");
    EditorSearch* editors = m_editorSearch;
    return {
        {QStringLiteral("Action_FocusSearchBox"),
         tr("Search box"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         [this] { Action_FocusSearchBoxExecute(); },
         go},
        {QStringLiteral("ActionClearFilter"),
         tr("Clear search and filter"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace)},
         [this] { bClearFilterClick(); },
         go},
        {QStringLiteral("ActionSearch"),
         tr("Find in text..."),
         {QKeySequence(Qt::CTRL | Qt::Key_F)},
         [editors] { editors->ActionSearchExecute(); },
         find},
        {QStringLiteral("ActionFindNext"),
         tr("Find next"),
         {QKeySequence(Qt::Key_F3)},
         [editors] { editors->ActionFindNextExecute(); },
         find},
        {QStringLiteral("ActionFindPrev"),
         tr("Find previous"),
         {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
         [editors] { editors->ActionFindPrevExecute(); },
         find},
        {QStringLiteral("ActionReplace"),
         tr("Replace..."),
         {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_H)},
         [editors] { editors->ActionReplaceExecute(); },
         find},
    };
}

bool SearchPanel::hasSearchFocus() const
{
    return edSearchPads->hasFocus();
}

bool SearchPanel::escape()
{
    if (!hasSearchFocus()) {
        return false;
    }
    // Esc is consumed only when there is something to take back: text in the box, or the task
    // keyword filter on when the host can report it. Otherwise false leaves Esc to the caller.
    if (edSearchPads->text().isEmpty() && !(host.taskKeywordOn && host.taskKeywordOn())) {
        return false;
    }
    // Clearing the box first fires textChanged, so the tooltip is reset before the results go.
    edSearchPads->clear();
    bClearFilterClick();
    return true;
}

void SearchPanel::clearSearchBox()
{
    edSearchPads->clear();
}

void SearchPanel::padRenamed(const QString& oldName, const QString& newName)
{
    // While a background search runs, renames are also recorded for the notes it is still reading.
    // m_results is renamed at once for the names it already holds.
    if (searchingNotes()) {
        m_renamedWhileSearching.append({oldName, newName});
    }
    m_results.renamePad(oldName, newName);
}

QString SearchPanel::editorNeedleText() const
{
    const QString text = edSearchPads->text();
    const QueryWords words = ReadQueryWords(text, appClock().now());
    // Plain box text is returned whole, so "c++" is searched as three characters.
    if (words.plainText) {
        return text;
    }
    const QStringList texts = words.texts();
    // The editors select one text, so under query words they get the first text word. A query with
    // no text words gives an empty needle.
    return texts.isEmpty() ? QString() : texts.first();
}
