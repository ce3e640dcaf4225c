#pragma once

#include <QColor>
#include <QPalette>

// Readable text on any palette: the contrast ratio as the accessibility guidelines define it, and
// the colour choices that keep every text the program draws at 4.5:1 or more against what it
// stands on, on a light desktop and on a dark one.

inline constexpr double kReadableContrast = 4.5;

// 0 (black) to 1 (white), as perceived.
double RelativeLuminance(const QColor& color);
// 1 (the same colour) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever reads better on background.
QColor BlackOrWhiteOn(const QColor& background);
// preferred when it is readable on background; otherwise black or white, whichever reads better.
QColor ReadableTextOn(const QColor& background, const QColor& preferred);
// A subdued text (a finished task): subdued when readable on background; otherwise the colour
// moved towards text (the normal text colour) just far enough to be readable.
QColor SubduedTextOn(const QColor& background, const QColor& subdued, const QColor& text);
// A coloured text (a link, a status word) in its own hue, made lighter or darker until it is
// readable on background; black or white when no shade of it is.
QColor ReadableTintOn(const QColor& background, const QColor& tint);

// The dark palette the program can be started with (with the Fusion style), for desktops whose own
// palette is light; every pair in it is readable.
QPalette DarkPalette();
// The palette with its link colours readable on its window and base colours (a dark desktop
// palette often keeps the light one's pure blue).
QPalette WithReadableLinks(QPalette palette);
