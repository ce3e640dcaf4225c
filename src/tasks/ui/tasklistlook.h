#pragma once

#include "common/contrast.h"
#include "listview/listcolumn.h"
#include "tasks/colortable.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QString>

// How the task list looks: what is too small to read, what is too faint to see, and what an empty
// list says. Kept apart from the page so each choice is checked without a window.

// The columns with every "*_date" column at least as wide as the widest date text in this font, and
// the id and priority columns as wide as the widest 16-bit number, so neither is ever cut off at the
// design widths.
ListColumns WithValuesInFull(ListColumns columns, const QFontMetrics& metrics);

// The one line an empty task list shows: how to add the first task when there is none, how to see
// the hidden ones when the filter lets none through. Empty while rows are shown.
QString EmptyListText(int recordCount, int shownCount, const QString& keyword = QString());

struct CategoryCellColors
{
    bool fillBackground = false; // false: the row's own background shows
    QColor background;           // what the text stands on
    QColor text;
};

// The colours of a category cell. A text left at the desktop's colour is black or white, whichever
// reads on the background. A text colour the user chose is drawn as set unless the palette makes it
// harder to read than on a light desktop (a dark text on a dark list, say); then the text takes the
// opposite lightness of its hue, or plain black or white when that is not enough.
CategoryCellColors CategoryCellColorsFor(TColor back, TColor font, const QPalette& palette);

// The width that shows a due date with its time in full in this font.
int DueColumnWidth(const QFontMetrics& metrics);

// An overdue task's text: red, made darker or lighter until it reads on the list.
QColor OverdueTaskTextColor(const QPalette& palette);

// A finished task's text under "Both": the palette's disabled text where it reads on the list, else
// as little darker (lighter on a dark list) as reading needs.
QColor CompletedTaskTextColor(const QPalette& palette);
