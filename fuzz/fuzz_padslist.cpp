// The pads list: whatever "ReradAzev.ini" holds, every note it lists is loaded under its name with
// the file its block names, every note keeps a file of its own, the fast read for a search answers
// only for a list that loads cleanly and then with the notes and files the store loaded, and the list
// written after loading it loads back the same.
#include "common/clock.h"
#include "fuzzsupport.h"
#include "notes/padslistfile.h"
#include "notes/padstore.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace {
// A folder held in memory: the runs make no system call, so they are fast and leave nothing behind.
class MemoryDisk : public PadDisk
{
public:
    std::map<QString, QByteArray> files_;

    Info info(const QString& path) const override
    {
        const auto it = files_.find(path);
        if (it != files_.end()) {
            return {true, true, it->second.size()};
        }
        return {isFolder(path), false, 0};
    }
    QByteArray read(const QString& path) const override
    {
        const auto it = files_.find(path);
        return it != files_.end() ? it->second : QByteArray();
    }
    void write(const QString& path, const QByteArray& bytes) override { files_[path] = bytes; }
    bool copy(const QString& from, const QString& to) override
    {
        const auto it = files_.find(from);
        if (it == files_.end()) {
            return false;
        }
        files_[to] = it->second;
        return true;
    }
    bool rename(const QString& from, const QString& to) override
    {
        if (!copy(from, to)) {
            return false;
        }
        if (from != to) {
            files_.erase(from);
        }
        return true;
    }
    bool createEmpty(const QString& path) override
    {
        if (path.endsWith(u'/') || isFolder(path)) {
            return false;
        }
        files_.try_emplace(path);
        return true;
    }
    QStringList files(const QString& folder, const QStringList& patterns, bool hidden) const override
    {
        const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
        QStringList names;
        for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.startsWith(prefix); ++it) {
            const QString name = it->first.mid(prefix.size());
            if (name.contains(u'/') || (!hidden && name.startsWith(u'.'))) {
                continue;
            }
            if (patterns.isEmpty() ||
                std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& p) { return matches(name, p); })) {
                names << name;
            }
        }
        return names;
    }
    bool makeFolder(const QString&) override { return true; }
    bool remove(const QString& path) override { return files_.erase(path) > 0; }
    std::optional<std::pair<dev_t, ino_t>> sharedIdentity(const QString&) const override { return std::nullopt; }

private:
    // The store's patterns hold one "*" ("notepad_*.txt").
    static bool matches(const QString& name, const QString& pattern)
    {
        const qsizetype star = pattern.indexOf(u'*');
        if (star < 0) {
            return name == pattern;
        }
        const QStringView before = QStringView(pattern).left(star);
        const QStringView after = QStringView(pattern).mid(star + 1);
        return name.size() >= before.size() + after.size() && name.startsWith(before) && name.endsWith(after);
    }
    bool isFolder(const QString& path) const
    {
        const QString prefix = path.endsWith(u'/') ? path : path + u'/';
        const auto it = files_.lower_bound(prefix);
        return it != files_.end() && it->first.startsWith(prefix);
    }
};

// The value of a "filename = ..." line (keys and values are trimmed), or nothing.
std::optional<QString> fileNameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || QStringView(line).left(eq).trimmed() != u"filename") {
        return std::nullopt;
    }
    return QStringView(line).mid(eq + 1).trimmed().toString();
}

PadStore::Paths PathsIn(const QString& root)
{
    PadStore::Paths p;
    p.dataFolder = root + u'/';
    p.padsFile = root + QStringLiteral("/ReradAzev.ini");
    p.notesFolder = root + QStringLiteral("/ReradAzev/");
    p.legacyFile = root + QStringLiteral("/Rizoz.ini");
    p.backupFolder = root + QStringLiteral("/RecycledTasks");
    return p;
}

// The reference reading of the list: the names of the first "[pads list]" block with lines
// (trimmed, blank lines skipped), and for each header the lines of its blocks in file order.
struct ReferenceList
{
    QStringList names;
    QHash<QString, QList<QStringList>> blocks;
};

ReferenceList readReference(const QStringList& lines)
{
    ReferenceList list;
    bool listFound = false;
    for (const auto& [header, block] : ReferenceBlocks(lines)) {
        if (block.isEmpty()) {
            continue;
        }
        if (!listFound && header == u"[pads list]") {
            listFound = true;
            for (const QString& name : block) {
                list.names << name.trimmed();
            }
            continue;
        }
        list.blocks[header] << block;
    }
    return list;
}

// What the reference reading says a loaded list must hold: each plainly named note (one listed once,
// its name no header of the file's own and free of "[") under its name, with the file its only block
// names when that file name is plain and no other block names it.
void checkAgainstReference(const PadStore& store, const QStringList& lines, const QString& notesFolder)
{
    const ReferenceList reference = readReference(lines);
    QHash<QString, int> fileUses;
    for (const QList<QStringList>& blocks : reference.blocks) {
        for (const QStringList& block : blocks) {
            for (const QString& line : block) {
                if (const auto file = fileNameOf(line)) {
                    ++fileUses[*file];
                }
            }
        }
    }
    QHash<QString, const TPadEntry*> loaded;
    for (const auto& pad : store.entries()) {
        if (pad->hasName()) {
            loaded.insert(pad->Name, pad.get());
        }
    }
    QHash<QString, int> listings;
    for (const QString& name : reference.names) {
        ++listings[name];
    }
    for (const QString& name : reference.names) {
        if (name.startsWith(u'[') || name.contains(u'=') || listings.value(name) > 1 || name == u"pads list" ||
            name == u"pads Count") {
            continue;
        }
        const TPadEntry* pad = loaded.value(name);
        if (!pad) {
            FuzzFail("pads list", QStringLiteral("the listed note \"%1\" was not loaded").arg(name));
        }
        const QList<QStringList> blocks = reference.blocks.value(u'[' + name + u']');
        if (blocks.size() != 1) {
            continue;
        }
        QString file;
        int fileLines = 0;
        for (const QString& line : blocks.first()) {
            if (const auto named = fileNameOf(line)) {
                file = *named;
                ++fileLines;
            }
        }
        // A name that could lead out of the notes folder, or holds a control character, is refused.
        const bool plain = !file.isEmpty() && !file.contains(u'/') && !file.contains(u'\\') && file != u"." &&
                           file != u".." &&
                           std::none_of(file.cbegin(), file.cend(), [](QChar c) { return c.unicode() < 0x20; });
        if (fileLines == 1 && plain && fileUses.value(file) == 1 && pad->fn != notesFolder + file) {
            FuzzFail(
                "pads list",
                QStringLiteral("the note \"%1\" names its file \"%2\" but loaded \"%3\"").arg(name, file, pad->fn));
        }
    }
}

// The fast read of the list either gives no answer or the store's notes, in the tree's order, each with
// the file the store loaded for it.
void checkFastRead(const PadStore& store, const QByteArray& bytes, const QString& notesFolder)
{
    const std::optional<ListedNotes> listed = ListedNotes::parse(bytes);
    if (!listed) {
        return;
    }
    if (!store.loadedCleanly()) {
        FuzzFail("pads list", QStringLiteral("the fast read answered for a list that did not load cleanly"));
    }
    QStringList names;
    for (const ListedNotes::Note& note : listed->notes()) {
        names << QString::fromUtf8(note.name);
        const TPadEntry* pad = store.FindPadByName(names.last());
        const QString file = notesFolder + QString::fromUtf8(note.fileName);
        if (!pad || pad->fn != file) {
            FuzzFail("pads list",
                     QStringLiteral("the fast read gives the note \"%1\" the file \"%2\", the store \"%3\"")
                         .arg(names.last(), file, pad ? pad->fn : QStringLiteral("(no note)")));
        }
    }
    if (names != store.tree()) {
        RequireSameLines(store.tree(), names, "pads list fast read");
    }
}

// A damaged list is copied aside under a name holding the time: a fixed time keeps a run repeatable
// and spares reading the system clock and time zone on every input.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }

private:
    const QDateTime m_now{QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    static FixedClock clock;
    setAppClock(&clock);
    static const PadStore::Paths paths = PathsIn(QStringLiteral("/fuzz"));
    MemoryDisk disk;
    const QByteArray bytes = FuzzBytes(data, size);
    disk.write(paths.padsFile, bytes);

    PadStore first(paths, &disk);
    first.LoadPads();
    checkAgainstReference(first, DecodeLines(bytes), paths.notesFolder);
    checkFastRead(first, bytes, paths.notesFolder);
    // The list as the program writes it; its lines are decoded only to show a difference.
    const QByteArray written = first.PadsFileBytes(false);
    QSet<QString> files;
    for (const auto& pad : first.entries()) {
        if (pad->hasName() && (pad->fn.isEmpty() || files.contains(pad->fn))) {
            FuzzFail("pads list", QStringLiteral("note \"%1\" has no file of its own").arg(pad->Name));
        }
        files.insert(pad->fn);
    }

    disk.write(paths.padsFile, written);
    PadStore second(paths, &disk);
    second.LoadPads();
    const QByteArray again = second.PadsFileBytes(false);
    if (again != written) {
        RequireSameLines(DecodeLines(written), DecodeLines(again), "pads list");
    }
    return 0;
}
