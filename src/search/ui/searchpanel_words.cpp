/*
 * Helps the user write search words in the pads' search box. The box's tooltip shows the problems
 * of the query typed so far, or the help when there are none. A completer offers word names and
 * values for the word the caret ends. offerCompletions fills the completer's model and shows or
 * hides its popup. insertCompletion puts a given completion in place of that same word, found by
 * the same wordStartAt scan.
 */
#include "common/clock.h"
#include "search/querywords.h"
#include "searchpanel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

void SearchPanel::showQueryProblems()
{
    // The query is read against the current time; its problems are shown one per line.
    const QueryWords words = ReadQueryWords(edSearchPads->text(), appClock().now());
    edSearchPads->setToolTip(words.problems.isEmpty() ? QueryWordsHelp() : words.problems.join(u'\n'));
}

namespace {
// The word the caret stands at the end of: from the blank before it (a quote opened after a name belongs
// to the word) to the caret.
qsizetype wordStartAt(const QString& text, qsizetype caret)
{
    // For `cat:"my list` with the caret at the end, the blank sits inside the open quote, so the
    // word starts at 0; for `a b` with the caret at 3 it starts at 2.
    qsizetype start = 0;
    bool inQuote = false;
    for (qsizetype i = 0; i < caret; ++i) {
        if (text.at(i) == u'"') {
            inQuote = !inQuote;
        } else if (text.at(i).isSpace() && !inQuote) {
            start = i + 1;
        }
    }
    return start;
}
} // namespace

void SearchPanel::offerCompletions()
{
    const QString text = edSearchPads->text();
    const qsizetype caret = edSearchPads->cursorPosition();
    const qsizetype start = wordStartAt(text, caret);
    QString word = text.mid(start, caret - start);
    // A leading '-' is left out of the prefix, so '-cat:' is completed like 'cat:';
    // insertCompletion keeps the '-' in the text.
    if (word.startsWith(u'-')) {
        word.remove(0, 1);
    }
    const qsizetype colon = word.indexOf(u':');
    QStringList offers;
    if (colon < 0) {
        // From two letters on: a single letter would offer names while every word is typed.
        if (word.size() >= 2) {
            offers = QueryWordNames();
        }
    } else {
        // The name keeps its colon: for 'Cat:ho' it is 'Cat:', and the offers are built from the
        // lower-cased key 'cat:'.
        const QString name = word.first(colon + 1);
        const QString key = name.toLower();
        if ((key == u"cat:" || key == u"category:") && host.categoryNames) {
            for (const QString& category : host.categoryNames()) {
                // A category name holding a blank is quoted, so wordStartAt still reads it as one
                // word.
                offers.append(key + (category.contains(u' ') ? u'"' + category + u'"' : category));
            }
        } else {
            offers = QueryWordValues(key);
        }
    }
    m_completions->setStringList(offers);
    searchCompleter->setCompletionPrefix(word);
    // The popup stays hidden when nothing is typed, when nothing matches, or when the only match
    // is the word already typed (letter case aside).
    if (word.isEmpty() || searchCompleter->completionCount() == 0 ||
        (searchCompleter->completionCount() == 1 &&
         searchCompleter->currentCompletion().compare(word, Qt::CaseInsensitive) == 0)) {
        searchCompleter->popup()->hide();
        return;
    }
    searchCompleter->complete();
}

void SearchPanel::insertCompletion(const QString& completion)
{
    QString text = edSearchPads->text();
    const qsizetype caret = edSearchPads->cursorPosition();
    qsizetype start = wordStartAt(text, caret);
    // The '-' stays in the text, and only what follows it is replaced, matching the prefix
    // offerCompletions set.
    if (start < text.size() && text.at(start) == u'-') {
        ++start;
    }
    text.replace(start, caret - start, completion);
    edSearchPads->setText(text);
    edSearchPads->setCursorPosition(int(start + completion.size()));
}
