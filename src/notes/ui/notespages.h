#pragma once

#include "common/ui/pagecommand.h"

#include <QObject>
#include <QString>

#include <functional>

class DraftPadPage;
class PadsPage;
class QPlainTextEdit;

// The draft pad and notes pages as the main window runs them: loading their files (until then the
// editors take no text, so nothing is written over a file that was not read), the close's saving, the
// text still unsaved at the end, putting recovered text back, lines added from the quick capture, and
// the notes' commands.
class NotesPages : public QObject
{
    Q_OBJECT

public:
    NotesPages(PadsPage& pads, DraftPadPage& draftPad, QObject* parent = nullptr);

    // The window's page switching: show the notes page, the draft pad page; whether the notes page shows.
    std::function<void()> showPads;
    std::function<void()> showDraftPad;
    std::function<bool()> padsShowing;

    // Each load reports its own failure and leaves that page as it was (read-only, disabled).
    void loadDraftPad();
    void loadPads();
    bool draftPadLoaded() const { return m_draftPadLoaded; }
    bool padsLoaded() const { return m_padsLoaded; }

    // The close: the draft pad's snapshot (with its backup option on), every modified editor saved, the
    // notes list written when anything about the notes changed.
    void closeWork(bool draftPadBackup);
    // The loaded editors only.
    void saveModifiedEditors();

    // Text that is still not saved, in the order to keep it: the draft pad, then the notes.
    struct UnsavedText
    {
        bool draftPad = false;
        QString noteName;
        QString text;
        QString whose; // "The draft pad", "The note "Name""
    };
    QList<UnsavedText> unsavedTexts() const;

    // Recovered text put back as one edit (Ctrl+Z takes it back) and left unsaved, with its page shown.
    enum class PutBack
    {
        Done,
        Failed,    // the note's file could not be read (already reported)
        NoSuchNote // no loaded note of that name
    };
    PutBack putBackNote(const QString& name, const QString& text);
    // In place of the draft pad's text; or at its end under a heading line. False before it is loaded.
    bool putBackDraftPad(const QString& text);
    bool appendToDraftPad(const QString& heading, const QString& text);
    QString draftPadText() const;
    // Text added at the end of the draft pad (the user's cursor and selection stay), saved at once; a
    // failed save says so and leaves it in the modified editor.
    void addToDraftPadAndSave(const QString& text);

    // The window's page switching: the draft pad's editor takes the keys; the notes tree does.
    void focusDraftPad();
    void focusNotesTree();

    bool isDraftPadEditor(const QPlainTextEdit* editor) const;
    // The name of the note an editor shows; empty for another editor.
    QString noteNameOf(const QPlainTextEdit* editor) const;

    QList<PageCommand> commands();

private:
    PadsPage& m_pads;
    DraftPadPage& m_draftPad;
    bool m_draftPadLoaded = false;
    bool m_padsLoaded = false;
};
