/*
 * Converts numbers to and from locale texts, gives three-way comparisons for sorting, and encodes
 * bytes as hex, Base64, percent-encoded URL text or a keyed scramble. Parsing tries the C locale
 * before the user's, so a dot-decimal text parses the same everywhere, while formatting uses the
 * user's locale. ScrambleToHex chains UTF-8 encoding, ScrambleBytes and HexEncode; HexDecode
 * reverses only the hex step.
 */
#include "encodings.h"

#include <QLocale>

#include <cmath>

double StrToFloatDef0(const QString& s)
{
    const QString text = s.trimmed();
    bool ok = false;
    // "1.5" parses here in any locale; "1,5" fails and is tried again with the user's locale,
    // where it is 1.5 only if the comma is that locale's decimal separator.
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        QLocale locale;
        value = locale.toDouble(text, &ok);
    }
    // Besides a failed parse, a non-finite result also becomes 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

QString FloatText(double x, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(x, 'f', decimals);
}

QString FloatTextGrouped(double x, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(x, 'f', decimals);
}

QString SizeText(qint64 bytes)
{
    constexpr double kb = 1024.0;
    // 1023 gives "1023b"; 1536 gives "1.50KB" with the user's decimal separator.
    if (bytes < 1024) {
        return QString::number(bytes) + u'b';
    }
    if (bytes < 1024 * 1024) {
        return FloatText(static_cast<double>(bytes) / kb, 2) + QStringLiteral("KB");
    }
    if (bytes < 1024LL * 1024 * 1024) {
        return FloatText(static_cast<double>(bytes) / (kb * kb), 2) + QStringLiteral("MB");
    }
    return FloatText(static_cast<double>(bytes) / (kb * kb * kb), 2) + QStringLiteral("GB");
}

double SafeDivide(double divisor, double dividend)
{
    // Only the divisor's size is tested: SafeDivide(4, 2) is 0.5 and SafeDivide(0.000001, 2) is 0.
    return std::abs(divisor) < 0.00001 ? 0.0 : dividend / divisor;
}

int CompareInts(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareIntsThenTexts(qint64 a, qint64 b, const QString& textA, const QString& textB)
{
    const int byNumber = CompareInts(a, b);
    if (byNumber != 0) {
        return byNumber;
    }
    // Both texts are lowered and compared by code points; the result is clamped to -1, 0 or 1 like
    // CompareInts.
    const int byText = textA.toLower().compare(textB.toLower());
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

int CompareFloats(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString HexEncode(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray HexDecode(const QString& text)
{
    auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            return u - u'0';
        }
        if (u >= u'a' && u <= u'f') {
            return u - u'a' + 10;
        }
        if (u >= u'A' && u <= u'F') {
            return u - u'A' + 10;
        }
        return 0;
    };
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // i + 1 < size stops before an odd last character, so "ABC" yields the single byte 0xAB.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bytes.append(static_cast<char>(nibble(text.at(i)) * 16 + nibble(text.at(i + 1))));
    }
    return bytes;
}

QString Base64Encode(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QString WrapEvery64(const QString& text)
{
    QString wrapped;
    wrapped.reserve(text.size() + text.size() / 64);
    for (qsizetype i = 0; i < text.size(); i += 64) {
        wrapped += QStringView(text).mid(i, 64);
        // A CR follows each full 64-character chunk, including the last one when the length is a
        // multiple of 64: 128 characters give two CRs, 130 give two CRs and a 2-character tail.
        if (i + 64 <= text.size()) {
            wrapped += u'\r';
        }
    }
    return wrapped;
}

QByteArray Utf8Encode(const QString& s)
{
    return s.toUtf8();
}

QString UrlEncode(const QString& s)
{
    static const char hex[] = "0123456789ABCDEF";
    auto percent = [](QString& out, unsigned char byte) {
        out += u'%';
        out += QChar::fromLatin1(hex[byte >> 4]);
        out += QChar::fromLatin1(hex[byte & 15]);
    };
    auto keeps = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'&' ||
               c == u'+' || c == u'-' || c == u'.' || c == u'=' || c == u'?' || c == u'@' || c == u'_' || c == u'~';
    };
    QString out;
    out.reserve(s.size() * 3);
    // Non-ASCII characters go through UTF-8 as whole code points (surrogate pairs stay together).
    const QByteArray utf8 = s.toUtf8();
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // UTF-8 lead and continuation bytes are 128 or above, so every byte of a non-ASCII
        // character is percent-encoded.
        if (byte < 128 && keeps(byte)) {
            out += QChar::fromLatin1(ch);
        } else if (byte == ' ') {
            out += QStringLiteral("%20");
        } else {
            percent(out, byte);
        }
    }
    return out;
}

QByteArray ScrambleBytes(const QByteArray& bytes, qint64 key)
{
    // Only the low 16 bits of the key seed the state.
    auto state = static_cast<quint32>(key & 0xFFFF);
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint32 scrambled = static_cast<unsigned char>(bytes.at(i)) ^ (state >> 8);
        out[i] = static_cast<char>(scrambled);
        // Each output byte feeds the next state, so changing one input byte changes that byte and
        // every byte after it.
        state = ((scrambled + state) * 52 + 22) & 0xFFFF;
    }
    return out;
}

QString ScrambleToHex(const QString& text, qint64 key)
{
    return HexEncode(ScrambleBytes(text.toUtf8(), key));
}
