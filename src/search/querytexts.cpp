/*
 * Turns a query's text words into needles and matches a note against all of them: every plain word
 * must be found and no negated one. NotesHoldingAll applies that test to the notes a first search
 * by one word already found, reading each of them once more.
 */
#include "querytexts.h"

#include <QHash>

#include <algorithm>

QueryTexts::QueryTexts(const QueryWords& words, bool ignoreAccents)
{
    // A query that searches no notes keeps no needle, so every foundIn call gives false.
    if (!words.searchesNotes()) {
        return;
    }
    // Plain words go before negated ones, so first() is a word to find.
    for (const bool negated : {false, true}) {
        for (const QueryWord& w : words.words) {
            if (w.kind == QueryWord::Kind::Text && w.negated == negated) {
                m_needles.push_back(Term{TextNeedle(w.text, ignoreAccents), negated});
            }
        }
    }
}

bool QueryTexts::foundIn(QStringView text) const
{
    return !isEmpty() && std::all_of(m_needles.cbegin(), m_needles.cend(),
                                     [&](const Term& t) { return t.needle.foundIn(text) != t.negated; });
}

bool QueryTexts::foundInFileBytes(QByteArrayView bytes) const
{
    return !isEmpty() && std::all_of(m_needles.cbegin(), m_needles.cend(),
                                     [&](const Term& t) { return t.needle.foundInFileBytes(bytes) != t.negated; });
}

QStringList NotesHoldingAll(const QList<NoteSource>& notes, const QStringList& names, const QueryTexts& texts)
{
    // With one term the first search already decided, so the names come back unread.
    if (texts.onlyFirst() || names.isEmpty()) {
        return names;
    }
    QHash<QString, const NoteSource*> byName;
    for (const NoteSource& note : notes) {
        byName.insert(note.name, &note);
    }
    const NoteFileReader files(NotesFolderOf(notes));
    QByteArray buffer;
    QStringList kept;
    for (const QString& name : names) {
        const NoteSource* note = byName.value(name);
        if (!note) {
            continue;
        }
        const bool holds = note->text
                               ? texts.foundIn(*note->text)
                               : files.read(note->filePath, buffer) == FileRead::Read && texts.foundInFileBytes(buffer);
        if (holds) {
            kept.append(name);
        }
    }
    return kept;
}
