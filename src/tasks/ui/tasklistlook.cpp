/*
 * Works out the task list's looks from a font or a palette alone: column widths that fit whole
 * values, the line an empty list shows, and the text and fill colours of category, overdue and
 * finished cells. The functions keep no state and take only the metrics or palette they need, so
 * the page can call them on every layout or paint. A category's colours are resolved twice, once
 * on the given palette and once on a fixed light palette, and the contrast the light one gives
 * sets how much contrast the real one must reach.
 */
#include "tasklistlook.h"

#include "common/contrast.h"
#include "listview/ui/columnfit.h"
#include "tasks/categories.h"
#include "tasks/taskfilter.h"
#include "tasks/ui/taskspage.h"

#include <QCoreApplication>

#include <algorithm>

ListColumns WithValuesInFull(ListColumns columns, const QFontMetrics& metrics)
{
    // Both widths are measured once before the loop. Widths only grow through std::max, so a
    // column already wider than its values keeps its width.
    const int date = FullDateColumnWidth(metrics);
    // Ids and priorities are 16-bit numbers.
    const int number = FullTextColumnWidth(metrics, {QStringLiteral("-32768"), QStringLiteral("32767")});
    for (ListColumn& column : columns) {
        // Captions match without case, so "due_date" and "Completion_DATE" both count as dates;
        // any caption other than a date, id or priority keeps its width.
        if (column.caption.endsWith(QLatin1String("_date"), Qt::CaseInsensitive)) {
            column.width = std::max(column.width, date);
        } else if (column.caption.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
                   column.caption.compare(QLatin1String("priority"), Qt::CaseInsensitive) == 0) {
            column.width = std::max(column.width, number);
        }
    }
    return columns;
}

QString EmptyListText(int recordCount, int shownCount, const QString& keyword)
{
    // The checks run in order: shown rows win, then an empty database, then a keyword. With 5
    // records, 0 shown and keyword "milk", the keyword line is chosen.
    if (shownCount > 0) {
        return {};
    }
    if (recordCount == 0) {
        return QCoreApplication::translate("TaskListLook", "No tasks yet — type one above and press Ctrl+Enter");
    }
    if (!keyword.isEmpty()) {
        return QCoreApplication::translate("TaskListLook",
                                           "No task holds \"%1\" — click \"Clear filter\" by the search box to see "
                                           "them all")
            .arg(keyword);
    }
    // Reached only with records, no shown rows and no keyword; the message names the shown texts
    // of the widest category and status, so it reads in the window's language.
    return QCoreApplication::translate("TaskListLook",
                                       "No tasks match the filter — choose category \"%1\" or status \"%2\" to see "
                                       "them")
        .arg(CategoryFilterShown(kAllCategories), TaskStatusShownText(TaskStatus::Both));
}

namespace {

// The palette the category colours were chosen on: white list, black text.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

bool isSystemColor(TColor color)
{
    // A colour with all the clSystemColor bits set, or clDefault, or clNone, counts as not chosen
    // by the user.
    return (color & clSystemColor) == clSystemColor || color == clDefault || color == clNone;
}

} // namespace

CategoryCellColors CategoryCellColorsFor(TColor back, TColor font, const QPalette& palette)
{
    const auto opaque = [](const QColor& c) { return c.isValid() && c.alpha() > 0; };
    // An invalid or fully transparent colour falls back to the palette role. filled reports
    // whether the colour itself was usable, which is how fillBackground stays false for a
    // background left unset.
    const auto resolve = [&](const QPalette& p, TColor colour, QPalette::ColorRole fallback, bool* filled) {
        const QColor c = ToQColor(colour, p);
        if (filled) {
            *filled = opaque(c);
        }
        return opaque(c) ? c : p.color(QPalette::Active, fallback);
    };

    CategoryCellColors colors;
    colors.background = resolve(palette, back, QPalette::Base, &colors.fillBackground);
    colors.text = resolve(palette, font, QPalette::Text, nullptr);
    if (isSystemColor(font)) {
        // The text was left at the desktop's colour: it follows the background, black or white.
        colors.text = ReadableTextOn(colors.background, colors.text);
        return colors;
    }

    const QPalette light = lightPalette();
    // The same two colours judged on the light palette; a colour that resolves through the palette
    // takes the light palette's value here.
    const double designed =
        ContrastRatio(resolve(light, font, QPalette::Text, nullptr), resolve(light, back, QPalette::Base, nullptr));
    // Never ask for more than plainly readable text needs, nor less than the colours had as chosen.
    const double wanted = std::min(designed, kReadableContrast);
    if (ContrastRatio(colors.text, colors.background) >= wanted) {
        return colors;
    }
    QColor flipped = colors.text.toHsl();
    // Lightness is mirrored across 0..255 with hue and saturation kept: a dark blue of lightness
    // 40 becomes a light blue of lightness 215.
    flipped.setHsl(flipped.hslHue(), flipped.hslSaturation(), 255 - flipped.lightness());
    if (ContrastRatio(flipped, colors.background) >= wanted) {
        colors.text = flipped.toRgb();
        return colors;
    }
    // Neither the chosen colour nor its mirror reaches the wanted contrast.
    colors.text = BlackOrWhiteOn(colors.background);
    return colors;
}

QColor CompletedTaskTextColor(const QPalette& palette)
{
    // Three palette colours go in: the list background, the disabled text it prefers, and the
    // normal text it falls back towards.
    return SubduedTextOn(palette.color(QPalette::Active, QPalette::Base),
                         palette.color(QPalette::Disabled, QPalette::Text),
                         palette.color(QPalette::Active, QPalette::Text));
}

int DueColumnWidth(const QFontMetrics& metrics)
{
    return FullDateColumnWidth(metrics);
}

QColor OverdueTaskTextColor(const QPalette& palette)
{
    // A fixed red, adjusted by ReadableTintOn against the active list background.
    return ReadableTintOn(palette.color(QPalette::Active, QPalette::Base), QColor(0xD0, 0x10, 0x10));
}
