#pragma once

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

// One chunk reader. Subclasses say how bytes are grouped, what ends a line and how text is decoded.
class TStreamLN
{
public:
    static constexpr int DefaultBufferSize = 4096;
    // A batch joins at most this many further chunks to finish a long line.
    static constexpr int MaxJoinedChunks = 10000;

    virtual ~TStreamLN();
    TStreamLN(const TStreamLN&) = delete;
    TStreamLN& operator=(const TStreamLN&) = delete;

    // The complete lines of the next batch; empty once the end is reached.
    QStringList GetStreamLines();

    QString fn;
    std::unique_ptr<QFile> fs;
    QByteArray buffer;
    int bufferSize = DefaultBufferSize;
    bool eof = false;
    // The chunk just read must be followed by the next one within the same batch.
    bool linePendingEnding = false;

protected:
    // Opens the file (AppError when it cannot); the second form owns an already open file.
    TStreamLN(const QString& Afn, int AbufferSize, int unit);
    TStreamLN(QFile* Afs, int AbufferSize, int unit);

    // Bytes of a byte-order mark to skip at the very start of the file (0: none).
    virtual int byteOrderMarkSize() const { return 0; }
    // Turns bytes that must not reach the text (00) into harmless ones, in place.
    virtual void cleanChunk(char* data, qsizetype size) const = 0;
    // Whether the unit at data ends a line.
    virtual bool isBreak(const char* data) const = 0;
    // Whether a LF unit following a CR unit is the second half of one line end.
    virtual bool joinsCrLf() const { return true; }
    virtual QStringList decodeLines(const QByteArray& bytes) const = 0;

private:
    bool readChunk(QByteArray& batch);

    int m_unit;
    bool m_lastChunkEndedWithCr = false;
};

class TAnsiStreamLN : public TStreamLN
{
public:
    explicit TAnsiStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TAnsiStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    void cleanChunk(char* data, qsizetype size) const override;
    bool isBreak(const char* data) const override;
    QStringList decodeLines(const QByteArray& bytes) const override;
};

class TUtf8StreamLn : public TAnsiStreamLN
{
public:
    explicit TUtf8StreamLn(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TUtf8StreamLn(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    int byteOrderMarkSize() const override { return 3; }
    QStringList decodeLines(const QByteArray& bytes) const override;
};

// UTF-16 little-endian; works in 2-byte units.
class TWideStreamLN : public TStreamLN
{
public:
    explicit TWideStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TWideStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    int byteOrderMarkSize() const override { return 2; }
    void cleanChunk(char* data, qsizetype size) const override;
    bool isBreak(const char* data) const override;
    QStringList decodeLines(const QByteArray& bytes) const override;
};

// Any file as text: byte 00 shows as ".", every other control byte ends a line.
class TBinaryStreamLN : public TStreamLN
{
public:
    explicit TBinaryStreamLN(const QString& Afn, int AbufferSize = DefaultBufferSize);
    explicit TBinaryStreamLN(QFile* Afs, int AbufferSize = DefaultBufferSize);

protected:
    void cleanChunk(char* data, qsizetype size) const override;
    bool isBreak(const char* data) const override;
    bool joinsCrLf() const override { return false; }
    QStringList decodeLines(const QByteArray& bytes) const override;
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
