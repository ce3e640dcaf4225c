/*
 * Runs the draft pad and notes pages for the main window. The constructor keeps the draft pad's
 * editor read-only and the notes page disabled until loadDraftPad and loadPads succeed; the two
 * loaded flags then decide what closeWork saves, which unsaved texts are gathered and whether
 * recovered text can be put back. The optional page-switching callbacks are called, when set,
 * before text is put in, so the change shows. commands lists the notes menu's actions, each
 * checking that the notes page is enabled or showing before it acts.
 */
#include "notespages.h"

#include "codeeditor.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "draftpadpage.h"
#include "notes/padeditorport.h"
#include "notes/padstore.h"
#include "notesfolderwindows.h"
#include "padspage.h"

#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {
Q_LOGGING_CATEGORY(lcNotes, "rizoz.app")

// Put in as one edit (Ctrl+Z takes it back) and left unsaved: the user sees it before it is kept.
void replaceText(QPlainTextEdit* editor, const QString& text)
{
    // Selecting the whole document and inserting inside one edit block makes a single undo step;
    // the document is marked modified even when the new text equals the old.
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    editor->document()->setModified(true);
}
} // namespace

NotesPages::NotesPages(PadsPage& pads, DraftPadPage& draftPad, QObject* parent)
    : QObject(parent), m_pads(pads), m_draftPad(draftPad)
{
    // Until their files are loaded, the editors take no text: what they would save would replace
    // the user's files.
    m_draftPad.DraftPadEditor->setReadOnly(true);
    m_pads.setEnabled(false);
}

// The flag is set and the editor opened only when LoadDraftPad does not throw; after an AppError
// the editor stays read-only and closeWork neither backs up nor saves the draft pad.
void NotesPages::loadDraftPad()
{
    try {
        m_draftPad.LoadDraftPad();
        m_draftPadLoaded = true;
        m_draftPad.DraftPadEditor->setReadOnly(false);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

void NotesPages::loadPads()
{
    try {
        m_pads.LoadPads();
        m_padsLoaded = true;
        m_pads.setEnabled(true);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
    // The log line is written whether the load succeeded or not.
    qCInfo(lcNotes) << "notes loaded";
}

void NotesPages::closeWork(bool draftPadBackup)
{
    // The draft pad's close backup comes first, then the editors are saved, and the notes list is
    // written last.
    if (m_draftPadLoaded) {
        m_draftPad.BackupDraftPadOnClose(draftPadBackup);
    }
    saveModifiedEditors();
    // The look of the notes and the tree order are kept even when no note was added, deleted or renamed.
    if (m_padsLoaded) {
        m_pads.SavePadsIfChanged();
    }
}

void NotesPages::saveModifiedEditors()
{
    if (m_padsLoaded) {
        m_pads.SaveModifiedEditors();
    }
    // The draft pad is saved through its save timer, and only when its document is modified.
    if (m_draftPadLoaded && m_draftPad.DraftPadEditor->document()->isModified()) {
        m_draftPad.timerKickSaveDraftPadTimer();
    }
}

QList<NotesPages::UnsavedText> NotesPages::unsavedTexts() const
{
    QList<UnsavedText> texts;
    // The draft pad comes first, then notes in store order; a note whose file was not loaded or
    // that has no editor is left out.
    if (m_draftPadLoaded && m_draftPad.DraftPadEditor->document()->isModified()) {
        texts.append({true, QString(), m_draftPad.DraftPadEditor->toPlainText(), tr("The draft pad")});
    }
    if (m_padsLoaded) {
        for (const auto& pad : m_pads.store().entries()) {
            if (pad->editor && pad->loaded && pad->isModified()) {
                texts.append({false, pad->Name, pad->editor->text(), tr("The note \"%1\"").arg(pad->Name)});
            }
        }
    }
    return texts;
}

NotesPages::PutBack NotesPages::putBackNote(const QString& name, const QString& text)
{
    // Before the notes are loaded every name gives NoSuchNote.
    TPadEntry* pad = m_padsLoaded ? m_pads.store().FindPadByName(name) : nullptr;
    if (!pad) {
        return PutBack::NoSuchNote;
    }
    if (showPads) {
        showPads();
    }
    // The note is activated with its page shown; Failed follows when its file is still not loaded
    // or it has no editor.
    m_pads.ActivatePad(pad, true);
    QPlainTextEdit* editor = m_pads.editorOf(pad);
    if (!pad->loaded || editor == nullptr) {
        return PutBack::Failed;
    }
    replaceText(editor, text);
    return PutBack::Done;
}

bool NotesPages::putBackDraftPad(const QString& text)
{
    if (!m_draftPadLoaded) {
        return false;
    }
    if (showDraftPad) {
        showDraftPad();
    }
    replaceText(m_draftPad.DraftPadEditor, text);
    return true;
}

bool NotesPages::appendToDraftPad(const QString& heading, const QString& text)
{
    if (!m_draftPadLoaded) {
        return false;
    }
    if (showDraftPad) {
        showDraftPad();
    }
    QPlainTextEdit* draft = m_draftPad.DraftPadEditor;
    QTextCursor end(draft->document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    // A blank line separates the addition from text already there: with a non-empty draft, heading
    // "H" and text "t" add "\n\nH\nt".
    end.insertText((draft->document()->isEmpty() ? QString() : QStringLiteral("\n\n")) + heading + u'\n' + text);
    end.endEditBlock();
    return true;
}

QString NotesPages::draftPadText() const
{
    return m_draftPad.DraftPadEditor->toPlainText();
}

// Unlike appendToDraftPad, this does not check that the draft pad is loaded.
void NotesPages::addToDraftPadAndSave(const QString& text)
{
    // A cursor of its own: the user's cursor and selection in the draft pad stay where they are.
    QTextCursor end(m_draftPad.DraftPadEditor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // Saved at once; when the save fails it says so, and the lines stay in the (modified) editor.
    m_draftPad.timerKickSaveDraftPadTimer();
}

void NotesPages::focusDraftPad()
{
    m_draftPad.focusEditor();
}

void NotesPages::focusNotesTree()
{
    m_pads.focusTree();
}

bool NotesPages::isDraftPadEditor(const QPlainTextEdit* editor) const
{
    return editor == m_draftPad.DraftPadEditor;
}

QString NotesPages::noteNameOf(const QPlainTextEdit* editor) const
{
    // A linear search over the store that skips notes without an editor; the draft pad's editor
    // and any other give an empty name.
    for (const auto& pad : m_pads.store().entries()) {
        if (pad->editor && m_pads.editorOf(pad.get()) == editor) {
            return pad->Name;
        }
    }
    return QString();
}

QList<PageCommand> NotesPages::commands()
{
    const QString notes = QStringLiteral("miNotes");
    return {
        {QStringLiteral("ActionAddNote"),
         tr("Add note"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
         [this] {
             // Until the notes are loaded there is no list to add to.
             if (m_pads.isEnabled()) {
                 if (showPads) {
                     showPads();
                 }
                 m_pads.bAddPadClick();
             }
         },
         notes},
        {QStringLiteral("Action_ClosePad"),
         tr("Close note"),
         {QKeySequence(Qt::CTRL | Qt::Key_F4)},
         [this] {
             // The close runs only while the notes page is showing, so Ctrl+F4 on another page
             // closes no note.
             if (padsShowing && padsShowing()) {
                 m_pads.Action_ClosePadExecute();
             }
         },
         notes},
        {QStringLiteral("ActionImportNotesFolder"),
         tr("Import folder…"),
         {},
         [this] {
             // Import and export are offered only once the notes are loaded, so they never work on
             // an empty store.
             if (m_pads.isEnabled()) {
                 ChooseNotesFolderToImport(m_pads);
             }
         },
         notes,
         true},
        {QStringLiteral("ActionExportNotesFolder"),
         tr("Export folder…"),
         {},
         [this] {
             if (m_pads.isEnabled()) {
                 ChooseNotesFolderToExport(m_pads);
             }
         },
         notes},
    };
}
