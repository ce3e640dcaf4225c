#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QPalette;

// Colours as the categories file stores them: a 32-bit value, 0x00BBGGRR for a plain colour (red in the
// low byte), 0xFF000000 + index for a system colour drawn in the current palette's colour, and the
// two special values clNone and clDefault.
using TColor = quint32;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;

struct ColorIdent
{
    TColor value;
    QString name;
};

// The 52 named colours, in the order of the standard colour identifier table.
const QList<ColorIdent>& ColorIdents();

// The name of the colour when it has one, otherwise "$" + 8 upper-case hexadecimal digits.
QString ColorToString(TColor color);
// A colour name (letter case ignored) or a number: "$" or "0x" + hexadecimal, or decimal (negative
// values as 32-bit two's complement). False when the text is neither.
bool TryStringToColor(const QString& text, TColor& color);
// As above; raises AppError for a text that is neither a name nor a number.
TColor StringToColor(const QString& text);

// The colour to draw with. System colours take their palette counterpart; clNone is transparent;
// clDefault gives an invalid colour, meaning the caller's own colour applies.
QColor ToQColor(TColor color, const QPalette& palette);
// The plain colour value of an opaque colour (alpha is dropped).
TColor FromQColor(const QColor& color);
