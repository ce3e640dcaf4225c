#pragma once

#include "notesearch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The pages a search result can lead to, numbered as the main window's page control numbers them;
// Other stands for every other page (statistics, maintenance).
enum class SearchPage
{
    Tasks = 0,
    DraftPad = 1,
    Notes = 2,
    Other = 3
};

// The page to go to after a search, or nothing to stay: the current page is kept when it has results,
// else the first place with results in the order notes, draft pad, tasks.
std::optional<SearchPage> ChooseSearchPage(SearchPage current, bool tasksFound, bool draftPadFound, bool notesFound);

// What one search looks through.
struct SearchPlaces
{
    QList<NoteSource> notes;
    QString draftPadText;
    // Set the task list's keyword filter and give the number of tasks it accepts (absent: no task list).
    std::function<int(const QString& keyword)> applyTaskKeyword;
    // After every matching note, with the count so far (the label counts up during the search).
    std::function<void(int count)> onNoteFound;
    // A text of plain letters also finds them with accents ("cafe" finds "café").
    bool ignoreAccents = true;
};

// The results of the search box: which notes matched and which of them is shown, and whether the task
// list and the draft pad matched. Also the texts the search panel shows for them.
class SearchResults
{
public:
    // Notes that contain the search text, in pad list order.
    QStringList searchResultsPadsSl;
    // Notes whose file is too large to be a note's, so they were not searched (named once after the count).
    QStringList skippedPads;
    // The words of the search text that could not be read as query words (searched as text), one line each.
    QStringList problems;
    // Position of the note shown last, -1 when none.
    int searchResultsIdx = -1;
    bool results1Found = false; // tasks
    bool results2Found = false; // draft pad
    bool results3Found = false; // notes
    int taskCount = 0;
    // Results are on show (the panel is tall); false when idle.
    bool showing = false;

    // The text the notes are searched for: trimmed and lower-cased. The task list and the draft pad
    // get the text of the box as it is.
    static QString notesQuery(const QString& boxText);

    // Run a search for the text of the search box. An empty notes query clears instead; false then.
    bool search(const QString& boxText, const SearchPlaces& places);
    // The notes a search went on to find after search() (which was given no notes): the list and its flag.
    void setNotesFound(const QStringList& names, const QStringList& skipped = {});
    // Back to idle: no results, no position.
    void clear();

    // Step to the next note, wrapping from the last to the first; false (position -1) with no notes.
    bool next();
    // Step back; false at the first note or with none (there is no wrap-around backwards).
    bool previous();
    QString currentName() const;
    bool hasNavigation() const { return searchResultsPadsSl.size() > 1; }

    // A note was renamed: the list keeps the new name.
    void renamePad(const QString& oldName, const QString& newName);

    QString padsLabelText() const;
    QString tasksLabelText() const;
    // "pad 2 of 5"
    QString navText() const;
    static QString searchingText();
    // "results in 3 pads", shown while a background search counts.
    static QString padsCountText(int count);
    static QString draftPadLabelText();

    static constexpr int kIdleHeight = 31;
    static constexpr int kResultsHeight = 93;
    int panelHeight() const { return showing ? kResultsHeight : kIdleHeight; }

private:
    // The text as a link (clicked to show the page of its results) when link is set.
    static QString linked(const QString& text, bool link);
};
