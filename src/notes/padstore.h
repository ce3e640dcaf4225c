#pragma once

#include "paddisk.h"
#include "padentry.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The notes: the pad list, the order of the notes tree, the pads list file "ReradAzev.ini", the note
// files in "ReradAzev" and the housekeeping of deleted notes. The notes page shows what this holds.
// Its code: padstore.cpp (the notes, their names, rename), padstoreload.cpp (loading the list),
// padstoresave.cpp (saving the list), padstorefiles.cpp (a note's file and the store's own files),
// padstoredeleted.cpp (deleted notes).
// The list file's format itself is read and written in padslistfile.
class PadsListWriter;

class PadStore
{
public:
    struct Paths
    {
        QString padsFile;     // "ReradAzev.ini"
        QString notesFolder;  // "ReradAzev/" (trailing slash)
        QString legacyFile;   // "Rizoz.ini", read when the pads list file is missing
        QString backupFolder; // "RecycledTasks"
        QString dataFolder;   // trailing slash

        // The files of the current data folder.
        static Paths current();
    };

    enum class NameCheck
    {
        Ok,
        Empty,
        Taken,
        // The name of one of the pads list file's own sections ("pads list", "pads Count").
        Reserved
    };
    using Entries = std::vector<std::unique_ptr<TPadEntry>>;

    PadStore();
    // disk: where the files are (the disk itself when none is given); it outlives the store.
    explicit PadStore(Paths paths, PadDisk* disk = nullptr);
    ~PadStore();

    const Paths& paths() const { return m_paths; }

    // Options and hooks set by the owner.
    bool insaneBackup = false; // keep a copy of a note file before every save (cb_InsaneBackup_Draftpad)
    // LoadPads only reads (a search from the command line): no safety copy, no copy of a damaged list,
    // no empty file for a note without one.
    bool readOnly = false;
    // A note was renamed (the search results keep names).
    std::function<void(const QString& oldName, const QString& newName)> onRenamed;
    // Called between the disk steps of a rename or a delete ("second name", "list written"), so a
    // test can stop there as a kill would.
    std::function<void(const char* step)> onStep;
    // The bytes of a note file as this program just read or wrote them (nullptr: no file), so a watcher
    // tells its own saves from another program's changes.
    std::function<void(TPadEntry& pad, const QByteArray* bytes)> onNoteFileSynced;
    // Called before a loaded note's file is written, so a change another program made is dealt with
    // first; false holds the write back (the editor stays modified).
    std::function<bool(TPadEntry& pad)> beforeNoteSave;

    // The pad list, in creation order (deleted notes stay in it, nameless).
    const Entries& entries() const { return m_entries; }
    // The notes tree: node texts in display order.
    const QStringList& tree() const { return m_tree; }
    QStringList& tree() { return m_tree; }

    // The note of that exact name; deleted (nameless) entries are never found, an empty name finds nothing.
    TPadEntry* FindPadByName(const QString& name) const;
    TPadEntry* FindPadByEditor(const PadEditorPort* editor) const;
    bool PadNameExists(const QString& name) const;
    QString NewPadName() const;
    // The unique file in the note folder for a note of that name: neither on disk nor the file of a note.
    QString NewNoteFilePath(const QString& name) const;
    // The note whose file this is (deleted notes own no file).
    TPadEntry* FindPadByFile(const QString& path) const;
    // Append a new note (closed; maximized once opened, as new notes are).
    TPadEntry& CreatePad(const QString& name);
    // The entry becomes a deleted note: no name, owner of no file.
    void ForgetPad(TPadEntry& pad);

    // Rebuild the pad list and the tree from the pads list file (or the legacy settings file). Lines
    // with a value that cannot be read are skipped and reported in one message. A pads list file that
    // is missing, empty or unreadable is replaced by its ".VALIDBAK" copy when that one is good (with
    // a message); a file that loads cleanly becomes the new ".VALIDBAK". A list that is incomplete (a
    // listed note without its block, a block without its file, fewer names than it counts) loads what
    // is whole; a note without its block takes its block from ".VALIDBAK" or its file from the note
    // folder by name, and ".VALIDBAK" is kept. A list that did not load cleanly is first copied to
    // "<file>.unreadable-<time>", so the next write never takes its text away, and the note files of
    // the folder that no note owns then are listed again as closed notes (each case with a message).
    // Note files are otherwise not touched: a note's file is read (or created) when the note is opened.
    void LoadPads();
    // Whether the last LoadPads found the list whole.
    bool loadedCleanly() const { return m_loadedCleanly; }
    // Apply one block of the pads list file to an entry; problems receive the lines that were skipped.
    void LoadPad(TPadEntry& pad, const QStringList& lines, QStringList* problems = nullptr);
    // The bytes of the pads list file for the current state (saves modified notes first, see SavePads,
    // unless saveNotes is false).
    QByteArray PadsFileBytes(bool saveNotes = true);
    // The same in pieces that follow one another (see PadsFilePieces in the source).
    QList<QByteArray> PadsFilePieces(bool saveNotes = true);
    // The same as lines.
    QStringList PadsFileLines(bool saveNotes = true);
    // Write the pads list file. A modified note is saved first; a closed one is also unloaded, an open
    // one keeps its text on screen. Raises AppError when the file cannot be written (with background
    // writes the failure goes to their report instead).
    void SavePads();
    // SavePads when the file would change (or an earlier write failed), written before it returns: the
    // close saves the look of the notes and the tree order. The notes themselves are not saved here
    // (the close has just saved them).
    bool SavePadsIfChanged();
    // From now on SavePads hands the file to a writer thread, so the caller does not wait for the disk;
    // a write that fails is passed to report (called on that thread).
    void writeInBackground(std::function<void(const QString& message)> report);
    // Wait until every pads list write asked for is done.
    void waitForWrites() const;

    // Write the note file from its editor (with the optional backup copy). false after a failure,
    // which was shown; the editor then stays modified.
    bool SavePadFile(TPadEntry& pad);
    // Save when modified or a save is pending, then empty the editor. A note whose save failed keeps its text.
    bool SaveCloseAndUnload(TPadEntry& pad);
    // Fill an unloaded editor from its note file, creating the file empty when missing (a note whose
    // file cannot be created gets a new file name).
    void LoadNoteText(TPadEntry& pad);
    // Record an editor change: schedules the deferred save.
    void NoteChanged(TPadEntry& pad);
    // Save every note whose editor is modified, in list order.
    void SaveModifiedNotes();

    // Add a note named NewPadName with a fresh file name; the tree gets its node. The caller opens it
    // and then saves the pads list.
    TPadEntry& AddPad();
    // Add a closed note of that free name whose new file holds bytes; the tree gets its node at the end.
    // Raises AppError (nothing added) when the file cannot be written. The caller saves the pads list.
    TPadEntry& AddPadWithText(const QString& name, const QByteArray& bytes);
    // Delete the note of the tree node at index: the entry loses its name, the node goes, the note
    // file is retired and the pads list saved.
    void DeletePad(int treeIndex);
    // Name check for a rename: trimmed and without "[" (see CleanPadName).
    NameCheck CheckNewName(const QString& cleanName) const;
    static bool IsReservedName(const QString& cleanName);
    // The message for a refused name.
    static QString NameCheckText(NameCheck check, const QString& cleanName);
    static QString CleanPadName(const QString& text);
    // Rename a note, move its file to a name for the new name, update the tree node at treeIndex (or
    // the first node named like the note) and write the pads list before it returns. Returns the tree
    // index renamed. The file first gets its new name as a second name (a hard link, or a copy where
    // the disk has none), then the list naming it is written, then the old name goes: after a kill at
    // any moment the list names a file holding the note's text. When the new name cannot be made or
    // the list cannot be written nothing changes and AppError is raised. With background writes the list
    // and the removal of the old name follow on the writer thread, and a failed write is reported there
    // (the note keeps its new name; the list still names the old file, which keeps the text).
    int RenamePad(TPadEntry& pad, const QString& newName, int treeIndex = -1);
    // Exchange the node at index with its neighbour; false when there is none.
    bool MoveTreeNode(int index, int delta);

    // Write the pads list without the deleted note, then move its file to its time-stamped ".del"
    // name: a kill in between leaves the text under the note's file name, listed by GetDeletedPads.
    // When the list cannot be written the file stays where it is and AppError is raised. With background
    // writes both steps follow on the writer thread (a failure is reported there).
    void RetireNoteFile(TPadEntry& pad);
    // Note files in the note folder that neither the pads list file nor a note mentions, retired ".del"
    // files of deleted notes included. Second names a killed rename or delete left (hard links of a
    // note's file) are removed first.
    QStringList GetDeletedPads();
    // Turn note files (names as GetDeletedPads gives them) into closed notes again; saves the pads list.
    // Only files GetDeletedPads lists now can be recovered, each once; any other line is refused (with
    // a message). A retired ".del" file first gets its note file name back.
    // With originalNames the notes get back the names they had (see DeletedNoteName) rather than the
    // file names.
    QList<TPadEntry*> RecoverDeletedPads(const QStringList& fileNames, bool originalNames = false);
    // The name a deleted note's file was made from: "notepad_Books to read.txt" and its retired copies
    // give "Books to read".
    static QString DeletedNoteName(const QString& fileName);

private:
    void setName(TPadEntry& pad, const QString& name);
    void setFile(TPadEntry& pad, const QString& path);
    QString uniqueNotePath(const QString& wanted) const;
    // The file in the notes folder a note of that name is given, taken or not.
    QString namedNotePath(const QString& name) const;
    bool ensureNoteFile(TPadEntry& pad);
    QString backupNameFor(const QString& noteFile) const;
    bool createEmptyFile(const QString& path);
    // The notes folder is this program's own: a link in its place is set aside (said to the user) and,
    // with make, a real folder made. True when a real folder is there.
    bool ownNotesFolder(bool make);
    static QString ownFolderNotice(const QString& folder, const QString& aside);
    // The pads list and its safety copy are this program's own files: a link, a folder or a pipe in
    // place of either is set aside unread (see SetAsideForeignEntry), each said in report.
    void setAsideForeignListFiles(const QStringList& paths, QStringList& report);
    // The steps of LoadPads, in order; a Load (see the source) carries what one step hands the next.
    struct Load;
    void clearForLoad();
    // Read the list, or in place of a list that is not good its safety copy or the legacy file (each
    // said in the load's report).
    void readList(Load& load);
    // Make the notes the list names, in its order, each from its block (or the safety copy's).
    void makeListedNotes(Load& load);
    // A note whose file is not where its block says takes the file of its name.
    void findFilesByName();
    // Keep a list with notes missing their block or file aside, and say so.
    void reportIncompleteList(Load& load);
    // A list that loaded cleanly becomes the safety copy ".VALIDBAK".
    void keepAsSafetyCopy(Load& load);
    // A note without a file name gets one (and, unless only reading, an empty file).
    void giveFilesToNotesWithout();
    void applyKey(TPadEntry& pad, QStringView key, QStringView value, const QString& line, QStringList* problems);
    void step(const char* name) const;
    // Write the pads list now (after the background writes asked for), raising AppError on failure.
    void writeListNow();
    // Hand the pads list to the writer thread, which runs afterWritten (file moves; on that thread)
    // once the list is on disk, and not when the write failed.
    void postList(std::function<void()> afterWritten);
    // Keep a list file that did not load cleanly as "<file>.unreadable-<time>"; the copy's path, or
    // empty when none was needed or it failed (failed is then set).
    QString keepDamagedList(const QByteArray& bytes, bool& failed);
    // Note files of the note folder that no note owns: unowned second names of owned files are removed
    // first; retired ".del" files are listed only with withRetired.
    QStringList unownedNoteFiles(bool withRetired);
    // List the unowned note files as closed notes; the names of the notes made.
    QStringList relistUnownedNoteFiles(const QHash<QString, QStringList>& safetyBlocks);
    QString freeRecoveredName(QString name) const;

    Paths m_paths;
    PadDisk& m_disk;
    Entries m_entries;
    QStringList m_tree;
    // Lookups: exact name, folded name (how many notes carry it), note file.
    QHash<QString, TPadEntry*> m_byName;
    QHash<QString, int> m_foldedNames;
    QHash<QString, TPadEntry*> m_byFile;
    // The smallest number n for which "note_" + n may be free.
    mutable int m_newNameFloor = 1;
    // Files directly in the data folder while loading (the older layout kept note files there).
    QSet<QString> m_oldLayoutFiles;
    // What the pads list file holds now (as read or as last written, in pieces), to skip writes that
    // change nothing.
    QList<QByteArray> m_saved;
    // What LoadPads read is kept as a fingerprint instead (at 20,000 notes the bytes would be held
    // for nothing until the close): the size and two independent hashes of the bytes.
    struct Fingerprint
    {
        qsizetype size = -1;
        size_t first = 0;
        size_t second = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    std::optional<Fingerprint> m_savedFingerprint;
    static Fingerprint fingerprintOf(const QByteArray& bytes);
    // Whether the pads list file holds these pieces as far as this store knows (see m_saved).
    bool savedHolds(const QList<QByteArray>& pieces) const;
    // The last colour and font read from the list, with what they were read from.
    struct
    {
        QString text;
        qint32 value = 0;
        bool ok = false;
        bool known = false;
    } m_lastColor;
    struct
    {
        QString text;
        PadFont font;
        bool ok = false;
        bool known = false;
    } m_lastFont;
    // The size of the last head of the list built, to make the next one in a single allocation.
    qsizetype m_headSizeHint = 0;
    bool m_savedKnown = false;
    bool m_loadedCleanly = true;
    // A damaged list file that could not be kept aside is never written over.
    bool m_keepListFile = false;
    std::atomic<bool> m_writeFailed{false};
    std::unique_ptr<PadsListWriter> m_writer;
};
