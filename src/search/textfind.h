#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

// One find or replace in a text document, as the editors' find commands run it.
struct FindRequest
{
    QString text;
    bool backwards = false;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool regularExpression = false;
    // A text of plain letters also finds its letters with accents ("cafe" finds "café"); not with a
    // regular expression or when letter case counts.
    bool ignoreAccents = false;
    // Search only the selected text (when something is selected).
    bool selectedOnly = false;
    // Start at the selection (false: the entire text, whatever the caret).
    bool fromCaret = true;
    // Replace every occurrence in scope, without asking. With a regular expression, "$1" or "\1" in
    // the replacement stand for captured groups, "\n" and "\t" for a line end and a tab, "\\" for "\".
    bool replace = false;
    QString replaceText;
};

struct FindResult
{
    // A hit was selected, or at least one occurrence was replaced.
    bool found = false;
    int replaced = 0;
    // The search wrapped around to the other end of the text to find it.
    bool wrapped = false;
    // Set when the regular expression is not valid (nothing was searched).
    QString error;
};

// One pass from the selection towards the end (or the start when backwards), no wrap-around. A hit is
// selected in cursor; the caret ends at the end of the hit, or at its start when searching backwards.
// A replace leaves the caret after the last replacement, made as one undo step.
FindResult FindInDocument(QTextDocument& document, QTextCursor& cursor, const FindRequest& request);

// The editor search: FindInDocument, then once more over the whole text when the first pass did not
// cover it (forwards from the top, backwards from the bottom). Without any hit the selection is
// collapsed: to its start when searching backwards, else to its end.
FindResult SearchInDocument(QTextDocument& document, QTextCursor& cursor, const FindRequest& request);
