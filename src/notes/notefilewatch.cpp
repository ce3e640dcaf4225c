/*
 * Notices when another program changes, deletes or replaces the file of a loaded note or of the
 * draft pad, and decides what the window does about it. Each read or write of such a file reports
 * its bytes through the store's onNoteFileSynced or DraftPadFile::onSynced, which records a
 * FileStamp: a hash, the size and, once the file's time is old enough, its modification time and
 * inode. QFileSystemWatcher signals are gathered by a debounce timer into checkNow. checkNow
 * compares every tracked file with its stamp through look, then acts on DecideForeignChange:
 * reload the text, keep the other version as a new note, move a foreign entry aside, or tell once
 * that the file is gone. The same check runs before every save through beforeNoteSave and
 * beforeSave, where false holds the write back. start must be called before any check or watch
 * happens, and m_busy keeps checks from running inside one another. The notes folder is also
 * scanned for sync tools' conflict copies.
 */
#include "notefilewatch.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/textfiles.h"
#include "draftpadfile.h"
#include "notefiles.h"
#include "padeditorport.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Two seconds in nanoseconds: a modification time closer than this to now is not stored in a
// stamp.
constexpr qint64 kRacyNs = 2'000'000'000;

QByteArray hashOf(const QByteArray& bytes)
{
    // SHA-256 of the whole content; look compares it to tell an identical rewrite from a real
    // change.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

qint64 mtimeNsOf(const struct stat& st)
{
    // Seconds and nanoseconds as one count: 5 s and 7 ns give 5000000007.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The names of the regular files in the folder (hidden ones included, links left out) that are sync
// conflict copies, sorted by name. Read from the folder name by name: QDir::entryList would first hold a
// file information object for every entry, 14 MB for a notes folder of 20,000 notes at the moment the
// window's memory use is highest.
QStringList conflictCopiesIn(const QString& folder)
{
    QStringList copies;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened yields no copies and no notice.
    if (!dir) {
        return copies;
    }
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips "." and "..".
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
            continue;
        }
        const QString file = QFile::decodeName(name);
        if (!IsSyncConflictCopy(file)) {
            continue;
        }
        // Some file systems report DT_UNKNOWN. Then fstatat, without following links, decides, so
        // links are left out either way.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st
            {
            };
            regular = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) {
            copies.append(file);
        }
    }
    ::closedir(dir);
    // Sorted so a notice names the same first three files each time.
    std::sort(copies.begin(), copies.end());
    return copies;
}
} // namespace

FileStamp FileStamp::of(const QString& path, const QByteArray* bytes)
{
    FileStamp stamp;
    // No bytes means no file: exists stays false and every other field keeps its default.
    if (!bytes) {
        return stamp;
    }
    stamp.exists = true;
    stamp.hash = hashOf(*bytes);
    stamp.size = bytes->size();
    struct stat st
    {
    };
    // A time within the last seconds is not trusted: the disk's clock advances in steps of milliseconds,
    // so a rewrite of the same size right after ours can keep the time (the hash then decides).
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    // The stat fields are kept only for a regular entry whose size equals the bytes and whose time
    // is over two seconds old. A file saved just now fails the last test, so statKnown stays
    // false, and look reads and hashes it on every check until a later same-hash look stamps it
    // again.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes->size() &&
        nowNs - mtimeNsOf(st) > kRacyNs) {
        stamp.statKnown = true;
        stamp.mtimeNs = mtimeNsOf(st);
        stamp.inode = st.st_ino;
    }
    return stamp;
}

ForeignAction DecideForeignChange(DiskChange change, bool modifiedHere, TextQuality quality)
{
    switch (change) {
    case DiskChange::Same:
    case DiskChange::Unreadable:
        return ForeignAction::Nothing;
    case DiskChange::Deleted:
        return ForeignAction::FileGone;
    case DiskChange::Changed:
        // Content that is not text, or a foreign entry, is moved aside whether or not there are
        // edits here.
        if (quality == TextQuality::NotText) {
            return ForeignAction::KeepAside;
        }
        // Only an unedited note with well-decoded text is reloaded. Edits here or a doubtful
        // encoding keep the other version as a separate note instead.
        return modifiedHere || quality == TextQuality::Doubtful ? ForeignAction::KeepBoth : ForeignAction::Reload;
    }
    return ForeignAction::Nothing;
}

TextQuality NoteTextQuality(const QByteArray& bytes)
{
    // Larger than the cap: judged without decoding.
    if (bytes.size() > kMaxNoteBytes) {
        return TextQuality::NotText;
    }
    const QString text = DecodeEditorText(bytes);
    qsizetype controls = 0;
    for (const QChar c : text) {
        // A single NUL makes the whole file not text.
        if (c.unicode() == 0) {
            return TextQuality::NotText;
        }
        // Counts control characters other than the usual whitespace and ESC.
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r' && c != u'\f' && c != u'\v' &&
            c.unicode() != 0x1B) {
            ++controls;
        }
    }
    // A few stray control characters happen in text; a file made of them is not text.
    if (controls > 8 && controls * 100 > text.size()) {
        return TextQuality::NotText;
    }
    // Bytes without a mark that are not UTF-8 are read as Windows-1252, which may be a wrong guess.
    return TextEncodingOf(bytes) == TextEncoding::Windows1252 ? TextQuality::Doubtful : TextQuality::Good;
}

bool IsSyncToolFile(const QString& fileName)
{
    // Syncthing: ".syncthing.<name>.tmp" / "~syncthing~<name>.tmp" while it writes,
    // "<name>.sync-conflict-<date>-<time>-<device>.<ext>" after a conflict. Nextcloud and ownCloud:
    // "<name> (conflicted copy <date> <time>).<ext>" or "<name> (conflict <date> <time>).<ext>"; ".~<n>"
    // partial downloads.
    // Dropbox: "<name> (<who>'s conflicted copy <date>).<ext>".
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\.syncthing\\.|^~syncthing~|\\.sync-conflict-\\d{8}-\\d{6}|conflicted copy \\d{4}-\\d\\d-\\d\\d|"
            "\\(conflict \\d{4}-\\d\\d-\\d\\d|\\.~[0-9a-f]+$|\\.part$|\\.tmp$"),
        QRegularExpression::CaseInsensitiveOption);
    // The ^ alternatives must match at the start of the name, the $ ones at the end, and the rest
    // anywhere, in any letter case.
    return pattern.match(fileName).hasMatch();
}

bool IsSyncConflictCopy(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\.sync-conflict-\\d{8}-\\d{6}|conflicted copy|\\(conflict \\d{4}-\\d\\d-\\d\\d"),
        QRegularExpression::CaseInsensitiveOption);
    // Both patterns must match: a plain ".tmp" or ".part" file is a sync tool's file but not a
    // conflict copy.
    return IsSyncToolFile(fileName) && pattern.match(fileName).hasMatch();
}

QString ConflictCopiesNotice(const QStringList& fileNames)
{
    constexpr int kNamed = 3;
    QStringList named;
    // At most three names are quoted; the rest are only counted, through the plural form of %Ln.
    for (const QString& name : fileNames.mid(0, kNamed)) {
        named << u'"' + name + u'"';
    }
    QString list = named.join(QStringLiteral(", "));
    if (fileNames.size() > kNamed) {
        list =
            QCoreApplication::translate("NoteFileWatcher", "%1 and %Ln more", nullptr, int(fileNames.size() - kNamed))
                .arg(list);
    }
    // A single copy gets the singular sentence; lookForConflictCopies calls this only with at
    // least one name.
    if (fileNames.size() == 1) {
        return QCoreApplication::translate("NoteFileWatcher",
                                           "A sync tool kept another version of a note as %1 in the notes folder. "
                                           "Open it with Notes → \"Deleted notes...\", where Restore makes it a note.")
            .arg(list);
    }
    return QCoreApplication::translate("NoteFileWatcher",
                                       "A sync tool kept other versions of notes as %1 in the notes folder. Open them "
                                       "with Notes → \"Deleted notes...\", where Restore makes them notes.")
        .arg(list);
}

QString OtherCopyName(const PadStore& store, const QString& name)
{
    // A name is free when no note has it and the store does not reserve it.
    const auto free = [&store](const QString& candidate) {
        return !store.PadNameExists(candidate) && !PadStore::IsReservedName(candidate);
    };
    QString candidate = name + QStringLiteral(" (other copy)");
    for (int n = 2; !free(candidate); ++n) {
        candidate = name + QStringLiteral(" (other copy %1)").arg(n);
    }
    return candidate;
}

NoteFileWatcher::NoteFileWatcher(PadStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_watcher(new QFileSystemWatcher(this)), m_debounce(new QTimer(this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(700);
    // The watch list is rebuilt after each check, because a check may add notes, and because files
    // may have been replaced or moved aside.
    connect(m_debounce, &QTimer::timeout, this, [this] {
        checkNow();
        rewatchFiles();
    });
    // Folder and file signals both only restart the debounce. Which file changed is not used, so
    // every tracked file is looked at.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &NoteFileWatcher::disturbed);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &NoteFileWatcher::disturbed);

    // The callbacks hold a QPointer, so a call that comes after the watcher is gone does nothing.
    // The destructor also clears them.
    QPointer<NoteFileWatcher> self(this);
    m_store.onNoteFileSynced = [self](TPadEntry& pad, const QByteArray* bytes) {
        if (self) {
            self->noteSynced(pad, bytes);
        }
    };
    m_store.beforeNoteSave = [self](TPadEntry& pad) {
        // Before start, or during a check of our own, the save goes ahead unchecked.
        if (self && self->m_started && !self->m_busy) {
            return self->checkNote(pad, true);
        }
        return true;
    };
}

NoteFileWatcher::~NoteFileWatcher()
{
    // Clears the hooks so the store and the draft file no longer call this object.
    m_store.onNoteFileSynced = nullptr;
    m_store.beforeNoteSave = nullptr;
    if (m_draftFile) {
        m_draftFile->onSynced = nullptr;
        m_draftFile->beforeSave = nullptr;
    }
}

void NoteFileWatcher::watchDraftPad(DraftPadFile& file, PadEditorPort& editor, QObject* owner)
{
    // Raw pointers: they are cleared when owner is destroyed, and checkDraft tests them before
    // use.
    m_draftFile = &file;
    m_draftEditor = &editor;
    QPointer<NoteFileWatcher> self(this);
    file.onSynced = [self](const QByteArray* bytes) {
        if (self && self->m_draftFile) {
            // Each read or write of the draft file refreshes its path and stamp and allows a new
            // "deleted" notice. m_draftKnown makes checkDraft wait for the first such sync.
            self->m_draft.path = self->m_draftFile->path();
            self->m_draft.stamp = FileStamp::of(self->m_draft.path, bytes);
            self->m_draft.goneSaid = false;
            self->m_draftKnown = true;
        }
    };
    file.beforeSave = [self] {
        if (self && self->m_started && !self->m_busy) {
            return self->checkDraft(true);
        }
        return true;
    };
    if (owner) {
        connect(owner, &QObject::destroyed, this, [this] {
            m_draftFile = nullptr;
            m_draftEditor = nullptr;
            m_draftKnown = false;
        });
    }
}

void NoteFileWatcher::start()
{
    m_started = true;
    // Drops records of notes that are no longer loaded before the watch list is built from the
    // rest.
    forgetUnloaded();
    rewatchFiles();
    lookForConflictCopies();
}

void NoteFileWatcher::lookForConflictCopies()
{
    const QString folder = m_store.paths().notesFolder;
    // A notes folder that is a symbolic link is not scanned.
    if (folder.isEmpty() || IsSymLink(QDir::cleanPath(folder))) {
        return;
    }
    QSet<QString> present;
    QStringList arrived;
    for (const QString& file : conflictCopiesIn(folder)) {
        present.insert(file);
        // Only names not yet reported go into the notice.
        if (!m_conflictCopiesTold.contains(file)) {
            arrived << file;
        }
    }
    // A copy that went (restored, deleted) and comes back is told of again.
    m_conflictCopiesTold = present;
    if (!arrived.isEmpty()) {
        emit notice(ConflictCopiesNotice(arrived));
    }
}

void NoteFileWatcher::setDebounceMs(int ms)
{
    m_debounce->setInterval(ms);
}

void NoteFileWatcher::disturbed()
{
    if (!m_debounce->isActive()) {
        // The first signal of a burst starts the burst clock.
        m_burst.start();
    }
    // Each change of a burst moves the look on, up to kMaxHoldMs after the first.
    if (m_burst.elapsed() < kMaxHoldMs) {
        // After kMaxHoldMs, signals no longer restart the timer. The check then runs at most about
        // kMaxHoldMs plus one interval after the first change, even while changes keep coming.
        m_debounce->start();
    }
}

void NoteFileWatcher::rewatchFiles()
{
    if (!m_started) {
        return;
    }
    // wanted starts with every path to watch. Paths already watched are taken out of it, so only
    // new ones are added.
    QSet<QString> wanted;
    const auto want = [&wanted](const QString& path) {
        // A watch on a link would watch what it points to, which is no file of ours.
        if (!path.isEmpty() && QFileInfo::exists(path) && !IsSymLink(path)) {
            wanted.insert(path);
        }
    };
    // The notes folder, the draft pad's folder and file, and each tracked note's file.
    want(QDir::cleanPath(m_store.paths().notesFolder));
    if (m_draftFile) {
        want(QFileInfo(m_draftFile->path()).absolutePath());
        want(m_draftFile->path());
    }
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it) {
        want(it->path);
    }
    const QStringList files = m_watcher->files();
    const QStringList folders = m_watcher->directories();
    QStringList gone;
    for (const QString& path : files + folders) {
        // A watched path that is no longer wanted is removed.
        if (!wanted.remove(path)) {
            gone.append(path);
        }
    }
    if (!gone.isEmpty()) {
        m_watcher->removePaths(gone);
    }
    if (!wanted.isEmpty()) {
        m_watcher->addPaths(QStringList(wanted.cbegin(), wanted.cend()));
    }
}

void NoteFileWatcher::noteSynced(TPadEntry& pad, const QByteArray* bytes)
{
    // operator[] creates the record the first time a note syncs.
    Tracked& tracked = m_notes[&pad];
    const bool newPath = tracked.path != pad.fn;
    tracked.path = pad.fn;
    tracked.stamp = FileStamp::of(pad.fn, bytes);
    tracked.goneSaid = false;
    // Only a present file with a new path, not yet watched, is added here, once started.
    // rewatchFiles covers everything else.
    if (m_started && newPath && bytes && !m_watcher->files().contains(pad.fn)) {
        m_watcher->addPath(pad.fn);
    }
}

DiskChange NoteFileWatcher::look(Tracked& tracked, QByteArray& bytes, TextQuality& quality, EntryKind& kind) const
{
    quality = TextQuality::Good;
    kind = EntryKind::Regular;
    struct stat st
    {
    };
    // A link is looked at, never through: what it points to is no file of ours.
    if (::lstat(QFile::encodeName(tracked.path).constData(), &st) != 0) {
        // Only a missing path (ENOENT, ENOTDIR) counts as gone. Any other error, such as no
        // permission, is Unreadable, and Unreadable leads to no action.
        if (errno != ENOENT && errno != ENOTDIR) {
            return DiskChange::Unreadable;
        }
        // A path that was never there and still is not is Same, so no notice is given.
        return tracked.stamp.exists ? DiskChange::Deleted : DiskChange::Same;
    }
    if (!S_ISREG(st.st_mode)) {
        // A link, a folder, a named pipe, a device: set aside unread (a folder whole, nothing in it
        // touched), as a file that is no text.
        kind = S_ISLNK(st.st_mode) ? EntryKind::Link : S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
        quality = TextQuality::NotText;
        return DiskChange::Changed;
    }
    FileStamp& known = tracked.stamp;
    // Same trusted size, time and inode: same file, with no read needed.
    if (known.exists && known.statKnown && known.size == st.st_size && known.mtimeNs == mtimeNsOf(st) &&
        known.inode == st.st_ino) {
        return DiskChange::Same;
    }
    if (st.st_size > kMaxNoteBytes) {
        // Not read into memory: a note is never that large.
        quality = TextQuality::NotText;
        return DiskChange::Changed;
    }
    try {
        // Read with the cap, so a file that grows during the read fails with EFBIG.
        bytes = ReadRegularFileBytes(tracked.path, kMaxNoteBytes);
    } catch (const FileError& e) {
        // Grown past the cap while read, or replaced by a link or a pipe since the look above.
        if (e.systemError() == EFBIG || e.systemError() == ELOOP) {
            // ELOOP means the path became a link after the lstat above.
            kind = e.systemError() == ELOOP ? EntryKind::Link : EntryKind::Regular;
            bytes.clear();
            quality = TextQuality::NotText;
            return DiskChange::Changed;
        }
        return DiskChange::Unreadable;
    } catch (const AppError&) {
        return DiskChange::Unreadable;
    }
    // Identical hash: the stamp is renewed, so its stat fields may become trusted now that the
    // time is old.
    if (known.exists && hashOf(bytes) == known.hash) {
        // The same bytes (a save of ours, or a sync tool writing back what it had): only the disk's
        // view is new.
        known = FileStamp::of(tracked.path, &bytes);
        return DiskChange::Same;
    }
    // Only changed bytes are judged for quality, which drives reload, keep-both or keep-aside.
    quality = NoteTextQuality(bytes);
    return DiskChange::Changed;
}

QString NoteFileWatcher::asideText(EntryKind kind, const QByteArray& bytes)
{
    // Foreign entries are named by kind. For a regular file, look leaves bytes empty only when the
    // file was over the cap, so empty bytes mean too large and filled bytes mean content that is
    // not text.
    if (kind != EntryKind::Regular) {
        return ForeignEntryText(kind);
    }
    return bytes.isEmpty() ? QCoreApplication::translate("NoteFiles", "a file too large for a note")
                           : QCoreApplication::translate("NoteFiles", "something that is not text");
}

QString NoteFileWatcher::keepAsNote(const QString& baseName, const QByteArray& bytes)
{
    const QString name = OtherCopyName(m_store, baseName);
    TPadEntry* added = nullptr;
    try {
        // When the note cannot be added, the caller gets an empty name and returns false, which
        // holds back a pending save.
        added = &m_store.AddPadWithText(name, bytes);
    } catch (const AppError& e) {
        emit notice(QCoreApplication::translate("NoteFileWatcher",
                                                "Another program's version of \"%1\" could not be kept as a note of "
                                                "its own, so your text was not saved over it.\n%2")
                        .arg(baseName, e.message()));
        return {};
    }
    try {
        // A failure to save the list does not undo the new note; it is only reported.
        m_store.SavePadsIfChanged();
    } catch (const AppError& e) {
        // The note's file is written; the list follows with the next write of the list.
        emit notice(e.message());
    }
    // The window is told of the note after the attempt to save the list.
    emit noteAdded(added);
    return name;
}

QString NoteFileWatcher::moveAside(const QString& path)
{
    return SetAsideForeignEntry(path);
}

void NoteFileWatcher::checkNow()
{
    // No check during another check: the saves and notes a check makes must not start a new one.
    if (!m_started || m_busy) {
        return;
    }
    // Adding an other-copy note grows the list: walk a copy.
    const std::vector<TPadEntry*> loaded = forgetUnloaded();
    for (TPadEntry* pad : loaded) {
        // The result only matters before a save, so it is ignored here.
        checkNote(*pad, false);
    }
    checkDraft(false);
    lookForConflictCopies();
}

std::vector<TPadEntry*> NoteFileWatcher::forgetUnloaded()
{
    // Only the store's entries are looked at through their pointers: a reload of the list replaces
    // every entry, and a record may name one that is gone.
    std::vector<TPadEntry*> loaded;
    QSet<const TPadEntry*> kept;
    for (const auto& pad : m_store.entries()) {
        // Only loaded, named entries that are already tracked are checked.
        if (pad->loaded && pad->hasName() && m_notes.contains(pad.get())) {
            loaded.push_back(pad.get());
            kept.insert(pad.get());
        }
    }
    for (auto it = m_notes.begin(); it != m_notes.end();) {
        // Records of entries no longer kept are erased. That includes pointers to entries the
        // store has since replaced.
        it = kept.contains(it.key()) ? std::next(it) : m_notes.erase(it);
    }
    return loaded;
}

namespace {
// The pattern with %1...%9 replaced by the values in one pass, so a value holding "%2" (a note's name)
// stays as it is.
QString fillIn(const QString& pattern, const QStringList& values)
{
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // With values ["a %2", "b"], "Note %1 kept as %2" gives "Note a %2 kept as b". A %0, or a
        // number with no value, stays as written; "%10" becomes the first value followed by "0".
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1) >= u'1' && pattern.at(i + 1) <= u'9') {
            const qsizetype index = pattern.at(i + 1).unicode() - u'1';
            if (index < values.size()) {
                text += values.at(index);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

// A notice about a watched text: the note's sentence (the note's name as %1, then the values) or the
// draft pad's (the values from %1 on).
QString noticeAbout(bool draftPad, const QString& noteName, const char* aboutNote, const char* aboutDraftPad,
                    QStringList values = {})
{
    if (draftPad) {
        return fillIn(QCoreApplication::translate("NoteFileWatcher", aboutDraftPad), values);
    }
    // The note's name comes first, so in a note's sentence the caller's values start at %2.
    values.prepend(noteName);
    return fillIn(QCoreApplication::translate("NoteFileWatcher", aboutNote), values);
}

// Sets the flag for the life of the guard.
struct BusyGuard
{
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // Sets false on leaving, not the earlier value. Every path into checkFile first tests m_busy,
    // so guards never nest.
    ~BusyGuard() { m_flag = false; }
    bool& m_flag;
};
} // namespace

bool NoteFileWatcher::checkNote(TPadEntry& pad, bool beforeSave)
{
    // A note without a name, editor or file, or not loaded, is not checked, and its save goes
    // ahead.
    if (!pad.hasName() || !pad.loaded || !pad.editor || pad.fn.isEmpty()) {
        return true;
    }
    auto it = m_notes.find(&pad);
    // A note that never synced has no stamp to compare with, so it is not checked.
    if (it == m_notes.end()) {
        return true;
    }
    Tracked& tracked = *it;
    if (tracked.path != pad.fn) {
        // Renamed here: the file moved with the same bytes; the hash tells.
        tracked.path = pad.fn;
        // After a rename the stat fields no longer describe the file, so the hash decides.
        tracked.stamp.statKnown = false;
    }
    const Watched note{
        tracked, *pad.editor, pad.saveSchedule, false, pad.Name, pad.Name, [this, &pad] { m_store.SavePadFile(pad); }};
    return checkFile(note, beforeSave);
}

bool NoteFileWatcher::checkDraft(bool beforeSave)
{
    if (!m_draftKnown || !m_draftFile || !m_draftEditor) {
        return true;
    }
    // The saver writes the editor's text, clears the modified flag and tells the schedule. A
    // failed write only becomes a notice, and the editor's save state is refreshed either way.
    const Watched draft{m_draft, *m_draftEditor, m_draftFile->schedule, true, QString(), draftPadCopyName(), [this] {
                            try {
                                m_draftFile->save(m_draftEditor->text());
                                m_draftEditor->setModified(false);
                                m_draftFile->schedule.saved();
                            } catch (const AppError& e) {
                                emit notice(e.message());
                            }
                            m_draftEditor->saveStateChanged();
                        }};
    return checkFile(draft, beforeSave);
}

bool NoteFileWatcher::checkFile(const Watched& watched, bool beforeSave)
{
    Tracked& tracked = watched.tracked;
    PadEditorPort& editor = watched.editor;
    // Busy for the whole check, including the saves and note additions below.
    BusyGuard busy(m_busy);
    QByteArray bytes;
    TextQuality quality = TextQuality::Good;
    EntryKind kind = EntryKind::Regular;
    const DiskChange change = look(tracked, bytes, quality, kind);
    // Text kept on screen after the file was deleted is saved nowhere: a new file does not replace it.
    const bool modified = beforeSave || editor.isModified() || watched.schedule.isPending() ||
                          (!tracked.stamp.exists && editor.hasText());
    const auto say = [&watched](const char* aboutNote, const char* aboutDraftPad, const QStringList& values = {}) {
        return noticeAbout(watched.draftPad, watched.noteName, aboutNote, aboutDraftPad, values);
    };
    switch (DecideForeignChange(change, modified, quality)) {
    case ForeignAction::Nothing:
        // The "deleted" flag is reset only while the file exists, so a still-missing file is not
        // reported again.
        if (tracked.stamp.exists) {
            tracked.goneSaid = false;
        }
        return true;
    case ForeignAction::Reload:
        // The new bytes become the stamp, and the pending save is stopped so it does not write the
        // old text back.
        editor.reloadText(DecodeEditorText(bytes));
        watched.schedule.stop();
        tracked.stamp = FileStamp::of(tracked.path, &bytes);
        tracked.goneSaid = false;
        editor.saveStateChanged();
        emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                          "The note \"%1\" was changed by another program; it shows the new text."),
                        QT_TRANSLATE_NOOP("NoteFileWatcher",
                                          "The draft pad was changed by another program; it shows the new text.")));
        return true;
    case ForeignAction::KeepBoth: {
        // No copy kept means false: a pending write is held back rather than overwrite the other
        // version.
        const QString copy = keepAsNote(watched.copyName, bytes);
        if (copy.isEmpty()) {
            return false;
        }
        // Stamping the other version's bytes makes the next look at this file see Same.
        tracked.stamp = FileStamp::of(tracked.path, &bytes);
        tracked.goneSaid = false;
        // Unsaved edits here explain the keep-both; without them, the doubtful encoding does.
        if (modified) {
            emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The note \"%1\" was changed by another program while you edited it. "
                                              "Your text stays in the note; the other version is kept as the note "
                                              "\"%2\"."),
                            QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The draft pad was changed by another program while you edited it. Your "
                                              "text stays in the draft pad; the other version is kept as the note "
                                              "\"%1\"."),
                            {copy}));
        } else {
            emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The note \"%1\" was changed by another program into text of an "
                                              "unknown encoding. The note keeps its text; the other version is kept as "
                                              "the note \"%2\"."),
                            QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The draft pad was changed by another program into text of an unknown "
                                              "encoding. The draft pad keeps its text; the other version is kept as "
                                              "the note \"%1\"."),
                            {copy}));
        }
        if (!beforeSave) {
            // Outside a save, the editor's text is written now, so the file again matches what is
            // on screen. Before a save, the caller's own write follows.
            watched.save();
        }
        return true;
    }
    case ForeignAction::KeepAside: {
        // Worked out before the move, while the entry is still at its path.
        const QString what = asideText(kind, bytes);
        const QString kept = moveAside(tracked.path);
        // When the move fails the write is held back, so nothing is ever written through a link or
        // into a pipe.
        if (kept.isEmpty()) {
            emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The note \"%1\"'s file %2 was replaced by another program with %3, "
                                              "and could not be moved aside; your text was not saved over it."),
                            QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The draft pad's file %1 was replaced by another program with %2, and "
                                              "could not be moved aside; your text was not saved over it."),
                            {tracked.path, what}));
            return false;
        }
        // The path is now empty: the next look sees Same until the file is written again.
        tracked.stamp = FileStamp{};
        emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                          "The note \"%1\"'s file was replaced by another program with %2. That file "
                                          "is kept as %3; the note keeps its text."),
                        QT_TRANSLATE_NOOP("NoteFileWatcher",
                                          "The draft pad's file was replaced by another program with %1. That file is "
                                          "kept as %2; the draft pad keeps its text."),
                        {what, QDir::toNativeSeparators(kept)}));
        if (!beforeSave) {
            watched.save();
        }
        return true;
    }
    case ForeignAction::FileGone:
        // The cleared stamp makes a file that appears later count as Changed, not as deleted
        // again.
        tracked.stamp = FileStamp{};
        // Reported once per disappearance. A sync, or a look that finds the file present, allows
        // the next notice.
        if (!tracked.goneSaid) {
            tracked.goneSaid = true;
            emit notice(say(QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The note \"%1\"'s file %2 was deleted by another program. The note "
                                              "keeps its text; the file is written again when you edit the note."),
                            QT_TRANSLATE_NOOP("NoteFileWatcher",
                                              "The draft pad's file %1 was deleted by another program. The draft pad "
                                              "keeps its text; the file is written again when you edit it."),
                            {QDir::toNativeSeparators(tracked.path)}));
        }
        return true;
    }
    return true;
}
