#pragma once

#include "notes/draftpadfile.h"

#include <QWidget>

#include <functional>
#include <memory>

class CodeEditor;
class PadEditorPort;
class EditorToolBar;
class PadsPage;
class QMenu;
class QPlainTextEdit;
class QTimer;

// The draft pad page (the content of tsDraftPad): one editor that saves itself to "draftpad.txt",
// with "Move to pad" into the notes of the notes page.
class DraftPadPage : public QWidget
{
    Q_OBJECT

public:
    explicit DraftPadPage(PadsPage* pads, QWidget* parent = nullptr);
    ~DraftPadPage() override;

    CodeEditor* DraftPadEditor;
    EditorToolBar* ToolBarDraftPadActions;
    QMenu* popupSynedit;
    QMenu* piMoveTextToPad;
    QTimer* timerKickSaveDraftPad;

    DraftPadFile& file() { return m_file; }
    // The page shows: the keys go to the editor.
    void focusEditor();
    // The draft pad's editor, as a search reads and marks it.
    QPlainTextEdit* searchEditor() const;
    // The editor as the notes' file watcher sees it.
    PadEditorPort& editorPort();
    // Shows the transient notification (the window's fading alert).
    std::function<void(const QString&)> showAlert;

    // First show, before anything is loaded: clear the backup folder unless a backup option is on.
    void ClearBackupFolder(bool insaneBackupTasks, bool insaneBackupDraftpad);
    // First show: load the draft file into the editor (empty when there is none).
    void LoadDraftPad();
    // First show, at its end: archive the backup folder when it holds too many snapshots.
    void ArchiveBackupFolder();
    // Close: the time-stamped copy of the draft pad (only when insaneBackupDraftpad).
    void BackupDraftPadOnClose(bool insaneBackupDraftpad);
    // Close: save every modified note, then the draft pad when modified.
    void SaveModifiedEditors();

    void HandleDraftPadButtons();
    // Save now (the timer and bSave).
    void timerKickSaveDraftPadTimer();
    // Rebuild the context menu's items for the current state (before it opens).
    void popupSyneditPopup();
    // Move the selected lines to the note of that name.
    void MoveSelectionToPad(const QString& padName);

private:
    void DraftPadEditorChange();
    void onSaveTimer();

    class Port;

    PadsPage* m_pads;
    DraftPadFile m_file;
    bool m_loading = false;
    std::unique_ptr<Port> m_port;
};
