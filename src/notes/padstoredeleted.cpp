/*
 * Keeps house for deleted notes: it retires a deleted note's file, finds the note files that no
 * note owns, lists them as deleted, and turns them back into closed notes. RetireNoteFile writes
 * the pads list before it moves the file to a time-stamped ".del" name. GetDeletedPads builds on
 * unownedNoteFiles and on the list file as it is on disk. RecoverDeletedPads accepts only what
 * GetDeletedPads offers at that moment and saves the list at the end. Ownership is decided
 * throughout by m_byFile. Second names of owned files, matched by device and inode, are removed
 * before anything is listed.
 */
#include "common/apperror.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "notefilewatch.h"
#include "padslistfile.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

void PadStore::RetireNoteFile(TPadEntry& pad)
{
    // The list goes first: until the file moves, it lies under its own name, unlisted, and "Get Deleted
    // Pads" offers it; a list still naming the note would otherwise find its file gone.
    if (m_writer) {
        // In that order on the writer thread; a failed write leaves the file where it is (reported there).
        const QString file = pad.fn;
        // The retired name is made here, and the lambda captures only copies and the disk pointer,
        // so the writer thread never touches the entry or the store's maps.
        const QString retired = file.isEmpty() ? QString() : TimeStampedName(file + QStringLiteral(".del"));
        PadDisk* disk = &m_disk;
        postList([disk, file, retired] {
            // A note may have no file yet; then only the list write happens.
            if (!file.isEmpty() && disk->isFile(file)) {
                disk->makeFolder(QFileInfo(retired).absolutePath());
                disk->rename(file, retired);
            }
        });
        return;
    }
    try {
        // If this throws, nothing has moved, and the error names the file left in place.
        writeListNow();
    } catch (const AppError& e) {
        throw AppError(QCoreApplication::translate("PadStore", "%1\nThe deleted note's file stays as it was: %2")
                           .arg(e.message(), pad.fn));
    }
    // A test stopping here sees the file unlisted under its own name, which is the state
    // GetDeletedPads is meant to offer.
    step("list written");
    if (!pad.fn.isEmpty() && m_disk.isFile(pad.fn)) {
        const QString retired = TimeStampedName(pad.fn + QStringLiteral(".del"));
        m_disk.makeFolder(QFileInfo(retired).absolutePath());
        m_disk.rename(pad.fn, retired);
    }
}

QStringList PadStore::unownedNoteFiles(bool withRetired)
{
    // The first pattern matches live note files; ".del" files are added only when retired files
    // are wanted.
    QStringList patterns{kNoteFilePrefix + QStringLiteral("*") + kNoteFileExtension};
    if (withRetired) {
        patterns.append(kNoteFilePrefix + QStringLiteral("*.del"));
    }
    const QStringList files = m_disk.files(m_paths.notesFolder, patterns);
    QStringList unowned;
    QList<QPair<QString, std::pair<dev_t, ino_t>>> linked;
    for (const QString& file : files) {
        const QString path = m_paths.notesFolder + file;
        // A file some note owns is never a candidate, whatever its identity.
        if (m_byFile.contains(path)) {
            continue;
        }
        // Files reported with a shared (device, inode) identity may be second names left by a
        // killed rename or delete; they are checked below.
        if (const auto identity = m_disk.sharedIdentity(path)) {
            linked.append({file, *identity});
        }
        unowned.append(file);
    }
    if (linked.isEmpty()) {
        return unowned;
    }
    // A rename killed half way leaves the note's file with a second name that no note owns: that name
    // goes (the text stays under the name the list gives).
    QSet<std::pair<dev_t, ino_t>> owned;
    // The owned identities are gathered only when such candidates exist, so the usual call costs
    // one folder listing.
    for (auto it = m_byFile.cbegin(); it != m_byFile.cend(); ++it) {
        if (const auto identity = m_disk.sharedIdentity(it.key())) {
            owned.insert(*identity);
        }
    }
    for (const auto& [file, identity] : linked) {
        // A second name is dropped from the result only if its removal succeeded; otherwise it
        // stays listed as unowned.
        if (owned.contains(identity) && m_disk.remove(m_paths.notesFolder + file)) {
            unowned.removeOne(file);
        }
    }
    return unowned;
}

QString PadStore::freeRecoveredName(QString name) const
{
    if (name.isEmpty()) {
        name = QStringLiteral("note");
    }
    // If "Ideas" is taken, the loop tries "Ideas (2)", then "Ideas (3)", and so on, and the first
    // one not found is used; a reserved name also gets a suffix.
    if (FindPadByName(name) || IsReservedName(name)) {
        int n = 2;
        while (FindPadByName(name + QStringLiteral(" (%1)").arg(n))) {
            ++n;
        }
        name += QStringLiteral(" (%1)").arg(n);
    }
    return name;
}

QStringList PadStore::relistUnownedNoteFiles(const QHash<QString, QStringList>& safetyBlocks)
{
    // The safety copy's blocks give a file back its note's name and look.
    QHash<QString, const QStringList*> blockOfFile;
    // This maps each file name to the block that names it; only the first FileName line of a block
    // counts.
    for (auto it = safetyBlocks.cbegin(); it != safetyBlocks.cend(); ++it) {
        for (const QString& line : it.value()) {
            QStringView key;
            QStringView value;
            if (SplitKeyValue(line, key, value) && PadKeyOf(key) == PadKey::FileName && !value.isEmpty()) {
                blockOfFile.insert(FileNamePart(value.toString()), &it.value());
                break;
            }
        }
    }
    QStringList relisted;
    // Retired ".del" files are not relisted here; they stay for GetDeletedPads.
    for (const QString& file : unownedNoteFiles(false)) {
        // A sync tool's temporary or conflict file is no note of this list (it stays where it is).
        if (IsSyncToolFile(file)) {
            continue;
        }
        const QStringList* block = blockOfFile.value(file, nullptr);
        QString name;
        if (block) {
            for (const QString& line : *block) {
                QStringView key;
                QStringView value;
                if (SplitKeyValue(line, key, value) && PadKeyOf(key) == PadKey::Name) {
                    name = value.toString();
                    break;
                }
            }
        }
        if (name.isEmpty()) {
            // Without a block name, the file name minus the note prefix and extension becomes the
            // note's name.
            name = file.mid(kNoteFilePrefix.size());
            name.chop(kNoteFileExtension.size());
        }
        name = freeRecoveredName(CleanPadName(name));
        TPadEntry& pad = CreatePad(name);
        if (block) {
            // LoadPad can set the name from the block, so setName puts back the free name chosen
            // above.
            LoadPad(pad, *block);
            setName(pad, name);
        }
        setFile(pad, m_paths.notesFolder + file);
        pad.visible = false;
        m_tree.append(name);
        relisted.append(name);
    }
    return relisted;
}

QStringList PadStore::GetDeletedPads()
{
    // Posted background writes must reach the disk first, or the file read below could still name
    // a just-deleted note.
    waitForWrites();
    const QStringList files = unownedNoteFiles(true);
    QSet<QString> mentioned;
    // The list file on disk is read rather than the store's state, so a file the saved list still
    // names is not offered.
    for (const QString& line : ReadFromFile_s_5x(m_paths.padsFile)) {
        QStringView key;
        QStringView value;
        if (SplitKeyValue(line, key, value) && PadKeyOf(key) == PadKey::FileName) {
            mentioned.insert(FileNamePart(value.toString()));
        }
    }
    QStringList deleted;
    for (const QString& file : files) {
        if (!mentioned.contains(file)) {
            deleted.append(file);
        }
    }
    return deleted;
}

QString PadStore::DeletedNoteName(const QString& fileName)
{
    // The stamp is "_", 8 digits, "_", 6 digits, "_", 3 digits, ".del" at the end. It is stripped
    // first, then ".del", the extension, the prefix, and last a "_" plus five digits suffix.
    static const QRegularExpression retiredStamp(QStringLiteral("_\\d{8}_\\d{6}_\\d{3}\\.del$"));
    static const QRegularExpression uniqueSuffix(QStringLiteral("_\\d{5}$"));
    QString name = FileNamePart(fileName);
    name.remove(retiredStamp);
    if (name.endsWith(QStringLiteral(".del"))) {
        name.chop(4);
    }
    if (name.endsWith(kNoteFileExtension)) {
        name.chop(kNoteFileExtension.size());
    }
    if (name.startsWith(kNoteFilePrefix)) {
        name.remove(0, kNoteFilePrefix.size());
    }
    name.remove(uniqueSuffix);
    return name;
}

QList<TPadEntry*> PadStore::RecoverDeletedPads(const QStringList& fileNames, bool originalNames)
{
    static const QRegularExpression retiredStamp(QStringLiteral("_\\d{8}_\\d{6}_\\d{3}\\.del$"));
    QList<TPadEntry*> recovered;
    QStringList refused;
    // Only a file the list of deleted notes offers now can be recovered, and only once, whatever was
    // typed into the list: anything else would make a note without its text.
    const QStringList offered = GetDeletedPads();
    // remove() fails for a line not offered or one already used, so a duplicate line is refused
    // rather than making two notes share a file.
    QSet<QString> recoverable(offered.cbegin(), offered.cend());
    for (const QString& line : fileNames) {
        QString file = FileNamePart(line.trimmed());
        if (file.isEmpty()) {
            continue;
        }
        if (!recoverable.remove(file)) {
            // The refusal says whether the file belongs to a live note or is not a deleted note's
            // file at all.
            const TPadEntry* owner = FindPadByFile(m_paths.notesFolder + file);
            refused.append(
                owner ? QCoreApplication::translate("PadStore", "%1 (the file of note \"%2\")").arg(file, owner->Name)
                      : QCoreApplication::translate("PadStore", "%1 (not a deleted note's file in %2)")
                            .arg(file, m_paths.notesFolder));
            continue;
        }
        QString path = m_paths.notesFolder + file;
        const QString originalName = DeletedNoteName(file);
        // Only a retired file still on disk is renamed; a plain unowned note file keeps its name.
        if (file.endsWith(QStringLiteral(".del")) && m_disk.isFile(path)) {
            // A retired file gets its note file name back (made unique) before a note takes it.
            QString original = file;
            original.remove(retiredStamp);
            if (original.endsWith(QStringLiteral(".del"))) {
                original.chop(4);
            }
            if (!original.endsWith(kNoteFileExtension)) {
                original += kNoteFileExtension;
            }
            // uniqueNotePath keeps the restored name from landing on an existing file.
            const QString target = uniqueNotePath(m_paths.notesFolder + original);
            if (!m_disk.rename(path, target)) {
                refused.append(QCoreApplication::translate("PadStore", "%1 (it could not be renamed to %2)")
                                   .arg(file, FileNamePart(target)));
                continue;
            }
            path = target;
            file = FileNamePart(target);
        }
        // With originalNames the name comes from the file name as first given, before any rename
        // above.
        const QString name = freeRecoveredName(CleanPadName(originalNames ? originalName : file));
        TPadEntry& pad = CreatePad(name);
        setFile(pad, path);
        pad.visible = false;
        m_tree.append(name);
        recovered.append(&pad);
    }
    // Refusals are shown together, after every line has been tried.
    if (!refused.isEmpty()) {
        dialogs().showWarning(QCoreApplication::translate("PadStore", "These files were not recovered:") + u'\n' +
                              refused.join(u'\n'));
    }
    if (!recovered.isEmpty()) {
        // The list is saved only when at least one note was made; the new entries otherwise exist
        // only in memory.
        SavePads();
    }
    return recovered;
}
