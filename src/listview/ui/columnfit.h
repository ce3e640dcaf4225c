#pragma once

#include <QFontMetrics>
#include <QStringList>

// Column widths that show a list's values in full in its font, so the widths of a design (set for
// one font on one desktop) never cut a date or a number off.

// The width of the widest date and time of the regional format.
int FullDateColumnWidth(const QFontMetrics& metrics);
// The width of the widest of the texts.
int FullTextColumnWidth(const QFontMetrics& metrics, const QStringList& texts);
