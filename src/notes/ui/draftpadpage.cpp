/*
 * Builds the draft pad page: a CodeEditor under its tool bar, a context menu whose "Move to pad"
 * items name the notes, and a single-shot timer driven by m_file.schedule. Edits feed the schedule
 * and arm the timer; the timer, the tool bar's save and the close path all save through
 * timerKickSaveDraftPadTimer. The nested Port lets the notes' file watcher read and replace the
 * text, with m_loading set so a reload is not taken for typing.
 */
#include "draftpadpage.h"

#include "codeeditor.h"
#include "common/apperror.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "common/ui/reporterrors.h"
#include "editorfont.h"
#include "editortoolbar.h"
#include "framepad.h"
#include "notes/backupfolder.h"
#include "notes/notefilewatch.h"
#include "notes/padeditorport.h"
#include "notes/padstore.h"
#include "padspage.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The same names go to AddEditItems and EnableEditItems, so both reach the same items.
const EditMenuNames kDraftPadMenuNames{"piUndo",   "pi_Redo", "piCut",       "piCopy",
                                       "piDelete", "piPaste", "piSelectAll", false};

// Menu captions mark accelerators with "&"; a literal "&" is written "&&".
QString withoutAccelerators(const QString& caption)
{
    // E.g. "R&&D" gives "R&D" and "&File" gives "File"; a lone trailing "&" is dropped.
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                name += u'&';
                ++i;
            }
            continue;
        }
        name += caption.at(i);
    }
    return name;
}
} // namespace

// The draft pad's editor for the file watcher: a reload changes the text without counting as an edit.
class DraftPadPage::Port : public PadEditorPort
{
public:
    explicit Port(DraftPadPage& page) : m_page(page) {}

    QString text() const override { return m_page.DraftPadEditor->toPlainText(); }
    bool hasText() const override { return !m_page.DraftPadEditor->document()->isEmpty(); }
    void setText(const QString& text) override
    {
        // m_loading makes DraftPadEditorChange ignore the textChanged that setPlainText emits, so
        // a load starts no save countdown; modified is cleared after, as the text now matches the
        // file.
        m_page.m_loading = true;
        m_page.DraftPadEditor->setPlainText(text);
        m_page.m_loading = false;
        m_page.DraftPadEditor->document()->setModified(false);
    }
    void reloadText(const QString& text) override
    {
        CodeEditor* editor = m_page.DraftPadEditor;
        // Cursor and scroll are kept across the reload; the cursor is capped at characterCount() -
        // 1, the last position, since the new text may be shorter.
        const int position = editor->textCursor().position();
        const int scrolled = editor->verticalScrollBar()->value();
        setText(text);
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(std::min(position, editor->document()->characterCount() - 1));
        editor->setTextCursor(cursor);
        editor->verticalScrollBar()->setValue(scrolled);
    }
    bool isModified() const override { return m_page.DraftPadEditor->document()->isModified(); }
    void setModified(bool modified) override { m_page.DraftPadEditor->document()->setModified(modified); }
    void saveStateChanged() override
    {
        // Stopped only when nothing is pending, so a countdown begun by typing keeps running.
        if (!m_page.m_file.schedule.isPending()) {
            m_page.timerKickSaveDraftPad->stop();
        }
        m_page.HandleDraftPadButtons();
    }

private:
    DraftPadPage& m_page;
};

DraftPadPage::DraftPadPage(PadsPage* pads, QWidget* parent)
    : QWidget(parent), DraftPadEditor(new CodeEditor(this)),
      ToolBarDraftPadActions(new EditorToolBar(DraftPadEditor, this)), popupSynedit(new QMenu(this)),
      piMoveTextToPad(nullptr), timerKickSaveDraftPad(new QTimer(this)), m_pads(pads)
{
    setObjectName(QStringLiteral("DraftPadPage"));
    DraftPadEditor->setObjectName(QStringLiteral("DraftPadEditor"));
    ToolBarDraftPadActions->setObjectName(QStringLiteral("ToolBarDraftPadActions"));
    popupSynedit->setObjectName(QStringLiteral("popupSynedit"));
    timerKickSaveDraftPad->setObjectName(QStringLiteral("timerKickSaveDraftPad"));
    // Single-shot: each change re-arms it with the time left, and onSaveTimer re-arms it when it
    // wakes early.
    timerKickSaveDraftPad->setSingleShot(true);
    timerKickSaveDraftPad->setTimerType(Qt::PreciseTimer);

    DraftPadEditor->setFont(DefaultEditorFont());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBarDraftPadActions);
    layout->addWidget(DraftPadEditor, 1);
    DraftPadEditor->setAccessibleName(tr("Draft pad"));
    DraftPadEditor->setAccessibleDescription(tr("Saves itself as you type"));
    // Tab order as seen: the tool bar above, then the editor.
    setTabOrder(ToolBarDraftPadActions->cbWordWrap, DraftPadEditor);

    AddEditItems(popupSynedit, DraftPadEditor, kDraftPadMenuNames, [this]() { HandleDraftPadButtons(); });
    popupSynedit->addSeparator();
    piMoveTextToPad = popupSynedit->addMenu(tr("Move to pad"));
    piMoveTextToPad->setObjectName(QStringLiteral("piMoveTextToPad"));
    DraftPadEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The "Move to pad" items are rebuilt just before the menu opens, so they list the current
    // notes.
    connect(DraftPadEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popupSyneditPopup();
        popupSynedit->popup(DraftPadEditor->viewport()->mapToGlobal(at));
    });

    connect(DraftPadEditor, &QPlainTextEdit::textChanged, this, &DraftPadPage::DraftPadEditorChange);
    connect(DraftPadEditor, &CodeEditor::inputReleased, this, &DraftPadPage::HandleDraftPadButtons);
    connect(ToolBarDraftPadActions, &EditorToolBar::saveClicked, this, &DraftPadPage::timerKickSaveDraftPadTimer);
    connect(timerKickSaveDraftPad, &QTimer::timeout, this, &DraftPadPage::onSaveTimer);

    m_port = std::make_unique<Port>(*this);
    if (m_pads) {
        m_pads->fileWatcher().watchDraftPad(m_file, *m_port, this);
    }
}

DraftPadPage::~DraftPadPage() = default;

PadEditorPort& DraftPadPage::editorPort()
{
    return *m_port;
}

void DraftPadPage::HandleDraftPadButtons()
{
    ToolBarDraftPadActions->HandleButtons();
}

void DraftPadPage::DraftPadEditorChange()
{
    if (m_loading) {
        return;
    }
    // E.g. a change 10 s after a save restarts the countdown and arms 5000 ms; a later change with
    // a countdown running arms only the remainder.
    m_file.schedule.changed();
    timerKickSaveDraftPad->start(int(m_file.schedule.msecsLeft()));
    HandleDraftPadButtons();
}

void DraftPadPage::onSaveTimer()
{
    // A wake before the countdown ends re-arms for the rest; a countdown stopped meanwhile stays
    // stopped.
    if (m_file.schedule.isDue()) {
        timerKickSaveDraftPadTimer();
    } else if (m_file.schedule.isPending()) {
        timerKickSaveDraftPad->start(int(std::max<qint64>(1, m_file.schedule.msecsLeft())));
    }
}

void DraftPadPage::timerKickSaveDraftPadTimer()
{
    // Stopped first so a pending wake-up does not come after this save.
    timerKickSaveDraftPad->stop();
    // On failure the text stays in the editor, still modified: the next change or the close tries again.
    ReportErrors(
        [this] {
            m_file.save(DraftPadEditor->toPlainText());
            DraftPadEditor->document()->setModified(false);
        },
        tr("Cannot save to %1").arg(m_file.path()));
    // The attempt is recorded whatever its outcome, so a failure does not re-arm the timer by
    // itself.
    m_file.schedule.saved();
    HandleDraftPadButtons();
}

QPlainTextEdit* DraftPadPage::searchEditor() const
{
    return DraftPadEditor;
}

void DraftPadPage::focusEditor()
{
    DraftPadEditor->setFocus();
}

void DraftPadPage::LoadDraftPad()
{
    // A file that cannot be read raises: the caller keeps the draft pad read-only, so nothing is written
    // over it.
    QString notice;
    const QString text = m_file.load(&notice);
    if (!notice.isEmpty()) {
        ShowError(notice);
    }
    m_loading = true;
    DraftPadEditor->setPlainText(text);
    m_loading = false;
    DraftPadEditor->document()->setModified(false);
    HandleDraftPadButtons();
}

void DraftPadPage::ClearBackupFolder(bool insaneBackupTasks, bool insaneBackupDraftpad)
{
    if (!insaneBackupTasks && !insaneBackupDraftpad) {
        ::ClearBackupFolder(m_file.backupFolder(), showAlert);
    }
}

void DraftPadPage::ArchiveBackupFolder()
{
    const ArchiveResult result = ::ArchiveBackupFolder(m_file.backupFolder(), FindRar());
    // Failure is reported only when an alert sink is set; other result kinds pass silently.
    if (result.kind == ArchiveResult::Kind::Failed && showAlert) {
        showAlert(tr("Could not archive the backup folder: %1").arg(result.error));
    }
}

void DraftPadPage::BackupDraftPadOnClose(bool insaneBackupDraftpad)
{
    if (!insaneBackupDraftpad) {
        return;
    }
    // Reported here so the rest of the close still saves the notes; on failure the draft stays modified.
    ReportErrors(
        [this] {
            m_file.backupOnClose(DraftPadEditor->toPlainText());
            DraftPadEditor->document()->setModified(false);
        },
        tr("Cannot save to %1").arg(m_file.path()));
}

void DraftPadPage::SaveModifiedEditors()
{
    if (m_pads) {
        m_pads->SaveModifiedEditors();
    }
    if (DraftPadEditor->document()->isModified()) {
        timerKickSaveDraftPadTimer();
    }
}

void DraftPadPage::popupSyneditPopup()
{
    EnableEditItems(popupSynedit, DraftPadEditor, kDraftPadMenuNames);
    // Refilled on every opening: with no selection it is empty and disabled; without a notes page
    // it stays empty.
    piMoveTextToPad->clear();
    const bool selection = DraftPadEditor->textCursor().hasSelection();
    piMoveTextToPad->setEnabled(selection);
    piMoveTextToPad->menuAction()->setEnabled(selection);
    if (!selection || !m_pads) {
        return;
    }
    for (const QString& name : m_pads->sortedPadNames()) {
        QString caption = name;
        // A "&" in a note name is doubled to show literally, e.g. "A&B" becomes caption "A&&B";
        // the handler gets "A&B" back through withoutAccelerators.
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* item = piMoveTextToPad->addAction(caption);
        connect(item, &QAction::triggered, this,
                [this, item]() { MoveSelectionToPad(withoutAccelerators(item->text())); });
    }
}

void DraftPadPage::MoveSelectionToPad(const QString& padName)
{
    // The note is looked up when the item fires, so one deleted since the menu opened is reported
    // and nothing moves.
    TPadEntry* pad = m_pads ? m_pads->store().FindPadByName(padName) : nullptr;
    if (!pad) {
        ShowError(tr("Could not find pad : %1").arg(padName));
        return;
    }
    QTextCursor selection = DraftPadEditor->textCursor();
    // selectedText() marks line breaks with U+2029 rather than '\n'; MoveToPadLines gets that text
    // with appClock's time.
    const QStringList lines = MoveToPadLines(selection.selectedText(), appClock().now());
    m_pads->ActivatePad(pad, false);
    if (!pad->loaded) {
        // The note's file could not be read (already reported): the lines stay in the draft pad.
        return;
    }
    QPlainTextEdit* editor = m_pads->editorOf(pad);
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    // One edit block, so a single undo in the note removes all the appended text.
    end.beginEditBlock();
    // Each line is appended as a line of its own, as after the note's last line.
    const QString appended = lines.join(u'\n');
    // E.g. note "a" plus lines x and y becomes "a\nx\ny"; an empty note becomes "x\ny".
    if (editor->document()->isEmpty()) {
        end.insertText(appended);
    } else {
        end.insertText(u'\n' + appended);
    }
    end.endEditBlock();
    // Removed only after the note holds the lines, so each early return keeps them here; this edit
    // also starts the draft's own save countdown.
    selection.removeSelectedText();
    DraftPadEditor->setTextCursor(selection);
    m_pads->store().NoteChanged(*pad);
}
