#pragma once

#include "search/searchresults.h"

#include <QWidget>

#include <functional>

class EditorSearch;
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
        std::function<SearchPage()> currentPage;
        // The go-to-notes, go-to-draft-pad and go-to-tasks commands.
        std::function<void()> goToNotes;
        std::function<void()> goToDraftPad;
        std::function<void()> goToTasks;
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

    const SearchResults& results() const { return m_results; }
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
    // A note was renamed: the result list follows.
    void padRenamed(const QString& oldName, const QString& newName);

signals:
    // The panel's container takes this height: 31 idle, 93 with results.
    void heightChanged(int height);

private:
    void buildControls();
    // Collapse the selection in the draft pad and the open notes.
    void clearEditorHits();
    void showPosition();
    void setResultsShown(bool shown);
    SearchPage currentPage() const;
    void searchInEditorForBox(QPlainTextEdit* editor);

    SearchResults m_results;
    EditorSearch* m_editorSearch;
};
