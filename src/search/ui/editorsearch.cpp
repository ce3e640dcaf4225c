/*
 * Runs find and replace in the program's plain-text editors. The four command entry points accept
 * only the focused editor that isTextEditor approves; they then either open the non-modal dialog
 * or search at once. SearchInEditor builds a FindRequest from the shared editorSearchSettings()
 * and the caret flag, passes the editor's document and cursor to SearchInDocument, and writes the
 * cursor back. When the dialog is accepted, it saves into those same settings and runs one search;
 * after that, find next continues from the caret.
 */
#include "editorsearch.h"

#include "common/dialogservice.h"
#include "search/editorsearchsettings.h"
#include "search/textfind.h"
#include "searchtextdialog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
bool isProgramEditor(QWidget* widget)
{
    const QString name = widget->objectName();
    return qobject_cast<QPlainTextEdit*>(widget) &&
           (name == QLatin1String("DraftPadEditor") || name == QLatin1String("PadEditor"));
}
} // namespace

EditorSearch::EditorSearch(QWidget* dialogParent, QObject* parent)
    : QObject(parent), isTextEditor(isProgramEditor), m_dialogParent(dialogParent)
{}

void EditorSearch::status(const QString& text)
{
    if (setStatusText) {
        setStatusText(text);
    }
}

bool EditorSearch::SearchInEditor(QPlainTextEdit* editor, bool replace, bool backwards, bool plainText)
{
    status(QString());
    if (!editor) {
        return false;
    }
    const EditorSearchSettings& settings = editorSearchSettings();
    FindRequest request;
    request.text = settings.searchText;
    request.backwards = backwards;
    request.caseSensitive = settings.caseSensitive;
    request.wholeWords = settings.wholeWords;
    // The caller's plainText beats the saved expression switch, so a box query such as "c++" is
    // never read as a pattern.
    request.regularExpression = settings.regularExpression && !plainText;
    request.ignoreAccents = settings.ignoreAccents;
    request.selectedOnly = settings.selectedOnly;
    // Taken from this object, not the settings: dialogAccepted copies the dialog's choice here and
    // turns it on again after its first search.
    request.fromCaret = fSearchFromCaret;
    request.replace = replace;
    request.replaceText = settings.replaceText;

    QTextCursor cursor = editor->textCursor();
    // SearchInDocument works on a copy of the caret. The copy reaches the editor only after the
    // error check, so an invalid expression leaves the editor's caret as it was.
    const FindResult result = SearchInDocument(*editor->document(), cursor, request);
    if (!result.error.isEmpty()) {
        ShowError(tr("Invalid regular expression: %1").arg(result.error));
        return false;
    }
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    if (!result.found) {
        status(textNotFound());
    }
    return result.found;
}

void EditorSearch::ShowSearchDialog(QPlainTextEdit* editor, bool replace)
{
    status(QString());
    // Only one dialog exists at a time. The dialog deletes itself on close, and the QPointer then
    // becomes null. Until then, a second command only raises the open dialog, which keeps its
    // first editor and replace mode.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto* dialog = new TSearchTextDialog(replace, m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->loadFrom(editorSearchSettings());
    dialog->centreOnScreen();
    m_dialog = dialog;
    // The editor can be destroyed while the dialog is open; the guarded pointer then yields null,
    // and dialogAccepted only saves the settings.
    QPointer<QPlainTextEdit> target(editor);
    connect(dialog, &QDialog::accepted, this, [this, dialog, target] { dialogAccepted(dialog, target.data()); });
    dialog->open();
}

TSearchTextDialog* EditorSearch::dialog() const
{
    return m_dialog.data();
}

void EditorSearch::dialogAccepted(TSearchTextDialog* dialog, QPlainTextEdit* editor)
{
    EditorSearchSettings& settings = editorSearchSettings();
    dialog->saveTo(settings);
    // The settings are saved before the editor check, so OK keeps the dialog's choices even when
    // there is nothing left to search.
    fSearchFromCaret = settings.fromCaret;
    if (!editor) {
        return;
    }
    // Back to the editor, so find next goes on from the hit.
    editor->activateWindow();
    editor->setFocus();
    if (!settings.searchText.isEmpty()) {
        SearchInEditor(editor, dialog->isReplace(), settings.backwards);
        // Find next continues from the caret.
        fSearchFromCaret = true;
    }
}

QPlainTextEdit* EditorSearch::focusedEditor()
{
    QWidget* focused = QApplication::focusWidget();
    auto* editor = qobject_cast<QPlainTextEdit*>(focused);
    // With no isTextEditor set, no widget qualifies and every command does nothing.
    if (!editor || !isTextEditor || !isTextEditor(editor)) {
        return nullptr;
    }
    activeSynEdit = editor;
    return editor;
}

void EditorSearch::ActionSearchExecute()
{
    if (QPlainTextEdit* editor = focusedEditor()) {
        ShowSearchDialog(editor, false);
    }
}

void EditorSearch::ActionFindNextExecute()
{
    if (QPlainTextEdit* editor = focusedEditor()) {
        SearchInEditor(editor, false, false);
    }
}

void EditorSearch::ActionFindPrevExecute()
{
    if (QPlainTextEdit* editor = focusedEditor()) {
        SearchInEditor(editor, false, true);
    }
}

void EditorSearch::ActionReplaceExecute()
{
    if (QPlainTextEdit* editor = focusedEditor()) {
        ShowSearchDialog(editor, true);
    }
}
