/*
 * Keeps one NotePanel per open note on a widget inside a scroll area, mapping notes to panels and
 * back in two hashes that change together. ensurePanel builds a panel with its TFramePad when
 * first needed, places it from the note's stored geometry, and wires its signals to activation,
 * closing, geometry recording and maximize/restore. layout grows the scrolled widget to cover
 * every visible panel and stretches maximized panels over the viewport; the event filter reruns it
 * on each viewport resize. A released panel is hidden and deleted on a later pass of the event
 * loop. m_placing stops geometry recording while code positions panels.
 */
#include "notesarea.h"

#include "framepad.h"
#include "notepanel.h"
#include "notes/padentry.h"
#include "notes/panelgeometry.h"

#include <QEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>

#include <algorithm>
#include <utility>

NotesArea::NotesArea(PadStore& store, QScrollArea* scrollBox, QWidget* page, std::function<bool()> noNotes)
    : QObject(page), m_store(store), m_scrollBox(scrollBox), m_page(page), m_noNotes(std::move(noNotes))
{
    // Created without a parent; setWidget then hands it to the scroll area.
    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("padsArea"));
    m_scrollBox->setWidget(m_area);
    m_emptyLine = new QLabel(m_area);
    m_emptyLine->setObjectName(QStringLiteral("lbPadsEmpty"));
    m_emptyLine->setForegroundRole(QPalette::PlaceholderText);
    m_scrollBox->viewport()->installEventFilter(this);
}

bool NotesArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollBox->viewport() && event->type() == QEvent::Resize) {
        layout();
    }
    return QObject::eventFilter(watched, event);
}

NotePanel* NotesArea::panelOf(const TPadEntry* pad) const
{
    return m_panels.value(pad, nullptr);
}

TPadEntry* NotesArea::padOf(const NotePanel* panel) const
{
    return panel ? m_panelPads.value(panel, nullptr) : nullptr;
}

NotePanel* NotesArea::ensurePanel(TPadEntry* pad)
{
    if (NotePanel* panel = panelOf(pad)) {
        return panel;
    }
    // While this is set, recordGeometry ignores the signals the new panel sends during placement;
    // the rollback restores the flag on return.
    QScopedValueRollback placing(m_placing, true);
    // The panel is put together before it joins the window: each widget added to a widget of the
    // window walks the window's whole focus chain, which grows with every note open.
    auto* panel = new NotePanel(nullptr);
    auto* frame = new TFramePad(m_store, *pad, panel);
    panel->setBody(frame);
    panel->setParent(m_area);
    panel->setCaption(pad->Name);
    panel->areaSize = [this]() { return m_scrollBox->viewport()->size(); };
    // Negative stored positions are clamped to 0; width and height are used as stored.
    panel->setGeometry(std::max(0, pad->_x), std::max(0, pad->_y), pad->_w, pad->_h);
    // Only panels in state 0, the unmaximized state, are moved clear of the others.
    if (pad->State == 0) {
        placeClearOfOthers(pad, panel);
    }
    m_panels.insert(pad, panel);
    m_panelPads.insert(panel, pad);
    // Both hashes are filled before applyState, because it looks the panel up by note.
    applyState(pad, pad->State);

    connect(panel, &NotePanel::closeClicked, this, [this, panel]() { emit closeClicked(panel); });
    // The note is looked up when the signal fires, so a panel removed from the hashes yields null.
    connect(panel, &NotePanel::pressed, this, [this, panel]() { emit activated(padOf(panel)); });
    connect(panel, &NotePanel::released, this, [this, panel]() { recordGeometry(padOf(panel)); });
    connect(panel, &NotePanel::resized, this, [this, panel]() { recordGeometry(padOf(panel)); });
    connect(frame, &TFramePad::editorFocused, this, [this, panel]() { emit activated(padOf(panel)); });
    connect(frame, &TFramePad::restoreClicked, this, [this, panel]() { maximizeOrRestore(padOf(panel)); });
    return panel;
}

TFramePad* NotesArea::frameOf(TPadEntry* pad)
{
    return pad ? ensurePanel(pad)->findChild<TFramePad*>() : nullptr;
}

QList<const TPadEntry*> NotesArea::padsWithPanels() const
{
    return m_panels.keys();
}

void NotesArea::discardPanels()
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        delete it.value();
    }
    m_panels.clear();
    m_panelPads.clear();
    // Panels waiting for deferred deletion go as well, since their frames refer to notes.
    deleteReleased();
}

void NotesArea::discardPanel(const TPadEntry* pad)
{
    if (NotePanel* panel = m_panels.take(pad)) {
        m_panelPads.remove(panel);
        delete panel;
    }
    // Its frame refers to the note, which is going.
    delete m_released.take(pad);
}

void NotesArea::releasePanel(TPadEntry* pad)
{
    NotePanel* panel = m_panels.take(pad);
    if (!panel) {
        return;
    }
    m_panelPads.remove(panel);
    panel->hide();
    // The note has no editor from now on: a look for it (frameOf) makes a new panel, not this one.
    if (pad->editor == panel->findChild<TFramePad*>()) {
        pad->editor = nullptr;
    }
    // A note closed twice within one event keeps the older panel until then.
    delete m_released.take(pad);
    m_released.insert(pad, panel);
    // Deletion is queued rather than done here. The queued call empties the whole pending set at
    // once.
    QMetaObject::invokeMethod(this, &NotesArea::deleteReleased, Qt::QueuedConnection);
}

void NotesArea::deleteReleased()
{
    // The set is swapped out before deleting, so m_released is already empty while the panels are
    // deleted.
    const QHash<const TPadEntry*, NotePanel*> released = std::exchange(m_released, {});
    qDeleteAll(released);
}

void NotesArea::setCaptionActive(TPadEntry* pad, bool active)
{
    if (NotePanel* panel = panelOf(pad)) {
        panel->setActiveCaption(active);
    }
}

void NotesArea::recordGeometry(TPadEntry* pad)
{
    NotePanel* panel = panelOf(pad);
    // Skipped while code is placing panels, while the page is hidden, and for maximized notes,
    // whose stored geometry is the one restore brings back.
    if (!panel || m_placing || !m_page->isVisible() || pad->State == 1) {
        return;
    }
    if (panel->x() < 0 || panel->y() < 0) {
        // A panel dragged past the top or left edge is pushed back to 0, the same clamp that
        // ensurePanel applies on reopening.
        panel->move(std::max(0, panel->x()), std::max(0, panel->y()));
    }
    pad->_x = panel->x();
    pad->_y = panel->y();
    pad->_w = panel->width();
    pad->_h = panel->height();
    layout();
}

void NotesArea::layout()
{
    const QSize view = m_scrollBox->viewport()->size();
    // Starting from the viewport's rectangle keeps the area at least as large as the view. For
    // example, an 800x600 view with a 300x200 panel at (700,500) gives an area of 1000x700.
    QRect bounds(QPoint(0, 0), view);
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        NotePanel* panel = it.value();
        if (panel->isMaximizedLook()) {
            panel->setGeometry(QRect(QPoint(0, 0), view));
        } else if (panel->isVisibleTo(m_area)) {
            // Hidden panels do not widen the area.
            bounds = bounds.united(panel->geometry());
        }
    }
    m_area->resize(bounds.right() + 1, bounds.bottom() + 1);
    updateEmptyLine();
}

// The hint starts where a line of text starts: at the left, or at the right in a right-to-left window.
// (The notes' own panels keep the places they were given, which are stored with them.)
void NotesArea::placeEmptyLine()
{
    const int margin = 12;
    // For example, in a right-to-left area 1000 wide with a 300-wide hint, x = 688. The max below
    // keeps the hint at least 12 px from the left when it is wider than the area.
    const int x = m_area->isRightToLeft() ? m_area->width() - m_emptyLine->width() - margin : margin;
    m_emptyLine->move(std::max(margin, x), margin);
}

void NotesArea::updateEmptyLine()
{
    bool anyOpen = false;
    for (auto it = m_panels.cbegin(); it != m_panels.cend() && !anyOpen; ++it) {
        anyOpen = it.value()->isVisibleTo(m_area);
    }
    // m_noNotes separates having no notes at all from having notes of which none is open.
    m_emptyLine->setText(m_noNotes() ? tr("No notes yet — click \"Add note\" to write the first one")
                                     : tr("No note is open — double-click one in the list to open it"));
    m_emptyLine->adjustSize();
    placeEmptyLine();
    m_emptyLine->setVisible(!anyOpen);
    // Lowered so that open panels are drawn above the hint.
    m_emptyLine->lower();
}

void NotesArea::applyState(TPadEntry* pad, int state)
{
    NotePanel* panel = panelOf(pad);
    if (!panel) {
        return;
    }
    panel->setMaximizedLook(state == 1);
    if (state == 1) {
        panel->setGeometry(QRect(QPoint(0, 0), m_scrollBox->viewport()->size()));
    }
    if (auto* frame = panel->findChild<TFramePad*>()) {
        frame->showState(state);
    }
}

void NotesArea::maximizeOrRestore(TPadEntry* pad)
{
    if (!pad) {
        return;
    }
    if (pad->State == 0) {
        maximize(pad);
    } else {
        restore(pad);
    }
}

void NotesArea::maximize(TPadEntry* pad)
{
    NotePanel* panel = panelOf(pad);
    // Only a note in state 0 is maximized. Its panel's current geometry is saved first, so restore
    // can put it back.
    if (!pad || pad->State != 0) {
        return;
    }
    QScopedValueRollback placing(m_placing, true);
    if (panel) {
        pad->_x = panel->x();
        pad->_y = panel->y();
        pad->_w = panel->width();
        pad->_h = panel->height();
    }
    pad->State = 1;
    applyState(pad, 1);
}

void NotesArea::restore(TPadEntry* pad)
{
    if (!pad) {
        return;
    }
    QScopedValueRollback placing(m_placing, true);
    pad->State = 0;
    applyState(pad, 0);
    if (NotePanel* panel = panelOf(pad)) {
        // The saved geometry is reapplied with negative positions clamped, then placeClearOfOthers
        // moves the panel off the other panels' places.
        panel->setGeometry(std::max(0, pad->_x), std::max(0, pad->_y), pad->_w, pad->_h);
        placeClearOfOthers(pad, panel);
    }
    layout();
}

void NotesArea::placeClearOfOthers(TPadEntry* pad, NotePanel* panel)
{
    // Panels that open on the very place of another (new notes, notes saved by older versions) would
    // hide it exactly: they cascade instead.
    QList<QPoint> taken;
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        // Only shown, unmaximized panels of other notes count as places already taken.
        if (it.key() != pad && it.value() != panel && !it.value()->isHidden() && it.key()->State == 0) {
            taken << it.value()->pos();
        }
    }
    const QPoint at = CascadePanel(panel->geometry(), taken, m_scrollBox->viewport()->size());
    if (at != panel->pos()) {
        panel->move(at);
        // The new place is written to the note so that it is stored with it.
        pad->_x = at.x();
        pad->_y = at.y();
    }
}
