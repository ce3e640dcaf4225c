#include "textsearch.h"

#include <bit>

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
} // namespace

// (c | 0x20) == 'a'..'z' holds only for the two cases of that letter.
bool CaselessNeedle::Char::fits(char16_t text) const
{
    if (!letter) {
        return text == lower;
    }
    return char16_t(text | kCaseBit) == lower || (hasForeign && text == foreign);
}

CaselessNeedle::CaselessNeedle(QStringView needle) : m_needle(needle)
{
    const qsizetype m = needle.size();
    // At most 64 characters take the quick way (a search box text or a keyword).
    if (m == 0 || m > 64) {
        return;
    }
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t c = needle.at(k).unicode();
        if (c >= 0x80) {
            return;
        }
        Char& nc = m_chars[k];
        nc.letter = isAsciiLetter(c);
        nc.lower = nc.letter ? char16_t(c | kCaseBit) : c;
        nc.foreign = foreignForm(nc.lower);
        nc.hasForeign = nc.letter && nc.foreign != 0;
    }
#if defined(__SSE2__)
    const auto lanesFor = [](const Char& c) {
        return Lanes{_mm_set1_epi16(short(c.lower)), _mm_set1_epi16(c.letter ? short(kCaseBit) : short(0)),
                     _mm_set1_epi16(short(c.foreign)), c.hasForeign};
    };
    m_first = lanesFor(m_chars[0]);
    m_last = lanesFor(m_chars[m - 1]);
#endif
    m_quick = true;
}

bool CaselessNeedle::foundIn(QStringView haystack) const
{
    const qsizetype m = m_needle.size();
    if (m == 0) {
        return true;
    }
    if (!m_quick) {
        return haystack.contains(m_needle, Qt::CaseInsensitive);
    }
    const qsizetype n = haystack.size();
    if (m > n) {
        return false;
    }
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.utf16());
    const auto matchAt = [&](qsizetype i) {
        for (qsizetype k = 0; k < m; ++k) {
            if (!m_chars[k].fits(h[i + k])) {
                return false;
            }
        }
        return true;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Candidates: places where the first and the last character both fit, eight places at a time.
    const auto fitting = [](const Lanes& lanes, __m128i block) {
        const __m128i hits = _mm_cmpeq_epi16(_mm_or_si128(block, lanes.bit), lanes.value);
        return lanes.hasForeign ? _mm_or_si128(hits, _mm_cmpeq_epi16(block, lanes.foreign)) : hits;
    };
    for (; i + 8 + (m - 1) <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        const __m128i hits = _mm_and_si128(fitting(m_first, a), fitting(m_last, b));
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
