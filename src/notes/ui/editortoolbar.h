#pragma once

#include <QToolBar>

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The tool bar every text editor of the notes has: save, clipboard commands, undo, redo and word wrap.
class EditorToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit EditorToolBar(QPlainTextEdit* editor, QWidget* parent = nullptr);

    // Enable the buttons for the editor's state: undo and redo as available, cut, copy and clear with
    // a selection, paste when the clipboard holds something, save when the editor is modified.
    void HandleButtons();

    QToolButton* bSave;
    QToolButton* bCut;
    QToolButton* bCopy;
    QToolButton* bPaste;
    QToolButton* bDelete;
    QToolButton* bUndo;
    QToolButton* bRedo;
    QCheckBox* cbWordWrap;

signals:
    void saveClicked();

private:
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint, const QString& icon);

    QPlainTextEdit* m_editor;
};

// The edit commands of the editors' tool buttons and context menus.
enum class EditCommand
{
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll
};
// The command a button or menu item stands for, by its object name; false for any other sender.
bool EditCommandFor(const QObject* sender, EditCommand& command);
void RunEditCommand(QPlainTextEdit* editor, EditCommand command);
// Whether the clipboard holds anything (kept up to date without asking the clipboard on every key).
bool ClipboardHasData();

// The editor context menu's items, named as given ("piUndo" or "pi_Undo" style), in menu order.
struct EditMenuNames
{
    const char* undo;
    const char* redo;
    const char* cut;
    const char* copy;
    const char* del;
    const char* paste;
    const char* selectAll;
    bool pasteBeforeDelete;
};
// Fills menu with the edit items; each runs its command on editor, then after().
void AddEditItems(QMenu* menu, QPlainTextEdit* editor, const EditMenuNames& names, const std::function<void()>& after);
// Enables the edit items of menu for the editor's state.
void EnableEditItems(QMenu* menu, QPlainTextEdit* editor, const EditMenuNames& names);
