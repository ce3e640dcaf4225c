#include "columnfit.h"

#include "listview/celltext.h"

#include <algorithm>

int FullTextColumnWidth(const QFontMetrics& metrics, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // The text starts 3 pixels in and stops 2 short of the grid line; a little more for rounding.
    return widest + 10;
}

int FullDateColumnWidth(const QFontMetrics& metrics)
{
    // Two-digit days, months and hours, and the digits drawn widest in most fonts.
    const RegionalDateFormat format;
    QStringList samples;
    for (const char* sample : {"2008-12-28 23:58:58", "2008-12-28 10:58:58", "2000-11-30 18:48:48"}) {
        samples << format.display(QString::fromLatin1(sample));
    }
    return FullTextColumnWidth(metrics, samples);
}
