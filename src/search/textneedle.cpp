#include "textneedle.h"

#include "common/textfiles.h"

#include <cstring>

namespace {
constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

inline unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline unsigned char asciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

bool hasNonAsciiByte(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & kHighBits) {
            return true;
        }
    }
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {
            return true;
        }
    }
    return false;
}
} // namespace

TextNeedle::TextNeedle(const QString& text) : m_text(text)
{
    if (m_text.isEmpty()) {
        return;
    }
    if (!isAscii(m_text)) {
        for (const QChar c : m_text) {
            if (c.toCaseFolded().unicode() >= 0x80) {
                m_foldsOutsideAscii = true;
            }
        }
        return;
    }
    m_ascii = m_text.toLatin1();
    for (char& c : m_ascii) {
        c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
    }
    const qsizetype m = m_ascii.size();
    m_shift.fill(m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const auto c = static_cast<unsigned char>(m_ascii[i]);
        m_shift[c] = m - 1 - i;
        m_shift[asciiUpper(c)] = m - 1 - i;
    }
}

bool TextNeedle::foundIn(QStringView haystack) const
{
    if (m_text.isEmpty()) {
        return true;
    }
    return haystack.indexOf(m_text, 0, Qt::CaseInsensitive) >= 0;
}

// Horspool over bytes, letters compared in either case. Only ASCII bytes can match an ASCII needle,
// and in UTF-8 or Windows-1252 an ASCII byte is always that ASCII character, so a hit is a real hit.
bool TextNeedle::foundInAsciiBytes(QByteArrayView bytes) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* needle = reinterpret_cast<const unsigned char*>(m_ascii.constData());
    const qsizetype n = bytes.size();
    const qsizetype m = m_ascii.size();
    if (m > n) {
        return false;
    }
    const unsigned char last = needle[m - 1];
    for (qsizetype i = 0; i <= n - m;) {
        const unsigned char c = h[i + m - 1];
        if (asciiLower(c) == last) {
            qsizetype j = 0;
            while (j < m - 1 && asciiLower(h[i + j]) == needle[j]) {
                ++j;
            }
            if (j == m - 1) {
                return true;
            }
        }
        i += m_shift[c];
    }
    return false;
}

bool TextNeedle::foundInFileBytes(QByteArrayView bytes) const
{
    if (m_text.isEmpty()) {
        return true;
    }
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QByteArrayView body = bytes;
    if (body.startsWith(QByteArrayView(reinterpret_cast<const char*>(kUtf8Bom), 3))) {
        body = body.sliced(3);
    }
    if (!utf16 && m_foldsOutsideAscii && !hasNonAsciiByte(body)) {
        return false;
    }
    if (!m_ascii.isEmpty() && !utf16) {
        if (foundInAsciiBytes(body)) {
            return true;
        }
        // A few non-ASCII letters fold to ASCII ones (the Kelvin sign to "k", for one), so a miss
        // is only certain for a text without any.
        if (!hasNonAsciiByte(body)) {
            return false;
        }
    }
    return foundIn(DecodeText(QByteArray::fromRawData(bytes.data(), bytes.size())));
}
