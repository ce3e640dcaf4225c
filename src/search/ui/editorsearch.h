#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QPlainTextEdit;
class QWidget;
class TSearchTextDialog;
struct EditorSearchSettings;

// Find and replace in the draft pad and note editors: the find, find next, find previous and replace
// commands, their dialogs, and the search of an editor that the search box also uses. The settings
// are the program's one set (editorSearchSettings()).
class EditorSearch : public QObject
{
    Q_OBJECT

public:
    explicit EditorSearch(QWidget* dialogParent, QObject* parent = nullptr);

    // Editor searches start at the caret (true) or cover the whole text (false).
    bool fSearchFromCaret = true;
    // The editor that received the last editor search command.
    QPointer<QPlainTextEdit> activeSynEdit;
    // Status bar panel 0: emptied before a search, "Text not found" after a miss.
    std::function<void(const QString&)> setStatusText;
    // Whether a widget is one of the program's text editors (the commands act only on those). By
    // default: the draft pad editor and the note editors.
    std::function<bool(QWidget*)> isTextEditor;

    static QString textNotFound() { return tr("Text not found"); }

    // Search (or replace) the settings' search text in the editor with the settings' switches,
    // wrapping around once. true when something was found (or replaced). plainText: the text is looked
    // for as it is, whatever the regular-expression switch (the search box types no expressions).
    bool SearchInEditor(QPlainTextEdit* editor, bool replace, bool backwards, bool plainText = false);
    // Open the find or replace dialog for the editor. It does not block: OK runs the search.
    void ShowSearchDialog(QPlainTextEdit* editor, bool replace);
    // The dialog on show, if any.
    TSearchTextDialog* dialog() const;

    // The commands; each acts only when a text editor has the focus.
    void ActionSearchExecute();
    void ActionFindNextExecute();
    void ActionFindPrevExecute();
    void ActionReplaceExecute();

private:
    QPlainTextEdit* focusedEditor();
    void dialogAccepted(TSearchTextDialog* dialog, QPlainTextEdit* editor);
    void status(const QString& text);

    QWidget* m_dialogParent;
    QPointer<TSearchTextDialog> m_dialog;
};
