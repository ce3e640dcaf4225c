/*
 * Runs the page's commands on notes: loading and saving the pads list, and adding, deleting,
 * renaming, closing, moving and restoring notes. Each command keeps three things in step: the
 * PadStore, the tree (whose rows match the store's tree) and NotesArea's panels. A command's own
 * tree changes are made under the m_updatingTree guard, so the tree's handlers ignore them. Store
 * calls that can fail with an AppError go through reportingWriteErrors, so a failed write shows a
 * message and the command goes on with what is in memory.
 */
#include "deletednoteswindow.h"
#include "framepad.h"
#include "notepanel.h"
#include "notes/notefilewatch.h"
#include "notes/padstore.h"
#include "notesarea.h"
#include "padspage.h"
#include "padspage_p.h"

#include <QCheckBox>
#include <QCollator>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTreeWidget>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

// ---- commands

void PadsPage::LoadPads()
{
    // Reloading replaces the editors: what was typed and not yet saved goes to the files first.
    m_store->SaveModifiedNotes();
    // The panels point at the old entries, so they go before the store replaces its list.
    // selectedPad and the popup node are cleared for the same reason.
    m_notesArea->discardPanels();
    selectedPad = nullptr;
    m_store->LoadPads();
    selectedTreeviewPadName.clear();
    popupSelectedTreeitem = nullptr;
    // selectedTreeviewPadName was just cleared, so no node is selected after the rebuild.
    rebuildTree();
    // Open notes show again as they were left.
    for (const auto& pad : m_store->entries()) {
        if (pad->visible) {
            NotePanel* panel = m_notesArea->ensurePanel(pad.get());
            panel->show();
            m_store->LoadNoteText(*pad);
        }
    }
    m_notesArea->layout();
    // The watcher starts only after the notes are loaded.
    m_watcher->start();
#ifdef __GLIBC__
    // Reading a large list leaves much freed memory behind; give it back to the system.
    malloc_trim(0);
#endif
}

void PadsPage::SavePads()
{
    reportingWriteErrors([this] { m_store->SavePads(); });
}

void PadsPage::SavePadsIfChanged()
{
    reportingWriteErrors([this] { m_store->SavePadsIfChanged(); });
}

void PadsPage::SaveModifiedEditors()
{
    m_store->SaveModifiedNotes();
}

void PadsPage::bAddPadClick()
{
    // The new note is appended at the end of the tree, opened with focus, and the list is written
    // at once.
    TPadEntry& pad = m_store->AddPad();
    appendItem(pad.Name);
    ActivatePad(&pad, true);
    SavePads();
}

void PadsPage::bDeletePadClick()
{
    QTreeWidgetItem* item = tvPads->currentItem();
    if (!item) {
        return;
    }
    // The note of the node the user sees selected.
    TPadEntry* pad = m_store->FindPadByName(item->text(0));
    // Remembers whether the note was open, so that a declined delete can put it back as it was.
    const bool wasOpen = pad && pad->visible;
    if (pad) {
        // Shown with its text, so the user sees what would go.
        NotePanel* panel = m_notesArea->ensurePanel(pad);
        panel->show();
        m_store->LoadNoteText(*pad);
        panel->raise();
        m_notesArea->layout();
    }
    // With no note behind the node, the question names the node's label.
    const QString name = pad ? pad->Name : item->text(0);
    if (!AskYesNoCancel(tr("Are you sure you want to delete note \"%1\"?").arg(name))) {
        // A declined delete leaves an open note shown. A note that was closed is hidden and
        // unloaded again.
        if (pad && !wasOpen) {
            // Kept: a closed note goes back to being closed, its file untouched.
            if (NotePanel* panel = panelOf(pad)) {
                panel->hide();
            }
            m_store->SaveCloseAndUnload(*pad);
            m_notesArea->layout();
        }
        return;
    }
    // The row is read before the node goes, and the store deletes the same row.
    const int index = tvPads->indexOfTopLevelItem(item);
    if (pad) {
        // What was typed last goes into the file that is retired with the note.
        m_store->SaveCloseAndUnload(*pad);
        m_notesArea->discardPanel(pad);
        // The panel is gone, so the note must no longer point at its editor.
        pad->editor = nullptr;
        if (selectedPad == pad) {
            selectedPad = nullptr;
        }
    }
    {
        // Guarded, so the tree's move to another current node does not open that node's note.
        FlagGuard guard(m_updatingTree);
        delete tvPads->takeTopLevelItem(index);
    }
    reportingWriteErrors([this, index] { m_store->DeletePad(index); });
    QTreeWidgetItem* current = tvPads->currentItem();
    // Keeps the name of whichever node the tree made current after the removal, or none.
    selectedTreeviewPadName = current ? current->text(0) : QString();
}

void PadsPage::bRenamePadClick()
{
    QTreeWidgetItem* item = tvPads->currentItem();
    TPadEntry* pad = item ? m_store->FindPadByName(item->text(0)) : nullptr;
    if (!pad) {
        return;
    }
    QString value = pad->Name;
    // Asks again until the name is accepted, left unchanged, or the dialog is cancelled.
    while (InputText(tr("Rename note"), tr("New note name"), value)) {
        const QString name = PadStore::CleanPadName(value);
        if (name == pad->Name) {
            return; // the name as it is: nothing to rename
        }
        const PadStore::NameCheck check = m_store->CheckNewName(name);
        if (check == PadStore::NameCheck::Ok) {
            RenamePad(pad, name);
            return;
        }
        // A taken name reopens the dialog with the typed text and no message. Any other failure
        // shows its message and resets the field to the current name.
        if (check != PadStore::NameCheck::Taken) {
            ShowError(PadStore::NameCheckText(check, name));
            value = pad->Name;
        }
    }
}

void PadsPage::RenamePad(TPadEntry* pad, const QString& newName)
{
    // The current node's row is passed to the store, which answers with the row of the renamed
    // node.
    QTreeWidgetItem* item = tvPads->currentItem();
    int index = item ? tvPads->indexOfTopLevelItem(item) : -1;
    // If the store throws, index keeps the current node's row, because it is assigned only when
    // the call returns.
    reportingWriteErrors([&] { index = m_store->RenamePad(*pad, newName, index); });
    // A rename that failed left the note its old name.
    const QString name = pad->Name;
    selectedTreeviewPadName = name;
    if (NotePanel* panel = panelOf(pad)) {
        panel->setCaption(name);
    }
    // Only the node's text changes; the tree is not rebuilt (an in-place edit may still be closing).
    if (QTreeWidgetItem* renamed = tvPads->topLevelItem(index); renamed && renamed->text(0) != name) {
        FlagGuard guard(m_updatingTree);
        renamed->setText(0, name);
    }
}

void PadsPage::CaptionPanel1ButtonClick(NotePanel* panel)
{
    ClosePad(FindPadByPanel(panel));
}

void PadsPage::ClosePad(TPadEntry* pad)
{
    if (!pad) {
        return;
    }
    if (NotePanel* panel = panelOf(pad)) {
        panel->hide();
    }
    pad->visible = false;
    // The panel is released only when the save succeeded. The node is marked closed either way.
    const bool saved = m_store->SaveCloseAndUnload(*pad);
    setItemImage(itemNamed(pad->Name), 0);
    // Text that could not be saved stays in the editor of the kept panel.
    if (saved) {
        m_notesArea->releasePanel(pad);
    }
    m_notesArea->layout();
}

void PadsPage::bClosePadsClick()
{
    // Only notes with a panel can be open.
    const QList<const TPadEntry*> withPanels = m_notesArea->padsWithPanels();
    for (const auto& pad : m_store->entries()) {
        if (pad->visible || withPanels.contains(pad.get())) {
            ClosePad(pad.get());
        }
    }
}

void PadsPage::Action_ClosePadExecute()
{
    if (selectedPad) {
        ClosePad(selectedPad);
    }
}

void PadsPage::bPadMoveUpClick()
{
    QTreeWidgetItem* item = tvPads->currentItem();
    // With no current node the row is -1, and the store decides whether the move can happen. For
    // example, moving row 3 up swaps store rows 3 and 2; the nodes at rows 3 and 2 then exchange
    // labels, and row 2 becomes current.
    const int index = item ? tvPads->indexOfTopLevelItem(item) : -1;
    if (m_store->MoveTreeNode(index, -1)) {
        swapItems(index, index - 1);
        selectItem(tvPads->topLevelItem(index - 1));
    }
}

void PadsPage::bPadMoveDownClick()
{
    QTreeWidgetItem* item = tvPads->currentItem();
    const int index = item ? tvPads->indexOfTopLevelItem(item) : -1;
    if (m_store->MoveTreeNode(index, 1)) {
        swapItems(index, index + 1);
        selectItem(tvPads->topLevelItem(index + 1));
    }
}

void PadsPage::swapItems(int a, int b)
{
    // Text and image trade places; the nodes themselves stay.
    QTreeWidgetItem* first = tvPads->topLevelItem(a);
    QTreeWidgetItem* second = tvPads->topLevelItem(b);
    const QString text = first->text(0);
    const int image = itemImage(first);
    FlagGuard guard(m_updatingTree);
    first->setText(0, second->text(0));
    first->setData(0, kImageRole, itemImage(second));
    first->setIcon(0, m_images[itemImage(second) == 1 ? 1 : 0]);
    second->setText(0, text);
    second->setData(0, kImageRole, image);
    second->setIcon(0, m_images[image == 1 ? 1 : 0]);
}

void PadsPage::cbMaximizePadsClick()
{
    // Only open notes change, by the same State rule as a double-click.
    for (const auto& pad : m_store->entries()) {
        if (!pad->visible) {
            continue;
        }
        if (cbMaximizePads->isChecked() && pad->State == 0) {
            MaximizePad(pad.get());
        } else if (!cbMaximizePads->isChecked() && pad->State == 1) {
            RestorePad(pad.get());
        }
    }
}

QStringList PadsPage::sortedPadNames() const
{
    QStringList names;
    for (const auto& pad : m_store->entries()) {
        if (pad->hasName()) {
            names.append(pad->Name);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting puts names that differ only in case next to each other, so std::unique can drop all
    // but one. For "beta", "Alpha" and "alpha" this leaves one of the two alphas, then "beta";
    // which alpha stays is not fixed, because std::sort does not keep the order of equal names.
    std::sort(names.begin(), names.end(), collator);
    names.erase(std::unique(names.begin(), names.end(),
                            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                names.end());
    return names;
}

void PadsPage::bGetDeletedPadsClick(QPlainTextEdit* edDeletedPads)
{
    edDeletedPads->clear();
    edDeletedPads->setPlainText(m_store->GetDeletedPads().join(u'\n'));
}

void PadsPage::bRecoverDeletedPadsClick(QPlainTextEdit* edDeletedPads)
{
    QList<TPadEntry*> recovered;
    // If the store throws, recovered stays empty and no node is added.
    reportingWriteErrors([&] { recovered = m_store->RecoverDeletedPads(edDeletedPads->toPlainText().split(u'\n')); });
    for (const TPadEntry* pad : recovered) {
        appendItem(pad->Name);
    }
    // Done with: a second click must not bring the same files back again.
    edDeletedPads->clear();
}

QList<TPadEntry*> PadsPage::restoreDeletedNotes(const QStringList& fileNames)
{
    QList<TPadEntry*> restored;
    reportingWriteErrors([&] { restored = m_store->RecoverDeletedPads(fileNames, true); });
    QStringList names;
    for (const TPadEntry* pad : restored) {
        appendItem(pad->Name);
        // Each name is quoted, and the names are joined with a comma: restoring a and b reports
        // "a", "b".
        names << u'"' + pad->Name + u'"';
    }
    if (!restored.isEmpty()) {
        // The last restored note's node becomes current.
        selectItem(itemNamed(restored.last()->Name));
        ShowInfo((restored.size() == 1 ? tr("Restored the note %1. Double-click it in the list of notes to open it.")
                                       : tr("Restored the notes %1. Double-click one in the list of notes to open it."))
                     .arg(names.join(QStringLiteral(", "))));
    }
    return restored;
}

void PadsPage::notesAdded(const QStringList& names)
{
    for (const QString& name : names) {
        // New nodes go at the end, and the last one becomes current; its note opens only if it is
        // already marked visible.
        appendItem(name);
    }
    if (!names.isEmpty()) {
        selectItem(itemNamed(names.last()));
    }
}

QDialog* PadsPage::showDeletedNotes()
{
    return ShowDeletedNotesWindow(*this);
}
