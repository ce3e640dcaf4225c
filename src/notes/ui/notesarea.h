#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class NotePanel;
class PadStore;
class QLabel;
class QScrollArea;
class QWidget;
class TFramePad;
struct TPadEntry;

// The notes page's area of floating panels, one per note shown, inside the page's scroll box. A panel
// is made when its note is first shown and stands where the note says: at its normal place (which the
// panel's moves and resizes update) or maximized over the view; one that would open on the very place
// of another cascades. The area grows to hold the panels, and shows one line while no note is open.
class NotesArea : public QObject
{
    Q_OBJECT

public:
    // The area becomes the widget of scrollBox. Panels keep the places the user gives them only while
    // page is shown; noNotes tells whether the list of notes is empty (for the line shown).
    NotesArea(PadStore& store, QScrollArea* scrollBox, QWidget* page, std::function<bool()> noNotes);

    NotePanel* panelOf(const TPadEntry* pad) const;
    TPadEntry* padOf(const NotePanel* panel) const;
    // The note's panel, made (not yet shown) when it has none.
    NotePanel* ensurePanel(TPadEntry* pad);
    // The frame of the note's panel (made when it has none); nullptr for no note.
    TFramePad* frameOf(TPadEntry* pad);
    // The notes that have a panel.
    QList<const TPadEntry*> padsWithPanels() const;
    // Delete every panel (before the notes they show are replaced), or the one of a deleted note.
    void discardPanels();
    void discardPanel(const TPadEntry* pad);
    // A closed note's panel goes (its editor, toolbar and menus are made again when the note is opened):
    // a session that opens many of thousands of notes keeps no panel for each. The panel is deleted once
    // the event that closed it is handled (the close may come from its own button).
    void releasePanel(TPadEntry* pad);
    void setCaptionActive(TPadEntry* pad, bool active);

    // Size the area to the panels (a maximized one fills the view) and update the line for no open note.
    void layout();
    void updateEmptyLine();

    // A note's state (0 normal, 1 maximized) shown by its panel; the commands that change it.
    void applyState(TPadEntry* pad, int state);
    void maximizeOrRestore(TPadEntry* pad);
    void maximize(TPadEntry* pad);
    void restore(TPadEntry* pad);

signals:
    // The close button of a panel's caption.
    void closeClicked(NotePanel* panel);
    // The user pressed a note's panel or put the focus in its editor.
    void activated(TPadEntry* pad);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel's place and size become the note's normal ones.
    void recordGeometry(TPadEntry* pad);
    void placeClearOfOthers(TPadEntry* pad, NotePanel* panel);
    void deleteReleased();
    void placeEmptyLine();

    PadStore& m_store;
    QScrollArea* m_scrollBox;
    QWidget* m_page;
    std::function<bool()> m_noNotes;
    QWidget* m_area;
    QLabel* m_emptyLine;
    QHash<const TPadEntry*, NotePanel*> m_panels;
    QHash<const NotePanel*, TPadEntry*> m_panelPads;
    // Released panels waiting to be deleted, by the note they showed (deleted at once with that note).
    QHash<const TPadEntry*, NotePanel*> m_released;
    // Set while panels are moved by the program rather than the user.
    bool m_placing = false;
};
