#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;

// The small HTML-like markup of link label captions, for example "<a href=><u>Delete <br>category".
//
// Tags (letter case ignored): <a href>...</a>, <b>, <i>, <u>, <s> and their end tags,
// <font color= bgcolor= size=>...</font>, <align center|right|left>, <ind=n> (indent to n pixels),
// <br>, <hr size=n>. Unknown tags are dropped. Entities: &amp; &quot; &reg; &copy; &trade; &euro; &nbsp;
// &lt; &gt;. Line breaks typed into the text do not count; only <br> and <hr> break lines.
// Colours are "#" or "$" + hexadecimal in blue-green-red order ("#e1ffff" is a pale yellow), a decimal
// number in the same order, or a colour name.
//
// The painter supplies the starting font, the text colour (its pen) and the run background (its brush:
// clear or a colour). Calls leave the painter as they found it. scale sizes the starting font in percent.

// Selected and disabled texts keep the caller's colours: font tags are ignored and runs are never
// forced transparent.
enum class MarkupState
{
    Normal,
    Selected,
    Disabled,
};

// Draws the text into rect, lines from its top.
void DrawMarkup(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale = 100);

// The largest line end, alignment offsets within rect included.
int MarkupTextWidth(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale = 100);

// The height of all lines plus one pixel; an empty text counts as one line.
int MarkupTextHeight(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale = 100);

// Width and height as above, measured with the screen metrics of font, for sizing a control before it
// paints. Alignment offsets do not widen the result.
QSize MarkupTextSize(const QFont& font, const QString& text, int scale = 100);
