// Line-stream readers: whatever a file holds, every read size gives the same lines, and a batch's
// lines decoded one at a time are the lines decoded together.
#include "data/streamlines.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>

namespace {
QStringList readAll(const QString& path, int bufferSize)
{
    TStreamLinesX reader(path, true, bufferSize);
    QStringList lines;
    while (!reader.atEnd()) {
        const TStreamLineBatch batch = reader.GetStreamLineBatch();
        const QStringList together = batch.toStringList();
        QStringList oneByOne;
        for (qsizetype i = 0; i < batch.count(); ++i) {
            oneByOne << batch.line(i);
        }
        RequireSameLines(together, oneByOne, "stream lines (one at a time)");
        lines += together;
    }
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_streamlines.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "stream lines: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.close();
    if (DetectStreamFileType(path) == StreamFileUnreadable) {
        return 0;
    }
    const QStringList reference = readAll(path, 4096);
    for (const int bufferSize : {8, 9, 16, 61}) {
        RequireSameLines(reference, readAll(path, bufferSize), "stream lines (read size)");
    }
    return 0;
}
