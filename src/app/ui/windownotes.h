#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class DraftPadPage;
class MaintenancePage;
class NotesPages;
class PadsPage;
class TTovanaProject;
struct RecoveredText;
struct WindowPageSwitch;

// The draft pad and notes pages in the main window: placed in their page holders, following the
// maintenance page's backup option and its deleted-notes buttons, their first show's backup folder
// housekeeping, and the recovery of their text (unsaved text kept at the close, recovered text put
// back, the editors' recovery labels).
class WindowNotes : public QObject
{
    Q_OBJECT

public:
    WindowNotes(QWidget* padsHolder, QWidget* draftPadHolder, MaintenancePage& maintenance, TTovanaProject& settings,
                QObject* parent);

    // Loads the notes when they are not loaded yet (a recovered note is put back into its note).
    std::function<void()> ensureNotesLoaded;

    NotesPages& pages() const { return *m_notes; }
    // The notes pages show themselves (a search's result, a recovered note) through the window's switching.
    void followPages(const WindowPageSwitch& pages);
    PadsPage* padsPage() const { return m_padsPage; }
    DraftPadPage* draftPadPage() const { return m_draftPadPage; }

    // Before anything is loaded: the backup option as stored, the backup folder housekeeping.
    void firstShowBeforeLoad();
    // The first show's work is done: the backup folder's old snapshots are archived.
    void firstShowDone();
    // The close's saving, with the draft pad's backup option.
    void closeWork();
    // Text still unsaved after the close work goes to the recovery folder, to be offered at the next
    // start; one line per editor saying where it went (or that even that failed).
    QStringList keepUnsavedText();
    // Puts recovered text back into its note or the draft pad, as unsaved text.
    bool restoreRecoveredText(const RecoveredText& item, const QString& text);
    // The editors' recovery files say whose text they hold, so it can be put back there; once the event
    // loop runs, what an earlier run left behind is offered: its crash reports, then its recovered text
    // (Ctrl+B in the About box runs the whole report path on demand).
    void setUpRecovery();

private:
    void trackEditorRecovery();

    MaintenancePage& m_maintenance;
    TTovanaProject& m_settings;
    PadsPage* m_padsPage = nullptr;
    DraftPadPage* m_draftPadPage = nullptr;
    NotesPages* m_notes = nullptr;
};
