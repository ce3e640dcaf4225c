#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "padslistfile.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QSet>

// Loading the notes list: LoadPads and its steps, and a note's block applied to its entry.

namespace {
bool readInt(QStringView value, qint32& target)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) {
        target = v;
    }
    return ok;
}

enum class PadsFileState
{
    Good,
    Missing,
    Empty,
    Unreadable,
    NoList
};

// A list of 10,000 notes takes about 4 MB; a file far larger than any list is not read into memory.
constexpr qint64 kMaxPadsFileSize = kMaxListFileBytes;

// Read a pads list file into its sections; Good when it can be read and holds the "[pads list]" header.
PadsFileState readPadsFile(const PadDisk& disk, const QString& path, QByteArray& bytes, PadsListSections& sections,
                           QString& why)
{
    const PadDisk::Info info = disk.info(path);
    if (!info.exists) {
        return PadsFileState::Missing;
    }
    if (info.isFile && info.size > kMaxPadsFileSize) {
        why = QCoreApplication::translate("PadStore", "it is larger than 64 MB, far larger than any list of notes");
        return PadsFileState::Unreadable;
    }
    try {
        bytes = disk.read(path);
    } catch (const AppError& e) {
        why = e.message();
        return PadsFileState::Unreadable;
    }
    bool blank = true;
    sections = PadsListSections::read(bytes, blank);
    if (blank) {
        return PadsFileState::Empty;
    }
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections.header(i) == kPadsListHeader) {
            return PadsFileState::Good;
        }
    }
    return PadsFileState::NoList;
}

// What is wrong with the list file at path, a sentence.
QString stateText(PadsFileState state, const QString& path, const QString& why)
{
    switch (state) {
    case PadsFileState::Missing:
        return QCoreApplication::translate("PadStore", "%1 is missing.").arg(path);
    case PadsFileState::Empty:
        return QCoreApplication::translate("PadStore", "%1 is empty.").arg(path);
    case PadsFileState::Unreadable:
        return QCoreApplication::translate("PadStore", "%1 cannot be read (%2).").arg(path, why);
    case PadsFileState::NoList:
        return QCoreApplication::translate("PadStore", "%1 holds no list of notes.").arg(path);
    case PadsFileState::Good:
        break;
    }
    return {};
}

// The blocks of a list by header, the first of each; the list's own sections left out.
QHash<QString, QStringList> blocksByHeader(const PadsListSections& sections)
{
    QHash<QString, QStringList> blocks;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const QString& header = sections.header(i);
        if (header != kPadsListHeader && header != kPadsCountHeader && sections.hasLines(i) &&
            !blocks.contains(header)) {
            blocks.insert(header, sections.lines(i));
        }
    }
    return blocks;
}

bool hasKey(const QStringList& block, PadKey wanted)
{
    QStringView key;
    QStringView value;
    return std::any_of(block.cbegin(), block.cend(), [&](const QString& line) {
        return SplitKeyValue(line, key, value) && PadKeyOf(key) == wanted && !value.isEmpty();
    });
}

// Names in a message: at most 20, then how many more.
QString nameList(const QStringList& names)
{
    QStringList shown = names.mid(0, 20);
    if (names.size() > shown.size()) {
        shown.append(
            QCoreApplication::translate("PadStore", "… and %Ln more", nullptr, int(names.size() - shown.size())));
    }
    return shown.join(QStringLiteral(", "));
}
} // namespace

// What one LoadPads read and found, handed from step to step.
namespace {
// The sections of a list by what they are: the first "[pads list]" with lines is the list (even when a
// note is named so), the first "[pads Count]" with lines before it the count, every other section with
// lines a note's block, indexed by header.
struct ListIndex
{
    QHash<QString, QList<qsizetype>> byHeader;
    qsizetype list = -1;
    qsizetype count = -1;
};

ListIndex indexSections(const PadsListSections& sections)
{
    ListIndex index;
    index.byHeader.reserve(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!sections.hasLines(i)) {
            continue;
        }
        if (index.list < 0 && sections.header(i) == kPadsListHeader) {
            index.list = i;
            continue;
        }
        if (index.count < 0 && index.list < 0 && sections.header(i) == kPadsCountHeader) {
            index.count = i;
            continue;
        }
        index.byHeader[sections.header(i)].append(i);
    }
    return index;
}

// The block of a listed name, taken out of the index (-1 when there is none). Of blocks sharing a
// header, the one that names this note ("name=" + name) is its block, else the first. Each block serves
// one note, so a name listed twice keeps two blocks (and two files).
qsizetype takeBlockOf(const QString& listed, QHash<QString, QList<qsizetype>>& byHeader,
                      const PadsListSections& sections)
{
    QList<qsizetype>& candidates = byHeader[PadsListHeaderFor(listed)];
    if (candidates.size() <= 1) {
        // The only block of that header is the note's whatever it names (and is decoded once, by the caller).
        return candidates.isEmpty() ? -1 : candidates.takeAt(0);
    }
    for (qsizetype c = 0; c < candidates.size(); ++c) {
        for (const QString& blockLine : sections.lines(candidates.at(c))) {
            QStringView key;
            QStringView value;
            if (SplitKeyValue(blockLine, key, value) && PadKeyOf(key) == PadKey::Name && value == listed) {
                return candidates.takeAt(c);
            }
        }
    }
    return candidates.takeAt(0);
}
} // namespace

struct PadStore::Load
{
    Load(const PadDisk& d, const QString& padsFile)
        : disk(d), listPath(padsFile), validBak(padsFile + QStringLiteral(".VALIDBAK"))
    {}

    const PadDisk& disk;
    const QString listPath;
    const QString validBak;
    // What the messages of this load say, in one message at the end.
    QStringList report;
    // The list file's bytes and sections; the sections of the safety copy or the legacy file stand in
    // for a list that is not Good.
    PadsFileState state = PadsFileState::Missing;
    QByteArray bytes;
    PadsListSections sections;
    QString why;
    // A good list is compared with its safety copy and fingerprinted when read, and its bytes then let
    // go unless the safety copy is to be written from them: at 20,000 notes they would be held beside
    // all the notes made from them. A damaged list's bytes are read again when they are to be kept.
    std::optional<Fingerprint> fingerprint;
    bool backupSame = false;
    // Lines of the note blocks that could not be read; notes the list names without a block, or
    // without a file; whether "[pads Count]" agrees with the names.
    QStringList problems;
    QStringList withoutBlock;
    QStringList withoutFile;
    bool countAgrees = true;

    bool listIsFile() const { return state == PadsFileState::Good; }

    // The list's bytes, read again when they were let go.
    const QByteArray& listBytes()
    {
        if (bytes.isEmpty() && fingerprint && fingerprint->size > 0) {
            try {
                bytes = disk.read(listPath);
            } catch (const AppError&) {
            }
        }
        return bytes;
    }

    // The safety copy is read only when something needs it: a list that loads cleanly is merely
    // compared with it (at 20,000 notes reading it costs as much as reading the list).
    bool backupGood()
    {
        if (!m_backupRead) {
            m_backupRead = true;
            QString backupWhy;
            QByteArray backupBytes;
            m_backupGood =
                readPadsFile(disk, validBak, backupBytes, m_backupSections, backupWhy) == PadsFileState::Good;
        }
        return m_backupGood;
    }
    const PadsListSections& backupSections()
    {
        backupGood();
        return m_backupSections;
    }

    // The blocks of the safety copy, which stand in for blocks the list lacks (split when first needed).
    const QHash<QString, QStringList>& safetyBlocks()
    {
        if (!m_safetyBlocksMade) {
            m_safetyBlocksMade = true;
            if (listIsFile() && backupGood()) {
                m_safetyBlocks = blocksByHeader(m_backupSections);
            }
        }
        return m_safetyBlocks;
    }

private:
    PadsListSections m_backupSections;
    bool m_backupRead = false;
    bool m_backupGood = false;
    QHash<QString, QStringList> m_safetyBlocks;
    bool m_safetyBlocksMade = false;
};

void PadStore::LoadPads()
{
    clearForLoad();
    if (!readOnly) {
        ownNotesFolder(false);
    }
    Load load(m_disk, m_paths.padsFile);
    if (!readOnly) {
        setAsideForeignListFiles({m_paths.padsFile, load.validBak}, load.report);
    }
    readList(load);
    makeListedNotes(load);
    findFilesByName();
    if (!load.withoutBlock.isEmpty() || !load.withoutFile.isEmpty() || !load.countAgrees) {
        reportIncompleteList(load);
    }
    if (load.listIsFile() && m_loadedCleanly) {
        keepAsSafetyCopy(load);
    }
    if (!m_loadedCleanly || (load.state == PadsFileState::Missing && load.backupGood())) {
        // Notes the list lost: their files are still in the folder.
        const QStringList relisted = relistUnownedNoteFiles(blocksByHeader(load.backupSections()));
        if (!relisted.isEmpty()) {
            load.report.append(QCoreApplication::translate(
                                   "PadStore", "These notes were missing from the list and were added again: %1.")
                                   .arg(nameList(relisted)));
        }
    }
    giveFilesToNotesWithout();

    if (!load.problems.isEmpty()) {
        load.report.append(
            QCoreApplication::translate("PadStore", "These lines of %1 could not be read and were skipped:\n%2")
                .arg(m_paths.padsFile, load.problems.join(u'\n')));
    }
    if (!load.report.isEmpty()) {
        dialogs().showWarning(load.report.join(QStringLiteral("\n\n")));
    }
}

void PadStore::clearForLoad()
{
    waitForWrites();
    m_writeFailed = false;
    m_entries.clear();
    m_tree.clear();
    m_byName.clear();
    m_foldedNames.clear();
    m_byFile.clear();
    m_newNameFloor = 1;
    m_savedKnown = false;
    m_saved.clear();
    m_savedFingerprint.reset();
    m_loadedCleanly = true;
    m_keepListFile = false;
}

void PadStore::readList(Load& load)
{
    load.state = readPadsFile(m_disk, m_paths.padsFile, load.bytes, load.sections, load.why);
    if (load.state == PadsFileState::Good) {
        load.fingerprint = fingerprintOf(load.bytes);
        load.backupSame = m_disk.holds(load.validBak, load.bytes);
        if (load.backupSame) {
            load.bytes = QByteArray();
        }
        return;
    }
    m_loadedCleanly = load.state == PadsFileState::Missing;
    bool keepFailed = false;
    const QString kept = readOnly ? QString() : keepDamagedList(load.bytes, keepFailed);
    QString text = stateText(load.state, m_paths.padsFile, load.why);
    if (!kept.isEmpty()) {
        text += u'\n' + QCoreApplication::translate("PadStore", "It is kept as %1.").arg(kept);
    } else if (keepFailed) {
        text += u'\n' + QCoreApplication::translate("PadStore",
                                                    "It could not be copied aside, so it is left as it is: changes to "
                                                    "the list of notes are not written until it is moved away or the "
                                                    "program can read it.");
        m_keepListFile = true;
    }
    if (load.backupGood()) {
        load.sections = load.backupSections();
        text += u'\n' + QCoreApplication::translate("PadStore", "The notes were loaded from its safety copy %1; the "
                                                                "list is written again at the next change.")
                            .arg(load.validBak);
        load.report.append(text);
    } else if (load.state == PadsFileState::Missing) {
        if (m_disk.exists(m_paths.legacyFile)) {
            // Read as the list is read: no link followed, no pipe waited on, nothing larger than a list.
            QStringList legacyLines;
            try {
                legacyLines = DecodeLines(m_disk.read(m_paths.legacyFile));
            } catch (const AppError& e) {
                load.report.append(e.message());
            }
            QStringList lines = ReadSection(legacyLines, QStringLiteral("edPadsList.Lines"));
            for (QString& line : lines) {
                line.remove(0, 1);
            }
            load.sections = PadsListSections::fromLines(lines);
        }
    } else {
        load.sections = PadsListSections();
        load.report.append(text);
    }
}

void PadStore::makeListedNotes(Load& load)
{
    PadsListSections& sections = load.sections;
    // Files of the older layout, listed once instead of looked for note by note.
    const QStringList dataFiles = m_disk.files(m_paths.dataFolder);
    m_oldLayoutFiles = QSet<QString>(dataFiles.cbegin(), dataFiles.cend());

    ListIndex index = indexSections(sections);
    const QStringList names = index.list >= 0 ? sections.lines(index.list) : QStringList();
    if (index.list >= 0) {
        sections.release(index.list);
    }
    // The list as written always counts its names: fewer names than counted means it was cut short.
    if (load.listIsFile() && index.count >= 0) {
        bool ok = false;
        const qsizetype counted = sections.lines(index.count).constFirst().trimmed().toLongLong(&ok);
        load.countAgrees = !ok || counted == names.size();
    }
    m_entries.reserve(size_t(names.size()));
    m_tree.reserve(names.size());
    m_byName.reserve(names.size());
    m_foldedNames.reserve(names.size());
    m_byFile.reserve(names.size());
    for (const QString& line : names) {
        const QString listed = line.trimmed();
        // A listed name that starts with "[" (only a hand-edited line with blanks in front holds one)
        // could not be written back into the list: it loses its "[" as a rename would.
        const QString name = listed.startsWith(u'[') ? CleanPadName(listed) : listed;
        if (name.isEmpty()) {
            continue;
        }
        TPadEntry& pad = CreatePad(name);
        // Each block serves one note: its lines are decoded as the note is made and then let go, so the
        // notes and the list's text are not held in full side by side.
        const qsizetype blockIndex = takeBlockOf(listed, index.byHeader, sections);
        const QStringList blockLines = blockIndex >= 0 ? sections.lines(blockIndex) : QStringList();
        const QStringList* block = blockIndex >= 0 ? &blockLines : nullptr;
        if (blockIndex >= 0) {
            sections.release(blockIndex);
        }
        if (load.listIsFile() && (!block || !hasKey(*block, PadKey::FileName))) {
            (block ? load.withoutFile : load.withoutBlock).append(name);
            const auto safety = load.safetyBlocks().constFind(PadsListHeaderFor(listed));
            if (safety != load.safetyBlocks().constEnd() && hasKey(*safety, PadKey::FileName)) {
                block = &*safety;
            }
        }
        if (block) {
            LoadPad(pad, *block, &load.problems);
            // The list names the note (and indexes it under that name); a "name=" line that says
            // otherwise in a hand-edited file must not leave a tree node no note answers to.
            if (pad.Name != name) {
                if (pad.Name != listed) {
                    load.problems.append(QStringLiteral("name=") + pad.Name);
                }
                setName(pad, name);
            }
        }
        m_tree.append(name);
    }
    m_oldLayoutFiles.clear();
    load.sections = PadsListSections();
}

void PadStore::findFilesByName()
{
    // Which files the note folder holds, from one listing instead of a look-up per note.
    const QStringList folderEntries = m_disk.files(m_paths.notesFolder, {}, true);
    const QSet<QString> inNotesFolder(folderEntries.cbegin(), folderEntries.cend());
    const auto fileExists = [&](const QString& path) {
        const QStringView name = QStringView(path).mid(m_paths.notesFolder.size());
        if (path.startsWith(m_paths.notesFolder) && !name.contains(u'/')) {
            return inNotesFolder.contains(name.toString());
        }
        return m_disk.exists(path);
    };

    // A note whose file is not where its block says (or that has no block) takes the file of its name
    // when no other note owns that one: that is where a rename puts it.
    for (const auto& pad : m_entries) {
        if (!pad->hasName() || (!pad->fn.isEmpty() && fileExists(pad->fn))) {
            continue;
        }
        const QString byName = namedNotePath(pad->Name);
        if (!m_byFile.contains(byName) && m_disk.isFile(byName)) {
            setFile(*pad, byName);
        }
    }
}

void PadStore::reportIncompleteList(Load& load)
{
    m_loadedCleanly = false;
    bool keepFailed = false;
    const QString kept = readOnly ? QString() : keepDamagedList(load.listBytes(), keepFailed);
    m_keepListFile = keepFailed;
    QString text =
        QCoreApplication::translate("PadStore", "%1 is incomplete (it was probably cut short).").arg(m_paths.padsFile);
    if (!load.withoutBlock.isEmpty()) {
        text += u' ' +
                QCoreApplication::translate("PadStore", "It has no settings for %1.").arg(nameList(load.withoutBlock));
    }
    if (!load.withoutFile.isEmpty()) {
        text +=
            u' ' + QCoreApplication::translate("PadStore", "It names no file for %1.").arg(nameList(load.withoutFile));
    }
    text += u'\n' + QCoreApplication::translate("PadStore", "Those notes took their settings from the safety copy or "
                                                            "their file from the notes folder by name.");
    if (!kept.isEmpty()) {
        text += u'\n' + QCoreApplication::translate("PadStore", "The damaged list is kept as %1.").arg(kept);
    }
    if (load.backupGood()) {
        text +=
            u'\n' + QCoreApplication::translate("PadStore", "The safety copy %1 still holds the last complete list.")
                        .arg(load.validBak);
    }
    load.report.append(text);
}

void PadStore::keepAsSafetyCopy(Load& load)
{
    // The list that loaded cleanly is the one to fall back on.
    if (!load.backupSame && !readOnly) {
        try {
            m_disk.write(load.validBak, load.bytes);
        } catch (const AppError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
    m_savedFingerprint = load.fingerprint;
    m_savedKnown = true;
}

void PadStore::giveFilesToNotesWithout()
{
    // A note without a file name gets one now; missing files are created when the note is opened.
    for (const auto& pad : m_entries) {
        if (pad->fn.isEmpty() && pad->hasName()) {
            setFile(*pad, NewNoteFilePath(pad->Name));
            if (!readOnly) {
                createEmptyFile(pad->fn);
            }
        }
    }
}

void PadStore::LoadPad(TPadEntry& pad, const QStringList& lines, QStringList* problems)
{
    for (const QString& line : lines) {
        QStringView key;
        QStringView value;
        if (SplitKeyValue(line, key, value)) {
            applyKey(pad, key, value, line, problems);
        }
    }
}

void PadStore::applyKey(TPadEntry& pad, QStringView key, QStringView value, const QString& line, QStringList* problems)
{
    bool ok = true;
    const PadKey known = PadKeyOf(key);
    if (known == PadKey::Name) {
        if (!value.isEmpty()) {
            setName(pad, value.toString());
        }
    } else if (known == PadKey::FileName) {
        const QString file = FileNamePart(value.toString());
        if (file.isEmpty()) {
            setFile(pad, QString());
            return;
        }
        if (!IsSafeNoteFileName(file)) {
            // "." or ".." would name the notes folder or the one above it, a NUL or a line end a
            // different file than the one shown: the note gets a new file of its own when opened.
            setFile(pad, QString());
            if (problems) {
                problems->append(QCoreApplication::translate("PadStore", "%1 (not a file name in the notes folder)")
                                     .arg(line.trimmed()));
            }
            return;
        }
        const QString path = m_paths.notesFolder + file;
        if (TPadEntry* owner = FindPadByFile(path); owner && owner != &pad) {
            // Two notes never share a file: this one gets a file of its own (created when opened).
            setFile(pad, QString());
            if (problems) {
                problems->append(QCoreApplication::translate("PadStore", "%1 (the file of note \"%2\")")
                                     .arg(line.trimmed(), owner->Name));
            }
            return;
        }
        setFile(pad, path);
        // Older versions kept the note files directly in the data folder: they move into the notes
        // folder, or are read where they are when the store only reads.
        if (m_oldLayoutFiles.contains(file) && !m_disk.exists(pad.fn)) {
            if (readOnly) {
                setFile(pad, m_paths.dataFolder + file);
            } else {
                m_disk.makeFolder(m_paths.notesFolder);
                m_disk.rename(m_paths.dataFolder + file, pad.fn);
            }
        }
    } else if (known == PadKey::Color) {
        // Most notes share a colour and a font: the last text read is not read again.
        if (!m_lastColor.known || value != m_lastColor.text) {
            m_lastColor.known = true;
            m_lastColor.text = value.toString();
            m_lastColor.value = TextToColor(m_lastColor.text, &m_lastColor.ok);
        }
        ok = m_lastColor.ok;
        if (ok) {
            pad.color = m_lastColor.value;
        }
    } else if (known == PadKey::X) {
        ok = readInt(value, pad._x);
    } else if (known == PadKey::Y) {
        ok = readInt(value, pad._y);
    } else if (known == PadKey::Width) {
        ok = readInt(value, pad._w);
    } else if (known == PadKey::Height) {
        ok = readInt(value, pad._h);
    } else if (known == PadKey::Font) {
        if (!m_lastFont.known || value != m_lastFont.text) {
            m_lastFont.known = true;
            m_lastFont.text = value.toString();
            m_lastFont.ok = ParseFontText(m_lastFont.text, m_lastFont.font);
        }
        ok = m_lastFont.ok;
        if (ok) {
            pad.font = m_lastFont.font;
        }
    } else if (known == PadKey::State) {
        ok = readInt(value, pad.State);
    } else if (known == PadKey::Visible) {
        pad.visible = value == u"1";
    }
    if (!ok && problems) {
        problems->append(line.trimmed());
    }
}
