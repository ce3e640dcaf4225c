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

// The one character outside ASCII that folds into this ASCII letter, or 0.
char16_t foreignForm(char16_t lower)
{
    return lower == u'k' ? char16_t(0x212A) : lower == u's' ? char16_t(0x017F) : char16_t(0);
}

// One character of an ASCII needle, prepared.
struct NeedleChar
{
    char16_t lower;
    char16_t foreign; // meaningful when hasForeign
    bool letter;
    bool hasForeign;

    // A letter in either case (and its foreign form), anything else exactly. (c | 0x20) == 'a'..'z'
    // holds only for the two cases of that letter.
    bool fits(char16_t text) const
    {
        if (!letter) {
            return text == lower;
        }
        return char16_t(text | kCaseBit) == lower || (hasForeign && text == foreign);
    }
};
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
    NeedleChar chars[64];
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t c = needle.at(k).unicode();
        if (c >= 0x80) {
            return haystack.contains(needle, Qt::CaseInsensitive);
        }
        NeedleChar& nc = chars[k];
        nc.letter = isAsciiLetter(c);
        nc.lower = nc.letter ? char16_t(c | kCaseBit) : c;
        nc.foreign = foreignForm(nc.lower);
        nc.hasForeign = nc.letter && nc.foreign != 0;
    }
    const qsizetype n = haystack.size();
    if (m > n) {
        return false;
    }
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.utf16());
    const auto matchAt = [&](qsizetype i) {
        for (qsizetype k = 0; k < m; ++k) {
            if (!chars[k].fits(h[i + k])) {
                return false;
            }
        }
        return true;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Candidates: places where the first and the last character both fit, eight places at a time.
    struct Lanes
    {
        __m128i value, bit, foreign;
        bool hasForeign;
        __m128i operator()(__m128i block) const
        {
            const __m128i hits = _mm_cmpeq_epi16(_mm_or_si128(block, bit), value);
            return hasForeign ? _mm_or_si128(hits, _mm_cmpeq_epi16(block, foreign)) : hits;
        }
    };
    const auto lanesFor = [](const NeedleChar& c) {
        return Lanes{_mm_set1_epi16(short(c.lower)), _mm_set1_epi16(c.letter ? short(kCaseBit) : short(0)),
                     _mm_set1_epi16(short(c.foreign)), c.hasForeign};
    };
    const Lanes first = lanesFor(chars[0]);
    const Lanes last = lanesFor(chars[m - 1]);
    for (; i + 8 + (m - 1) <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        const __m128i hits = _mm_and_si128(first(a), last(b));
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
