#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// One text looked for in many others, ignoring letter case. The needle is prepared once. Haystacks
// that are plain ASCII (the usual note file) are searched as bytes without decoding them; every
// other haystack is decoded and compared with Unicode case folding.
class TextNeedle
{
public:
    explicit TextNeedle(const QString& text);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    bool foundIn(QStringView haystack) const;
    // The bytes of a text file as the program reads them: a byte order mark decides the encoding,
    // without one the bytes are UTF-8 when valid, else Windows-1252.
    bool foundInFileBytes(QByteArrayView bytes) const;

private:
    bool foundInAsciiBytes(QByteArrayView bytes) const;

    QString m_text;
    // The needle in lower case when it is plain ASCII; empty otherwise (no byte search then).
    QByteArray m_ascii;
    // Some character of the needle stays outside ASCII when case-folded: a pure ASCII text cannot hold it.
    bool m_foldsOutsideAscii = false;
    // Horspool shifts by byte, for both letter cases.
    std::array<qsizetype, 256> m_shift{};
};
