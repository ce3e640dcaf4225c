#include "textneedle.h"

#include "common/textfiles.h"
#include "common/textsearch.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void addByte(std::array<quint64, 4>& set, unsigned char c)
{
    set[c >> 6] |= quint64(1) << (c & 63);
}

bool hasByte(const std::array<quint64, 4>& set, unsigned char c)
{
    return (set[c >> 6] >> (c & 63)) & 1;
}

int byteCount(const std::array<quint64, 4>& set)
{
    return std::popcount(set[0]) + std::popcount(set[1]) + std::popcount(set[2]) + std::popcount(set[3]);
}

// Every character whose case fold differs from itself, listed under its fold. Built once from Qt's own
// folding, so the byte search folds exactly as QString's case-insensitive search does.
const QHash<char32_t, std::vector<char32_t>>& foldClasses()
{
    static const QHash<char32_t, std::vector<char32_t>> classes = [] {
        QHash<char32_t, std::vector<char32_t>> table;
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (c == 0xD800) {
                c = 0xE000;
            }
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c) {
                table[folded].push_back(c);
            }
        }
        return table;
    }();
    return classes;
}

// The same for the characters that fold into ASCII, by their fold.
const std::array<std::vector<char32_t>, 128>& asciiFoldClasses()
{
    static const std::array<std::vector<char32_t>, 128> classes = [] {
        std::array<std::vector<char32_t>, 128> table;
        for (char32_t c = 0; c < 0x2200; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c && folded < 0x80) {
                table[folded].push_back(c);
            }
        }
        return table;
    }();
    return classes;
}

// The characters a file read as Windows-1252 can hold, one per byte value.
const QSet<char32_t>& windows1252Characters()
{
    static const QSet<char32_t> characters = [] {
        QSet<char32_t> set;
        for (int b = 0; b < 256; ++b) {
            const QString decoded = DecodeText(QByteArray(1, static_cast<char>(b)));
            if (decoded.size() == 1) {
                set.insert(decoded.at(0).unicode());
            }
        }
        return set;
    }();
    return characters;
}

// A rough share of each byte value in notes (mixed English, accented Latin, Cyrillic and CJK text),
// used to choose the pattern's two rarest places as anchors.
double byteWeight(unsigned char c)
{
    static const double letters[26] = {8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.15, 0.8,  4.0, 2.4,
                                       6.7, 7.5, 1.9, 0.1, 6.0,  6.3, 9.1, 2.8, 1.0, 2.4,  0.15, 2.0, 0.07};
    if (c >= 'a' && c <= 'z') {
        return letters[c - 'a'];
    }
    if (c >= 'A' && c <= 'Z') {
        return letters[c - 'A'] / 8;
    }
    if (c == ' ') {
        return 18;
    }
    // Lead bytes: one per character of a script. Accented Latin letters start with C3 (Western
    // Europe) or C4/C5 (Central Europe); E2 starts punctuation such as dashes and quotation marks;
    // the rest of the lead bytes of letters with accents are rare in Latin text.
    if (c == 0xC3 || c == 0xD0 || c == 0xD1) {
        return 10;
    }
    if (c == 0xC4 || c == 0xC5 || c == 0xE2) {
        return 1;
    }
    if (c >= 0xC2 && c <= 0xEF) {
        return (c >= 0xC6 && c <= 0xCD) || c == 0xE1 || c == 0xEF ? 0.3 : 10;
    }
    if (c >= 0x80 && c <= 0xBF) {
        return 1.5;
    }
    return 0.5;
}

double setWeight(const std::array<quint64, 4>& set)
{
    double weight = 0;
    for (int c = 0; c < 256; ++c) {
        if (hasByte(set, static_cast<unsigned char>(c))) {
            weight += byteWeight(static_cast<unsigned char>(c));
        }
    }
    return weight;
}

int utf8Size(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Whether the bytes end with the lead byte of a sequence and fewer continuation bytes than it needs.
bool endsInsideSequence(QByteArrayView bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = h[n - back];
        if (c < 0x80) {
            return false;
        }
        if (c >= 0xC0) {
            const qsizetype needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return needs > back;
        }
    }
    return false;
}

// The plain lower-case ASCII letter a character stands for when accents are ignored: its case fold
// ("K" and the Kelvin sign: k) or the letter its canonical decomposition starts with ("é", "Ǻ", "ṩ").
// 0 for every other character; characters from U+2200 on have none.
constexpr char32_t kPlainLetterLimit = 0x2200;

const std::array<char, kPlainLetterLimit>& plainLetters()
{
    static const std::array<char, kPlainLetterLimit> table = [] {
        std::array<char, kPlainLetterLimit> letters{};
        const auto asciiLetter = [](char32_t c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? char(c | 0x20) : char(0);
        };
        for (char32_t c = 0; c < kPlainLetterLimit; ++c) {
            if (const char folded = asciiLetter(QChar::toCaseFolded(c))) {
                letters[c] = folded;
                continue;
            }
            char32_t base = c;
            while (QChar::decompositionTag(base) == QChar::Canonical) {
                const QString d = QChar::decomposition(base);
                base = d.isEmpty() ? 0 : d.at(0).unicode();
            }
            letters[c] = base != c ? asciiLetter(base) : char(0);
        }
        return letters;
    }();
    return table;
}

char plainLetter(char32_t c)
{
    return c < kPlainLetterLimit ? plainLetters()[c] : char(0);
}

// Accents written as separate characters after their letter.
bool isCombiningMark(char32_t c);

// Accents written as separate characters after their letter.
bool isCombiningMark(char32_t c)
{
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The character of each byte value in a file read as Windows-1252.
const std::array<char32_t, 256>& windows1252Table()
{
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> characters{};
        for (int b = 0; b < 256; ++b) {
            const QString decoded = DecodeText(QByteArray(1, static_cast<char>(b)));
            characters[size_t(b)] =
                decoded.size() == 1 ? char32_t(decoded.at(0).unicode()) : char32_t(QChar::ReplacementCharacter);
        }
        return characters;
    }();
    return table;
}

// The bytes that start a form of each plain letter a to z (either case, with accents, folding forms):
// in UTF-8 the ASCII letters and lead bytes, in Windows-1252 the bytes themselves.
struct LetterStarts
{
    std::array<bool, 256> utf8{};
    std::array<bool, 256> windows1252{};
};

const std::array<LetterStarts, 26>& plainLetterStarts()
{
    static const std::array<LetterStarts, 26> table = [] {
        std::array<LetterStarts, 26> starts{};
        for (char32_t c = 0; c < kPlainLetterLimit; ++c) {
            if (const char plain = plainLetter(c)) {
                starts[size_t(plain - 'a')].utf8[c < 0x80 ? c : c < 0x800 ? 0xC0 | (c >> 6) : 0xE0 | (c >> 12)] = true;
            }
        }
        for (int byte = 0; byte < 0x100; ++byte) {
            if (const char plain = plainLetter(windows1252Table()[size_t(byte)])) {
                starts[size_t(plain - 'a')].windows1252[size_t(byte)] = true;
            }
        }
        return starts;
    }();
    return table;
}

// The character at i of valid UTF-8 and its size.
char32_t decodeUtf8(const unsigned char* h, qsizetype i, int& size)
{
    const unsigned char c = h[i];
    if (c < 0x80) {
        size = 1;
        return c;
    }
    if (c < 0xE0) {
        size = 2;
        return char32_t(c & 0x1F) << 6 | (h[i + 1] & 0x3F);
    }
    if (c < 0xF0) {
        size = 3;
        return char32_t(c & 0x0F) << 12 | char32_t(h[i + 1] & 0x3F) << 6 | (h[i + 2] & 0x3F);
    }
    size = 4;
    return char32_t(c & 0x07) << 18 | char32_t(h[i + 1] & 0x3F) << 12 | char32_t(h[i + 2] & 0x3F) << 6 |
           (h[i + 3] & 0x3F);
}

#if defined(__SSE2__)
// An anchor's byte values, each in every lane.
struct AnchorVector
{
    __m128i values[8];
    int count;
    bool caseless;
    bool any;
};
#endif
} // namespace

bool TextNeedle::Anchor::has(unsigned char c) const
{
    if (any) {
        return true;
    }
    if (caseless) {
        return (c | 0x20) == bytes[0];
    }
    for (int k = 0; k < count; ++k) {
        if (bytes[k] == c) {
            return true;
        }
    }
    return false;
}

TextNeedle::Anchor TextNeedle::anchorFor(const std::array<quint64, 4>& set)
{
    Anchor anchor;
    if (byteCount(set) > int(std::size(anchor.bytes))) {
        anchor.any = true;
        return anchor;
    }
    for (int c = 0; c < 256; ++c) {
        if (hasByte(set, static_cast<unsigned char>(c))) {
            anchor.bytes[anchor.count++] = static_cast<unsigned char>(c);
        }
    }
    if (anchor.count == 2 && anchor.bytes[0] >= 'A' && anchor.bytes[0] <= 'Z' &&
        anchor.bytes[1] == (anchor.bytes[0] | 0x20)) {
        anchor.caseless = true;
        anchor.bytes[0] = anchor.bytes[1];
        anchor.count = 1;
    }
    return anchor;
}

TextNeedle::TextNeedle(const QString& text, bool ignoreAccents) : m_text(text)
{
    if (m_text.isEmpty()) {
        return;
    }
    const qsizetype length = m_text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar unit = m_text.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < length && m_text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, m_text.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            m_decodeAlways = true;
            return;
        }
        if (c == QChar::ReplacementCharacter || c == QChar::ByteOrderMark) {
            // The decoder makes replacement characters of bytes that are not UTF-8, and may drop a
            // mark at the start: only decoding finds those.
            m_decodeAlways = true;
            return;
        }
        if (c >= 0x80) {
            m_ascii = false;
        }
        const char32_t folded = QChar::toCaseFolded(c);
        std::vector<char32_t> alike{folded};
        // Only a few characters fold into ASCII, all below U+2200 (the Kelvin sign, the long s): an
        // ASCII needle does not need the table of the whole of Unicode.
        if (folded < 0x80) {
            const std::vector<char32_t>& others = asciiFoldClasses()[folded];
            alike.insert(alike.end(), others.begin(), others.end());
        } else if (const auto it = foldClasses().constFind(folded); it != foldClasses().constEnd()) {
            alike.insert(alike.end(), it->begin(), it->end());
        }
        const int size = utf8Size(folded);
        Position position;
        position.offset = m_fixedSize;
        const QSet<char32_t>& windows1252 = windows1252Characters();
        if (std::none_of(alike.begin(), alike.end(), [&](char32_t a) { return windows1252.contains(a); })) {
            m_fitsWindows1252 = false;
        }
        for (const char32_t a : alike) {
            Form form;
            const QByteArray encoded = QString::fromUcs4(&a, 1).toUtf8();
            form.size = static_cast<unsigned char>(encoded.size());
            std::memcpy(form.bytes, encoded.constData(), size_t(encoded.size()));
            addByte(m_startBytes, form.bytes[0]);
            if (form.size == size) {
                position.fixed.push_back(form);
            } else {
                position.other.push_back(form);
                m_otherFormBytes.push_back(encoded);
            }
        }
        // Offsets of the fixed pattern take the bytes of every fixed form; when the sets combine into
        // more sequences than there are forms ("CE A9" and "CF 89" also allow "CE 89"), each candidate
        // is checked against the forms themselves.
        m_allowed.resize(size_t(m_fixedSize + size));
        for (const Form& form : position.fixed) {
            for (int k = 0; k < size; ++k) {
                addByte(m_allowed[size_t(m_fixedSize + k)], form.bytes[k]);
            }
        }
        qsizetype combinations = 1;
        for (int k = 0; k < size; ++k) {
            combinations *= byteCount(m_allowed[size_t(m_fixedSize + k)]);
        }
        if (combinations != qsizetype(position.fixed.size())) {
            m_checkForms = true;
        }
        m_hasOtherForms = m_hasOtherForms || !position.other.empty();
        m_fixedSize += size;
        m_positions.push_back(std::move(position));
    }
    // The two places of the pattern whose bytes are rarest in text.
    std::vector<double> weights;
    for (const auto& set : m_allowed) {
        weights.push_back(setWeight(set));
    }
    const auto rarest = [&weights](qsizetype skip) {
        qsizetype best = -1;
        for (qsizetype k = 0; k < qsizetype(weights.size()); ++k) {
            if (k != skip && (best < 0 || weights[size_t(k)] < weights[size_t(best)])) {
                best = k;
            }
        }
        return best;
    };
    const qsizetype a = rarest(-1);
    const qsizetype b = m_fixedSize > 1 ? rarest(a) : a;
    m_firstOffset = qMin(a, b);
    m_lastOffset = qMax(a, b);
    m_first = anchorFor(m_allowed[size_t(m_firstOffset)]);
    m_last = anchorFor(m_allowed[size_t(m_lastOffset)]);
    m_ignoreAccents = ignoreAccents && m_ascii;
    if (m_ignoreAccents) {
        for (const QChar c : m_text) {
            const char16_t u = c.unicode();
            const char lower = char((u >= 'A' && u <= 'Z') ? (u | 0x20) : u);
            m_plainPositions[size_t(lower)].push_back(int(m_plain.size()));
            m_plain.push_back(lower);
            std::vector<unsigned char>& bytes = lower >= 'a' && lower <= 'z' ? m_plainLetters : m_plainOthers;
            if (std::find(bytes.cbegin(), bytes.cend(), lower) == bytes.cend()) {
                bytes.push_back(static_cast<unsigned char>(lower));
            }
        }
        // Characters from U+2200 on stand for no letter, and accents are written below U+10000.
        for (int byte = 0x80; byte < 0xC0; ++byte) {
            m_plainHighUtf8[size_t(byte)] = true;
        }
        for (const unsigned char lead : {0xCC, 0xCD, 0xE1, 0xE2, 0xEF}) {
            m_plainHighUtf8[lead] = true;
        }
        for (const unsigned char letter : m_plainLetters) {
            const LetterStarts& starts = plainLetterStarts()[size_t(letter - 'a')];
            for (int byte = 0x80; byte < 0x100; ++byte) {
                m_plainHighUtf8[size_t(byte)] = m_plainHighUtf8[size_t(byte)] || starts.utf8[size_t(byte)];
                m_plainHigh1252[size_t(byte)] = m_plainHigh1252[size_t(byte)] || starts.windows1252[size_t(byte)];
            }
        }
        // The anchor: the character whose forms' first bytes are rarest in text.
        double lightest = 0;
        for (const char plain : m_plain) {
            std::array<bool, 256> utf8{};
            std::array<bool, 256> windows1252{};
            if (plain >= 'a' && plain <= 'z') {
                utf8 = plainLetterStarts()[size_t(plain - 'a')].utf8;
                windows1252 = plainLetterStarts()[size_t(plain - 'a')].windows1252;
            } else {
                utf8[size_t(plain)] = windows1252[size_t(plain)] = true;
            }
            double weight = 0;
            std::vector<unsigned char> utf8Bytes;
            std::vector<unsigned char> windows1252Bytes;
            for (int byte = 0; byte < 256; ++byte) {
                if (utf8[size_t(byte)]) {
                    weight += byteWeight(static_cast<unsigned char>(byte));
                    utf8Bytes.push_back(static_cast<unsigned char>(byte));
                }
                if (windows1252[size_t(byte)]) {
                    windows1252Bytes.push_back(static_cast<unsigned char>(byte));
                }
            }
            if (m_plainAnchor == 0 || weight < lightest) {
                lightest = weight;
                m_plainAnchor = plain;
                m_plainAnchorUtf8 = std::move(utf8Bytes);
                m_plainAnchor1252 = std::move(windows1252Bytes);
            }
        }
        // The ASCII characters that may follow the anchor in a match (any when it ends the needle).
        for (const int k : m_plainPositions[size_t(m_plainAnchor)]) {
            for (int c = 0; c < 0x80; ++c) {
                const char lower = char((c >= 'A' && c <= 'Z') ? (c | 0x20) : c);
                if (size_t(k) + 1 == m_plain.size() || m_plain[size_t(k) + 1] == lower) {
                    m_plainAfterAnchor[size_t(c)] = true;
                }
            }
        }
    }
}

bool TextNeedle::plainFits(char32_t c, char n)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z' ? char(c | 0x20) : char(c)) == n;
    }
    return n >= 'a' && n <= 'z' && plainLetter(c) == n;
}

bool TextNeedle::plainRunIn(QByteArrayView bytes) const
{
#if defined(__SSE2__)
    // Bytes of a match: ASCII characters that fit a character of the needle, and bytes of the other
    // characters that may stand for one or follow it as an accent. Too many kinds to compare: no test.
    if (m_plainLetters.size() + m_plainOthers.size() > 16) {
        return true;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // One bit per byte that may belong to a match, 64 bytes at a time: read as UTF-8 and as Windows-1252.
    struct Masks
    {
        quint64 utf8 = 0;
        quint64 windows1252 = 0;
    };
    const auto masksAt = [&](qsizetype at) {
        quint64 ascii = 0;
        quint64 high = 0;
        if (at + 64 <= n) {
            for (int part = 0; part < 4; ++part) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at + part * 16));
                const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
                __m128i fits = _mm_setzero_si128();
                for (const unsigned char c : m_plainLetters) {
                    fits = _mm_or_si128(fits, _mm_cmpeq_epi8(folded, _mm_set1_epi8(char(c))));
                }
                for (const unsigned char c : m_plainOthers) {
                    fits = _mm_or_si128(fits, _mm_cmpeq_epi8(block, _mm_set1_epi8(char(c))));
                }
                ascii |= quint64(unsigned(_mm_movemask_epi8(fits))) << (part * 16);
                high |= quint64(unsigned(_mm_movemask_epi8(block))) << (part * 16);
            }
        } else {
            for (qsizetype k = at; k < n; ++k) {
                const unsigned char c = h[k];
                const bool fits =
                    c < 0x80 &&
                    (std::find(m_plainLetters.cbegin(), m_plainLetters.cend(), c | 0x20) != m_plainLetters.cend() ||
                     std::find(m_plainOthers.cbegin(), m_plainOthers.cend(), c) != m_plainOthers.cend());
                ascii |= quint64(fits) << (k - at);
                high |= quint64(c >= 0x80) << (k - at);
            }
        }
        Masks masks{ascii, ascii};
        for (; high != 0; high &= high - 1) {
            const int k = std::countr_zero(high);
            const unsigned char c = h[at + k];
            masks.utf8 |= quint64(m_plainHighUtf8[c]) << k;
            masks.windows1252 |= quint64(m_plainHigh1252[c]) << k;
        }
        return masks;
    };
    // Whether a run of run bits starts in current (next holds the 64 bits after it).
    const int run = int(qMin<size_t>(m_plain.size(), 64));
    const auto runStarts = [run](quint64 starts, quint64 hi) {
        const auto keepRuns = [&](int shift) {
            // starts &= starts >> shift, over the 128 bits of both words (0 < shift < 64).
            starts &= (starts >> shift) | (hi << (64 - shift));
            hi &= hi >> shift;
        };
        int length = 1;
        while (length * 2 <= run) {
            keepRuns(length);
            length *= 2;
        }
        if (length < run) {
            keepRuns(run - length);
        }
        return starts != 0;
    };
    Masks current = n > 0 ? masksAt(0) : Masks{};
    for (qsizetype at = 0; at < n; at += 64) {
        const Masks next = at + 64 < n ? masksAt(at + 64) : Masks{};
        if (runStarts(current.utf8, next.utf8) || runStarts(current.windows1252, next.windows1252)) {
            return true;
        }
        current = next;
    }
    return false;
#else
    Q_UNUSED(bytes);
    return true;
#endif
}

bool TextNeedle::plainMatchAt(QStringView haystack, qsizetype i) const
{
    const qsizetype n = haystack.size();
    const auto next = [&](qsizetype& at) {
        const QChar unit = haystack.at(at++);
        if (unit.isHighSurrogate() && at < n && haystack.at(at).isLowSurrogate()) {
            return QChar::surrogateToUcs4(unit, haystack.at(at++));
        }
        return char32_t(unit.unicode());
    };
    for (const char c : m_plain) {
        if (i >= n || !plainFits(next(i), c)) {
            return false;
        }
        for (qsizetype after = i; after < n && isCombiningMark(next(after));) {
            i = after;
        }
    }
    return true;
}

bool TextNeedle::foundIgnoringAccents(QStringView haystack) const
{
    if (ContainsIgnoringCase(haystack, m_text)) {
        return true;
    }
    // Without a character outside ASCII there is no accent to ignore.
    const qsizetype n = haystack.size();
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.utf16());
    if (std::all_of(h, h + n, [](char16_t c) { return c < 0x80; })) {
        return false;
    }
    for (qsizetype i = 0; i + qsizetype(m_plain.size()) <= n; ++i) {
        if (!QChar::isLowSurrogate(h[i]) && !isCombiningMark(h[i]) && plainMatchAt(haystack, i)) {
            return true;
        }
    }
    return false;
}

// Every match holds a form of the anchor character at each of its places: the bytes that can start
// such a form are looked for 16 at a time, and from each the rest of the needle is tried around it.
std::optional<bool> TextNeedle::foundPlainInBytes(QByteArrayView body, bool utf8, bool validated,
                                                  qsizetype* matchStart) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(body.data());
    const qsizetype n = body.size();
    const std::array<char32_t, 256>& windows1252 = windows1252Table();
    const std::vector<unsigned char>& anchorBytes = utf8 ? m_plainAnchorUtf8 : m_plainAnchor1252;
    std::array<bool, 256> isAnchor{};
    for (const unsigned char byte : anchorBytes) {
        isAnchor[byte] = true;
    }
    // Set when a character looked at is no valid UTF-8: the decoder then decides (unless the whole text
    // was found valid before, when this cannot happen).
    bool invalid = false;
    const auto charAt = [&](qsizetype at, int& size) {
        if (!utf8) {
            size = 1;
            return windows1252[h[at]];
        }
        if (validated || Utf8SequenceAt(h, at, n) > 0) {
            return decodeUtf8(h, at, size);
        }
        invalid = true;
        size = 1;
        return char32_t(QChar::ReplacementCharacter);
    };
    // The start of the character before at, an accent after its letter counting with it.
    const auto back = [&](qsizetype at) {
        for (;;) {
            const qsizetype end = at;
            --at;
            while (utf8 && at > 0 && end - at < 4 && (h[at] & 0xC0) == 0x80) {
                --at;
            }
            int size = 0;
            const char32_t c = charAt(at, size);
            if (at + size != end) {
                invalid = true;
            }
            if (at <= 0 || !utf8 || invalid || !isCombiningMark(c)) {
                return at;
            }
        }
    };
    // Whether the needle from its place k on is at at.
    const auto matchFrom = [&](qsizetype at, size_t k) {
        for (; k < m_plain.size(); ++k) {
            if (at >= n) {
                return false;
            }
            int size = 0;
            if (!plainFits(charAt(at, size), m_plain[k])) {
                return false;
            }
            at += size;
            while (utf8 && at < n && h[at] >= 0x80 && isCombiningMark(charAt(at, size))) {
                at += size;
            }
        }
        return true;
    };
#if defined(__SSE2__)
    // An ASCII letter is compared in both cases at once (bit 5 set); the other bytes as they are.
    const bool letterAnchor = m_plainAnchor >= 'a' && m_plainAnchor <= 'z';
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i folded = _mm_set1_epi8(m_plainAnchor);
    __m128i exact[16];
    size_t exactCount = 0;
    bool vectorised = true;
    for (const unsigned char byte : anchorBytes) {
        if (byte >= 0x80 || !letterAnchor) {
            if (exactCount == std::size(exact)) {
                vectorised = false;
                break;
            }
            exact[exactCount++] = _mm_set1_epi8(static_cast<char>(byte));
        }
    }
#endif
#if defined(__SSE2__)
    // K: the number of bytes compared as they are, fixed so that the compiler unrolls the comparisons
    // (kAnyCount: exactCount of them).
    constexpr size_t kAnyCount = std::size(exact) + 1;
    const auto candidatesAt = [&]<size_t K>(qsizetype at, std::integral_constant<size_t, K>) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at));
        __m128i hits = letterAnchor ? _mm_cmpeq_epi8(_mm_or_si128(block, caseBit), folded) : _mm_setzero_si128();
        const size_t count = K == kAnyCount ? exactCount : K;
        for (size_t k = 0; k < count; ++k) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, exact[k]));
        }
        return hits;
    };
#endif
    // A byte that may start a form of the anchor: true when a match holds it (its start goes to
    // matchStart), nullopt when a byte that is no UTF-8 decides.
    const auto tryAt = [&](qsizetype at) -> std::optional<bool> {
        // Most candidates fail on their first two bytes, which are looked at here without decoding: an
        // ASCII anchor followed by an ASCII character the needle never has after it, or a two-byte
        // character (always valid UTF-8) that is no form of the anchor. Both give false below too.
        if (at + 1 < n) {
            const unsigned char lead = h[at];
            const unsigned char next = h[at + 1];
            if (lead < 0x80 && next < 0x80 && !m_plainAfterAnchor[next]) {
                return false;
            }
            if (utf8 && lead >= 0xC2 && lead <= 0xDF && (next & 0xC0) == 0x80 &&
                plainLetter(char32_t(lead & 0x1F) << 6 | char32_t(next & 0x3F)) != m_plainAnchor) {
                return false;
            }
        }
        int size = 0;
        const char32_t c = charAt(at, size);
        if (invalid) {
            return std::nullopt;
        }
        const char plain = c < 0x80 ? char((c >= 'A' && c <= 'Z') ? (c | 0x20) : c)
                                    : (m_plainAnchor >= 'a' ? plainLetter(c) : char(0));
        if (plain != m_plainAnchor) {
            return false;
        }
        // Each place of the needle that holds it: the rest of the needle must follow, and the match
        // would start that many characters before.
        qsizetype start = at;
        int backed = 0;
        for (const int k : m_plainPositions[size_t(plain)]) {
            if (!matchFrom(at, size_t(k))) {
                continue;
            }
            while (backed < k && start > 0 && !invalid) {
                start = back(start);
                ++backed;
            }
            if (backed == k && !invalid && matchFrom(start, 0)) {
                if (matchStart) {
                    *matchStart = start;
                }
                return true;
            }
        }
        return invalid ? std::nullopt : std::optional<bool>(false);
    };
    // The candidates in text order. A byte after a candidate's first is never one (it continues a
    // sequence), so every candidate of a stretch is tried in turn from one mask.
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto tryEach = [&](quint64 mask) -> std::optional<bool> {
        for (; mask != 0; mask &= mask - 1) {
            const std::optional<bool> found = tryAt(i + std::countr_zero(mask));
            if (!found || *found) {
                return found;
            }
        }
        return false;
    };
    // Most of a text holds no candidate: 64 bytes are looked at at a time, then 16. Gives the answer
    // when a candidate decides, nothing when the rest is left to the bytes one by one.
    const auto scan = [&]<size_t K>(std::integral_constant<size_t, K> count) -> std::optional<std::optional<bool>> {
        for (; n - i >= 64; i += 64) {
            const quint64 mask = quint64(unsigned(_mm_movemask_epi8(candidatesAt(i, count)))) |
                                 quint64(unsigned(_mm_movemask_epi8(candidatesAt(i + 16, count)))) << 16 |
                                 quint64(unsigned(_mm_movemask_epi8(candidatesAt(i + 32, count)))) << 32 |
                                 quint64(unsigned(_mm_movemask_epi8(candidatesAt(i + 48, count)))) << 48;
            if (mask != 0) {
                const std::optional<bool> found = tryEach(mask);
                if (!found || *found) {
                    return std::optional<std::optional<bool>>(std::in_place, found);
                }
            }
        }
        for (; n - i >= 16; i += 16) {
            const std::optional<bool> found = tryEach(unsigned(_mm_movemask_epi8(candidatesAt(i, count))));
            if (!found || *found) {
                return std::optional<std::optional<bool>>(std::in_place, found);
            }
        }
        return std::nullopt;
    };
    if (vectorised) {
        std::optional<std::optional<bool>> decided;
        switch (exactCount) {
        case 0:
            decided = scan(std::integral_constant<size_t, 0>{});
            break;
        case 1:
            decided = scan(std::integral_constant<size_t, 1>{});
            break;
        case 2:
            decided = scan(std::integral_constant<size_t, 2>{});
            break;
        case 3:
            decided = scan(std::integral_constant<size_t, 3>{});
            break;
        default:
            decided = scan(std::integral_constant<size_t, kAnyCount>{});
            break;
        }
        if (decided) {
            return *decided;
        }
    }
#endif
    for (; i < n; ++i) {
        if (isAnchor[h[i]]) {
            const std::optional<bool> found = tryAt(i);
            if (!found || *found) {
                return found;
            }
        }
    }
    return false;
}

bool TextNeedle::foundIn(QStringView haystack) const
{
    if (m_text.isEmpty()) {
        return true;
    }
    return m_ignoreAccents ? foundIgnoringAccents(haystack) : ContainsIgnoringCase(haystack, m_text);
}

bool TextNeedle::foundInDecodedFile(QByteArrayView bytes) const
{
    return foundIn(DecodeText(QByteArray::fromRawData(bytes.data(), bytes.size())));
}

bool TextNeedle::fixedMatchAt(const unsigned char* p) const
{
    for (qsizetype k = 0; k < m_fixedSize; ++k) {
        if (!hasByte(m_allowed[size_t(k)], p[k])) {
            return false;
        }
    }
    if (!m_checkForms) {
        return true;
    }
    for (const Position& position : m_positions) {
        bool matched = false;
        for (const Form& form : position.fixed) {
            if (std::memcmp(p + position.offset, form.bytes, form.size) == 0) {
                matched = true;
                break;
            }
        }
        if (!matched) {
            return false;
        }
    }
    return true;
}

// Every form of the needle as long as its folded character, so a match has one length: candidates are
// the places where the pattern's two rarest bytes both fit, 16 places at a time.
bool TextNeedle::findFixed(QByteArrayView body) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(body.data());
    const qsizetype n = body.size();
    const qsizetype m = m_fixedSize;
    if (m > n) {
        return false;
    }
    const qsizetype firstOffset = m_firstOffset;
    const qsizetype lastOffset = m_lastOffset;
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto vectorOf = [](const Anchor& anchor) {
        AnchorVector v{};
        v.count = anchor.count;
        v.caseless = anchor.caseless;
        v.any = anchor.any;
        for (int k = 0; k < anchor.count; ++k) {
            v.values[k] = _mm_set1_epi8(static_cast<char>(anchor.bytes[k]));
        }
        return v;
    };
    const AnchorVector first = vectorOf(m_first);
    const AnchorVector last = vectorOf(m_last);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const auto lanes = [&caseBit](const AnchorVector& anchor, __m128i block) {
        if (anchor.any) {
            return _mm_set1_epi8(-1);
        }
        if (anchor.caseless) {
            return _mm_cmpeq_epi8(_mm_or_si128(block, caseBit), anchor.values[0]);
        }
        __m128i hits = _mm_cmpeq_epi8(block, anchor.values[0]);
        for (int k = 1; k < anchor.count; ++k) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, anchor.values[k]));
        }
        return hits;
    };
    for (; i + 16 + (m - 1) <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + firstOffset));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + lastOffset));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(lanes(first, a), lanes(last, b))));
        while (mask != 0) {
            if (fixedMatchAt(h + i + std::countr_zero(mask))) {
                return true;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (m_first.has(h[i + firstOffset]) && m_last.has(h[i + lastOffset]) && fixedMatchAt(h + i)) {
            return true;
        }
    }
    return false;
}

bool TextNeedle::otherFormsIn(QByteArrayView body) const
{
    const std::string_view text(body.data(), size_t(body.size()));
    for (const QByteArray& form : m_otherFormBytes) {
        if (text.find(std::string_view(form.constData(), size_t(form.size()))) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Every form of every character, matched one after another. In valid UTF-8 no form is the start of
// another, so at most one form fits at a place and one pass from each start decides.
bool TextNeedle::findAnyForm(QByteArrayView body) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(body.data());
    const qsizetype n = body.size();
    for (qsizetype start = 0; start < n; ++start) {
        if (!hasByte(m_startBytes, h[start])) {
            continue;
        }
        qsizetype at = start;
        bool matched = true;
        for (const Position& position : m_positions) {
            const auto fits = [&](const Form& form) {
                return at + form.size <= n && std::memcmp(h + at, form.bytes, form.size) == 0;
            };
            matched = false;
            for (const std::vector<Form>* forms : {&position.fixed, &position.other}) {
                for (const Form& form : *forms) {
                    if (fits(form)) {
                        at += form.size;
                        matched = true;
                        break;
                    }
                }
                if (matched) {
                    break;
                }
            }
            if (!matched) {
                break;
            }
        }
        if (matched) {
            return true;
        }
    }
    return false;
}

bool TextNeedle::foundInFileBytes(QByteArrayView bytes) const
{
    if (m_text.isEmpty()) {
        return true;
    }
    if (m_decodeAlways || IsUtf16(bytes)) {
        return foundInDecodedFile(bytes);
    }
    // The forms of another length (the Kelvin sign for "k", the long s for "s") are rare: they are
    // looked for as whole byte strings before a slower search that takes every form.
    const auto inBytes = [this](QByteArrayView body) {
        return findFixed(body) || (m_hasOtherForms && otherFormsIn(body) && findAnyForm(body));
    };
    // After a mark the bytes are UTF-8, a byte that fits no sequence becoming a replacement character;
    // the decoder starts over at the next byte, so every whole sequence is the character it encodes and
    // the bytes give the answer.
    if (MarkedEncoding(bytes) == TextEncoding::Utf8Marked) {
        const QByteArrayView body = bytes.sliced(3);
        if (!m_ignoreAccents) {
            return inBytes(body);
        }
        // The anchor's forms include its ASCII letter, so one pass finds the matches as written and
        // with accents (every note this program writes has a mark). Bytes that are no UTF-8 become
        // replacement characters: the decoder knows where the others start.
        const std::optional<bool> found = foundPlainInBytes(body, true, false);
        return found ? *found : foundInDecodedFile(bytes);
    }
    // Without a mark the bytes are UTF-8 when valid, else Windows-1252. ASCII bytes are the same
    // characters either way, and no other Windows-1252 character folds into ASCII.
    if (m_ascii) {
        // Read either way, a match is a run of bytes that may belong to it, as long as the needle at
        // least: most files that miss have none.
        if (m_ignoreAccents) {
            if (!plainRunIn(bytes)) {
                return false;
            }
            // The anchor's forms include its ASCII letter, so this also finds the matches as written.
            // Bytes that are not valid UTF-8 are read as Windows-1252.
            return *foundPlainInBytes(bytes, IsValidUtf8(bytes), true);
        }
        if (findFixed(bytes)) {
            return true;
        }
        if (!m_hasOtherForms || !otherFormsIn(bytes)) {
            return false;
        }
        return IsValidUtf8(bytes) ? findAnyForm(bytes) : foundInDecodedFile(bytes);
    }
    if (inBytes(bytes)) {
        return IsValidUtf8(bytes) || foundInDecodedFile(bytes);
    }
    // A miss in UTF-8; read as Windows-1252 the file can only hold the needle when every character of
    // it has a form there.
    return m_fitsWindows1252 && !IsValidUtf8(bytes) && foundInDecodedFile(bytes);
}

std::optional<bool> TextNeedle::foundInUtf8(QByteArrayView text, bool validated) const
{
    if (m_text.isEmpty()) {
        return true;
    }
    if (m_decodeAlways) {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return foundIn(QString(utf8(text)));
    }
    if (m_ignoreAccents) {
        return foundPlainInBytes(text, true, validated);
    }
    return findFixed(text) || (m_hasOtherForms && otherFormsIn(text) && findAnyForm(text));
}

void TextNeedle::forEachLineHolding(QByteArrayView bytes,
                                    const std::function<void(qsizetype number, const QString& line)>& onLine) const
{
    const auto decodeWhole = [&] {
        // UTF-16, Windows-1252, or UTF-8 whose bytes the line search cannot take.
        const QStringList lines = SplitTextLines(DecodeText(QByteArray::fromRawData(bytes.data(), bytes.size())));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (foundIn(lines.at(i))) {
                onLine(i + 1, lines.at(i));
            }
        }
    };
    QByteArrayView body = bytes;
    const bool marked = MarkedEncoding(body) == TextEncoding::Utf8Marked;
    if (marked) {
        body = body.sliced(3);
    }
    // Without a mark only valid UTF-8 is read as UTF-8. After one the bytes are UTF-8 whatever they hold,
    // and are not checked first: the searches below say when a byte that is no UTF-8 matters. Only the
    // start of a sequence cut off by the end of the file reads differently in a line (the whole text
    // leaves it out).
    if (IsUtf16(body) || (marked ? endsInsideSequence(body) : !IsValidUtf8(body))) {
        decodeWhole();
        return;
    }
    const bool validated = !marked;
    // A "\r" or "\n" byte is never part of a longer UTF-8 sequence, so the lines are found in the
    // bytes. A mark at the start of a later line is text (a zero-width space), as in the whole text.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // A search that ignores accents finds the next match in the rest of the text and goes straight to
    // its line (a needle without line breaks lies within one); any other looks at every line.
    const bool skipToMatches = m_ignoreAccents && !m_decodeAlways && !m_text.contains(u'\n') && !m_text.contains(u'\r');
    // Given out at the end: a byte that is no UTF-8 may still send the file to decodeWhole.
    std::vector<std::pair<qsizetype, QString>> found;
    qsizetype number = 1;
    for (ByteLines lines(body); lines.hasLine(); lines.next(), ++number) {
        if (skipToMatches) {
            qsizetype at = 0;
            const std::optional<bool> next = foundPlainInBytes(body.sliced(lines.start()), true, validated, &at);
            if (!next) {
                decodeWhole();
                return;
            }
            if (!*next) {
                break;
            }
            for (at += lines.start(); lines.end() < at; lines.next()) {
                ++number;
            }
        }
        const std::optional<bool> inLine = foundInUtf8(lines.line(), validated);
        if (!inLine) {
            decodeWhole();
            return;
        }
        if (*inLine) {
            found.emplace_back(number, QString(utf8(lines.line())));
        }
    }
    for (const auto& [lineNumber, line] : found) {
        onLine(lineNumber, line);
    }
}

QString AccentFreePattern(const QString& plainText)
{
    if (plainText.isEmpty() ||
        std::any_of(plainText.cbegin(), plainText.cend(), [](QChar c) { return c.unicode() >= 0x80; })) {
        return {};
    }
    static const QString marks = QStringLiteral(
        "[\\x{0300}-\\x{036F}\\x{1AB0}-\\x{1AFF}\\x{1DC0}-\\x{1DFF}\\x{20D0}-\\x{20FF}\\x{FE20}-\\x{FE2F}]*");
    QString pattern;
    for (const QChar c : plainText) {
        const char16_t u = c.unicode();
        const char letter = char((u >= 'A' && u <= 'Z') ? (u | 0x20) : u);
        if (letter >= 'a' && letter <= 'z') {
            pattern += u'[';
            for (char32_t other = 0; other < kPlainLetterLimit; ++other) {
                if (plainLetter(other) == letter) {
                    pattern += QStringLiteral("\\x{%1}").arg(quint32(other), 0, 16);
                }
            }
            pattern += u']';
        } else {
            pattern += QRegularExpression::escape(QString(c));
        }
        pattern += marks;
    }
    return pattern;
}
