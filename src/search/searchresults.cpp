#include "searchresults.h"

#include "common/clock.h"
#include "querytexts.h"
#include "textneedle.h"

#include <QCoreApplication>
#include <QLocale>

std::optional<SearchPage> ChooseSearchPage(SearchPage current, bool tasksFound, bool draftPadFound, bool notesFound)
{
    if ((current == SearchPage::Tasks && tasksFound) || (current == SearchPage::DraftPad && draftPadFound) ||
        (current == SearchPage::Notes && notesFound)) {
        return std::nullopt;
    }
    if (notesFound) {
        return SearchPage::Notes;
    }
    if (draftPadFound) {
        return SearchPage::DraftPad;
    }
    if (tasksFound) {
        return SearchPage::Tasks;
    }
    return std::nullopt;
}

QString SearchResults::notesQuery(const QString& boxText)
{
    return boxText.trimmed().toLower();
}

bool SearchResults::search(const QString& boxText, const SearchPlaces& places)
{
    const QString query = notesQuery(boxText);
    if (query.isEmpty()) {
        clear();
        return false;
    }
    clear();

    const QueryWords words = ReadQueryWords(boxText, appClock().now());
    problems = words.problems;
    if (!words.plainText) {
        // Query words: the task list reads them from the keyword itself; the notes and the draft pad are
        // searched for the text words, when there are any.
        const QueryTexts texts(words, places.ignoreAccents);
        if (!texts.isEmpty()) {
            searchResultsPadsSl = NotesHoldingAll(
                places.notes, FindNotesContaining(places.notes, texts.first(), places.onNoteFound, &skippedPads),
                texts);
        }
        results3Found = !searchResultsPadsSl.isEmpty();
        if (places.applyTaskKeyword) {
            taskCount = places.applyTaskKeyword(boxText);
        }
        results1Found = taskCount > 0;
        results2Found = texts.foundIn(places.draftPadText);
        showing = true;
        return true;
    }

    // The search ignores letter case by folding; the text is not lower-cased first, because lower case
    // can change a letter into two ("İ" into "i" and a combining dot) that the text does not hold.
    searchResultsPadsSl = FindNotesContaining(places.notes, TextNeedle(boxText.trimmed(), places.ignoreAccents),
                                              places.onNoteFound, &skippedPads);
    results3Found = !searchResultsPadsSl.isEmpty();

    if (places.applyTaskKeyword) {
        taskCount = places.applyTaskKeyword(boxText);
    }
    results1Found = taskCount > 0;

    // The draft pad is searched for the untrimmed text.
    results2Found = TextNeedle(boxText, places.ignoreAccents).foundIn(places.draftPadText);

    showing = true;
    return true;
}

void SearchResults::setNotesFound(const QStringList& names, const QStringList& skipped)
{
    searchResultsPadsSl = names;
    skippedPads = skipped;
    searchResultsIdx = -1;
    results3Found = !names.isEmpty();
}

void SearchResults::clear()
{
    searchResultsPadsSl.clear();
    skippedPads.clear();
    problems.clear();
    searchResultsIdx = -1;
    results1Found = results2Found = results3Found = false;
    taskCount = 0;
    showing = false;
}

bool SearchResults::next()
{
    if (searchResultsPadsSl.isEmpty()) {
        searchResultsIdx = -1;
        return false;
    }
    ++searchResultsIdx;
    if (searchResultsIdx >= searchResultsPadsSl.size() || searchResultsIdx < 0) {
        searchResultsIdx = 0;
    }
    return true;
}

bool SearchResults::previous()
{
    if (searchResultsIdx <= 0) {
        return false;
    }
    // The list never shrinks under a position, but keep a stale one inside it.
    searchResultsIdx = qMin(searchResultsIdx - 1, int(searchResultsPadsSl.size()) - 1);
    return searchResultsIdx >= 0;
}

QString SearchResults::currentName() const
{
    if (searchResultsIdx < 0 || searchResultsIdx >= searchResultsPadsSl.size()) {
        return {};
    }
    return searchResultsPadsSl.at(searchResultsIdx);
}

void SearchResults::renamePad(const QString& oldName, const QString& newName)
{
    for (QString& name : searchResultsPadsSl) {
        if (name == oldName) {
            name = newName;
        }
    }
}

// The search panel's labels (this code has no widget, so the texts are translated by context).
QString SearchResults::linked(const QString& text, bool link)
{
    return link ? QStringLiteral("<a href=>") + text : text;
}

QString SearchResults::searchingText()
{
    return QCoreApplication::translate("SearchResults", "searching");
}

QString SearchResults::padsCountText(int count)
{
    return QCoreApplication::translate("SearchResults", "results in %Ln pads", nullptr, count);
}

QString SearchResults::draftPadLabelText()
{
    return linked(QCoreApplication::translate("SearchResults", "results in draftpad"), true);
}

QString SearchResults::padsLabelText() const
{
    QString text = padsCountText(int(searchResultsPadsSl.size()));
    if (!skippedPads.isEmpty()) {
        text = QCoreApplication::translate("SearchResults", "%1 (not searched, too large: %2)")
                   .arg(text, skippedPads.join(QStringLiteral(", ")));
    }
    return linked(text, results3Found);
}

QString SearchResults::tasksLabelText() const
{
    return linked(QCoreApplication::translate("SearchResults", "results in %Ln tasks", nullptr, taskCount),
                  results1Found);
}

QString SearchResults::navText() const
{
    const QLocale locale;
    return QCoreApplication::translate("SearchResults", "pad %1 of %2")
        .arg(locale.toString(searchResultsIdx + 1), locale.toString(searchResultsPadsSl.size()));
}
