/*
 * Gives the note editors shared edit controls: a tool bar and context-menu items. Each control's
 * object name is mapped to an EditCommand through kCommandNames, the command is run on a
 * QPlainTextEdit, and then the enabled states are refreshed. The tool bar keeps its buttons in
 * step by running HandleButtons on the editor's selection, undo, redo and modification signals and
 * on clipboard changes. The clipboard state is cached in file-level flags, which the first
 * ClipboardHasData call starts tracking. Callers must pass the same EditMenuNames to AddEditItems
 * and EnableEditItems, because the items are found again by name.
 */
#include "editortoolbar.h"

#include "common/dialogservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// Set by the first ClipboardHasData call, so the dataChanged connection is made once per process.
bool g_clipboardWatched = false;
bool g_clipboardHasData = false;

void refreshClipboardState()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Null MIME data and data with no formats both count as empty, which disables paste.
    g_clipboardHasData = data && !data->formats().isEmpty();
}

// Object names given to buttons and menu items, mapped to their command. Several names share a
// command, so the tool bar's "b" names and both context-menu naming styles resolve. A name missing
// from this table makes a click show "Unknown sender" instead of running anything.
const struct
{
    const char* name;
    EditCommand command;
} kCommandNames[] = {
    {"bUndo", EditCommand::Undo},
    {"bRedo", EditCommand::Redo},
    {"bCut", EditCommand::Cut},
    {"bCopy", EditCommand::Copy},
    {"bPaste", EditCommand::Paste},
    {"bDelete", EditCommand::Delete},
    {"piUndo", EditCommand::Undo},
    {"pi_Undo", EditCommand::Undo},
    {"pi_Redo", EditCommand::Redo},
    {"piCut", EditCommand::Cut},
    {"pi_Cut", EditCommand::Cut},
    {"piCopy", EditCommand::Copy},
    {"pi_Copy", EditCommand::Copy},
    {"piPaste", EditCommand::Paste},
    {"pi_Paste", EditCommand::Paste},
    {"piDelete", EditCommand::Delete},
    {"pi_Delete", EditCommand::Delete},
    {"piSelectAll", EditCommand::SelectAll},
    {"pi_SelectAll", EditCommand::SelectAll},
};
} // namespace

bool ClipboardHasData()
{
    // The connection's context is qApp, so it lasts as long as the application. The refresh right
    // after it fills the cache, which would otherwise answer false until the clipboard first
    // changes.
    if (!g_clipboardWatched) {
        g_clipboardWatched = true;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, &refreshClipboardState);
        refreshClipboardState();
    }
    return g_clipboardHasData;
}

bool EditCommandFor(const QObject* sender, EditCommand& command)
{
    if (!sender) {
        return false;
    }
    const QString name = sender->objectName();
    for (const auto& entry : kCommandNames) {
        if (name == QLatin1String(entry.name)) {
            command = entry.command;
            return true;
        }
    }
    return false;
}

void RunEditCommand(QPlainTextEdit* editor, EditCommand command)
{
    switch (command) {
    case EditCommand::Undo:
        editor->undo();
        break;
    case EditCommand::Redo:
        editor->redo();
        break;
    case EditCommand::Cut:
        editor->cut();
        break;
    case EditCommand::Copy:
        editor->copy();
        break;
    case EditCommand::Paste:
        editor->paste();
        break;
    case EditCommand::Delete:
        // Removes the selected text without putting it on the clipboard, unlike Cut; with no
        // selection it does nothing.
        editor->textCursor().removeSelectedText();
        break;
    case EditCommand::SelectAll:
        editor->selectAll();
        break;
    }
}

EditorToolBar::EditorToolBar(QPlainTextEdit* editor, QWidget* parent) : QToolBar(parent), m_editor(editor)
{
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    bSave = addButton(QStringLiteral("bSave"), tr("Save"), tr("Save"), QStringLiteral("document-save"));
    addSeparator();
    bCut = addButton(QStringLiteral("bCut"), tr("Cut"), tr("Cut"), QStringLiteral("edit-cut"));
    bCopy = addButton(QStringLiteral("bCopy"), tr("Copy"), tr("Copy"), QStringLiteral("edit-copy"));
    bPaste = addButton(QStringLiteral("bPaste"), tr("Paste"), tr("Paste"), QStringLiteral("edit-paste"));
    bDelete = addButton(QStringLiteral("bDelete"), tr("Clear"), tr("Clear selection"), QStringLiteral("edit-delete"));
    addSeparator();
    bUndo = addButton(QStringLiteral("bUndo"), tr("Undo"), tr("Undo"), QStringLiteral("edit-undo"));
    bRedo = addButton(QStringLiteral("bRedo"), tr("Redo"), tr("Redo"), QStringLiteral("edit-redo"));
    cbWordWrap = new QCheckBox(tr("&word wrap"), this);
    cbWordWrap->setObjectName(QStringLiteral("cbWordWrap"));
    addWidget(cbWordWrap);

    // Editors start unwrapped and the check box starts unchecked, so the two agree until it is
    // toggled.
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(cbWordWrap, &QCheckBox::toggled, editor,
            [editor](bool on) { editor->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
    connect(bSave, &QToolButton::clicked, this, &EditorToolBar::saveClicked);
    // Save is left out because it only emits saveClicked for the owner; these buttons run their
    // command on the editor directly.
    for (QToolButton* button : {bCut, bCopy, bPaste, bDelete, bUndo, bRedo}) {
        connect(button, &QToolButton::clicked, this, [this, button]() {
            EditCommand command{};
            if (!EditCommandFor(button, command)) {
                ShowError(EditorToolBar::tr("Unknown sender"));
                return;
            }
            RunEditCommand(m_editor, command);
            HandleButtons();
        });
    }
    connect(editor, &QPlainTextEdit::selectionChanged, this, &EditorToolBar::HandleButtons);
    connect(editor, &QPlainTextEdit::undoAvailable, this, &EditorToolBar::HandleButtons);
    connect(editor, &QPlainTextEdit::redoAvailable, this, &EditorToolBar::HandleButtons);
    connect(editor, &QPlainTextEdit::modificationChanged, this, &EditorToolBar::HandleButtons);
    // Paste's state depends on the clipboard, which other programs can change at any time.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditorToolBar::HandleButtons);
    // Sets the starting enabled states; until this call every button is enabled.
    HandleButtons();
}

QToolButton* EditorToolBar::addButton(const QString& name, const QString& text, const QString& hint,
                                      const QString& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setIcon(QIcon::fromTheme(icon));
    button->setAutoRaise(true);
    addWidget(button);
    return button;
}

void EditorToolBar::HandleButtons()
{
    const QTextDocument* document = m_editor->document();
    const bool selection = m_editor->textCursor().hasSelection();
    bUndo->setEnabled(document->isUndoAvailable());
    bRedo->setEnabled(document->isRedoAvailable());
    bCut->setEnabled(selection);
    bCopy->setEnabled(selection);
    bDelete->setEnabled(selection);
    bPaste->setEnabled(ClipboardHasData());
    bSave->setEnabled(document->isModified());
}

void AddEditItems(QMenu* menu, QPlainTextEdit* editor, const EditMenuNames& names, const std::function<void()>& after)
{
    // Each action's object name is what EditCommandFor matches, so every name in EditMenuNames
    // must appear in kCommandNames. The inner lambda copies after, so the callback outlives this
    // call.
    const auto add = [&](const char* name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        // The editor is the connection's context, so the item stops acting once the editor is
        // destroyed.
        QObject::connect(action, &QAction::triggered, editor, [editor, action, after]() {
            EditCommand command{};
            if (!EditCommandFor(action, command)) {
                ShowError(EditorToolBar::tr("Unknown sender"));
                return;
            }
            RunEditCommand(editor, command);
            if (after) {
                after();
            }
        });
    };
    add(names.undo, QObject::tr("Undo"));
    add(names.redo, QObject::tr("Redo"));
    menu->addSeparator();
    add(names.cut, QObject::tr("Cut"));
    add(names.copy, QObject::tr("Copy"));
    // Only the order of Paste and Delete changes; both branches add the same items.
    if (names.pasteBeforeDelete) {
        add(names.paste, QObject::tr("Paste"));
        add(names.del, QObject::tr("Delete"));
    } else {
        add(names.del, QObject::tr("Delete"));
        add(names.paste, QObject::tr("Paste"));
    }
    menu->addSeparator();
    add(names.selectAll, QObject::tr("Select All"));
}

void EnableEditItems(QMenu* menu, QPlainTextEdit* editor, const EditMenuNames& names)
{
    const bool selection = editor->textCursor().hasSelection();
    const auto enable = [menu](const char* name, bool on) {
        // A name not found among the menu's children is skipped, and that item keeps whatever
        // state it had.
        if (QAction* action = menu->findChild<QAction*>(QLatin1String(name))) {
            action->setEnabled(on);
        }
    };
    enable(names.undo, editor->document()->isUndoAvailable());
    enable(names.redo, editor->document()->isRedoAvailable());
    enable(names.cut, selection);
    enable(names.copy, selection);
    enable(names.del, selection);
    enable(names.paste, ClipboardHasData());
    // Select All stays enabled even on an empty document.
    enable(names.selectAll, true);
}
