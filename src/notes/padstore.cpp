#include "padstore.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "notefilewatch.h"
#include "padeditorport.h"
#include "padslistfile.h"
#include "padslistwriter.h"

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

bool readInt(QStringView value, qint32& target)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) {
        target = v;
    }
    return ok;
}
} // namespace

bool TPadEntry::isModified() const
{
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

PadStore::PadStore(Paths paths, PadDisk* disk) : m_paths(std::move(paths)), m_disk(disk ? *disk : PadDisk::real())
{}

PadStore::~PadStore() = default;

void PadStore::writeInBackground(std::function<void(const QString& message)> report)
{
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
    return name.isEmpty() ? nullptr : m_byName.value(name, nullptr);
}

TPadEntry* PadStore::FindPadByFile(const QString& path) const
{
    return path.isEmpty() ? nullptr : m_byFile.value(path, nullptr);
}

void PadStore::setName(TPadEntry& pad, const QString& name)
{
    if (pad.Name == name) {
        return;
    }
    if (pad.hasName()) {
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
                const int n = QStringView(key).mid(5).toInt(&ok);
                if (ok && n > 0 && n < m_newNameFloor) {
                    m_newNameFloor = n;
                }
            }
        }
    }
    pad.Name = name;
    if (pad.hasName()) {
        if (!m_byName.contains(name)) {
            m_byName.insert(name, &pad);
        }
        ++m_foldedNames[folded(name)];
    }
}

void PadStore::setFile(TPadEntry& pad, const QString& path)
{
    if (!pad.fn.isEmpty() && m_byFile.value(pad.fn) == &pad) {
        m_byFile.remove(pad.fn);
    }
    pad.fn = path;
    if (!path.isEmpty() && pad.hasName() && !m_byFile.contains(path)) {
        m_byFile.insert(path, &pad);
    }
}

void PadStore::ForgetPad(TPadEntry& pad)
{
    if (!pad.fn.isEmpty() && m_byFile.value(pad.fn) == &pad) {
        m_byFile.remove(pad.fn);
    }
    setName(pad, QString());
}

TPadEntry* PadStore::FindPadByEditor(const PadEditorPort* editor) const
{
    for (const auto& pad : m_entries) {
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
    const auto taken = [this](const QString& path) { return m_byFile.contains(path) || m_disk.exists(path); };
    if (!taken(wanted)) {
        return wanted;
    }
    const qsizetype dot = wanted.lastIndexOf(u'.');
    const bool hasExtension = dot > wanted.lastIndexOf(u'/') + 1;
    const QString base = hasExtension ? wanted.left(dot) : wanted;
    const QString extension = hasExtension ? wanted.mid(dot) : QString();
    for (int n = 1; n <= 99999; ++n) {
        const QString candidate = base + u'_' + QString::number(n).rightJustified(5, u'0') + extension;
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return UniqueFileName(base + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + extension);
}

TPadEntry& PadStore::CreatePad(const QString& name)
{
    auto pad = std::make_unique<TPadEntry>();
    // A new note is maximized until the pads list says otherwise; its normal place is the area's corner.
    pad->State = 1;
    m_entries.push_back(std::move(pad));
    TPadEntry& entry = *m_entries.back();
    setName(entry, name);
    return entry;
}

namespace {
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
PadsFileState readPadsFile(const PadDisk& disk, const QString& path, QByteArray& bytes,
                           QList<PadsFileSection>& sections, QString& why)
{
    const PadDisk::Info info = disk.info(path);
    if (!info.exists) {
        return PadsFileState::Missing;
    }
    if (info.isFile && info.size > kMaxPadsFileSize) {
        why = QStringLiteral("it is larger than 64 MB, far larger than any list of notes");
        return PadsFileState::Unreadable;
    }
    try {
        bytes = disk.read(path);
    } catch (const AppError& e) {
        why = e.message();
        return PadsFileState::Unreadable;
    }
    bool blank = true;
    sections = DecodePadsList(bytes, blank);
    if (blank) {
        return PadsFileState::Empty;
    }
    const bool hasList = std::any_of(sections.cbegin(), sections.cend(),
                                     [](const PadsFileSection& section) { return section.header == kPadsListHeader; });
    return hasList ? PadsFileState::Good : PadsFileState::NoList;
}

QString stateText(PadsFileState state, const QString& why)
{
    switch (state) {
    case PadsFileState::Missing:
        return QStringLiteral("is missing");
    case PadsFileState::Empty:
        return QStringLiteral("is empty");
    case PadsFileState::Unreadable:
        return QStringLiteral("cannot be read (") + why + u')';
    case PadsFileState::NoList:
        return QStringLiteral("holds no list of notes");
    case PadsFileState::Good:
        break;
    }
    return {};
}

// The blocks of a list by header, the first of each; the list's own sections left out.
QHash<QString, QStringList> blocksByHeader(const QList<PadsFileSection>& sections)
{
    QHash<QString, QStringList> blocks;
    for (const PadsFileSection& section : sections) {
        if (section.header != kPadsListHeader && section.header != kPadsCountHeader && !section.lines.isEmpty() &&
            !blocks.contains(section.header)) {
            blocks.insert(section.header, section.lines);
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
        shown.append(QStringLiteral("… and %1 more").arg(names.size() - shown.size()));
    }
    return shown.join(QStringLiteral(", "));
}
} // namespace

QString PadStore::keepDamagedList(const QByteArray& bytes, bool& failed)
{
    failed = false;
    const PadDisk::Info list = m_disk.info(m_paths.padsFile);
    if (!list.exists || (list.isFile && list.size == 0)) {
        return {};
    }
    // A copy kept by an earlier start (or by the command line tool) that holds the same bytes will do.
    const qsizetype slash = m_paths.padsFile.lastIndexOf(u'/');
    const QString folder = m_paths.padsFile.left(slash + 1);
    const QString prefix = m_paths.padsFile.mid(slash + 1) + QStringLiteral(".unreadable-");
    for (const QString& name : m_disk.files(folder, {prefix + u'*'}, true)) {
        const QString copy = folder + name;
        if (list.isFile && m_disk.info(copy).size == list.size) {
            try {
                if (m_disk.read(copy) == bytes) {
                    return copy;
                }
            } catch (const AppError&) {
            }
        }
    }
    QString target = m_paths.padsFile + QStringLiteral(".unreadable-") +
                     appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    for (int n = 1; m_disk.exists(target) && n <= 99999; ++n) {
        target = folder + prefix + appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + u'_' +
                 QString::number(n).rightJustified(5, u'0');
    }
    // A copy keeps the list in place meanwhile; a file that cannot even be copied is moved aside.
    if (list.isFile && m_disk.copy(m_paths.padsFile, target)) {
        return target;
    }
    if (m_disk.rename(m_paths.padsFile, target)) {
        return target;
    }
    failed = true;
    return {};
}

// What one LoadPads read and found, handed from step to step.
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
    QList<PadsFileSection> sections;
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
    const QList<PadsFileSection>& backupSections()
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
    QList<PadsFileSection> m_backupSections;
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
            load.report.append(QStringLiteral("These notes were missing from the list and were added again: ") +
                               nameList(relisted) + u'.');
        }
    }
    giveFilesToNotesWithout();

    if (!load.problems.isEmpty()) {
        load.report.append(QStringLiteral("These lines of ") + m_paths.padsFile +
                           QStringLiteral(" could not be read and were skipped:\n") + load.problems.join(u'\n'));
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
    QString text = m_paths.padsFile + u' ' + stateText(load.state, load.why) + u'.';
    if (!kept.isEmpty()) {
        text += QStringLiteral("\nIt is kept as ") + kept + u'.';
    } else if (keepFailed) {
        text += QStringLiteral("\nIt could not be copied aside, so it is left as it is: changes to the list of "
                               "notes are not written until it is moved away or the program can read it.");
        m_keepListFile = true;
    }
    if (load.backupGood()) {
        load.sections = load.backupSections();
        text += QStringLiteral("\nThe notes were loaded from its safety copy ") + load.validBak +
                QStringLiteral("; the list is written again at the next change.");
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
            load.sections = SplitSections(lines);
        }
    } else {
        load.sections.clear();
        load.report.append(text);
    }
}

void PadStore::makeListedNotes(Load& load)
{
    QList<PadsFileSection>& sections = load.sections;
    // Files of the older layout, listed once instead of looked for note by note.
    const QStringList dataFiles = m_disk.files(m_paths.dataFolder);
    m_oldLayoutFiles = QSet<QString>(dataFiles.cbegin(), dataFiles.cend());

    // Blocks by header; the first "[pads list]" with lines is the list, even when a note is named so.
    QHash<QString, QList<qsizetype>> byHeader;
    byHeader.reserve(sections.size());
    qsizetype listIndex = -1;
    qsizetype countIndex = -1;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections.at(i).lines.isEmpty()) {
            continue;
        }
        if (listIndex < 0 && sections.at(i).header == kPadsListHeader) {
            listIndex = i;
            continue;
        }
        if (countIndex < 0 && listIndex < 0 && sections.at(i).header == kPadsCountHeader) {
            countIndex = i;
            continue;
        }
        byHeader[sections.at(i).header].append(i);
    }
    const QStringList names = listIndex >= 0 ? sections.at(listIndex).lines : QStringList();
    // The list as written always counts its names: fewer names than counted means it was cut short.
    if (load.listIsFile() && countIndex >= 0) {
        bool ok = false;
        const qsizetype counted = sections.at(countIndex).lines.constFirst().trimmed().toLongLong(&ok);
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
        // Of blocks sharing a header, the one that names this note ("name=" + name) is its block.
        // Each block serves one note, so a name listed twice keeps two blocks (and two files).
        QList<qsizetype>& candidates = byHeader[PadsListHeaderFor(listed)];
        qsizetype chosen = -1;
        for (qsizetype c = 0; c < candidates.size() && chosen < 0; ++c) {
            for (const QString& blockLine : sections.at(candidates.at(c)).lines) {
                QStringView key;
                QStringView value;
                if (SplitKeyValue(blockLine, key, value) && PadKeyOf(key) == PadKey::Name && value == listed) {
                    chosen = c;
                    break;
                }
            }
        }
        if (chosen < 0 && !candidates.isEmpty()) {
            chosen = 0;
        }
        const QStringList* block = nullptr;
        qsizetype blockIndex = -1;
        if (chosen >= 0) {
            blockIndex = candidates.takeAt(chosen);
            block = &sections.at(blockIndex).lines;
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
        // Each block serves one note: its lines are let go as soon as the note is made from them, so
        // the notes and the list's text are not held in full side by side.
        if (blockIndex >= 0) {
            sections[blockIndex].lines = QStringList();
        }
        m_tree.append(name);
    }
    m_oldLayoutFiles.clear();
    sections = QList<PadsFileSection>();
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
    QString text = m_paths.padsFile + QStringLiteral(" is incomplete (it was probably cut short)");
    if (!load.withoutBlock.isEmpty()) {
        text += QStringLiteral("; it has no settings for ") + nameList(load.withoutBlock);
    }
    if (!load.withoutFile.isEmpty()) {
        text += QStringLiteral("; it names no file for ") + nameList(load.withoutFile);
    }
    text += QStringLiteral(
        ".\nThose notes took their settings from the safety copy or their file from the notes folder by name.");
    if (!kept.isEmpty()) {
        text += QStringLiteral("\nThe damaged list is kept as ") + kept + u'.';
    }
    if (load.backupGood()) {
        text += QStringLiteral("\nThe safety copy ") + load.validBak +
                QStringLiteral(" still holds the last complete list.");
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
                problems->append(line.trimmed() + QStringLiteral(" (not a file name in the notes folder)"));
            }
            return;
        }
        const QString path = m_paths.notesFolder + file;
        if (TPadEntry* owner = FindPadByFile(path); owner && owner != &pad) {
            // Two notes never share a file: this one gets a file of its own (created when opened).
            setFile(pad, QString());
            if (problems) {
                problems->append(line.trimmed() + QStringLiteral(" (the file of note \"") + owner->Name +
                                 QStringLiteral("\")"));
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

QList<QByteArray> PadStore::PadsFilePieces(bool saveNotes)
{
    // The list is rewritten after every add, rename and delete: it is handed out as the head (the
    // counts and the tree) followed by the blocks the notes keep encoded, so a write at 20,000 notes
    // neither builds 200,000 lines nor copies the blocks into one buffer.
    QList<QByteArray> pieces;
    pieces.reserve(qsizetype(m_entries.size()) + 1);
    qsizetype lastLine = 0;
    const QByteArray head = PadsListHead(m_tree, m_headSizeHint, lastLine);
    pieces.append(head);
    for (const auto& padPtr : m_entries) {
        TPadEntry& pad = *padPtr;
        if (!pad.hasName()) {
            continue;
        }
        if (saveNotes && pad.isModified()) {
            if (pad.visible) {
                SavePadFile(pad);
            } else {
                SaveCloseAndUnload(pad);
            }
        }
        if (!pad.block) {
            pad.block = std::make_unique<TPadEntry::Block>();
        }
        TPadEntry::Block& block = *pad.block;
        if (block.bytes.isEmpty() || block.name != pad.Name || block.fn != pad.fn || block.color != pad.color ||
            block.x != pad._x || block.y != pad._y || block.w != pad._w || block.h != pad._h ||
            block.state != pad.State || block.visible != pad.visible || !(block.font == pad.font)) {
            block.name = pad.Name;
            block.fn = pad.fn;
            block.color = pad.color;
            block.x = pad._x;
            block.y = pad._y;
            block.w = pad._w;
            block.h = pad._h;
            block.state = pad.State;
            block.visible = pad.visible;
            block.font = pad.font;
            block.bytes = PadsListBlock(pad);
        }
        pieces.append(block.bytes);
    }
    // As the lines are written: a last empty line is left out.
    if (pieces.size() == 1 && !m_tree.isEmpty() && m_tree.constLast().isEmpty()) {
        pieces.first().truncate(lastLine);
    }
    m_headSizeHint = head.size();
    return pieces;
}

QByteArray PadStore::PadsFileBytes(bool saveNotes)
{
    const QList<QByteArray> pieces = PadsFilePieces(saveNotes);
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& piece : pieces) {
        bytes += piece;
    }
    return bytes;
}

QStringList PadStore::PadsFileLines(bool saveNotes)
{
    return DecodeLines(PadsFileBytes(saveNotes));
}

PadStore::Fingerprint PadStore::fingerprintOf(const QByteArray& bytes)
{
    return {bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 0x9E3779B97F4A7C15u),
            qHashBits(bytes.constData(), size_t(bytes.size()), 0xC2B2AE3D27D4EB4Fu)};
}

namespace {
// Whether two lists of pieces hold the same bytes, however they are cut.
bool sameBytes(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype atA = 0;
    qsizetype atB = 0;
    for (;;) {
        while (i < a.size() && atA >= a.at(i).size()) {
            ++i;
            atA = 0;
        }
        while (j < b.size() && atB >= b.at(j).size()) {
            ++j;
            atB = 0;
        }
        if (i >= a.size() || j >= b.size()) {
            return i >= a.size() && j >= b.size();
        }
        const qsizetype n = std::min(a.at(i).size() - atA, b.at(j).size() - atB);
        if (std::memcmp(a.at(i).constData() + atA, b.at(j).constData() + atB, size_t(n)) != 0) {
            return false;
        }
        atA += n;
        atB += n;
    }
}
} // namespace

bool PadStore::savedHolds(const QList<QByteArray>& pieces) const
{
    if (!m_savedFingerprint) {
        return sameBytes(pieces, m_saved);
    }
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    if (size != m_savedFingerprint->size) {
        return false;
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& piece : pieces) {
        bytes += piece;
    }
    return fingerprintOf(bytes) == *m_savedFingerprint;
}

void PadStore::SavePads()
{
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        return;
    }
    // The ".VALIDBAK" copy is left alone here: it keeps the last list that loaded cleanly.
    if (m_writer) {
        m_writer->post(m_paths.padsFile, pieces);
    } else {
        m_savedKnown = false;
        WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    }
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}

bool PadStore::SavePadsIfChanged()
{
    waitForWrites();
    const QList<QByteArray> pieces = PadsFilePieces(false);
    if (m_keepListFile || (m_savedKnown && !m_writeFailed && savedHolds(pieces) && m_disk.exists(m_paths.padsFile))) {
        return false;
    }
    m_savedKnown = false;
    WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    m_writeFailed = false;
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
    return true;
}

QString PadStore::backupNameFor(const QString& noteFile) const
{
    return IncludeTrailingSlash(m_paths.backupFolder) + QFileInfo(noteFile).fileName() + u'.' +
           appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + kNoteFileExtension;
}

bool PadStore::SavePadFile(TPadEntry& pad)
{
    if (pad.fn.isEmpty()) {
        ShowError(QStringLiteral("Cannot save. File not Assigned to memo."));
        return false;
    }
    bool saved = true;
    // The folder and the file are this program's own: a link (or a folder, a pipe) in place of either is
    // set aside first, unread, and the note's text then goes to a file of its own.
    ownNotesFolder(true);
    if (pad.editor && pad.loaded) {
        const EntryKind kind = EntryKindOf(pad.fn);
        if (IsForeignEntry(kind)) {
            ShowError(SetAsideNotice(QStringLiteral("The note \"") + pad.Name + u'"', ForeignEntryText(kind),
                                     SetAsideForeignEntry(pad.fn)));
        }
    }
    if (insaneBackup && EntryKindOf(pad.fn) == EntryKind::Regular) {
        QString aside;
        if (KeepOwnFolder(m_paths.backupFolder, true, &aside)) {
            if (!aside.isEmpty()) {
                ShowError(ownFolderNotice(m_paths.backupFolder, aside));
            }
            // Copy rather than move: the note file stays in place until the new text replaces it.
            // A copy that already exists (two saves in one second) is kept as it is. Only a regular
            // file no larger than a note is copied.
            const QString backup = backupNameFor(pad.fn);
            if (CopyRegularFile(pad.fn, backup, kMaxNoteBytes) == CopyOutcome::TooLarge) {
                qWarning("No backup copy of %s was kept: the file is larger than a note can be (%lld MB).",
                         qPrintable(pad.fn), kMaxNoteBytes / (1024 * 1024));
            }
        } else {
            ShowError(QStringLiteral("Cannot create backup for :") + pad.fn);
        }
    }
    // An editor that does not hold the file's text (never opened, or unloaded) must not write the file.
    if (pad.editor && pad.loaded && beforeNoteSave && !beforeNoteSave(pad)) {
        ShowError(QStringLiteral("Cannot save to ") + pad.fn +
                  QStringLiteral("\nAnother program changed the file and its version could not be kept aside. Your "
                                 "text stays in the note; it is saved with the next change."));
        saved = false;
    } else if (pad.editor && pad.loaded) {
        try {
            // A file another program made (LF, no byte order mark) keeps its shape.
            const QByteArray bytes = EncodeEditorText(pad.editor->text(), ShapeOfFile(pad.fn));
            WriteBytesToNewFile(pad.fn, bytes, AtLink::Replace);
            pad.loaded = true;
            pad.editor->setModified(false);
            if (onNoteFileSynced) {
                onNoteFileSynced(pad, &bytes);
            }
        } catch (const AppError& e) {
            ShowError(QStringLiteral("Cannot save to ") + pad.fn + u'\n' + e.message());
            saved = false;
        }
    } else if (pad.editor) {
        pad.editor->setModified(false);
    }
    pad.saveSchedule.saved();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return saved;
}

bool PadStore::SaveCloseAndUnload(TPadEntry& pad)
{
    if (pad.isModified() || pad.saveSchedule.isPending()) {
        pad.saveSchedule.stop();
        if (!SavePadFile(pad)) {
            return false;
        }
    }
    if (pad.editor) {
        pad.editor->setText(QString());
        pad.editor->setModified(false);
    }
    pad.loaded = false;
    pad.saveSchedule.stop();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return true;
}

void PadStore::LoadNoteText(TPadEntry& pad)
{
    if (pad.loaded || !pad.editor) {
        return;
    }
    // A link, a folder or a pipe in the place of the note's file is set aside unread; the note opens empty.
    if (const EntryKind kind = EntryKindOf(pad.fn); IsForeignEntry(kind)) {
        const QString aside = SetAsideForeignEntry(pad.fn);
        ShowError(SetAsideNotice(QStringLiteral("The note \"") + pad.Name + u'"', ForeignEntryText(kind), aside));
        if (aside.isEmpty()) {
            return;
        }
    }
    ensureNoteFile(pad);
    QString text;
    QByteArray bytes;
    if (!pad.fn.isEmpty()) {
        try {
            bytes = ReadEditorFile(pad.fn);
            text = DecodeEditorText(bytes);
        } catch (const AppError& e) {
            // Left unloaded: the editor takes no text, so nothing can be written over the file.
            ShowError(QStringLiteral("Cannot read ") + pad.fn + u'\n' + e.message());
            return;
        }
    }
    pad.editor->setText(text);
    pad.loaded = true;
    pad.saveSchedule.stop();
    if (onNoteFileSynced && !pad.fn.isEmpty()) {
        onNoteFileSynced(pad, m_disk.isFile(pad.fn) ? &bytes : nullptr);
    }
    pad.editor->saveStateChanged();
}

void PadStore::NoteChanged(TPadEntry& pad)
{
    pad.saveSchedule.changed();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
}

void PadStore::SaveModifiedNotes()
{
    for (const auto& pad : m_entries) {
        if (pad->isModified()) {
            pad->saveSchedule.stop();
            SavePadFile(*pad);
        }
    }
}

bool PadStore::ensureNoteFile(TPadEntry& pad)
{
    if (!pad.fn.isEmpty() && m_disk.isFile(pad.fn)) {
        return true;
    }
    if (!pad.fn.isEmpty() && createEmptyFile(pad.fn)) {
        return true;
    }
    if (!pad.hasName()) {
        return false;
    }
    setFile(pad, NewNoteFilePath(pad.Name));
    return createEmptyFile(pad.fn);
}

bool PadStore::createEmptyFile(const QString& path)
{
    ownNotesFolder(true);
    return m_disk.createEmpty(path);
}

QString PadStore::ownFolderNotice(const QString& folder, const QString& aside)
{
    return QStringLiteral("The folder ") + QDir::toNativeSeparators(ExcludeTrailingSlash(folder)) +
           QStringLiteral(" was a link to another place, put there by another program. Nothing was read from "
                          "there or written there: the link is kept as ") +
           QDir::toNativeSeparators(aside) +
           QStringLiteral(", and a new folder of this program's own takes its place. Notes you open or save "
                          "from now on are kept in the new folder.");
}

void PadStore::setAsideForeignListFiles(const QStringList& paths, QStringList& report)
{
    // Only the disk itself has links (a folder kept in memory has none).
    if (&m_disk != &PadDisk::real()) {
        return;
    }
    for (const QString& path : paths) {
        const EntryKind kind = EntryKindOf(path);
        if (!IsForeignEntry(kind)) {
            continue;
        }
        const QString aside = SetAsideForeignEntry(path);
        const QString what = ForeignEntryText(kind);
        if (aside.isEmpty()) {
            report.append(QDir::toNativeSeparators(path) + QStringLiteral(" was replaced by another program with ") +
                          what +
                          QStringLiteral(", which could not be moved aside. Nothing was read from it or written to "
                                         "it; the list of notes is not written until it is moved away."));
            if (path == m_paths.padsFile) {
                m_keepListFile = true;
            }
            continue;
        }
        report.append(QDir::toNativeSeparators(path) + QStringLiteral(" was replaced by another program with ") + what +
                      QStringLiteral(". Nothing was read from it or written to it; it is kept as ") +
                      QDir::toNativeSeparators(aside) +
                      QStringLiteral(", and a file of this program's own is written "
                                     "in its place."));
    }
}

bool PadStore::ownNotesFolder(bool make)
{
    // Only the disk itself has links (a folder kept in memory has none).
    if (&m_disk != &PadDisk::real()) {
        return true;
    }
    QString aside;
    const bool own = KeepOwnFolder(m_paths.notesFolder, make, &aside);
    if (!aside.isEmpty()) {
        ShowError(ownFolderNotice(m_paths.notesFolder, aside));
    }
    return own;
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
    m_disk.write(file, bytes);
    TPadEntry& pad = CreatePad(name);
    setFile(pad, file);
    pad.visible = false;
    m_tree.append(name);
    return pad;
}

void PadStore::DeletePad(int treeIndex)
{
    if (treeIndex < 0 || treeIndex >= m_tree.size()) {
        return;
    }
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
    QString name = text.trimmed();
    name.remove(u'[');
    return name.trimmed();
}

bool PadStore::IsReservedName(const QString& cleanName)
{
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
        return QStringLiteral("A note needs a name.");
    case NameCheck::Taken:
        return QStringLiteral("There is another note with this name: ") + cleanName;
    case NameCheck::Reserved:
        return QStringLiteral("\"") + cleanName +
               QStringLiteral("\" is the name of a section of the notes list file; please choose another name.");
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

void PadStore::postList(std::function<void()> afterWritten)
{
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        // The damaged list is not written over; the files move as they would after a write.
        if (afterWritten) {
            afterWritten();
        }
        return;
    }
    m_writer->post(m_paths.padsFile, pieces, std::move(afterWritten));
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}

void PadStore::writeListNow()
{
    waitForWrites();
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        return;
    }
    m_savedKnown = false;
    WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    m_writeFailed = false;
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}

namespace {
// Give the file a second name: a hard link, or a copy where the disk has no links. why receives the
// reason of a failure.
bool addSecondName(const QString& path, const QString& secondName, QString& why)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(secondName);
    if (::link(from.constData(), to.constData()) == 0) {
        return true;
    }
    why = QString::fromLocal8Bit(strerror(errno));
    if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == EOPNOTSUPP || errno == ENOTSUP) {
        if (CopyFileTo(path, secondName)) {
            return true;
        }
        why = QStringLiteral("the file could not be copied");
    }
    return false;
}
} // namespace

int PadStore::RenamePad(TPadEntry& pad, const QString& newName, int treeIndex)
{
    const QString oldName = pad.Name;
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
    const bool moveFile = !oldPath.isEmpty() && m_disk.isFile(oldPath) && !m_keepListFile;
    QString newPath = oldPath;
    if (moveFile || oldPath.isEmpty() || !m_disk.exists(oldPath)) {
        newPath = NewNoteFilePath(newName);
    }
    if (moveFile) {
        QString why;
        if (!addSecondName(oldPath, newPath, why)) {
            throw AppError(QStringLiteral("The note \"") + oldName + QStringLiteral("\" was not renamed: its file ") +
                           oldPath + QStringLiteral(" could not be given the new name ") + FileNamePart(newPath) +
                           QStringLiteral(" (") + why + QStringLiteral(").\nThe note keeps its name and its text."));
        }
        step("second name");
    }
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
        postList(moveFile ? std::function<void()>([disk, oldPath] { disk->remove(oldPath); })
                          : std::function<void()>());
        if (onRenamed) {
            onRenamed(oldName, newName);
        }
        return treeIndex;
    }
    try {
        writeListNow();
    } catch (const AppError& e) {
        // The list on disk still names the old file: everything goes back to match it.
        setName(pad, oldName);
        setFile(pad, oldPath);
        if (treeIndex >= 0) {
            m_tree[treeIndex] = oldName;
        }
        if (moveFile) {
            m_disk.remove(newPath);
        }
        throw AppError(QStringLiteral("The note \"") + oldName + QStringLiteral("\" was not renamed to \"") + newName +
                       QStringLiteral("\": the list of notes could not be written.\n") + e.message() +
                       QStringLiteral("\nThe note keeps its name and its text."));
    }
    step("list written");
    if (moveFile) {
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
    if (index < 0 || index >= m_tree.size() || other < 0 || other >= m_tree.size()) {
        return false;
    }
    m_tree.swapItemsAt(index, other);
    return true;
}
