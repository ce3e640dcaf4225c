#pragma once

#include <QHash>
#include <QIcon>
#include <QWidget>

#include <memory>

class NotePanel;
class NoteFileWatcher;
class NotesArea;
class PadStore;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QDialog;
class TFramePad;
struct TPadEntry;

// The notes page (the content of tsPads): the notes tree, the area with one floating panel per open
// note, and every command on notes. Panels and editors are created when a note is first opened.
class PadsPage : public QWidget
{
    Q_OBJECT

public:
    explicit PadsPage(QWidget* parent = nullptr);
    ~PadsPage() override;

    PadStore& store() const { return *m_store; }
    // Notices changes other programs make to the files of open notes (and the draft pad's file).
    NoteFileWatcher& fileWatcher() const { return *m_watcher; }

    // Controls, named as the window knows them.
    QPushButton* bAddPad = nullptr;
    QPushButton* bDeletePad = nullptr;
    QPushButton* bRenamePad = nullptr;
    QPushButton* bClosePads = nullptr;
    QPushButton* bDeletedPads = nullptr;
    QPushButton* bSavePads = nullptr;
    QPushButton* bLoadPads = nullptr;
    QCheckBox* cbMaximizePads = nullptr;
    QTreeWidget* tvPads = nullptr;
    QPushButton* bPadMoveUp = nullptr;
    QPushButton* bPadMoveDown = nullptr;
    QMenu* pmPadsTreeview = nullptr;
    QAction* piMoveUp = nullptr;
    QAction* piMoveDown = nullptr;
    QAction* piRenamePad = nullptr;
    QAction* piDeletePad = nullptr;
    QAction* piClosePad = nullptr;
    QScrollArea* ScrollBoxPads = nullptr;

    TPadEntry* selectedPad = nullptr;
    QString selectedTreeviewPadName;
    QTreeWidgetItem* popupSelectedTreeitem = nullptr;

    // Keep a copy of a note file before every save (the window's cb_InsaneBackup_Draftpad).
    void setInsaneBackup(bool on);

    // First show (and bLoadPads): rebuild the notes from the pads list file.
    void LoadPads();
    // Write the pads list; a failed write is reported at once (file and reason).
    void SavePads();
    // Window close: write the pads list when anything in it changed (look of the notes, tree order).
    void SavePadsIfChanged();
    // Window close: save every note whose editor is modified.
    void SaveModifiedEditors();

    // The note's panel and editor frame, created on first use.
    TFramePad* frameOf(TPadEntry* pad);
    QPlainTextEdit* editorOf(TPadEntry* pad);
    NotePanel* panelOf(const TPadEntry* pad) const;
    TPadEntry* FindPadByPanel(const NotePanel* panel) const;
    // Names of the named notes, sorted case-insensitively, one of names differing only in case.
    QStringList sortedPadNames() const;

    void ActivatePad(TPadEntry* pad, bool forceFocus);
    void TreeViewHighLightItem(const QString& name);
    void MaximizeOrRestorePad(TPadEntry* pad);
    void MaximizePad(TPadEntry* pad);
    void RestorePad(TPadEntry* pad);
    void ApplyPadState(TPadEntry* pad, int state);

    void bAddPadClick();
    void bDeletePadClick();
    void bRenamePadClick();
    void RenamePad(TPadEntry* pad, const QString& newName);
    void CaptionPanel1ButtonClick(NotePanel* panel);
    void ClosePad(TPadEntry* pad);
    void bClosePadsClick();
    void bPadMoveUpClick();
    void bPadMoveDownClick();
    void cbMaximizePadsClick();

    // Go-to-notes command while the page is shown: focus the tree.
    void focusTree();
    // Close-note command (Ctrl+F4) while the page is shown: close the selected note.
    void Action_ClosePadExecute();

    // Maintenance page: fill edDeletedPads with orphaned note files; bring its lines back as notes.
    void bGetDeletedPadsClick(QPlainTextEdit* edDeletedPads);
    // The box is emptied afterwards.
    void bRecoverDeletedPadsClick(QPlainTextEdit* edDeletedPads);

    // "Deleted notes...": a window (not waited for) listing the deleted notes by their names, with
    // Restore; restored notes keep their names and are selected in the tree.
    QDialog* showDeletedNotes();
    // Brings the deleted notes' files back as closed notes under their original names and says so;
    // the restored notes (none when nothing was restored).
    QList<TPadEntry*> restoreDeletedNotes(const QStringList& fileNames);
    // Notes the store was given elsewhere (a folder's import) get their nodes; the last is selected.
    void notesAdded(const QStringList& names);

    // The image of a tree node: 0 closed note, 1 open note.
    static int itemImage(const QTreeWidgetItem* item);

signals:
    // A note was renamed (a search's results follow the new name).
    void noteRenamed(const QString& oldName, const QString& newName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void rebuildTree();
    void setItemImage(QTreeWidgetItem* item, int image);
    QTreeWidgetItem* itemNamed(const QString& name) const;
    QTreeWidgetItem* newItem(const QString& name) const;
    void appendItem(const QString& name);
    void swapItems(int a, int b);
    void selectItem(QTreeWidgetItem* item);

    void tvPadsChange(QTreeWidgetItem* item);
    void tvPadsDblClick();
    void tvPadsEdited(QTreeWidgetItem* item);
    void pmPadsTreeviewPopup(const QPoint& at);

    std::unique_ptr<PadStore> m_store;
    std::unique_ptr<NoteFileWatcher> m_watcher;
    // The panels of the notes shown.
    NotesArea* m_notesArea = nullptr;
    QIcon m_images[2];
    bool flagActivatingPad = false;
    bool m_updatingTree = false;
};
