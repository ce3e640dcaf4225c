#include "textfiles.h"
#include "textfiles_p.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <optional>

namespace {
QString windows1252ToString(const QByteArray& bytes)
{
    // Latin-1 differs from Windows-1252 only in 0x80..0x9F; map those explicitly.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// UTF-16 files may hold unpaired surrogates, which no file we write can hold: they become U+FFFD at
// once, so the text shown is the text a later save writes.
QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c[i].isSurrogate()) {
            c[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}
} // namespace

QByteArray EncodeLines(const QStringList& lines)
{
    qsizetype count = lines.size();
    if (count > 0 && lines.last().isEmpty()) {
        --count;
    }
    QByteArray bytes = kUtf8Bom;
    for (qsizetype i = 0; i < count; ++i) {
        bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<TextEncoding> MarkedEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return TextEncoding::Utf8Marked;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return TextEncoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return TextEncoding::Utf16BE;
    }
    return std::nullopt;
}

bool IsUtf16(QByteArrayView bytes)
{
    const std::optional<TextEncoding> marked = MarkedEncoding(bytes);
    return marked == TextEncoding::Utf16LE || marked == TextEncoding::Utf16BE;
}

qsizetype MarkSize(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Marked:
        return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

TextEncoding TextEncodingOf(QByteArrayView bytes)
{
    if (const std::optional<TextEncoding> marked = MarkedEncoding(bytes)) {
        return *marked;
    }
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (n - i >= 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)));
            if (high == 0) {
                i += 16;
                continue;
            }
            i += std::countr_zero(unsigned(high));
        }
#endif
        const int size = Utf8SequenceAt(h, i, n);
        if (size == 0) {
            return false;
        }
        i += size;
    }
    return true;
}

QString DecodeText(const QByteArray& bytes)
{
    // Exactly one byte order mark is taken off; a second one is text (a zero-width space) and stays,
    // so a file reads back the same after a save.
    if (const std::optional<TextEncoding> marked = MarkedEncoding(bytes)) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(MarkSize(*marked));
        if (*marked == TextEncoding::Utf8Marked) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return decoder(body);
        }
        return decodeUtf16(*marked == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           body);
    }
    // Without a mark the bytes are decoded as UTF-8 and checked in the same pass (TextEncodingOf's
    // decision without a pass of its own).
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return windows1252ToString(bytes);
}

QStringList DecodeLines(const QByteArray& bytes)
{
    return SplitTextLines(DecodeText(bytes));
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    // Sized once: growing a list of 200,000 lines step by step holds the old and the new array at once.
    lines.reserve(text.count(u'\n') + 1);
    // The next "\r" and the next "\n" are each searched for once and kept until a line passes
    // them: a line ends at whichever comes first.
    const qsizetype n = text.size();
    const auto next = [&](char16_t c, qsizetype from) {
        const qsizetype found = text.indexOf(QChar(c), from);
        return found < 0 ? n : found;
    };
    qsizetype start = 0;
    qsizetype cr = next(u'\r', 0);
    qsizetype lf = next(u'\n', 0);
    for (qsizetype end = std::min(cr, lf); end < n; end = std::min(cr, lf)) {
        lines.append(text.mid(start, end - start));
        start = end + 1;
        if (end == cr && lf == start) {
            ++start;
        }
        if (cr < start) {
            cr = next(u'\r', start);
        }
        if (lf < start) {
            lf = next(u'\n', start);
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}
