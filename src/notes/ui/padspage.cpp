/*
 * Builds and runs the notes page: a button row, a tree that lists each note by name in the store's
 * tree order, and a scroll area whose NotesArea holds one panel per opened note. The PadStore owns
 * the notes and their order, and the tree mirrors that order node for node, so a node's row is
 * also its position in the store's tree list; itemNamed and tvPadsEdited rely on this. Code that
 * changes the tree does so under FlagGuard on m_updatingTree, so the tree's selection and edit
 * handlers skip those changes. flagActivatingPad stops ActivatePad from running again through the
 * selection change it causes itself.
 */
#include "padspage.h"

#include "codeeditor.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "deletednoteswindow.h"
#include "framepad.h"
#include "notepanel.h"
#include "notes/notefilewatch.h"
#include "notes/padstore.h"
#include "notes/panelgeometry.h"
#include "notesarea.h"
#include "padspage_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A node of the notes tree. It keeps its text as a plain string (shared with the store's tree) and its
// image (0 closed, 1 open) as a number, the icon shown coming from the page's two icons: at 20,000
// notes the values a QTreeWidgetItem stores for each would cost megabytes.
class PadItem final : public QTreeWidgetItem
{
public:
    // icons must point to at least two icons that outlive the item; the page passes its m_images
    // array.
    PadItem(const QString& name, const QIcon* icons, int image) : m_text(name), m_icons(icons), m_image(image) {}

    // Column 0's text, image and icon come from the fields, and every other column and role falls
    // through to the base item's own storage. Any image other than 1 shows the closed icon, so an
    // image of 0 and one of -1 both give m_icons[0].
    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            return m_text;
        }
        if (column == 0 && role == kImageRole) {
            return m_image;
        }
        if (column == 0 && role == Qt::DecorationRole) {
            return m_icons[m_image == 1 ? 1 : 0];
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Notifications are emitted only when the text or image really differ, so setting a node to
    // the label it already has does not raise the tree's itemChanged.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            if (m_text != value.toString()) {
                m_text = value.toString();
                emitDataChanged();
            }
            return;
        }
        if (column == 0 && role == kImageRole) {
            if (m_image != value.toInt()) {
                m_image = value.toInt();
                emitDataChanged();
            }
            return;
        }
        // The icon follows the image.
        if (column == 0 && role == Qt::DecorationRole) {
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString m_text;
    const QIcon* m_icons;
    int m_image;
};

// A small sheet of paper; the open note's sheet carries lines of text.
QIcon noteIcon(bool open, const QPalette& palette)
{
    // The sheet is drawn on a transparent 16x16 pixmap, so only the sheet shows. An open note's
    // sheet is filled with the base colour and gets three highlight lines at y 4, 7 and 10 (y
    // steps by 3 while it is at most 11). A closed note's sheet takes the button colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(palette.color(QPalette::Dark));
    p.setBrush(open ? palette.color(QPalette::Base) : palette.color(QPalette::Button));
    p.drawRect(3, 1, 10, 13);
    if (open) {
        p.setPen(palette.color(QPalette::Highlight));
        for (int y = 4; y <= 11; y += 3) {
            p.drawLine(5, y, 11, y);
        }
    }
    return QIcon(pixmap);
}
} // namespace

PadsPage::PadsPage(QWidget* parent) : QWidget(parent), m_store(std::make_unique<PadStore>())
{
    setObjectName(QStringLiteral("PadsPage"));
    // The watcher holds the store by reference, so it is made after m_store. Because it is
    // declared after it, it is also destroyed before it.
    m_watcher = std::make_unique<NoteFileWatcher>(*m_store);
    // Another program's version of a note, kept beside it, shows in the tree.
    connect(m_watcher.get(), &NoteFileWatcher::noteAdded, this, [this](TPadEntry* pad) { appendItem(pad->Name); });
    // The icons are drawn from the palette once, before any node exists, because every node points
    // into this array.
    m_images[0] = noteIcon(false, palette());
    m_images[1] = noteIcon(true, palette());
    buildControls();
    // The store's rename callback is passed on as the page's noteRenamed signal.
    m_store->onRenamed = [this](const QString& oldName, const QString& newName) { emit noteRenamed(oldName, newName); };
    // The pads list (over a megabyte at 10,000 notes) is written without holding up the page; a
    // failed write is shown as soon as it is known.
    m_store->writeInBackground([this](const QString& message) {
        // The message is posted to this object's thread with a queued call, so ShowError runs in
        // the page's event loop whatever thread reports the failure.
        QMetaObject::invokeMethod(
            this, [message] { ShowError(message); }, Qt::QueuedConnection);
    });
}

PadsPage::~PadsPage()
{
    // The tree empties as the children go; the empty-area line is gone by then.
    disconnect(tvPads->model(), nullptr, this, nullptr);
    // NotesArea's updateEmptyLine is cut from the model as well, because its emptiness check reads
    // tvPads while the rows are being removed.
    disconnect(tvPads->model(), nullptr, m_notesArea, nullptr);
    // The notes area stops receiving the scroll area's viewport events before the children are
    // torn down.
    ScrollBoxPads->viewport()->removeEventFilter(m_notesArea);
    // The frames refer to their entries: remove them while the pad list still exists.
    m_notesArea->discardPanels();
    selectedPad = nullptr;
}

// Creates every control first (the button row, then the splitter with the tree and the notes area,
// then the context menu) and wires the signals last, once every control they name exists.
void PadsPage::buildControls()
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelPadsTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    // Each call appends a button to the top row, so the row's left-to-right order is the order of
    // the calls below.
    const auto button = [this, top, topLayout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, top);
        b->setObjectName(QLatin1String(name));
        topLayout->addWidget(b);
        return b;
    };
    bAddPad = button("bAddPad", tr("Add note"));
    bAddPad->setToolTip(tr("Add a note (Ctrl+Shift+N)"));
    bDeletePad = button("bDeletePad", tr("Delete note"));
    bRenamePad = button("bRenamePad", tr("Rename"));
    bClosePads = button("bClosePads", tr("Close all"));
    bDeletedPads = button("bDeletedPads", tr("Deleted notes..."));
    bDeletedPads->setToolTip(tr("Bring back a deleted note"));
    bSavePads = button("bSavePads", tr("Save"));
    bLoadPads = button("bLoadPads", tr("Load"));
    // Save and Load are created and connected but stay hidden.
    bSavePads->hide();
    bLoadPads->hide();
    auto* label = new QLabel(tr("Autosave enabled"), top);
    label->setObjectName(QStringLiteral("labelAutosaveEnabled"));
    topLayout->addSpacing(12);
    topLayout->addWidget(label);
    cbMaximizePads = new QCheckBox(tr("Maximize all notes"), top);
    cbMaximizePads->setObjectName(QStringLiteral("cbMaximizePads"));
    topLayout->addWidget(cbMaximizePads);
    topLayout->addStretch(1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("SplitterPads"));
    auto* left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("panelPadsLeft"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tvPads = new QTreeWidget(left);
    tvPads->setObjectName(QStringLiteral("tvPads"));
    tvPads->setAccessibleName(tr("Notes"));
    tvPads->setHeaderHidden(true);
    tvPads->setRootIsDecorated(false);
    // Every node is one line of the same font with the same icon: with this the tree never measures
    // its 20,000 nodes one by one to select, scroll to or show one.
    tvPads->setUniformRowHeights(true);
    // Double-click is left out of the edit triggers, so a double-click opens the note through
    // tvPadsDblClick instead of editing its label.
    tvPads->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tvPads->setContextMenuPolicy(Qt::CustomContextMenu);
    // The page sees the tree's key presses before the tree does; see eventFilter.
    tvPads->installEventFilter(this);
    leftLayout->addWidget(tvPads, 1);
    auto* moves = new QHBoxLayout;
    bPadMoveUp = new QPushButton(tr("Move Up"), left);
    bPadMoveUp->setObjectName(QStringLiteral("bPadMoveUp"));
    bPadMoveDown = new QPushButton(tr("Move Down"), left);
    bPadMoveDown->setObjectName(QStringLiteral("bPadMoveDown"));
    moves->addWidget(bPadMoveUp);
    moves->addWidget(bPadMoveDown);
    leftLayout->addLayout(moves);

    ScrollBoxPads = new QScrollArea(splitter);
    ScrollBoxPads->setObjectName(QStringLiteral("ScrollBoxPads"));
    // With this off, the widget placed in the scroll area keeps its own size instead of being
    // fitted to the viewport.
    ScrollBoxPads->setWidgetResizable(false);
    // The last argument tells the area whether the tree has no nodes; the area uses it to decide
    // on its empty-area line.
    m_notesArea = new NotesArea(*m_store, ScrollBoxPads, this, [this] { return tvPads->topLevelItemCount() == 0; });
    // The empty-area line is refreshed whenever rows are inserted or removed, and also on a model
    // reset (as after clear).
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(tvPads->model(), signal, m_notesArea, &NotesArea::updateEmptyLine);
    }
    connect(tvPads->model(), &QAbstractItemModel::modelReset, m_notesArea, &NotesArea::updateEmptyLine);
    connect(m_notesArea, &NotesArea::closeClicked, this, &PadsPage::CaptionPanel1ButtonClick);
    // Activation from a panel always moves the focus into its editor.
    connect(m_notesArea, &NotesArea::activated, this, [this](TPadEntry* pad) { ActivatePad(pad, true); });
    splitter->addWidget(left);
    splitter->addWidget(ScrollBoxPads);
    // Extra width from resizing goes to the notes area. The tree starts at 185 pixels and the
    // notes at 600.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(splitter, 1);

    pmPadsTreeview = new QMenu(this);
    pmPadsTreeview->setObjectName(QStringLiteral("pmPadsTreeview"));
    const auto item = [this](const char* name, const QString& text) {
        QAction* a = pmPadsTreeview->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    piMoveUp = item("piMoveUp", tr("Move Up"));
    piMoveDown = item("piMoveDown", tr("Move Down"));
    pmPadsTreeview->addSeparator();
    piRenamePad = item("piRenamePad", tr("Rename"));
    pmPadsTreeview->addSeparator();
    piDeletePad = item("piDeletePad", tr("Delete"));
    piClosePad = item("piClosePad", tr("Close"));

    connect(bAddPad, &QPushButton::clicked, this, &PadsPage::bAddPadClick);
    connect(bDeletePad, &QPushButton::clicked, this, &PadsPage::bDeletePadClick);
    connect(bRenamePad, &QPushButton::clicked, this, &PadsPage::bRenamePadClick);
    connect(bClosePads, &QPushButton::clicked, this, &PadsPage::bClosePadsClick);
    connect(bDeletedPads, &QPushButton::clicked, this, &PadsPage::showDeletedNotes);
    connect(bSavePads, &QPushButton::clicked, this, &PadsPage::SavePads);
    connect(bLoadPads, &QPushButton::clicked, this, &PadsPage::LoadPads);
    connect(cbMaximizePads, &QCheckBox::clicked, this, &PadsPage::cbMaximizePadsClick);
    connect(bPadMoveUp, &QPushButton::clicked, this, &PadsPage::bPadMoveUpClick);
    connect(bPadMoveDown, &QPushButton::clicked, this, &PadsPage::bPadMoveDownClick);
    // Wraps a command so that, when chosen from the context menu, it acts on the node the menu was
    // opened on. That node is made current first, because the commands read tvPads->currentItem()
    // just as they do when a button is clicked.
    const auto viaPopupItem = [this](void (PadsPage::*command)()) {
        return [this, command]() {
            if (popupSelectedTreeitem) {
                selectItem(popupSelectedTreeitem);
            }
            (this->*command)();
        };
    };
    connect(piMoveUp, &QAction::triggered, this, viaPopupItem(&PadsPage::bPadMoveUpClick));
    connect(piMoveDown, &QAction::triggered, this, viaPopupItem(&PadsPage::bPadMoveDownClick));
    connect(piRenamePad, &QAction::triggered, this, &PadsPage::bRenamePadClick);
    connect(piDeletePad, &QAction::triggered, this, &PadsPage::bDeletePadClick);
    // With no node under the menu this does nothing; otherwise the node's note is looked up by its
    // label and closed.
    connect(piClosePad, &QAction::triggered, this, [this]() {
        if (!popupSelectedTreeitem) {
            return;
        }
        selectItem(popupSelectedTreeitem);
        ClosePad(m_store->FindPadByName(popupSelectedTreeitem->text(0)));
    });
    // Only the new current node is passed on; the previous one is dropped.
    connect(tvPads, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { tvPadsChange(current); });
    connect(tvPads, &QTreeWidget::itemDoubleClicked, this, &PadsPage::tvPadsDblClick);
    connect(tvPads, &QTreeWidget::itemChanged, this, &PadsPage::tvPadsEdited);
    connect(tvPads, &QWidget::customContextMenuRequested, this, &PadsPage::pmPadsTreeviewPopup);
}

void PadsPage::setInsaneBackup(bool on)
{
    // Only the flag on the store changes; it affects the saves made from then on.
    m_store->insaneBackup = on;
}

// ---- the tree

int PadsPage::itemImage(const QTreeWidgetItem* item)
{
    // Returns -1 for a missing node, a value no real image equals.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void PadsPage::setItemImage(QTreeWidgetItem* item, int image)
{
    if (!item || itemImage(item) == image) {
        return;
    }
    // Under the guard, the itemChanged this raises is ignored by tvPadsEdited.
    FlagGuard guard(m_updatingTree);
    item->setData(0, kImageRole, image);
    item->setIcon(0, m_images[image == 1 ? 1 : 0]);
}

QTreeWidgetItem* PadsPage::itemNamed(const QString& name) const
{
    // The store's tree holds the node texts in node order.
    const qsizetype index = name.isEmpty() ? -1 : m_store->tree().indexOf(name);
    return index >= 0 ? tvPads->topLevelItem(int(index)) : nullptr;
}

QTreeWidgetItem* PadsPage::newItem(const QString& name) const
{
    const TPadEntry* pad = m_store->FindPadByName(name);
    // The node starts open (image 1) only when the store has the note and it is visible; a name
    // with no note gives a closed node.
    auto* item = new PadItem(name, m_images, pad && pad->visible ? 1 : 0);
    // Notes are never nested: saying so spares the view a lookup per note each time it lays out the list.
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
    return item;
}

void PadsPage::appendItem(const QString& name)
{
    // Guarded, so the new node is not taken for an edit or a selection by the user.
    FlagGuard guard(m_updatingTree);
    tvPads->addTopLevelItem(newItem(name));
}

void PadsPage::selectItem(QTreeWidgetItem* item)
{
    // A null item leaves the selection as it is.
    if (item && tvPads->currentItem() != item) {
        tvPads->setCurrentItem(item);
    }
}

// Replaces every node with fresh ones built from the store's tree, under the guard so that neither
// the clear nor the insertion activates or renames a note. It then selects again the node whose
// name was last selected, also under the guard, so selecting it does not reopen its note.
void PadsPage::rebuildTree()
{
    {
        FlagGuard guard(m_updatingTree);
        tvPads->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(m_store->tree().size());
        for (const QString& name : m_store->tree()) {
            items.append(newItem(name));
        }
        // One batch insertion instead of one per note.
        tvPads->addTopLevelItems(items);
    }
    if (QTreeWidgetItem* item = itemNamed(selectedTreeviewPadName)) {
        FlagGuard guard(m_updatingTree);
        tvPads->setCurrentItem(item);
    }
}

// Marks the named note's node as current and open; an unknown name changes nothing. When this is
// called from ActivatePad, flagActivatingPad makes the resulting selection change leave
// tvPadsChange at once.
void PadsPage::TreeViewHighLightItem(const QString& name)
{
    QTreeWidgetItem* item = itemNamed(name);
    if (!item) {
        return;
    }
    selectItem(item);
    selectedTreeviewPadName = name;
    setItemImage(item, 1);
}

// Selecting a node activates only a note that is already open, and leaves the focus in the tree.
// Selecting a closed note turns off the active panel's caption and clears selectedPad; the note
// stays closed until it is double-clicked or Enter is pressed.
void PadsPage::tvPadsChange(QTreeWidgetItem* item)
{
    if (m_updatingTree || flagActivatingPad || !item) {
        return;
    }
    selectedTreeviewPadName = item->text(0);
    TPadEntry* pad = m_store->FindPadByName(selectedTreeviewPadName);
    if (pad && pad->visible) {
        ActivatePad(pad, false);
        setItemImage(item, 1);
    } else {
        m_notesArea->setCaptionActive(selectedPad, false);
        selectedPad = nullptr;
    }
}

// Opens the current node's note with focus, then brings its state in line with the Maximize box: a
// note in State 0 is maximized when the box is checked, and one in State 1 is restored when the
// box is unchecked. Any other state is left as it is.
void PadsPage::tvPadsDblClick()
{
    QTreeWidgetItem* item = tvPads->currentItem();
    TPadEntry* pad = item ? m_store->FindPadByName(item->text(0)) : nullptr;
    if (!pad) {
        return;
    }
    ActivatePad(pad, true);
    if (cbMaximizePads->isChecked() && pad->State == 0) {
        MaximizePad(pad);
    } else if (!cbMaximizePads->isChecked() && pad->State == 1) {
        RestorePad(pad);
    }
    setItemImage(item, 1);
}

// Handles an in-place label edit. The old name is read from the store's tree at the node's row,
// which still holds it because the store is renamed only at the end, in RenamePad.
void PadsPage::tvPadsEdited(QTreeWidgetItem* item)
{
    if (m_updatingTree || !item) {
        return;
    }
    const int index = tvPads->indexOfTopLevelItem(item);
    // A row outside the store's tree gives an empty old name.
    const QString before = index >= 0 && index < m_store->tree().size() ? m_store->tree().at(index) : QString();
    if (item->text(0) == before) {
        return; // only the image changed
    }
    // Puts the old label back under the guard, so restoring it does not come back here as another
    // edit.
    const auto revert = [this, item, &before]() {
        FlagGuard guard(m_updatingTree);
        item->setText(0, before);
    };
    // The typed text is cleaned first, so the check, the label and the rename all use the cleaned
    // form.
    const QString name = PadStore::CleanPadName(item->text(0));
    const PadStore::NameCheck check = m_store->CheckNewName(name);
    // Any failed check, a taken name included, shows its message and restores the old label.
    if (check != PadStore::NameCheck::Ok) {
        ShowError(PadStore::NameCheckText(check, name));
        revert();
        return;
    }
    // The note of the edited node (the selected name can lag behind the current node).
    TPadEntry* pad = m_store->FindPadByName(before);
    if (!pad) {
        ShowError(tr("The note \"%1\" was not found.").arg(before));
        revert();
        return;
    }
    {
        FlagGuard guard(m_updatingTree);
        // Guarded, so replacing the typed label with its cleaned form is not handled as a second
        // edit.
        item->setText(0, name);
    }
    // If the store keeps the old name, RenamePad sets the node's label back to it.
    RenamePad(pad, name);
}

void PadsPage::pmPadsTreeviewPopup(const QPoint& at)
{
    // A right-click on a node makes it current first. A right-click on empty space leaves the menu
    // acting on whichever node is already current.
    if (QTreeWidgetItem* clicked = tvPads->itemAt(at)) {
        selectItem(clicked);
    }
    popupSelectedTreeitem = tvPads->currentItem();
    const TPadEntry* pad = popupSelectedTreeitem ? m_store->FindPadByName(popupSelectedTreeitem->text(0)) : nullptr;
    // Close is offered only when the node's note is open.
    piClosePad->setEnabled(pad && pad->visible);
    pmPadsTreeview->popup(tvPads->viewport()->mapToGlobal(at));
}

bool PadsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvPads && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // While a label is being edited, keys the editor passes on (Enter ends the edit) are not
        // commands on the note: the edit's own commit renames it.
        QWidget* focus = QApplication::focusWidget();
        // An editor inside the tree has the focus: Return, Enter and Delete are swallowed, and
        // every other key passes on.
        if (focus && focus != tvPads && tvPads->isAncestorOf(focus)) {
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Delete;
        }
        // Delete deletes the current note, after asking; Return and Enter act as a double-click.
        if (key->key() == Qt::Key_Delete) {
            bDeletePadClick();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            tvPadsDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PadsPage::focusTree()
{
    tvPads->setFocus();
}

// ---- panels

NotePanel* PadsPage::panelOf(const TPadEntry* pad) const
{
    return m_notesArea->panelOf(pad);
}

TPadEntry* PadsPage::FindPadByPanel(const NotePanel* panel) const
{
    return m_notesArea->padOf(panel);
}

TFramePad* PadsPage::frameOf(TPadEntry* pad)
{
    return m_notesArea->frameOf(pad);
}

QPlainTextEdit* PadsPage::editorOf(TPadEntry* pad)
{
    TFramePad* frame = frameOf(pad);
    // Null when the note has no frame.
    return frame ? frame->PadEditor : nullptr;
}

void PadsPage::ApplyPadState(TPadEntry* pad, int state)
{
    m_notesArea->applyState(pad, state);
}

void PadsPage::MaximizeOrRestorePad(TPadEntry* pad)
{
    m_notesArea->maximizeOrRestore(pad);
}

void PadsPage::MaximizePad(TPadEntry* pad)
{
    m_notesArea->maximize(pad);
}

void PadsPage::RestorePad(TPadEntry* pad)
{
    m_notesArea->restore(pad);
}

// Makes the note the selected one and shows it. The panel is created if needed, marked visible,
// shown, given its text and raised, and then the area is laid out. Focus moves into the editor
// only when forceFocus is set and the editor does not already have it. A null note, or a call made
// while an activation is running, returns at once.
void PadsPage::ActivatePad(TPadEntry* pad, bool forceFocus)
{
    if (flagActivatingPad || !pad) {
        return;
    }
    FlagGuard guard(flagActivatingPad);
    // Activating the note that is already selected keeps its caption on.
    if (selectedPad != pad) {
        m_notesArea->setCaptionActive(selectedPad, false);
    }
    selectedPad = pad;
    NotePanel* panel = m_notesArea->ensurePanel(pad);
    pad->visible = true;
    panel->show();
    m_store->LoadNoteText(*pad);
    panel->raise();
    m_notesArea->layout();
    // The frame is looked up among the panel's children and may be missing, so each use below
    // checks it.
    TFramePad* frame = panel->findChild<TFramePad*>();
    if (forceFocus && frame && !frame->PadEditor->hasFocus()) {
        frame->PadEditor->setFocus();
    }
    panel->setActiveCaption(true);
    // The tree is updated last, once the panel is active.
    TreeViewHighLightItem(pad->Name);
    if (frame) {
        frame->HandleButtons();
    }
}
