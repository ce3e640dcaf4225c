/*
 * Reads a text file of unknown encoding as lines, one batch at a time. DetectStreamFileType sorts
 * the file by its first bytes, and TStreamLinesX creates the chunk reader for that type.
 * TStreamLN::GetStreamLineBatch reads chunks straight into a shared Storage. The subclass's
 * scanChunk rewrites bytes that must not reach the text in place and records each line's bounds.
 * readChunk seeks back over an unfinished trailing line so the next batch reads it again, and the
 * batch handed out shares the storage, which is reused only once the caller has let go of it.
 */
#include "data/streamlines.h"

#include "common/apperror.h"

#include <QCoreApplication>

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// One limit for both the bytes read from the file and the bytes DetectStreamBytesType looks at.
constexpr qsizetype kDetectBytes = 1000;

std::unique_ptr<QFile> openForReading(const QString& fn)
{
    auto file = std::make_unique<QFile>(fn);
    // Chunks are read straight into the batch; a buffer in between would only add a copy, and
    // is thrown away by every move back to a line start.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw AppError(QCoreApplication::translate("StreamLines", "Cannot open %1: %2").arg(fn, file->errorString()));
    }
    return file;
}
} // namespace

int DetectStreamBytesType(const QByteArray& head)
{
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    const qsizetype n = std::min<qsizetype>(head.size(), kDetectBytes);
    // Byte-order marks are checked before any counting, so a marked file never reaches the binary
    // heuristic.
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
    // Bytes 00, tab, LF and CR count as neither control nor high; an empty head counts nothing and
    // is read as ANSI.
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
    // Four control bytes are enough on their own. Otherwise the share decides: 3 control and 398
    // high bytes out of 1000 give 401 / 1000 = 0.401 > 0.4, so the file is binary. The n > 0 test
    // keeps an empty head from dividing by zero.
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

namespace {
// The buffer keeps one unit back, so a chunk never fills it completely.
qsizetype chunkSizeFor(int bufferSize, int unit)
{
    // With 4096 and unit 2 this is max(4096, 5) - 2 = 4094, already a whole number of units. With
    // 0 and unit 2 it is 5 - 2 = 3, cut to 2, so a chunk always holds at least one unit.
    const qsizetype size = std::max(bufferSize, 2 * unit + 1) - unit;
    return size - size % unit;
}
} // namespace

TStreamLN::TStreamLN(const QString& Afn, int AbufferSize, int unit)
    : fn(Afn), fs(openForReading(Afn)), bufferSize(AbufferSize), m_unit(unit),
      m_chunkSize(chunkSizeFor(AbufferSize, unit))
{}

TStreamLN::TStreamLN(QFile* Afs, int AbufferSize, int unit)
    : fn(Afs ? Afs->fileName() : QString()), fs(Afs), bufferSize(AbufferSize), m_unit(unit),
      m_chunkSize(chunkSizeFor(AbufferSize, unit))
{}

TStreamLN::~TStreamLN() = default;

TStreamLineBatch::Storage& TStreamLN::startBatch()
{
    // A batch still held by its caller keeps its memory; a long line's memory is not kept.
    if (!m_batch || m_batch.use_count() > 1 || m_batch->bytes.capacity() > 4 * m_chunkSize) {
        const size_t lastLineCount = m_batch ? m_batch->lines.size() : 0;
        m_batch = std::make_shared<TStreamLineBatch::Storage>();
        m_batch->bytes.reserve(m_chunkSize);
        m_batch->lines.reserve(lastLineCount);
    } else {
        m_batch->bytes.resize(0);
        m_batch->lines.clear();
    }
    // Line bounds are offsets into this batch's bytes, so the line start goes back to 0.
    m_lineStart = 0;
    return *m_batch;
}

bool TStreamLN::readChunk(TStreamLineBatch::Storage& batch)
{
    if (!fs || !fs->isOpen()) {
        eof = true;
        return false;
    }
    // The mark is skipped only on the first read, when the file position is still 0.
    const int bom = byteOrderMarkSize();
    if (bom > 0 && fs->pos() == 0) {
        fs->seek(bom);
    }
    const qsizetype used = batch.bytes.size();
    batch.bytes.resize(used + m_chunkSize);
    // The data pointer is taken after the resize, which may move the buffer.
    char* data = batch.bytes.data();
    char* chunk = data + used;
    const qint64 got = fs->read(chunk, m_chunkSize);
    if (got <= 0) {
        batch.bytes.resize(used);
        eof = true;
        linePendingEnding = false;
        return false;
    }
    // A read that ends inside a unit (an odd byte of UTF-16) drops the partial unit; the seek
    // below or the next read puts it back.
    qsizetype size = got - got % m_unit;

    qsizetype start = 0;
    // The second half of a CR LF pair whose CR ended the previous chunk.
    if (joinsCrLf() && m_lastChunkEndedWithCr && size >= m_unit && chunk[0] == '\n' && (m_unit == 1 || chunk[1] == 0)) {
        start = m_unit;
        m_lineStart = used + m_unit;
    }
    const qsizetype lastBreak = scanChunk(data, used + start, used + size, m_lineStart, batch.lines);
    if (fs->atEnd()) {
        eof = true;
        linePendingEnding = false;
    } else if (lastBreak < 0 || lastBreak == used + size - m_unit) {
        linePendingEnding = true;
    } else {
        // Whatever follows the last line end is read again by the next batch.
        const qsizetype trailing = used + size - (lastBreak + m_unit);
        fs->seek(fs->pos() - trailing - (got - size));
        size -= trailing;
        linePendingEnding = false;
    }
    // Remembered for the next chunk, which may start with the LF of this CR.
    m_lastChunkEndedWithCr = size > start && chunk[size - m_unit] == '\r' && (m_unit == 1 || chunk[size - 1] == 0);
    batch.bytes.resize(used + size);
    return true;
}

TStreamLineBatch TStreamLN::GetStreamLineBatch()
{
    if (eof) {
        return {};
    }
    TStreamLineBatch::Storage& batch = startBatch();
    linePendingEnding = false;
    if (readChunk(batch)) {
        // The joining is bounded. A line longer than MaxJoinedChunks further chunks is cut there,
        // and its rest starts the next batch.
        for (int joined = 0; linePendingEnding && !eof && joined < MaxJoinedChunks; ++joined) {
            if (!readChunk(batch)) {
                break;
            }
        }
    }
    // A last line without a line end.
    if (m_lineStart < batch.bytes.size()) {
        batch.lines.push_back({m_lineStart, batch.bytes.size()});
    }
    if (batch.lines.empty()) {
        return {};
    }
    // The batch shares m_batch. While the caller holds it, the next startBatch sees a use count
    // above 1 and allocates anew.
    return TStreamLineBatch(m_batch, lineEncoding());
}

QStringList TStreamLN::GetStreamLines()
{
    return GetStreamLineBatch().toStringList();
}

// --- ANSI and UTF-8 ----------------------------------------------------------------------------

TAnsiStreamLN::TAnsiStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 1)
{}
TAnsiStreamLN::TAnsiStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 1)
{}

qsizetype TAnsiStreamLN::scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                                   LineList& lines) const
{
    qsizetype lastBreak = -1;
    // One byte that is 00, CR or LF.
    const auto special = [&](qsizetype p) {
        if (data[p] == 0) {
            data[p] = ' ';
            return;
        }
        lastBreak = p;
        if (data[p] == '\n' && p > begin && data[p - 1] == '\r') {
            lineStart = p + 1; // CR LF: the CR ended the line
            return;
        }
        lines.push_back({lineStart, p});
        lineStart = p + 1;
    };
    qsizetype p = begin;
#ifdef __SSE2__
    // Sixteen bytes at a time; most hold none of the three.
    const __m128i nul = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each set bit of the movemask marks one byte that is 00, CR or LF. countr_zero takes them
    // lowest first, so lines are appended in order, and mask &= mask - 1 clears the bit just
    // handled. The scalar loop below finishes the bytes left over.
    for (; p + 16 <= end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
        for (auto mask = unsigned(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            special(p + std::countr_zero(mask));
        }
    }
#endif
    for (; p < end; ++p) {
        if (data[p] == 0 || data[p] == '\r' || data[p] == '\n') {
            special(p);
        }
    }
    return lastBreak;
}

TUtf8StreamLn::TUtf8StreamLn(const QString& Afn, int AbufferSize) : TAnsiStreamLN(Afn, AbufferSize)
{}
TUtf8StreamLn::TUtf8StreamLn(QFile* Afs, int AbufferSize) : TAnsiStreamLN(Afs, AbufferSize)
{}

// --- UTF-16 ------------------------------------------------------------------------------------

TWideStreamLN::TWideStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 2)
{}
TWideStreamLN::TWideStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 2)
{}

qsizetype TWideStreamLN::scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                                   LineList& lines) const
{
    qsizetype lastBreak = -1;
    // A unit is one of the three special characters only when its high byte is 0; any other unit
    // is skipped at once.
    for (qsizetype p = begin; p + 1 < end; p += 2) {
        if (data[p + 1] != 0) {
            continue;
        }
        if (data[p] == 0) {
            // A 0000 character reads as a space as in the 8-bit readers.
            data[p] = ' ';
            continue;
        }
        if (data[p] != '\r' && data[p] != '\n') {
            continue;
        }
        lastBreak = p;
        // Since p steps by 2 from begin, p > begin means p - 2 is still inside the range.
        if (data[p] == '\n' && p > begin && data[p - 2] == '\r' && data[p - 1] == 0) {
            lineStart = p + 2;
            continue;
        }
        lines.push_back({lineStart, p});
        lineStart = p + 2;
    }
    return lastBreak;
}

// --- binary ------------------------------------------------------------------------------------

TBinaryStreamLN::TBinaryStreamLN(const QString& Afn, int AbufferSize) : TStreamLN(Afn, AbufferSize, 1)
{}
TBinaryStreamLN::TBinaryStreamLN(QFile* Afs, int AbufferSize) : TStreamLN(Afs, AbufferSize, 1)
{}

qsizetype TBinaryStreamLN::scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                                     LineList& lines) const
{
    qsizetype lastBreak = -1;
    for (qsizetype p = begin; p < end; ++p) {
        const auto c = static_cast<unsigned char>(data[p]);
        // Each control byte becomes CR and ends a line on its own, so a CR LF pair gives an empty
        // line. joinsCrLf is false for this reader, which keeps readChunk from joining the pair.
        if (c == 0) {
            data[p] = '.';
        } else if (c < 0x20) {
            // Every control byte ends a line on its own, a CR LF pair too.
            data[p] = '\r';
            lastBreak = p;
            lines.push_back({lineStart, p});
            lineStart = p + 1;
        }
    }
    return lastBreak;
}

// --- TStreamLinesX -----------------------------------------------------------------------------

TStreamLinesX::TStreamLinesX(const QString& Afn, bool AallowBinary)
    : TStreamLinesX(Afn, AallowBinary, TStreamLN::DefaultBufferSize)
{}

TStreamLinesX::TStreamLinesX(const QString& Afn, bool AallowBinary, int _a_bufferSize) : allowBinary(AallowBinary)
{
    // An unreadable file sets exit code 102 and a refused binary file 101; both leave every reader
    // null.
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

// The constructor sets at most one of the four readers, so the order of the tests does not matter.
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
    return GetStreamLineBatch().toStringList();
}

TStreamLineBatch TStreamLinesX::GetStreamLineBatch()
{
    // Only an unreadable file throws. A refused binary file has no reader and yields an empty
    // batch below.
    if (exitCode == 102) {
        throw AppError("x");
    }
    TStreamLN* r = reader();
    if (r == nullptr) {
        return {};
    }
    return r->GetStreamLineBatch();
}

QStringList TStreamLinesX::GetStreamLinesAll()
{
    QStringList all;
    if (exitCode == 102) {
        throw AppError("x");
    }
    TStreamLN* r = reader();
    // Each call reads one batch and sets eof once the file is used up, so the loop ends.
    while (r != nullptr && !r->eof) {
        all.append(r->GetStreamLines());
    }
    return all;
}
