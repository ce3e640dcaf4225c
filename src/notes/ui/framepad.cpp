/*
 * Builds the editor frame of one note: a CodeEditor with an EditorToolBar and a maximize/restore
 * button above it, and a context menu with edit, font and colour items. User edits are reported to
 * the PadStore through NoteChanged, except while setText fills the editor. The store keeps the
 * note's saveSchedule. saveStateChanged mirrors that schedule into the single-shot timer, and the
 * timer or the save button then calls SavePadFile. The frame registers itself as the note's editor
 * on construction and clears the entry on destruction only if it still holds this frame.
 */
#include "framepad.h"

#include "codeeditor.h"
#include "common/contrast.h"
#include "common/dialogservice.h"
#include "editorfont.h"
#include "editortoolbar.h"
#include "notes/padstore.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Context-menu names in the "pi_" style, with Paste placed before Delete. The same value goes to
// AddEditItems and EnableEditItems so the items are found by these names.
const EditMenuNames kNoteMenuNames{"pi_Undo",   "pi_Redo",  "pi_Cut",       "pi_Copy",
                                   "pi_Delete", "pi_Paste", "pi_SelectAll", true};
}

TFramePad::TFramePad(PadStore& store, TPadEntry& pad, QWidget* parent)
    : QWidget(parent), PadEditor(new CodeEditor(this)), ToolBar1x(new EditorToolBar(PadEditor, this)),
      bRestore(new QPushButton(tr("Maximize"), this)), PopupMenu1(new QMenu(this)), Timer_KickSavePad(new QTimer(this)),
      m_store(store), m_pad(pad)
{
    setObjectName(QStringLiteral("TFramePad"));
    PadEditor->setObjectName(QStringLiteral("PadEditor"));
    ToolBar1x->setObjectName(QStringLiteral("ToolBar1x"));
    bRestore->setObjectName(QStringLiteral("bRestore"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Timer_KickSavePad->setObjectName(QStringLiteral("Timer_KickSavePad"));
    // Single-shot: after each expiry the timer is re-armed explicitly from the schedule's
    // remaining time.
    Timer_KickSavePad->setSingleShot(true);
    Timer_KickSavePad->setTimerType(Qt::PreciseTimer);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 2, 0);
    top->addWidget(ToolBar1x, 1);
    top->addWidget(bRestore);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(PadEditor, 1);
    // Tab order as seen: the tool bar and the button beside it, then the editor.
    setTabOrder(bRestore, PadEditor);

    // After a menu command the tool bar is refreshed, so its buttons match the editor again.
    AddEditItems(PopupMenu1, PadEditor, kNoteMenuNames, [this]() { HandleButtons(); });
    PopupMenu1->addSeparator();
    QAction* font = PopupMenu1->addAction(tr("Font"));
    font->setObjectName(QStringLiteral("pi_Font"));
    QAction* textColor = PopupMenu1->addAction(tr("Text Color"));
    textColor->setObjectName(QStringLiteral("pi_TextColor"));
    connect(textColor, &QAction::triggered, this, &TFramePad::pi_TextColorClick);
    QAction* color = PopupMenu1->addAction(tr("Background Color"));
    color->setObjectName(QStringLiteral("pi_Color"));
    connect(font, &QAction::triggered, this, &TFramePad::pi_FontClick);
    connect(color, &QAction::triggered, this, &TFramePad::pi_ColorClick);
    // The custom policy replaces the editor's built-in menu, and the items are enabled for the
    // editor's state just before each popup.
    PadEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PadEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        // The request position is in viewport coordinates, so it is mapped from the viewport.
        PopupMenu1->popup(PadEditor->viewport()->mapToGlobal(at));
    });

    connect(PadEditor, &QPlainTextEdit::textChanged, this, &TFramePad::PadEditorChange);
    connect(PadEditor, &CodeEditor::inputReleased, this, &TFramePad::HandleButtons);
    connect(PadEditor, &CodeEditor::focusEntered, this, &TFramePad::editorFocused);
    connect(ToolBar1x, &EditorToolBar::saveClicked, this, &TFramePad::Timer_KickSavePadTimer);
    connect(Timer_KickSavePad, &QTimer::timeout, this, &TFramePad::onSaveTimer);
    connect(bRestore, &QPushButton::clicked, this, &TFramePad::restoreClicked);

    applyLook();
    m_pad.editor = this;
    // Until the note's file is loaded the editor takes no text: it would be written over the file.
    PadEditor->setReadOnly(!m_pad.loaded);
}

TFramePad::~TFramePad()
{
    // Another frame may have registered itself for the note since then; only an entry that still
    // names this frame is cleared.
    if (m_pad.editor == this) {
        m_pad.editor = nullptr;
    }
}

QString TFramePad::text() const
{
    return PadEditor->toPlainText();
}

bool TFramePad::hasText() const
{
    return !PadEditor->document()->isEmpty();
}

void TFramePad::setText(const QString& text)
{
    // The flag makes PadEditorChange ignore the textChanged signal that setPlainText emits, so
    // loading text is not reported as a change. The document is then marked unmodified.
    m_settingText = true;
    PadEditor->setPlainText(text);
    m_settingText = false;
    PadEditor->document()->setModified(false);
}

void TFramePad::reloadText(const QString& text)
{
    const int position = PadEditor->textCursor().position();
    const int scrolled = PadEditor->verticalScrollBar()->value();
    setText(text);
    QTextCursor cursor = PadEditor->textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less. For example, a cursor at 50 in a reloaded text of 20 characters (count 21) goes to 20,
    // the end.
    cursor.setPosition(std::min(position, PadEditor->document()->characterCount() - 1));
    PadEditor->setTextCursor(cursor);
    // setPlainText resets the scroll position, so the old value is put back last, after the cursor
    // move.
    PadEditor->verticalScrollBar()->setValue(scrolled);
}

bool TFramePad::isModified() const
{
    return PadEditor->document()->isModified();
}

void TFramePad::setModified(bool modified)
{
    PadEditor->document()->setModified(modified);
}

void TFramePad::saveStateChanged()
{
    // The note's file may finish loading after the frame is built; editing is allowed only from
    // then on.
    PadEditor->setReadOnly(!m_pad.loaded);
    if (m_pad.saveSchedule.isPending()) {
        // Re-arms the timer for what remains of the schedule's countdown, so it fires when the
        // store's save falls due.
        Timer_KickSavePad->start(int(m_pad.saveSchedule.msecsLeft()));
    } else {
        Timer_KickSavePad->stop();
    }
    HandleButtons();
}

void TFramePad::HandleButtons()
{
    ToolBar1x->HandleButtons();
}

void TFramePad::applyLook()
{
    PadEditor->setFont(EditorFontFor(m_pad.font));
    QPalette palette = PadEditor->palette();
    // Base is the editor's background and Text its foreground; both are read from the note entry
    // on each call.
    palette.setColor(QPalette::Base, ToQColor(m_pad.color));
    palette.setColor(QPalette::Text, NoteTextColor(m_pad));
    PadEditor->setPalette(palette);
}

void TFramePad::showState(int state)
{
    // Any state other than 1 shows "Maximize".
    bRestore->setText(state == 1 ? tr("Restore") : tr("Maximize"));
}

void TFramePad::PadEditorChange()
{
    if (m_settingText) {
        return;
    }
    m_store.NoteChanged(m_pad);
}

void TFramePad::onSaveTimer()
{
    // The timer only wakes us; the schedule decides (a change may have moved the countdown on).
    if (m_pad.saveSchedule.isDue()) {
        Timer_KickSavePadTimer();
    } else if (m_pad.saveSchedule.isPending()) {
        // The wait is held to at least 1 ms when the schedule is still pending but reports no time
        // left.
        Timer_KickSavePad->start(int(std::max<qint64>(1, m_pad.saveSchedule.msecsLeft())));
    }
}

void TFramePad::Timer_KickSavePadTimer()
{
    // Both the timer and the schedule are stopped before saving, so no second save fires for the
    // same change.
    Timer_KickSavePad->stop();
    m_pad.saveSchedule.stop();
    m_store.SavePadFile(m_pad);
}

void TFramePad::PopupMenu1Popup()
{
    EnableEditItems(PopupMenu1, PadEditor, kNoteMenuNames);
}

void TFramePad::pi_FontClick()
{
    // The dialog starts from the font the editor shows. A chosen font is stored in the note entry
    // and applied at once.
    QFont font = PadEditor->font();
    if (dialogs().chooseFont(font)) {
        m_pad.font.assignFrom(font);
        applyLook();
    }
}

void TFramePad::pi_ColorClick()
{
    QColor color = ToQColor(m_pad.color);
    if (dialogs().chooseColor(color)) {
        // Stored in the note entry as a signed 32-bit colour value.
        m_pad.color = static_cast<qint32>(FromQColor(color));
        applyLook();
    }
}

void TFramePad::pi_TextColorClick()
{
    QColor color = NoteTextColor(m_pad);
    if (dialogs().chooseColor(color)) {
        // The font text keeps the colour, so the pads list file needs no new entry.
        m_pad.font.color = static_cast<qint32>(FromQColor(color));
        applyLook();
    }
}

QColor NoteTextColor(const TPadEntry& pad)
{
    const QColor background = ToQColor(pad.color);
    const QColor text = ToQColor(pad.font.color);
    // A text left at the desktop's colour follows the note's background: black on a light one, white
    // on a dark one. A colour the user chose is drawn as chosen.
    const bool systemColour = (static_cast<quint32>(pad.font.color) & clSystemColor) == clSystemColor ||
                              static_cast<quint32>(pad.font.color) == clDefault;
    return systemColour ? ReadableTextOn(background, text) : text;
}
