// The pads list: whatever "ReradAzev.ini" holds, every note it lists is loaded under its name with
// the file its block names, every note keeps a file of its own, and the list written after loading
// it loads back the same.
#include "fuzzsupport.h"
#include "notes/padstore.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <optional>
#include <unistd.h>

// The pads list is written with fsync to survive a power loss; the harness fuzzes its reading, not
// the disk, so the flush is skipped (it would cost more than everything else in a run).
extern "C" int fsync(int)
{
    return 0;
}

namespace {
// The value of a "filename = ..." line (keys and values are trimmed), or nothing.
std::optional<QString> fileNameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.left(eq).trimmed() != u"filename") {
        return std::nullopt;
    }
    return line.mid(eq + 1).trimmed();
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
    QString header;
    QList<QStringList> ordered;
    QStringList headers;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            header = line;
            headers << header;
            ordered << QStringList();
        } else if (!ordered.isEmpty() && !line.trimmed().isEmpty()) {
            ordered.last() << line;
        }
    }
    bool listFound = false;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (ordered.at(i).isEmpty()) {
            continue;
        }
        if (!listFound && headers.at(i) == u"[pads list]") {
            listFound = true;
            for (const QString& name : ordered.at(i)) {
                if (!name.trimmed().isEmpty()) {
                    list.names << name.trimmed();
                }
            }
            continue;
        }
        list.blocks[headers.at(i)] << ordered.at(i);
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
    for (const QString& name : reference.names) {
        if (name.startsWith(u'[') || name.contains(u'=') || reference.names.count(name) > 1 || name == u"pads list" ||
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
        const bool plain =
            !file.isEmpty() && !file.contains(u'/') && !file.contains(u'\\') && file != u"." && file != u"..";
        if (fileLines == 1 && plain && fileUses.value(file) == 1 && pad->fn != notesFolder + file) {
            FuzzFail(
                "pads list",
                QStringLiteral("the note \"%1\" names its file \"%2\" but loaded \"%3\"").arg(name, file, pad->fn));
        }
    }
}

void clearFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    // One folder for the whole session, emptied before each run: a fresh folder per run made the
    // harness slow and its memory grow.
    static QTemporaryDir dir;
    static const PadStore::Paths paths = PathsIn(dir.path());
    clearFolder(paths.dataFolder);
    clearFolder(paths.notesFolder);
    QDir().mkpath(paths.notesFolder);
    const QByteArray bytes = FuzzBytes(data, size);
    WriteBytesToNewFile(paths.padsFile, bytes);

    PadStore first(paths);
    first.LoadPads();
    checkAgainstReference(first, DecodeLines(bytes), paths.notesFolder);
    const QStringList written = first.PadsFileLines(false);
    QSet<QString> files;
    for (const auto& pad : first.entries()) {
        if (pad->hasName() && (pad->fn.isEmpty() || files.contains(pad->fn))) {
            FuzzFail("pads list", QStringLiteral("note \"%1\" has no file of its own").arg(pad->Name));
        }
        files.insert(pad->fn);
    }

    SaveLines(written, paths.padsFile);
    PadStore second(paths);
    second.LoadPads();
    RequireSameLines(written, second.PadsFileLines(false), "pads list");
    return 0;
}
