// Line-stream readers: whatever a file holds, every read size gives the same lines, and a batch's
// lines decoded one at a time are the lines decoded together.
#include "data/ansicodepage.h"
#include "data/streamlines.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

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
    if (size == 0) {
        return 0;
    }
    // The first byte picks the small read size to compare with; the rest is the file.
    static const int smallSizes[] = {8, 9, 16, 61};
    const int smallSize = smallSizes[data[0] % 4];
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_streamlines.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "stream lines: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.close();
    const int type = DetectStreamFileType(path);
    if (type == StreamFileUnreadable) {
        return 0;
    }
    const QStringList reference = readAll(path, 4096);
    RequireSameLines(reference, readAll(path, smallSize), "stream lines (read size)");
    // The reference reading of a text whose type its first bytes decide for all of it: the whole
    // file decoded in the detected encoding (a UTF-8 byte order mark dropped), split at CR LF, LF
    // and CR. (Zero bytes and UTF-16 without a byte order mark follow the readers' own rules, which
    // their unit tests cover.)
    if (bytes.size() <= 1000 && !bytes.contains('\0') && (type == StreamFileUtf8 || type == StreamFileAnsi)) {
        // A second byte order mark is text (U+FEFF), as every later one is; a sequence cut short at
        // the end is one replacement character.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QString text = type == StreamFileAnsi ? AnsiToString(bytes)
                                                    : utf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        RequireSameLines(SplitTextLines(text), reference, "stream lines against the reference reading");
    }
    return 0;
}
