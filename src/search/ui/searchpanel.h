#pragma once

#include "common/ui/pagecommand.h"
#include "search/searchresults.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class EditorSearch;
class NoteSearchJob;
class QCompleter;
class QStringListModel;
class QueryTexts;
class TextNeedle;
class PadsPage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TTovanaLinkLabel;

// The search box at the top right of the main window: one search through the notes, the draft pad
// and the task list, a result link per place, stepping through the matching notes, and clearing the
// task list's keyword filter again.
class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    // What the panel reaches in the window. Any of it may be missing; that place is then not searched.
    struct Host
    {
        PadsPage* pads = nullptr;
        // Called before a search reads the notes (they may still be loading after the start).
        std::function<void()> prepareNotes;
        QPlainTextEdit* draftPadEditor = nullptr;
        // Set the task list's keyword filter; gives the number of tasks the list then shows.
        std::function<int(const QString& keyword)> applyTaskKeyword;
        std::function<void()> clearTaskKeyword;
        // Whether the task list's keyword filter is on.
        std::function<bool()> taskKeywordOn;
        std::function<SearchPage()> currentPage;
        // The go-to-notes, go-to-draft-pad and go-to-tasks commands.
        std::function<void()> goToNotes;
        std::function<void()> goToDraftPad;
        std::function<void()> goToTasks;
        // The category names, for completion after "cat:".
        std::function<QStringList()> categoryNames;
    };

    explicit SearchPanel(QWidget* dialogParent, QWidget* parent = nullptr);
    ~SearchPanel() override;

    Host host;

    QLineEdit* edSearchPads;
    QPushButton* bSearchPads;
    TTovanaLinkLabel* labelResult_draftpad;
    TTovanaLinkLabel* label_result_pads;
    TTovanaLinkLabel* labelResult_taskstable;
    QLabel* labelResults1; // tasks marker
    QLabel* labelResults2; // draft pad marker
    QLabel* labelResults3; // notes marker
    QToolButton* bSearchPad_Prev;
    QToolButton* bSearchPad_Next;
    QLabel* labelResult_pad_nav;
    TTovanaLinkLabel* bClearFilter;
    // Completes the query word (or the category after "cat:") being typed in the box.
    QCompleter* searchCompleter;

    // From this many notes on, a search shows its results over several frames: the click shows the panel
    // saying it searches, the task list's and the draft pad's results follow once that is painted, and the
    // notes' count when helper threads have read them.
    static constexpr int kNotesSearchedInBackground = 256;

    const SearchResults& results() const { return m_results; }
    // The last search has not shown all its results yet (the notes, and maybe the task list and the draft
    // pad, are still to come).
    bool searchingNotes() const { return m_notesJob != nullptr || m_pendingNeedle != nullptr; }
    EditorSearch& editorSearch() const { return *m_editorSearch; }

    void bSearchPadsClick();
    void bClearFilterClick();
    // fromButton: the user pressed the arrow (the notes page is then shown).
    void bSearchPad_NextClick(bool fromButton);
    void bSearchPad_PrevClick();
    void label_result_padsClick();
    void labelResult_draftpadClick();
    void labelResult_taskstableClick();
    void ShowSearchResultPad(const QString& name, bool switchPage);
    void Action_FocusSearchBoxExecute();
    // The panel's commands with their keys (the search box, and find and replace in the editors), in the
    // order of their menus, for the main window.
    QList<PageCommand> commands();
    // The search box has the keyboard focus.
    bool hasSearchFocus() const;
    // Esc: in the search box, takes back the search (the box, the results and the task list's keyword);
    // true when there was one to take back.
    bool escape();
    // Empties the search box; the results stay as they are.
    void clearSearchBox();
    // A note was renamed: the result list follows.
    void padRenamed(const QString& oldName, const QString& newName);

protected:
    bool event(QEvent* event) override;

signals:
    // The panel's container takes this height: 31 idle, 93 with results.
    void heightChanged(int height);
    // A search has shown all its results (at once, or when the notes read in the background are done).
    void searchFinished();
    // A search over many notes has shown the task list's and the draft pad's results; the notes follow.
    void tasksAndDraftPadShown();

private:
    void buildControls();
    // Collapse the selection in the draft pad and the open notes.
    void clearEditorHits();
    void showPosition();
    void setResultsShown(bool shown);
    SearchPage currentPage() const;
    void searchInEditorForBox(QPlainTextEdit* editor);
    // The notes' part of the results: the counting link and the arrows; then the first note and the
    // position (or that nothing was found anywhere).
    void showTaskAndDraftPadResults();
    void showNoteResults();
    void showNoteNavigation();
    // Goes to the page with results unless the current one has some.
    void choosePage();
    // A search over many notes: shows the panel saying it searches, and posts the rest.
    void searchNotesInBackground(const QString& boxText, SearchPlaces places);
    // Its later steps, each run once the window has painted what the one before changed.
    void searchTasksAndDraftPad();
    void startNotesSearch(quint64 generation);
    void notesSearchDone(quint64 generation);
    // Drops a search still reading notes; its results never show.
    void stopNotesSearch();
    // The box's tooltip: what its query words could not read, else a short help of them.
    void showQueryProblems();
    // Offers the query words (or the categories, or a word's values) that start as the word at the caret.
    void offerCompletions();
    void insertCompletion(const QString& completion);
    // The text the editors show as a hit: the box's text, or its first text word under query words.
    QString editorNeedleText() const;

    SearchResults m_results;
    EditorSearch* m_editorSearch;
    std::unique_ptr<NoteSearchJob> m_notesJob;
    // A search over many notes asked for and not all shown yet: its text and what the task list and the
    // draft pad are searched with (the draft pad's text is read when they are searched).
    QString m_pendingBoxText;
    SearchPlaces m_pendingPlaces;
    // Its search of the notes, not started yet: the notes are gathered when it starts, after the frame
    // that shows the other results.
    std::unique_ptr<TextNeedle> m_pendingNeedle;
    // Under query words: the words the notes found for the first one must also hold (or leave out).
    std::shared_ptr<const QueryTexts> m_pendingTexts;
    QStringListModel* m_completions;
    // Tells a finished background search from one that was dropped since.
    quint64 m_searchGeneration = 0;
    // The page is chosen when the notes are read (the current page had no results of its own).
    bool m_choosePageWhenDone = false;
    // Notes renamed while the background search read them: old and new name.
    QList<QPair<QString, QString>> m_renamedWhileSearching;
    QTimer m_progressTimer;
};
