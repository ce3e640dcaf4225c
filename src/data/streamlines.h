#pragma once

#include "data/streamlinebatch.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// Line-stream readers: a text file of unknown encoding read as lines, one batch at a time, without
// loading the whole file. A batch holds only complete lines: a line longer than the buffer is read
// on until its end, and a CR LF pair split between two reads still ends one line.

// Result of the encoding detection.
enum StreamFileType
{
    StreamFileUnreadable = -1,
    StreamFileAnsi = 1,
    StreamFileUtf16LE = 2,
    StreamFileBinary = 3,
    StreamFileUtf8 = 4,
};

// The type of a file from its first bytes (at most 1000 are looked at).
int DetectStreamBytesType(const QByteArray& head);
// The same for a file; StreamFileUnreadable when it cannot be opened or read.
int DetectStreamFileType(const QString& fn);

// One chunk reader. Subclasses say which bytes end a line, which must not reach the text, and how
// a line is decoded.
class TStreamLN
{
public:
    static constexpr int DefaultBufferSize = 4096;
    // A batch joins at most this many further chunks to finish a long line.
    static constexpr int MaxJoinedChunks = 10000;

    virtual ~TStreamLN();
    TStreamLN(const TStreamLN&) = delete;
    TStreamLN& operator=(const TStreamLN&) = delete;

    // The complete lines of the next batch, decoded only when asked for; empty once the end is
    // reached. The reader reuses the batch's memory when the batch is gone by the next call.
    TStreamLineBatch GetStreamLineBatch();
    // The same as strings.
    QStringList GetStreamLines();

    QString fn;
    std::unique_ptr<QFile> fs;
    // Bytes read at a time; chunks are read straight into the batch.
    int bufferSize = DefaultBufferSize;
    bool eof = false;
    // The chunk just read must be followed by the next one within the same batch.
    bool linePendingEnding = false;

protected:
    using LineList = std::vector<TStreamLineBatch::LineBounds>;

    // Opens the file (AppError when it cannot); the second form owns an already open file.
    TStreamLN(const QString& Afn, int AbufferSize, int unit);
    TStreamLN(QFile* Afs, int AbufferSize, int unit);

    // Bytes of a byte-order mark to skip at the very start of the file (0: none).
    virtual int byteOrderMarkSize() const { return 0; }
    // Whether a LF unit following a CR unit is the second half of one line end.
    virtual bool joinsCrLf() const { return true; }
    virtual TStreamLineBatch::Encoding lineEncoding() const = 0;
    // Goes over data[begin, end): turns bytes that must not reach the text (00) into harmless ones
    // in place, and appends each line ended there to lines, the current one starting at lineStart
    // (moved past each line end). Returns where the last line-end unit stands, -1 when none.
    virtual qsizetype scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                                LineList& lines) const = 0;

private:
    TStreamLineBatch::Storage& startBatch();
    bool readChunk(TStreamLineBatch::Storage& batch);

    int m_unit;
    qsizetype m_chunkSize;
    bool m_lastChunkEndedWithCr = false;
    std::shared_ptr<TStreamLineBatch::Storage> m_batch;
    qsizetype m_lineStart = 0;
};

class TAnsiStreamLN : public TStreamLN
{
public:
    explicit TAnsiStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TAnsiStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    TStreamLineBatch::Encoding lineEncoding() const override { return TStreamLineBatch::Encoding::Ansi; }
    qsizetype scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                        LineList& lines) const override;
};

class TUtf8StreamLn : public TAnsiStreamLN
{
public:
    explicit TUtf8StreamLn(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TUtf8StreamLn(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    int byteOrderMarkSize() const override { return 3; }
    TStreamLineBatch::Encoding lineEncoding() const override { return TStreamLineBatch::Encoding::Utf8; }
};

// UTF-16 little-endian; works in 2-byte units.
class TWideStreamLN : public TStreamLN
{
public:
    explicit TWideStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TWideStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    int byteOrderMarkSize() const override { return 2; }
    TStreamLineBatch::Encoding lineEncoding() const override { return TStreamLineBatch::Encoding::Utf16LE; }
    qsizetype scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                        LineList& lines) const override;
};

// Any file as text: byte 00 shows as ".", every other control byte ends a line.
class TBinaryStreamLN : public TStreamLN
{
public:
    explicit TBinaryStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TBinaryStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    bool joinsCrLf() const override { return false; }
    TStreamLineBatch::Encoding lineEncoding() const override { return TStreamLineBatch::Encoding::Ansi; }
    qsizetype scanChunk(char* data, qsizetype begin, qsizetype end, qsizetype& lineStart,
                        LineList& lines) const override;
};

// Detects a file's type and reads it with the matching chunk reader.
class TStreamLinesX
{
public:
    TStreamLinesX(const QString& Afn, bool AallowBinary);
    TStreamLinesX(const QString& Afn, bool AallowBinary, int _a_bufferSize);
    ~TStreamLinesX();

    // The next batch of lines; empty for a refused binary file. AppError "x" for an unreadable one.
    QStringList GetStreamLines();
    // The same, decoded only when asked for.
    TStreamLineBatch GetStreamLineBatch();
    // Every remaining line.
    QStringList GetStreamLinesAll();
    // True when no reader is in use or it has reached the end.
    bool atEnd() const;

    int fileType = StreamFileUnreadable;
    bool allowBinary = false;
    // 0 reader created, 101 binary file refused, 102 file cannot be read.
    int exitCode = 0;
    std::unique_ptr<TAnsiStreamLN> sln1;
    std::unique_ptr<TWideStreamLN> sln2;
    std::unique_ptr<TBinaryStreamLN> sln3;
    std::unique_ptr<TUtf8StreamLn> sln4;

private:
    TStreamLN* reader() const;
};
