#pragma once

#include "notes/padfont.h"

#include <QFont>

// The desktop's fixed-width font: what the editors show unless a note chose its own.
QFont DefaultEditorFont();

// The font a note's editor shows. A note still on the stock font follows the desktop's fixed-width
// font (keeping any styles it set); a note whose face or size was chosen keeps that choice.
QFont EditorFontFor(const PadFont& font);
