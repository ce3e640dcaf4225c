#include "data/streamlinebatch.h"

#include "data/ansicodepage.h"

#include <QtEndian>

TStreamLineBatch::TStreamLineBatch(std::shared_ptr<const Storage> storage, Encoding encoding)
    : m_storage(std::move(storage)), m_encoding(encoding)
{}

QByteArrayView TStreamLineBatch::bytes(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < count());
    const LineBounds& bounds = m_storage->lines[size_t(i)];
    return QByteArrayView(m_storage->bytes.constData() + bounds.start, bounds.end - bounds.start);
}

QString TStreamLineBatch::line(qsizetype i) const
{
    return decode(bytes(i), m_encoding);
}

QStringList TStreamLineBatch::toStringList() const
{
    QStringList lines;
    const qsizetype n = count();
    lines.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        lines.append(line(i));
    }
    return lines;
}

QString TStreamLineBatch::decode(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Ansi:
        return AnsiToString(bytes.data(), bytes.size());
    case Encoding::Utf16LE: {
        const qsizetype n = bytes.size() / 2;
        QString text(n, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes.data(), n, text.data());
        return text;
    }
    case Encoding::Utf8:
        break;
    }
    // QString::fromUtf8 drops a byte-order mark at the start, but inside a file it is text; the
    // file's own mark never reaches a line.
    // Every mark at the start is kept, however many there are.
    QString marks;
    while (bytes.startsWith("\xEF\xBB\xBF")) {
        marks += QChar(0xFEFF);
        bytes = bytes.sliced(3);
    }
    return marks.isEmpty() ? QString::fromUtf8(bytes) : marks + QString::fromUtf8(bytes);
}
