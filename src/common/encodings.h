#pragma once

#include <QByteArray>
#include <QString>

// Numbers as texts, comparisons for sorting, and byte encodings.

// A decimal number ("." or the user's decimal separator, blanks around allowed); 0 when s is none.
double StrToFloatDef0(const QString& s);
// Fixed with the given decimals and the user's decimal separator; the grouped form adds the
// user's thousands separators.
QString FloatText(double x, int decimals);
QString FloatTextGrouped(double x, int decimals);
// "512b", "1.50KB", "3.00MB", "2.00GB" (two decimals from a kilobyte on).
QString SizeText(qint64 bytes);
// dividend / divisor; 0 when the divisor is within 0.00001 of 0. Mind the order.
double SafeDivide(double divisor, double dividend);

// Three-way comparisons for sorting: negative, 0 or positive.
int CompareInts(qint64 a, qint64 b);
// By the integers first, then by the texts ignoring case.
int CompareIntsThenTexts(qint64 a, qint64 b, const QString& textA, const QString& textB);
int CompareFloats(double a, double b);

// Two upper-case hex digits per byte / the reverse (a character that is no hex digit counts as 0;
// an odd last character is ignored).
QString HexEncode(const QByteArray& bytes);
QByteArray HexDecode(const QString& text);
// Standard Base64 (RFC 4648 alphabet, "=" padding).
QString Base64Encode(const QByteArray& bytes);
// A CR after every 64th character.
QString WrapEvery64(const QString& text);
QByteArray Utf8Encode(const QString& s);
// Percent-encoding for query values: letters, digits and "&+-.=?@_~" stay; a space becomes "%20";
// every other ASCII character "%" + two upper-case hex digits; a character from 128 up becomes its
// UTF-8 bytes, each "%" + two hex digits.
QString UrlEncode(const QString& s);
// The keyed byte scrambler of the usage token and the error report: a 16-bit state starts at key
// (taken modulo 65536); per byte out = byte XOR (state >> 8), state = ((out + state) * 52 + 22)
// modulo 65536.
QByteArray ScrambleBytes(const QByteArray& bytes, qint64 key);
// HexEncode of ScrambleBytes of the text's UTF-8 bytes.
QString ScrambleToHex(const QString& text, qint64 key);
