#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One batch of a line-stream reader: the bytes read plus where each line starts and ends. A line
// becomes a string only when asked for, so counting or skipping lines costs no decoding.
class TStreamLineBatch
{
public:
    // How the bytes of a line are decoded.
    enum class Encoding
    {
        Ansi, // Windows-1252, one byte a character
        Utf8,
        Utf16LE, // two bytes a character
    };

    struct LineBounds
    {
        qsizetype start;
        qsizetype end; // after the last byte, the line end excluded
    };

    // What a reader fills; the batches it hands out share it until the reader needs it again.
    struct Storage
    {
        QByteArray bytes;
        std::vector<LineBounds> lines;
    };

    TStreamLineBatch() = default;
    TStreamLineBatch(std::shared_ptr<const Storage> storage, Encoding encoding);

    qsizetype count() const { return m_storage ? qsizetype(m_storage->lines.size()) : 0; }
    bool isEmpty() const { return count() == 0; }
    Encoding encoding() const { return m_encoding; }

    // The bytes of line i (0 <= i < count()) without its line end.
    QByteArrayView bytes(qsizetype i) const;
    // Line i decoded.
    QString line(qsizetype i) const;
    // Every line decoded.
    QStringList toStringList() const;

    // The text of a line's bytes in an encoding.
    static QString decode(QByteArrayView bytes, Encoding encoding);

private:
    std::shared_ptr<const Storage> m_storage;
    Encoding m_encoding = Encoding::Utf8;
};
