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

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QDialog>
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

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
constexpr int kImageRole = Qt::UserRole + 1;

// A node of the notes tree. It keeps its text as a plain string (shared with the store's tree) and its
// image (0 closed, 1 open) as a number, the icon shown coming from the page's two icons: at 20,000
// notes the values a QTreeWidgetItem stores for each would cost megabytes.
class PadItem final : public QTreeWidgetItem
{
public:
    PadItem(const QString& name, const QIcon* icons, int image) : m_text(name), m_icons(icons), m_image(image) {}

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

// A write of the pads list that failed is reported at once, naming the file and the reason; the notes
// stay as they are in memory, and the next save (at the latest the close) writes the list again.
template <class F> void reportingWriteErrors(F&& work)
{
    try {
        work();
    } catch (const AppError& e) {
        ShowError(e.message());
    }
}

struct FlagGuard
{
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& m_flag;
};
} // namespace

PadsPage::PadsPage(QWidget* parent) : QWidget(parent), m_store(std::make_unique<PadStore>())
{
    setObjectName(QStringLiteral("PadsPage"));
    m_watcher = std::make_unique<NoteFileWatcher>(*m_store);
    // Another program's version of a note, kept beside it, shows in the tree.
    connect(m_watcher.get(), &NoteFileWatcher::noteAdded, this, [this](TPadEntry* pad) { appendItem(pad->Name); });
    m_images[0] = noteIcon(false, palette());
    m_images[1] = noteIcon(true, palette());
    buildControls();
    m_store->onRenamed = [this](const QString& oldName, const QString& newName) { emit noteRenamed(oldName, newName); };
    // The pads list (over a megabyte at 10,000 notes) is written without holding up the page; a
    // failed write is shown as soon as it is known.
    m_store->writeInBackground([this](const QString& message) {
        QMetaObject::invokeMethod(
            this, [message] { ShowError(message); }, Qt::QueuedConnection);
    });
}

PadsPage::~PadsPage()
{
    // The tree empties as the children go; the empty-area line is gone by then.
    disconnect(tvPads->model(), nullptr, this, nullptr);
    disconnect(tvPads->model(), nullptr, m_notesArea, nullptr);
    ScrollBoxPads->viewport()->removeEventFilter(m_notesArea);
    // The frames refer to their entries: remove them while the pad list still exists.
    m_notesArea->discardPanels();
    selectedPad = nullptr;
}

void PadsPage::buildControls()
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelPadsTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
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
    tvPads->setHeaderHidden(true);
    tvPads->setRootIsDecorated(false);
    // Every node is one line of the same font with the same icon: with this the tree never measures
    // its 20,000 nodes one by one to select, scroll to or show one.
    tvPads->setUniformRowHeights(true);
    tvPads->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tvPads->setContextMenuPolicy(Qt::CustomContextMenu);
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
    ScrollBoxPads->setWidgetResizable(false);
    m_notesArea = new NotesArea(*m_store, ScrollBoxPads, this, [this] { return tvPads->topLevelItemCount() == 0; });
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(tvPads->model(), signal, m_notesArea, &NotesArea::updateEmptyLine);
    }
    connect(tvPads->model(), &QAbstractItemModel::modelReset, m_notesArea, &NotesArea::updateEmptyLine);
    connect(m_notesArea, &NotesArea::closeClicked, this, &PadsPage::CaptionPanel1ButtonClick);
    connect(m_notesArea, &NotesArea::activated, this, [this](TPadEntry* pad) { ActivatePad(pad, true); });
    splitter->addWidget(left);
    splitter->addWidget(ScrollBoxPads);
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
    connect(piClosePad, &QAction::triggered, this, [this]() {
        if (!popupSelectedTreeitem) {
            return;
        }
        selectItem(popupSelectedTreeitem);
        ClosePad(m_store->FindPadByName(popupSelectedTreeitem->text(0)));
    });
    connect(tvPads, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { tvPadsChange(current); });
    connect(tvPads, &QTreeWidget::itemDoubleClicked, this, &PadsPage::tvPadsDblClick);
    connect(tvPads, &QTreeWidget::itemChanged, this, &PadsPage::tvPadsEdited);
    connect(tvPads, &QWidget::customContextMenuRequested, this, &PadsPage::pmPadsTreeviewPopup);
}

void PadsPage::setInsaneBackup(bool on)
{
    m_store->insaneBackup = on;
}

// ---- the tree

int PadsPage::itemImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void PadsPage::setItemImage(QTreeWidgetItem* item, int image)
{
    if (!item || itemImage(item) == image) {
        return;
    }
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
    auto* item = new PadItem(name, m_images, pad && pad->visible ? 1 : 0);
    // Notes are never nested: saying so spares the view a lookup per note each time it lays out the list.
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
    return item;
}

void PadsPage::appendItem(const QString& name)
{
    FlagGuard guard(m_updatingTree);
    tvPads->addTopLevelItem(newItem(name));
}

void PadsPage::selectItem(QTreeWidgetItem* item)
{
    if (item && tvPads->currentItem() != item) {
        tvPads->setCurrentItem(item);
    }
}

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
        tvPads->addTopLevelItems(items);
    }
    if (QTreeWidgetItem* item = itemNamed(selectedTreeviewPadName)) {
        FlagGuard guard(m_updatingTree);
        tvPads->setCurrentItem(item);
    }
}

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

void PadsPage::tvPadsEdited(QTreeWidgetItem* item)
{
    if (m_updatingTree || !item) {
        return;
    }
    const int index = tvPads->indexOfTopLevelItem(item);
    const QString before = index >= 0 && index < m_store->tree().size() ? m_store->tree().at(index) : QString();
    if (item->text(0) == before) {
        return; // only the image changed
    }
    const auto revert = [this, item, &before]() {
        FlagGuard guard(m_updatingTree);
        item->setText(0, before);
    };
    const QString name = PadStore::CleanPadName(item->text(0));
    const PadStore::NameCheck check = m_store->CheckNewName(name);
    if (check != PadStore::NameCheck::Ok) {
        ShowError(PadStore::NameCheckText(check, name));
        revert();
        return;
    }
    // The note of the edited node (the selected name can lag behind the current node).
    TPadEntry* pad = m_store->FindPadByName(before);
    if (!pad) {
        ShowError(QStringLiteral("Note not found (1)"));
        revert();
        return;
    }
    {
        FlagGuard guard(m_updatingTree);
        item->setText(0, name);
    }
    RenamePad(pad, name);
}

void PadsPage::pmPadsTreeviewPopup(const QPoint& at)
{
    if (QTreeWidgetItem* clicked = tvPads->itemAt(at)) {
        selectItem(clicked);
    }
    popupSelectedTreeitem = tvPads->currentItem();
    const TPadEntry* pad = popupSelectedTreeitem ? m_store->FindPadByName(popupSelectedTreeitem->text(0)) : nullptr;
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
        if (focus && focus != tvPads && tvPads->isAncestorOf(focus)) {
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Delete;
        }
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

void PadsPage::ActivatePad(TPadEntry* pad, bool forceFocus)
{
    if (flagActivatingPad || !pad) {
        return;
    }
    FlagGuard guard(flagActivatingPad);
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
    TFramePad* frame = panel->findChild<TFramePad*>();
    if (forceFocus && frame && !frame->PadEditor->hasFocus()) {
        frame->PadEditor->setFocus();
    }
    panel->setActiveCaption(true);
    TreeViewHighLightItem(pad->Name);
    if (frame) {
        frame->HandleButtons();
    }
}

// ---- commands

void PadsPage::LoadPads()
{
    // Reloading replaces the editors: what was typed and not yet saved goes to the files first.
    m_store->SaveModifiedNotes();
    m_notesArea->discardPanels();
    selectedPad = nullptr;
    m_store->LoadPads();
    selectedTreeviewPadName.clear();
    popupSelectedTreeitem = nullptr;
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
    const bool wasOpen = pad && pad->visible;
    if (pad) {
        // Shown with its text, so the user sees what would go.
        NotePanel* panel = m_notesArea->ensurePanel(pad);
        panel->show();
        m_store->LoadNoteText(*pad);
        panel->raise();
        m_notesArea->layout();
    }
    const QString name = pad ? pad->Name : item->text(0);
    if (!AskYesNoCancel(QStringLiteral("Are you sure you want to delete note \"") + name + QStringLiteral("\"?"))) {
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
    const int index = tvPads->indexOfTopLevelItem(item);
    if (pad) {
        // What was typed last goes into the file that is retired with the note.
        m_store->SaveCloseAndUnload(*pad);
        m_notesArea->discardPanel(pad);
        pad->editor = nullptr;
        if (selectedPad == pad) {
            selectedPad = nullptr;
        }
    }
    {
        FlagGuard guard(m_updatingTree);
        delete tvPads->takeTopLevelItem(index);
    }
    reportingWriteErrors([this, index] { m_store->DeletePad(index); });
    QTreeWidgetItem* current = tvPads->currentItem();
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
    while (InputText(QStringLiteral("Rename note"), QStringLiteral("New note name"), value)) {
        const QString name = PadStore::CleanPadName(value);
        if (name == pad->Name) {
            return; // the name as it is: nothing to rename
        }
        const PadStore::NameCheck check = m_store->CheckNewName(name);
        if (check == PadStore::NameCheck::Ok) {
            RenamePad(pad, name);
            return;
        }
        if (check != PadStore::NameCheck::Taken) {
            ShowError(PadStore::NameCheckText(check, name));
            value = pad->Name;
        }
    }
}

void PadsPage::RenamePad(TPadEntry* pad, const QString& newName)
{
    QTreeWidgetItem* item = tvPads->currentItem();
    int index = item ? tvPads->indexOfTopLevelItem(item) : -1;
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
    m_store->SaveCloseAndUnload(*pad);
    setItemImage(itemNamed(pad->Name), 0);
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
        names << u'"' + pad->Name + u'"';
    }
    if (!restored.isEmpty()) {
        selectItem(itemNamed(restored.last()->Name));
        ShowInfo((restored.size() == 1 ? tr("Restored the note %1.") : tr("Restored the notes %1."))
                     .arg(names.join(QStringLiteral(", "))) +
                 tr(" Double-click it in the list of notes to open it."));
    }
    return restored;
}

void PadsPage::notesAdded(const QStringList& names)
{
    for (const QString& name : names) {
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
