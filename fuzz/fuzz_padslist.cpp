// The pads list: whatever "ReradAzev.ini" holds, the list written after loading it loads back the
// same, and every note keeps its own file.
#include "fuzzsupport.h"
#include "notes/padstore.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace {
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    const PadStore::Paths paths = PathsIn(dir.path());
    QDir().mkpath(paths.notesFolder);
    WriteBytesToNewFile(paths.padsFile, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    PadStore first(paths);
    first.LoadPads();
    const QStringList written = first.PadsFileLines();
    QSet<QString> files;
    for (const auto& pad : first.entries()) {
        if (pad->hasName() && (pad->fn.isEmpty() || files.contains(pad->fn))) {
            std::fprintf(stderr, "pads list: note \"%s\" has no file of its own\n", pad->Name.toUtf8().constData());
            std::abort();
        }
        files.insert(pad->fn);
    }

    SaveLines(written, paths.padsFile);
    PadStore second(paths);
    second.LoadPads();
    RequireSameLines(written, second.PadsFileLines(), "pads list");
    return 0;
}
