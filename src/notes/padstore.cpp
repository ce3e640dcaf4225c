/*
 * Keeps the notes as owned entries plus three indexes kept in step: m_byName (the first note of
 * each exact name), m_byFile (the note of each file path) and m_foldedNames (a count per
 * case-folded name, for existence checks). setName and setFile change a note's Name and fn
 * together with those indexes, and m_tree, the names in tree order, is edited alongside them. A
 * rename gives the note's file its new name as a second link, writes the list, and only then
 * removes the old name, either at once or through the background writer. Disk access goes through
 * m_disk, so another PadDisk can replace the real one.
 */
#include "padstore.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "notefilewatch.h"
#include "padeditorport.h"
#include "padslistfile.h"
#include "padslistwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A note name as part of a file name: no folder separators.
// A note's name as part of its file's name: no folder separator and no control character, so the name
// made here is one the list's reader takes back.
QString fileSafe(const QString& name)
{
    // Each offending character becomes one underscore, so "a/b\c" gives "a_b_c"; names that differ
    // only in such characters give the same file name, which uniqueNotePath then tells apart.
    QString s = name;
    for (QChar& c : s) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20) {
            c = u'_';
        }
    }
    return s;
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

bool TPadEntry::isModified() const
{
    // A note with no editor attached counts as unmodified.
    return editor && editor->isModified();
}

PadStore::Paths PadStore::Paths::current()
{
    Paths p;
    p.padsFile = ResolveDataPath(QStringLiteral("ReradAzev.ini"));
    p.notesFolder = IncludeTrailingSlash(ResolveDataPath(QStringLiteral("ReradAzev")));
    p.legacyFile = ResolveDataPath(QStringLiteral("Rizoz.ini"));
    p.backupFolder = ResolveDataPath(QStringLiteral("RecycledTasks"));
    p.dataFolder = IncludeTrailingSlash(AppSettingsFolder());
    return p;
}

PadStore::PadStore() : PadStore(Paths::current())
{}

// With no disk given, the store uses PadDisk::real().
PadStore::PadStore(Paths paths, PadDisk* disk) : m_paths(std::move(paths)), m_disk(disk ? *disk : PadDisk::real())
{}

PadStore::~PadStore() = default;

void PadStore::writeInBackground(std::function<void(const QString& message)> report)
{
    // The handler runs on the writer thread and captures this; it sets m_writeFailed before
    // passing the message on.
    m_writer = std::make_unique<PadsListWriter>([this, report = std::move(report)](const QString& message) {
        m_writeFailed = true;
        if (report) {
            report(message);
        }
    });
}

void PadStore::waitForWrites() const
{
    if (m_writer) {
        m_writer->waitForIdle();
    }
}

TPadEntry* PadStore::FindPadByName(const QString& name) const
{
    // An empty name never matches, even when nameless notes are in m_entries.
    return name.isEmpty() ? nullptr : m_byName.value(name, nullptr);
}

TPadEntry* PadStore::FindPadByFile(const QString& path) const
{
    return path.isEmpty() ? nullptr : m_byFile.value(path, nullptr);
}

void PadStore::setName(TPadEntry& pad, const QString& name)
{
    // An unchanged name returns early, so the count in m_foldedNames is not raised twice.
    if (pad.Name == name) {
        return;
    }
    if (pad.hasName()) {
        // The index entry is dropped only if it points at this note; if a same-named note holds
        // it, it stays.
        if (m_byName.value(pad.Name) == &pad) {
            m_byName.remove(pad.Name);
            // Another note of the same name (only a hand-edited pads list makes one) takes its place.
            for (const auto& other : m_entries) {
                if (other.get() != &pad && other->Name == pad.Name) {
                    m_byName.insert(pad.Name, other.get());
                    break;
                }
            }
        }
        const QString key = folded(pad.Name);
        if (--m_foldedNames[key] <= 0) {
            m_foldedNames.remove(key);
            // A freed "note_<n>" lowers the floor of NewPadName.
            if (key.startsWith(u"note_")) {
                bool ok = false;
                // The key is folded, so "Note_3" counts too. Example: freeing note_3 with the
                // floor at 7 sets the floor to 3, and NewPadName offers note_3 next.
                const int n = QStringView(key).mid(5).toInt(&ok);
                if (ok && n > 0 && n < m_newNameFloor) {
                    m_newNameFloor = n;
                }
            }
        }
    }
    pad.Name = name;
    if (pad.hasName()) {
        // The first note of a name keeps the index entry; a later duplicate is only counted.
        if (!m_byName.contains(name)) {
            m_byName.insert(name, &pad);
        }
        ++m_foldedNames[folded(name)];
    }
}

void PadStore::setFile(TPadEntry& pad, const QString& path)
{
    // As with names, the file entry is removed only if it points at this note.
    if (!pad.fn.isEmpty() && m_byFile.value(pad.fn) == &pad) {
        m_byFile.remove(pad.fn);
    }
    pad.fn = path;
    // A nameless note never enters the file index.
    if (!path.isEmpty() && pad.hasName() && !m_byFile.contains(path)) {
        m_byFile.insert(path, &pad);
    }
}

void PadStore::ForgetPad(TPadEntry& pad)
{
    // pad.fn itself is kept, so the note still knows its file after it leaves both indexes.
    if (!pad.fn.isEmpty() && m_byFile.value(pad.fn) == &pad) {
        m_byFile.remove(pad.fn);
    }
    setName(pad, QString());
}

TPadEntry* PadStore::FindPadByEditor(const PadEditorPort* editor) const
{
    for (const auto& pad : m_entries) {
        // A null editor never matches, not even a note that has no editor.
        if (editor && pad->editor == editor) {
            return pad.get();
        }
    }
    return nullptr;
}

bool PadStore::PadNameExists(const QString& name) const
{
    return !name.isEmpty() && m_foldedNames.contains(folded(name));
}

QString PadStore::NewPadName() const
{
    // Every number below the floor is taken, so the search starts there.
    for (int n = m_newNameFloor;; ++n) {
        const QString name = QStringLiteral("note_") + QString::number(n);
        if (!PadNameExists(name)) {
            // The floor is stored so the next call starts at the number found. Example: floor 1
            // with note_1 and note_2 taken returns note_3 and sets the floor to 3.
            m_newNameFloor = n;
            return name;
        }
    }
}

QString PadStore::NewNoteFilePath(const QString& name) const
{
    return uniqueNotePath(namedNotePath(name));
}

QString PadStore::namedNotePath(const QString& name) const
{
    return m_paths.notesFolder + kNoteFilePrefix + fileSafe(name) + kNoteFileExtension;
}

QString PadStore::uniqueNotePath(const QString& wanted) const
{
    // A path is taken if a note in the file index holds it or anything exists there on disk.
    const auto taken = [this](const QString& path) { return m_byFile.contains(path) || m_disk.exists(path); };
    if (!taken(wanted)) {
        return wanted;
    }
    const qsizetype dot = wanted.lastIndexOf(u'.');
    // The dot must come after the first character of the last path part: in "/n/.x" the dot starts
    // the name, so there is no extension.
    const bool hasExtension = dot > wanted.lastIndexOf(u'/') + 1;
    const QString base = hasExtension ? wanted.left(dot) : wanted;
    const QString extension = hasExtension ? wanted.mid(dot) : QString();
    for (int n = 1; n <= 99999; ++n) {
        // Example: "/n/a.txt" taken gives "/n/a_00001.txt", then "/n/a_00002.txt", and so on.
        const QString candidate = base + u'_' + QString::number(n).rightJustified(5, u'0') + extension;
        if (!taken(candidate)) {
            return candidate;
        }
    }
    // Once all 99999 numbers are taken, the current time in milliseconds is tried, passed through
    // UniqueFileName.
    return UniqueFileName(base + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + extension);
}

TPadEntry& PadStore::CreatePad(const QString& name)
{
    auto pad = std::make_unique<TPadEntry>();
    // A new note is maximized until the pads list says otherwise; its normal place is the area's corner.
    pad->State = 1;
    m_entries.push_back(std::move(pad));
    TPadEntry& entry = *m_entries.back();
    // setName indexes the new note only if it has a name.
    setName(entry, name);
    return entry;
}

TPadEntry& PadStore::AddPad()
{
    const QString name = NewPadName();
    const QString file = NewNoteFilePath(name);
    TPadEntry& pad = CreatePad(name);
    setFile(pad, file);
    m_tree.append(name);
    return pad;
}

TPadEntry& PadStore::AddPadWithText(const QString& name, const QByteArray& bytes)
{
    const QString file = NewNoteFilePath(name);
    ownNotesFolder(true);
    // The text is on disk before the note is created and added to the tree.
    m_disk.write(file, bytes);
    TPadEntry& pad = CreatePad(name);
    setFile(pad, file);
    // A note made from given text starts hidden.
    pad.visible = false;
    m_tree.append(name);
    return pad;
}

void PadStore::DeletePad(int treeIndex)
{
    if (treeIndex < 0 || treeIndex >= m_tree.size()) {
        return;
    }
    // The tree holds names, so the note is found through the name index; a tree name with no note
    // still leaves the tree.
    TPadEntry* pad = FindPadByName(m_tree.at(treeIndex));
    if (pad) {
        ForgetPad(*pad);
        pad->visible = false;
    }
    m_tree.removeAt(treeIndex);
    if (pad) {
        RetireNoteFile(*pad);
    } else {
        SavePads();
    }
}

QString PadStore::CleanPadName(const QString& text)
{
    // Every "[" goes so the name can never start a header line. Example: " [ Shop" trims to "[
    // Shop", loses the bracket to " Shop", and trims again to "Shop".
    QString name = text.trimmed();
    name.remove(u'[');
    return name.trimmed();
}

bool PadStore::IsReservedName(const QString& cleanName)
{
    // Compared as headers, ignoring case: "PADS LIST" becomes "[PADS LIST]" and is reserved.
    const QString header = PadsListHeaderFor(cleanName);
    return header.compare(kPadsListHeader, Qt::CaseInsensitive) == 0 ||
           header.compare(kPadsCountHeader, Qt::CaseInsensitive) == 0;
}

PadStore::NameCheck PadStore::CheckNewName(const QString& cleanName) const
{
    if (cleanName.isEmpty()) {
        return NameCheck::Empty;
    }
    if (IsReservedName(cleanName)) {
        return NameCheck::Reserved;
    }
    return FindPadByName(cleanName) ? NameCheck::Taken : NameCheck::Ok;
}

QString PadStore::NameCheckText(NameCheck check, const QString& cleanName)
{
    switch (check) {
    case NameCheck::Empty:
        return QCoreApplication::translate("PadStore", "A note needs a name.");
    case NameCheck::Taken:
        return QCoreApplication::translate("PadStore", "There is another note with this name: %1").arg(cleanName);
    case NameCheck::Reserved:
        return QCoreApplication::translate(
                   "PadStore", "\"%1\" is the name of a section of the notes list file; please choose another name.")
            .arg(cleanName);
    case NameCheck::Ok:
        break;
    }
    return {};
}

void PadStore::step(const char* name) const
{
    if (onStep) {
        onStep(name);
    }
}

namespace {
// Give the file a second name: a hard link, or a copy where the disk has no links. why receives the
// reason of a failure.
bool addSecondName(const QString& path, const QString& secondName, QString& why)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(secondName);
    // A hard link is a second directory entry for the same file, so no text is copied and both
    // names show the same bytes until one is removed.
    if (::link(from.constData(), to.constData()) == 0) {
        return true;
    }
    // errno is read at once, before CopyFileTo can change it.
    why = QString::fromLocal8Bit(strerror(errno));
    // These errors mean links cannot be made here (another device, links refused or not supported,
    // too many links), so a copy stands in; any other error fails the rename.
    if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == EOPNOTSUPP || errno == ENOTSUP) {
        if (CopyFileTo(path, secondName)) {
            return true;
        }
        why = QCoreApplication::translate("PadStore", "the file could not be copied");
    }
    return false;
}
} // namespace

int PadStore::RenamePad(TPadEntry& pad, const QString& newName, int treeIndex)
{
    const QString oldName = pad.Name;
    // A stale index is replaced by a search for the old name, which gives -1 if the tree lacks it.
    if (treeIndex < 0 || treeIndex >= m_tree.size() || m_tree.at(treeIndex) != oldName) {
        treeIndex = int(m_tree.indexOf(oldName));
    }
    // What was typed goes into the file before it moves; a closed note is unloaded as SavePads does.
    if (pad.isModified()) {
        if (pad.visible) {
            SavePadFile(pad);
        } else {
            SaveCloseAndUnload(pad);
        }
    }
    const QString oldPath = pad.fn;
    // The file moves only if it exists as a regular file and m_keepListFile is off.
    const bool moveFile = !oldPath.isEmpty() && m_disk.isFile(oldPath) && !m_keepListFile;
    QString newPath = oldPath;
    // A note with no file, or whose file is gone, gets a fresh path from the new name; nothing is
    // written there here.
    if (moveFile || oldPath.isEmpty() || !m_disk.exists(oldPath)) {
        newPath = NewNoteFilePath(newName);
    }
    if (moveFile) {
        QString why;
        if (!addSecondName(oldPath, newPath, why)) {
            throw AppError(QCoreApplication::translate(
                               "PadStore", "The note \"%1\" was not renamed: its file %2 could not be given "
                                           "the new name %3 (%4).\nThe note keeps its name and its text.")
                               .arg(oldName, oldPath, FileNamePart(newPath), why));
        }
        step("second name");
    }
    // A treeIndex of -1 leaves the tree unchanged.
    if (treeIndex >= 0) {
        m_tree[treeIndex] = newName;
    }
    setName(pad, newName);
    setFile(pad, newPath);
    if (m_writer) {
        // The writer thread writes the list and only then takes the old name away; until then the file
        // has both names, so a kill or a failed write still leaves the list naming the note's text. A
        // failed write is reported by the writer; the next write (at the latest the close) tries again.
        PadDisk* disk = &m_disk;
        // The callback holds the disk pointer and the old path by value, since it runs later on
        // the writer thread; with no file moved there is nothing to remove.
        postList(moveFile ? std::function<void()>([disk, oldPath] { disk->remove(oldPath); })
                          : std::function<void()>());
        // onRenamed runs before the list is on disk; this path does not wait for the write.
        if (onRenamed) {
            onRenamed(oldName, newName);
        }
        return treeIndex;
    }
    try {
        // Without a writer, the list is written here before anything else changes.
        writeListNow();
    } catch (const AppError& e) {
        // The list on disk still names the old file: everything goes back to match it.
        setName(pad, oldName);
        setFile(pad, oldPath);
        if (treeIndex >= 0) {
            m_tree[treeIndex] = oldName;
        }
        if (moveFile) {
            // Only the new name is removed; the old name still reaches the same text.
            m_disk.remove(newPath);
        }
        throw AppError(QCoreApplication::translate("PadStore",
                                                   "The note \"%1\" was not renamed to \"%2\": the list of "
                                                   "notes could not be written.\n%3\nThe note keeps its name "
                                                   "and its text.")
                           .arg(oldName, newName, e.message()));
    }
    step("list written");
    if (moveFile) {
        // The old name goes only after the list names the new file.
        m_disk.remove(oldPath);
    }
    if (onRenamed) {
        onRenamed(oldName, newName);
    }
    return treeIndex;
}

bool PadStore::MoveTreeNode(int index, int delta)
{
    const int other = index + delta;
    // Both ends must be in the tree: index 2 with delta -1 swaps entries 1 and 2, and index 0 with
    // delta -1 returns false.
    if (index < 0 || index >= m_tree.size() || other < 0 || other >= m_tree.size()) {
        return false;
    }
    m_tree.swapItemsAt(index, other);
    return true;
}
