#include "data/streamlines.h"

#include "common/apperror.h"
#include "data/ansicodepage.h"

#include <QStringDecoder>

namespace {
constexpr qsizetype kDetectBytes = 1000;

// Lines of a text: CR LF, CR and LF end a line; a final line end starts no new line. The line
// ends are found with Qt's vectorised character search.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    const QStringView all(text);
    const qsizetype size = all.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype lf = all.indexOf(u'\n', pos);
        const qsizetype segmentEnd = lf < 0 ? size : lf;
        // Lines ended by a lone CR inside the segment.
        while (pos < segmentEnd) {
            const qsizetype cr = all.first(segmentEnd).indexOf(u'\r', pos);
            if (cr < 0 || (cr == segmentEnd - 1 && lf >= 0)) {
                break;
            }
            lines.append(all.sliced(pos, cr - pos).toString());
            pos = cr + 1;
        }
        if (pos >= segmentEnd && lf < 0) {
            break;
        }
        qsizetype lineEnd = segmentEnd;
        if (lf >= 0 && lineEnd > pos && all.at(lineEnd - 1) == u'\r') {
            --lineEnd;
        }
        lines.append(all.sliced(pos, lineEnd - pos).toString());
        pos = segmentEnd + 1;
    }
    return lines;
}

QStringList splitAtCr(const QString& text)
{
    QStringList lines = text.split(u'\r');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Lines of 8-bit text split before decoding (CR and LF never occur inside a UTF-8 or Windows-1252
// character): CR LF, CR and LF end a line; a final line end starts no new line.
template <typename Decode> QStringList splitByteLines(const QByteArray& bytes, Decode decode)
{
    QStringList lines;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        const auto* lf = static_cast<const char*>(memchr(data + pos, '\n', size_t(size - pos)));
        const qsizetype segmentEnd = lf ? lf - data : size;
        // Lines ended by a lone CR inside the segment.
        while (pos < segmentEnd) {
            const auto* cr = static_cast<const char*>(memchr(data + pos, '\r', size_t(segmentEnd - pos)));
            if (!cr) {
                break;
            }
            const qsizetype at = cr - data;
            if (at == segmentEnd - 1 && lf) {
                break; // CR LF
            }
            lines.append(decode(data + pos, at - pos));
            pos = at + 1;
        }
        if (pos >= segmentEnd && !lf) {
            break;
        }
        qsizetype lineEnd = segmentEnd;
        if (lf && lineEnd > pos && data[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        lines.append(decode(data + pos, lineEnd - pos));
        pos = segmentEnd + 1;
    }
    return lines;
}

std::unique_ptr<QFile> openForReading(const QString& fn)
{
    auto file = std::make_unique<QFile>(fn);
    if (!file->open(QIODevice::ReadOnly)) {
        throw AppError("Cannot open " + fn + ": " + file->errorString());
    }
    return file;
}
} // namespace

int DetectStreamBytesType(const QByteArray& head)
{
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    const qsizetype n = std::min<qsizetype>(head.size(), kDetectBytes);
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return StreamFileUtf16LE;
    }
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return StreamFileUtf8;
    }
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return StreamFileBinary; // big-endian UTF-16 is not read as text
    }
    if (n >= 2 && b[0] == 'M' && b[1] == 'Z') {
        return StreamFileBinary;
    }
    int control = 0;
    int high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        if (c < 0x20 && c != 0x00 && c != 0x09 && c != 0x0A && c != 0x0D) {
            ++control;
        } else if (c > 0xF0) {
            ++high;
        }
    }
    if (control >= 4 || (n > 0 && double(control + high) / double(n) > 0.4)) {
        return StreamFileBinary;
    }
    return StreamFileAnsi;
}

int DetectStreamFileType(const QString& fn)
{
    QFile file(fn);
    if (!file.open(QIODevice::ReadOnly)) {
        return StreamFileUnreadable;
    }
    const QByteArray head = file.read(kDetectBytes);
    if (file.error() != QFileDevice::NoError) {
        return StreamFileUnreadable;
    }
    return DetectStreamBytesType(head);
}

// --- TStreamLN ---------------------------------------------------------------------------------

TStreamLN::TStreamLN(const QString& Afn, int AbufferSize, int unit)
    : fn(Afn), fs(openForReading(Afn)), bufferSize(AbufferSize), m_unit(unit)
{
    buffer = QByteArray(std::max(AbufferSize, 2 * unit + 1), '\0');
}

TStreamLN::TStreamLN(QFile* Afs, int AbufferSize, int unit)
    : fn(Afs ? Afs->fileName() : QString()), fs(Afs), bufferSize(AbufferSize), m_unit(unit)
{
    buffer = QByteArray(std::max(AbufferSize, 2 * unit + 1), '\0');
}

TStreamLN::~TStreamLN() = default;

bool TStreamLN::readChunk(QByteArray& batch)
{
    if (!fs || !fs->isOpen()) {
        eof = true;
        return false;
    }
    const int bom = byteOrderMarkSize();
    if (bom > 0 && fs->pos() == 0) {
        fs->seek(bom);
    }
    // The buffer keeps one unit back, so a chunk never fills it completely.
    qsizetype want = buffer.size() - m_unit;
    want -= want % m_unit;
    const qint64 got = fs->read(buffer.data(), want);
    if (got <= 0) {
        eof = true;
        linePendingEnding = false;
        return false;
    }
    char* data = buffer.data();
    qsizetype size = got - got % m_unit;
    cleanChunk(data, size);

    qsizetype start = 0;
    // The second half of a CR LF pair whose CR ended the previous chunk.
    if (joinsCrLf() && m_lastChunkEndedWithCr && size >= m_unit && data[0] == '\n' && (m_unit == 1 || data[1] == 0)) {
        start = m_unit;
    }
    if (fs->atEnd()) {
        eof = true;
        linePendingEnding = false;
    } else {
        qsizetype lastBreak = -1;
        for (qsizetype i = size - m_unit; i >= start; i -= m_unit) {
            if (isBreak(data + i)) {
                lastBreak = i;
                break;
            }
        }
        if (lastBreak < 0 || lastBreak == size - m_unit) {
            linePendingEnding = true;
        } else {
            const qsizetype trailing = size - (lastBreak + m_unit);
            fs->seek(fs->pos() - trailing - (got - size));
            size -= trailing;
            linePendingEnding = false;
        }
    }
    m_lastChunkEndedWithCr = size > start && data[size - m_unit] == '\r' && (m_unit == 1 || data[size - 1] == 0);
    batch.append(data + start, size - start);
    return true;
}

QStringList TStreamLN::GetStreamLines()
{
    QByteArray batch;
    if (eof) {
        return {};
    }
    linePendingEnding = false;
    if (readChunk(batch)) {
        for (int joined = 0; linePendingEnding && !eof && joined < MaxJoinedChunks; ++joined) {
            if (!readChunk(batch)) {
                break;
            }
        }
    }
    if (batch.isEmpty()) {
        return {};
    }
    return decodeLines(batch);
}

// --- ANSI and UTF-8 ----------------------------------------------------------------------------

TAnsiStreamLN::TAnsiStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 1)
{}
TAnsiStreamLN::TAnsiStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 1)
{}

void TAnsiStreamLN::cleanChunk(char* data, qsizetype size) const
{
    for (char* p = data; (p = static_cast<char*>(memchr(p, 0, size - (p - data)))) != nullptr; ++p) {
        *p = ' ';
    }
}

bool TAnsiStreamLN::isBreak(const char* data) const
{
    return *data == '\r' || *data == '\n';
}

QStringList TAnsiStreamLN::decodeLines(const QByteArray& bytes) const
{
    return splitByteLines(bytes, [](const char* data, qsizetype size) { return AnsiToString(data, size); });
}

TUtf8StreamLn::TUtf8StreamLn(const QString& Afn, int AbufferSize) : TAnsiStreamLN(Afn, AbufferSize)
{}
TUtf8StreamLn::TUtf8StreamLn(QFile* Afs, int AbufferSize) : TAnsiStreamLN(Afs, AbufferSize)
{}

QStringList TUtf8StreamLn::decodeLines(const QByteArray& bytes) const
{
    return splitLines(QString::fromUtf8(bytes));
}

// --- UTF-16 ------------------------------------------------------------------------------------

TWideStreamLN::TWideStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 2)
{}
TWideStreamLN::TWideStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 2)
{}

void TWideStreamLN::cleanChunk(char* data, qsizetype size) const
{
    // A 0000 character would end the text early; it reads as a space as in the 8-bit readers.
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        if (data[i] == 0 && data[i + 1] == 0) {
            data[i] = ' ';
        }
    }
}

bool TWideStreamLN::isBreak(const char* data) const
{
    return data[1] == 0 && (data[0] == '\r' || data[0] == '\n');
}

QStringList TWideStreamLN::decodeLines(const QByteArray& bytes) const
{
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return splitLines(decoder.decode(bytes));
}

// --- binary ------------------------------------------------------------------------------------

TBinaryStreamLN::TBinaryStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 1)
{}
TBinaryStreamLN::TBinaryStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 1)
{}

void TBinaryStreamLN::cleanChunk(char* data, qsizetype size) const
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == 0) {
            data[i] = '.';
        } else if (c < 0x20) {
            data[i] = '\r';
        }
    }
}

bool TBinaryStreamLN::isBreak(const char* data) const
{
    return static_cast<unsigned char>(*data) < 0x20;
}

QStringList TBinaryStreamLN::decodeLines(const QByteArray& bytes) const
{
    return splitAtCr(AnsiToString(bytes));
}

// --- TStreamLinesX -----------------------------------------------------------------------------

TStreamLinesX::TStreamLinesX(const QString& Afn, bool AallowBinary)
    : TStreamLinesX(Afn, AallowBinary, TStreamLN::DefaultBufferSize)
{}

TStreamLinesX::TStreamLinesX(const QString& Afn, bool AallowBinary, int _a_bufferSize) : allowBinary(AallowBinary)
{
    fileType = DetectStreamFileType(Afn);
    if (fileType == StreamFileUnreadable) {
        exitCode = 102;
        return;
    }
    if (fileType == StreamFileBinary && !allowBinary) {
        exitCode = 101;
        return;
    }
    try {
        switch (fileType) {
        case StreamFileUtf16LE:
            sln2 = std::make_unique<TWideStreamLN>(Afn, _a_bufferSize);
            break;
        case StreamFileBinary:
            sln3 = std::make_unique<TBinaryStreamLN>(Afn, _a_bufferSize);
            break;
        case StreamFileUtf8:
            sln4 = std::make_unique<TUtf8StreamLn>(Afn, _a_bufferSize);
            break;
        default:
            sln1 = std::make_unique<TAnsiStreamLN>(Afn, _a_bufferSize);
            break;
        }
    } catch (const AppError&) {
        // Readable at detection, gone a moment later.
        fileType = StreamFileUnreadable;
        exitCode = 102;
    }
}

TStreamLinesX::~TStreamLinesX() = default;

TStreamLN* TStreamLinesX::reader() const
{
    if (sln1) {
        return sln1.get();
    }
    if (sln2) {
        return sln2.get();
    }
    if (sln3) {
        return sln3.get();
    }
    return sln4.get();
}

bool TStreamLinesX::atEnd() const
{
    const TStreamLN* r = reader();
    return r == nullptr || r->eof;
}

QStringList TStreamLinesX::GetStreamLines()
{
    if (exitCode == 102) {
        throw AppError("x");
    }
    TStreamLN* r = reader();
    if (r == nullptr) {
        return {};
    }
    return r->GetStreamLines();
}

QStringList TStreamLinesX::GetStreamLinesAll()
{
    QStringList all;
    if (exitCode == 102) {
        throw AppError("x");
    }
    TStreamLN* r = reader();
    while (r != nullptr && !r->eof) {
        all.append(r->GetStreamLines());
    }
    return all;
}
