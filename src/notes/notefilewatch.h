#pragma once

#include "notes/notefiles.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class DraftPadFile;
class PadEditorPort;
class PadStore;
class QFileSystemWatcher;
class QTimer;
class SaveScheduler;
struct TPadEntry;

// What this program last read from or wrote to a file: its bytes' hash and how the file looked on disk
// right after. A later look at the disk that finds the same size, time and inode takes the file as
// unchanged without reading it; anything else is settled by the hash, so a save of our own (or a sync
// tool writing back the same bytes) is never taken for another program's change.
struct FileStamp
{
    bool exists = false;
    QByteArray hash;
    qint64 size = 0;
    // The disk's view right after our read or write; statKnown is false when it cannot be trusted (the
    // size on disk was not the size of our bytes, or the file's time is too recent to tell a rewrite).
    bool statKnown = false;
    qint64 mtimeNs = 0;
    quint64 inode = 0;

    // The stamp of a file whose bytes are these (nullptr: the file does not exist).
    static FileStamp of(const QString& path, const QByteArray* bytes);
};

// How a file on disk differs from the stamp.
enum class DiskChange
{
    Same,
    Changed, // other bytes (also: created where there was none)
    Deleted,
    Unreadable // exists but could not be read now (tried again at the next look)
};

// What to do about a note or the draft pad after another program changed its file.
enum class ForeignAction
{
    Nothing,
    // The editor holds what was saved: show the new text.
    Reload,
    // The editor holds unsaved changes: they stay, the other version becomes a note of its own.
    KeepBoth,
    // The new file is no text (binary, too large for a note, a link to another file, a named pipe or
    // device): it is moved aside under a name of its own, unread, and the editor's text is written back.
    KeepAside,
    // The file is gone: the editor keeps the text, which is written back only when the user edits.
    FileGone
};
// How far bytes read from a note file can be trusted as a note's text.
enum class TextQuality
{
    Good,
    // Readable, but neither with a byte order mark nor valid UTF-8: decoded as the loader decodes
    // (Windows-1252), which may be wrong, so it does not replace the user's text by itself.
    Doubtful,
    // Too large for a note, or binary (NUL characters, many control characters).
    NotText
};
TextQuality NoteTextQuality(const QByteArray& bytes);

ForeignAction DecideForeignChange(DiskChange change, bool modifiedHere, TextQuality quality);

// Files a sync tool keeps next to the files it syncs: its half-written temporary files and the
// versions it kept after a conflict (Syncthing, Nextcloud, Dropbox). Never taken for a note.
bool IsSyncToolFile(const QString& fileName);
// Of those, the versions a sync tool kept after a conflict (not its temporary files).
bool IsSyncConflictCopy(const QString& fileName);
// What the user is told when such copies of notes arrive in the notes folder (the first few named).
QString ConflictCopiesNotice(const QStringList& fileNames);

// The name of the note that keeps another program's version of a note: "<name> (other copy)", then
// "<name> (other copy 2)" and so on, the first free one. A name kept in the notes list, so the same in
// every language (not translated).
QString OtherCopyName(const PadStore& store, const QString& name);

// Notices when another program (a sync tool, an editor) changes, replaces, creates or deletes the file
// of an open note or the draft pad while the program runs, and acts on it without losing either side:
// an unmodified editor shows the new text; an editor with unsaved changes keeps them and the other
// version is added as a note "<name> (other copy)". The folders are watched (a watch on a file is lost
// when a sync tool replaces it by a rename), the files of loaded editors too (an in-place write changes
// no folder), and a burst of changes is looked at once, after it settled. A save looks first, so it
// never writes over a change the debounce has not reached yet.
class NoteFileWatcher : public QObject
{
    Q_OBJECT

public:
    // Hooks itself into the store's reads and writes of note files; the store outlives it.
    explicit NoteFileWatcher(PadStore& store, QObject* parent = nullptr);
    ~NoteFileWatcher() override;

    // The draft pad: its file and editor, which live as long as owner. Hooks into the file's reads and
    // writes.
    void watchDraftPad(DraftPadFile& file, PadEditorPort& editor, QObject* owner);
    // Start watching (the notes folder, the draft pad's folder, the files of loaded editors) once the
    // notes are loaded: before that there is no list to add another version to.
    void start();
    // How long the disk must be quiet before a look (a sync tool writes in bursts).
    void setDebounceMs(int ms);

    // Look at every loaded note and the draft pad now and act on what changed; tell of sync conflict
    // copies new in the notes folder (each once while it is there).
    void checkNow();

    // The name of the note that keeps another program's version of the draft pad (a note's name: not
    // translated).
    static QString draftPadCopyName() { return QStringLiteral("Draft pad"); }

signals:
    // A sentence for the user about what was done (reloaded, kept both, file gone).
    void notice(const QString& text);
    // A note was added to the store (and the pads list written) to keep another program's version.
    void noteAdded(TPadEntry* pad);

private:
    struct Tracked
    {
        QString path;
        FileStamp stamp;
        // "File gone" was said once; not again until the file is back.
        bool goneSaid = false;
    };

    void noteSynced(TPadEntry& pad, const QByteArray* bytes);
    // Drop the records of notes that are no longer loaded (closed, deleted, or gone with a reload of the
    // list); the loaded notes that have one, in list order.
    std::vector<TPadEntry*> forgetUnloaded();
    // Look at one file and act; beforeSave: its editor is about to be written, so it counts as modified.
    // false when the editor must not be written now (the other version could not be kept).
    bool checkNote(TPadEntry& pad, bool beforeSave);
    bool checkDraft(bool beforeSave);
    // A watched file with its editor: a note's or the draft pad's.
    struct Watched
    {
        Tracked& tracked;
        PadEditorPort& editor;
        SaveScheduler& schedule;
        // Which text it is, for the notices (each a whole sentence for a note and one for the draft pad):
        // the draft pad, else the note of that name.
        bool draftPad = false;
        QString noteName;
        // The name of the note that keeps another program's version.
        QString copyName;
        // Writes the editor's text to the file.
        std::function<void()> save;
    };
    bool checkFile(const Watched& watched, bool beforeSave);
    // Looks at the file (a link is not followed); bytes receives its content when it changed and could be
    // read; kind says what stands there (Regular, or the link or special file found in its place).
    DiskChange look(Tracked& tracked, QByteArray& bytes, TextQuality& quality, EntryKind& kind) const;
    // What a notice calls the entry that was set aside.
    static QString asideText(EntryKind kind, const QByteArray& bytes);
    // The other version as a new note; its name, or empty after a failure (said in a notice).
    QString keepAsNote(const QString& baseName, const QByteArray& bytes);
    // Move the file aside; the new path, or empty after a failure.
    QString moveAside(const QString& path);
    void disturbed();
    void rewatchFiles();
    void lookForConflictCopies();

    PadStore& m_store;
    QHash<const TPadEntry*, Tracked> m_notes;
    DraftPadFile* m_draftFile = nullptr;
    PadEditorPort* m_draftEditor = nullptr;
    Tracked m_draft;
    bool m_draftKnown = false;
    bool m_started = false;
    // The conflict copies in the notes folder the user was told of.
    QSet<QString> m_conflictCopiesTold;
    // A look is running: the saves it makes do not look again.
    bool m_busy = false;
    QFileSystemWatcher* m_watcher;
    QTimer* m_debounce;
    // When the first change of the current burst came; a burst never holds the look back longer than
    // kMaxHoldMs.
    QElapsedTimer m_burst;
    static constexpr int kMaxHoldMs = 3000;
};
