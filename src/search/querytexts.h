#pragma once

#include "notesearch.h"
#include "querywords.h"
#include "textneedle.h"

#include <QStringList>

#include <vector>

// The text words of a query as the notes and the draft pad are searched for them (TextNeedle, accents as
// the search box ignores them): every text to find is there, none of the negated ones is.
class QueryTexts
{
public:
    QueryTexts(const QueryWords& words, bool ignoreAccents);

    // Nothing to find: the notes and the draft pad are not searched (a query of task words alone).
    bool isEmpty() const { return m_needles.empty(); }
    // The text the notes are searched for first, with the search's own engine; the other words are then
    // looked at in the notes it found. Only when not isEmpty().
    const TextNeedle& first() const { return m_needles.front().needle; }
    bool onlyFirst() const { return m_needles.size() == 1; }

    bool foundIn(QStringView text) const;
    // A note file's bytes, read as the note search reads them.
    bool foundInFileBytes(QByteArrayView bytes) const;

private:
    struct Term
    {
        TextNeedle needle;
        bool negated;
    };
    // The texts to find first, the negated ones after.
    std::vector<Term> m_needles;
};

// The notes among names (found for texts.first()) that also hold the query's other words: each read
// once more, in the order of names.
QStringList NotesHoldingAll(const QList<NoteSource>& notes, const QStringList& names, const QueryTexts& texts);
