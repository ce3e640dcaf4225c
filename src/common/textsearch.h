#pragma once

#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A needle looked for in many texts ignoring letter case (a filter over thousands of lines), prepared
// once: the same answer as haystack.contains(needle, Qt::CaseInsensitive). An ASCII needle of up to
// 64 characters is looked for eight characters at a time (its "k" also fits the Kelvin sign, its "s"
// the long s, as in Qt); any other needle goes to Qt's search. The needle's text must outlive it.
class CaselessNeedle
{
public:
    explicit CaselessNeedle(QStringView needle);
    bool foundIn(QStringView haystack) const;

private:
    // One character of an ASCII needle: a letter in either case (and its foreign form), anything else
    // exactly.
    struct Char
    {
        char16_t lower;
        char16_t foreign; // meaningful when hasForeign
        bool letter;
        bool hasForeign;
        bool fits(char16_t text) const;
    };
#if defined(__SSE2__)
    // The places where the first (or the last) character fits, eight at a time.
    struct Lanes
    {
        __m128i value, bit, foreign;
        bool hasForeign;
    };
    Lanes m_first{};
    Lanes m_last{};
#endif
    QStringView m_needle;
    bool m_quick = false;
    Char m_chars[64];
};

// Whether haystack contains needle, ignoring letter case (CaselessNeedle, for one text).
inline bool ContainsIgnoringCase(QStringView haystack, QStringView needle)
{
    return CaselessNeedle(needle).foundIn(haystack);
}
