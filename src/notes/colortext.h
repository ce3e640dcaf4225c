#pragma once

#include <QColor>
#include <QString>

// Colours as the data files keep them: a signed 32-bit value whose low three bytes are red, green and
// blue (red lowest); values 0xFF000000 + n stand for the system colour n (clWindow is -16777211).

namespace ColorValues {
constexpr qint32 clWindow = static_cast<qint32>(0xFF000005);
constexpr qint32 clWindowText = static_cast<qint32>(0xFF000008);
constexpr qint32 clBlack = 0;
} // namespace ColorValues

// The colour's name when it has one ("clWindowText"), else "$" and eight upper-case hex digits.
QString ColorToText(qint32 color);
// A colour name, or a number (decimal, or hex after "$" or "0x"). ok is false when it is neither.
qint32 TextToColor(const QString& text, bool* ok);
// The colour to paint with: system colours come from the application palette.
QColor ToQColor(qint32 color);
// The value of a concrete colour.
qint32 FromQColor(const QColor& color);
