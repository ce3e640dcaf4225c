// The note search on bytes: whatever a file and a needle hold, the byte search finds the needle where
// decoding the file finds it, and the lines it numbers are the decoded file's lines that hold it.
#include "fuzzsupport.h"
#include "search/textneedle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    // The first byte: accents ignored or not, and the needle's length in bytes (1 to 16); then the
    // needle's bytes read as UTF-8, then the file.
    const bool ignoreAccents = data[0] & 1;
    const size_t needleBytes = std::min<size_t>(size_t(data[0] >> 1) % 16 + 1, size - 1);
    const QString needleText = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(needleBytes));
    const QByteArray file = FuzzBytes(data + 1 + needleBytes, size - 1 - needleBytes);
    const TextNeedle needle(needleText.trimmed(), ignoreAccents);
    if (needle.foundInFileBytes(file) != needle.foundInDecodedFile(file)) {
        std::fprintf(stderr, "the byte search and decoding disagree\n");
        std::abort();
    }
    QStringList expected;
    const QStringList lines = SplitTextLines(DecodeText(file));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (needle.foundIn(lines.at(i))) {
            expected << QString::number(i + 1) + u':' + lines.at(i);
        }
    }
    QStringList numbered;
    needle.forEachLineHolding(
        file, [&](qsizetype number, const QString& line) { numbered << QString::number(number) + u':' + line; });
    RequireSameLines(expected, numbered, "lines that hold the needle");
    return 0;
}
