#include "textsearch.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr char16_t kCaseBit = 0x20;

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// One character of an ASCII needle against one of the text: a letter in either case, anything
// else exactly. (c | 0x20) == 'a'..'z' holds only for the two cases of that letter.
bool sameLetter(char16_t text, char16_t lowerNeedle, bool letter)
{
    return letter ? char16_t(text | kCaseBit) == lowerNeedle : text == lowerNeedle;
}
} // namespace

bool ContainsIgnoringCase(QStringView haystack, QStringView needle)
{
    const qsizetype m = needle.size();
    if (m == 0) {
        return true;
    }
    // At most 64 characters take the quick way (a search box text or a keyword).
    if (m > 64) {
        return haystack.contains(needle, Qt::CaseInsensitive);
    }
    char16_t lower[64];
    bool letter[64];
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t c = needle.at(k).unicode();
        if (c >= 0x80 || c == u'k' || c == u'K' || c == u's' || c == u'S') {
            return haystack.contains(needle, Qt::CaseInsensitive);
        }
        letter[k] = isAsciiLetter(c);
        lower[k] = letter[k] ? char16_t(c | kCaseBit) : c;
    }
    const qsizetype n = haystack.size();
    if (m > n) {
        return false;
    }
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.utf16());
    const auto matchAt = [&](qsizetype i) {
        for (qsizetype k = 0; k < m; ++k) {
            if (!sameLetter(h[i + k], lower[k], letter[k])) {
                return false;
            }
        }
        return true;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Candidates: places where the first and the last character both fit, eight places at a time.
    const __m128i firstValue = _mm_set1_epi16(short(lower[0]));
    const __m128i lastValue = _mm_set1_epi16(short(lower[m - 1]));
    const __m128i firstBit = _mm_set1_epi16(letter[0] ? short(kCaseBit) : 0);
    const __m128i lastBit = _mm_set1_epi16(letter[m - 1] ? short(kCaseBit) : 0);
    for (; i + 8 + (m - 1) <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(a, firstBit), firstValue),
                                           _mm_cmpeq_epi16(_mm_or_si128(b, lastBit), lastValue));
        // Two mask bits per character.
        unsigned mask = unsigned(_mm_movemask_epi8(hits)) & 0x5555u;
        while (mask != 0) {
            if (matchAt(i + std::countr_zero(mask) / 2)) {
                return true;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (matchAt(i)) {
            return true;
        }
    }
    return false;
}
