// A pad font as a Qt font: kept apart from reading and writing the font text so that programs
// without a window system (tasks-cli) do not load the GUI library for it.

#include "padfont.h"

QFont PadFont::toQFont() const
{
    QFont font(name);
    font.setStyleHint(pitch == 1 ? QFont::AnyStyle : QFont::TypeWriter);
    if (pitch != 1) {
        font.setFixedPitch(true);
    }
    font.setPointSize(size > 0 ? size : 10);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

void PadFont::assignFrom(const QFont& font)
{
    name = font.family();
    if (font.pointSize() > 0) {
        size = font.pointSize();
    }
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeOut = font.strikeOut();
    pitch = font.fixedPitch() ? 2 : 0;
}
