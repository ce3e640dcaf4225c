/*
 * Lays out and draws a small tag language (B, I, U, S, F, A, AL, IN, HR and closing forms) inside
 * a rectangle with a QPainter, and measures the same text without drawing. prepareLines splits the
 * text into lines, Layout::run walks them, layoutLine cuts each line into text runs and tags, and
 * applyTag changes a Style that carries font, colours, alignment and link state from line to line.
 * For drawing and for aligned lines, each line is first measured on a copy of the style to find
 * its width and baseline, then laid out again for real. The public functions differ only in the
 * Mode they pass and the part of the size they return.
 */
#include "linkmarkup.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

// Draw paints; Width and Height only measure, and Width also measures ahead for aligned lines so
// their offsets count in the width.
enum class Mode
{
    Draw,
    Width,
    Height,
};

enum class Align
{
    Left,
    Center,
    Right,
};

// Everything a tag can change; copied to measure a line ahead without disturbing the real pass.
struct Style
{
    // The metrics follow the font and the paint device, so every font change goes through setFont
    // to keep them matching.
    Style(const QFont& startFont, const QPaintDevice* device) : font(startFont), metrics(startFont, device) {}

    QFont font;
    QFontMetrics metrics;
    QColor textColor;
    QColor background;
    bool brushSolid = false;
    // Set when no background is filled under the text; drawRun fills only when this is false and
    // brushSolid is true.
    bool transparent = true;
    Align align = Align::Left;
    // Set between an A tag with HREF and its /A; linkFont and linkColor hold the font and colour
    // at the link's start.
    bool inLink = false;
    QFont linkFont;
    QColor linkColor;
    // The colours in force just before the most recent F tag, which /F puts back.
    QColor rememberedBackground;
    QColor rememberedTextColor;
};

// What one line (or the part of it before a rule's break) took up.
struct LineMetrics
{
    // endX is where the last run ended, which is the line's width when it starts at 0; ascent and
    // height are the largest over all fonts used in the line.
    int endX = 0;
    int ascent = 0;
    int height = 0;
};

bool startsWith(const QString& tag, QStringView prefix)
{
    return tag.startsWith(prefix, Qt::CaseInsensitive);
}

bool isWordChar(QChar c)
{
    // Letters and digits only, so an equals sign, spaces and quotes end an attribute name.
    return c.isLetterOrNumber();
}

// The value of attribute name inside a tag's text, or nothing when the attribute is not there. The name
// must stand as a word of its own, so COLOR is not found inside BGCOLOR. The value follows an optional
// "=", either quoted (double or single quotes) or up to the next blank.
std::optional<QString> attribute(const QString& tag, QStringView name)
{
    qsizetype at = 0;
    // Each match is checked as a whole word; a match inside another word moves the search past it.
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = at + name.size();
        const bool wordStart = at == 0 || !isWordChar(tag.at(at - 1));
        const bool wordEnd = end == tag.size() || !isWordChar(tag.at(end));
        if (wordStart && wordEnd) {
            qsizetype i = end;
            while (i < tag.size() && tag.at(i).isSpace()) {
                ++i;
            }
            // The equals sign is optional: "SIZE 3" gives "3", and a name with nothing after it
            // gives an empty value, which still counts as present.
            if (i < tag.size() && tag.at(i) == u'=') {
                ++i;
                while (i < tag.size() && tag.at(i).isSpace()) {
                    ++i;
                }
            }
            if (i < tag.size() && (tag.at(i) == u'"' || tag.at(i) == u'\'')) {
                const qsizetype close = tag.indexOf(tag.at(i), i + 1);
                // A missing closing quote takes the rest of the tag.
                return tag.mid(i + 1, close < 0 ? -1 : close - i - 1);
            }
            qsizetype stop = i;
            while (stop < tag.size() && !tag.at(stop).isSpace()) {
                ++stop;
            }
            return tag.mid(i, stop - i);
        }
        at = end;
    }
    return std::nullopt;
}

QColor fromBgr(uint value)
{
    // The low byte is red and the high byte blue: 0x0000FF gives red, 0xFF0000 blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A colour value of a font tag: "#"/"$" + hexadecimal or a decimal number, both blue-green-red from the
// high byte down; otherwise a colour name, with or without the "cl" prefix ("clRed", "red").
std::optional<QColor> parseColor(const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    uint number = 0;
    if (text.startsWith(u'#') || text.startsWith(u'$')) {
        // Hexadecimal after the sign: "$00FF00" is 0x00FF00, which fromBgr makes green.
        number = text.mid(1).toUInt(&ok, 16);
    } else {
        number = uint(text.toInt(&ok));
    }
    if (ok) {
        return fromBgr(number);
    }
    // The text is tried as a colour name first, then without its first two letters when it starts
    // with "cl": "clRed" fails as a name and "Red" succeeds.
    for (const QString& name : {text, startsWith(text, u"cl") ? text.mid(2) : QString()}) {
        if (!name.isEmpty() && QColor::isValidColor(name)) {
            return QColor(name);
        }
    }
    return std::nullopt;
}

qreal fontSize(const QFont& font)
{
    // A font set in pixels has no point size (pointSizeF is -1), so its pixel size is used;
    // setFontSize writes back in the same unit.
    return font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
}

void setFontSize(QFont& font, qreal size)
{
    if (font.pointSizeF() > 0) {
        // Never below 1 in either unit, so a tiny scale or SIZE cannot give a zero or negative
        // size.
        font.setPointSizeF(std::max<qreal>(size, 1));
    } else {
        font.setPixelSize(std::max(qRound(size), 1));
    }
}

// Line breaks typed into the text do not count; <br> breaks a line, <hr> ends its line as well.
QStringList prepareLines(QString text)
{
    static const std::pair<QString, QString> entities[] = {
        {QStringLiteral("&amp;"), QStringLiteral("&")},        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&reg;"), QStringLiteral("\u00AE")},   {QStringLiteral("&copy;"), QStringLiteral("\u00A9")},
        {QStringLiteral("&trade;"), QStringLiteral("\u2122")}, {QStringLiteral("&euro;"), QStringLiteral("\u20AC")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
    };
    // The lt and gt entities are left here and replaced only inside text runs later, so an escaped
    // bracket cannot be read as a tag.
    if (text.contains(u'&')) {
        for (const auto& [entity, replacement] : entities) {
            text.replace(entity, replacement, Qt::CaseInsensitive);
        }
    }
    text.remove(u'\r');
    text.remove(u'\n');
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    // The HR tag stays for layoutLine to draw, and the inserted break makes the text after it a
    // new line. Only the bare form is matched; a rule with attributes ends its line through
    // applyTag's result instead.
    text.replace(QStringLiteral("<hr>"), QStringLiteral("<HR>\n"), Qt::CaseInsensitive);
    if (text.isEmpty()) {
        // Empty text gives no lines; run then reports width 0 and the height of one line of the
        // starting font.
        return {};
    }
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n')) {
        // A break at the very end does not start another line.
        lines.removeLast();
    }
    return lines;
}

class Layout
{
public:
    Layout(QPainter* painter, const QPaintDevice* device, const QRect& rect, MarkupState state, Mode mode)
        : m_painter(painter), m_device(device), m_rect(rect), m_state(state), m_mode(mode)
    {}

    // Lays out the text; returns the width and the height (without the extra pixel).
    QSize run(const QFont& startFont, const QColor& textColor, const QBrush& brush, const QString& text, int scale)
    {
        QFont font = startFont;
        // scale is a percentage: 150 turns a 10-point font into 15 points; 100 and values of 0 or
        // below leave it as it is.
        if (scale != 100 && scale > 0) {
            setFontSize(font, fontSize(font) * scale / 100);
        }
        Style style(font, m_device);
        style.textColor = textColor;
        style.background = brush.color();
        style.brushSolid = brush.style() != Qt::NoBrush;
        // Only the normal state with no brush starts transparent; in other states transparent
        // starts false, but drawRun still fills only when the brush is solid.
        style.transparent = !style.brushSolid && m_state == MarkupState::Normal;
        style.rememberedBackground = style.background;
        style.rememberedTextColor = style.textColor;
        m_startBrushSolid = style.brushSolid;
        m_startTransparent = style.transparent;
        // Start values that /F returns to, and the colour every rule uses outside the Disabled
        // state.
        m_rememberedSize = fontSize(font);
        m_ruleColor = textColor;

        QStringList lines = prepareLines(text);
        int width = 0;
        int y = 0;
        int lastHeight = style.metrics.height();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i);
            int startX = 0;
            int baseline = 0;
            // The look-ahead gives the line's width, for the alignment offset, and its largest
            // ascent, so all runs share one baseline even when a later tag enlarges the font.
            // Height mode skips it, since alignment does not change height.
            if (m_mode == Mode::Draw || (m_mode == Mode::Width && style.align != Align::Left)) {
                const LineMetrics ahead = measure(style, line);
                startX = alignOffset(style.align, ahead.endX);
                baseline = ahead.ascent;
            }
            LineMetrics metrics;
            // A rule split the line: the rest is inserted as the next line and handled by this
            // same loop.
            if (auto rest = layoutLine(style, line, startX, y, baseline, m_mode == Mode::Draw, metrics)) {
                lines.insert(i + 1, *rest);
            }
            width = std::max(width, metrics.endX);
            if (i + 1 < lines.size()) {
                y += metrics.height;
            } else {
                lastHeight = metrics.height;
            }
        }
        return {width, y + lastHeight};
    }

private:
    void setFont(Style& style, const QFont& font) const
    {
        style.font = font;
        style.metrics = QFontMetrics(font, m_device);
    }

    int alignOffset(Align align, int lineWidth) const
    {
        switch (align) {
        case Align::Left:
            return 0;
        case Align::Center:
            // Centring a 120-pixel line in a 200-pixel rectangle gives 40. A line wider than the
            // rectangle, or the empty rectangle MarkupTextSize passes, gives 0.
            return std::max(0, (m_rect.width() - lineWidth) / 2);
        case Align::Right:
            return std::max(0, m_rect.width() - lineWidth);
        }
        return 0;
    }

    // The extent of a line laid out from its start with the given style, without drawing it.
    LineMetrics measure(Style style, const QString& line)
    {
        LineMetrics metrics;
        int y = 0;
        layoutLine(style, line, 0, y, 0, false, metrics);
        return metrics;
    }

    static void include(LineMetrics& metrics, const QFontMetrics& fm)
    {
        metrics.ascent = std::max(metrics.ascent, fm.ascent());
        metrics.height = std::max(metrics.height, fm.height());
    }

    // One line: runs of text between tags, and the tags acting on the style. Runs stand on a common
    // baseline, so a larger font in the middle of a line makes the whole line taller. Returns the rest of
    // the line when a rule breaks it.
    std::optional<QString> layoutLine(Style& style, QString line, int x, int& y, int baseline, bool draw,
                                      LineMetrics& metrics)
    {
        // Counting the current font before any run gives an empty line the height of one line.
        include(metrics, style.metrics);
        std::optional<QString> rest;
        while (true) {
            const qsizetype open = line.indexOf(u'<');
            QString run = open < 0 ? line : line.left(open);
            if (!run.isEmpty()) {
                // The escaped brackets are turned back here, after the tags have been split off,
                // so they show as brackets.
                if (run.contains(u'&')) {
                    run.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
                    run.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
                }
                include(metrics, style.metrics);
                const int runWidth = style.metrics.horizontalAdvance(run);
                if (draw) {
                    drawRun(style, run, x, y + baseline, runWidth);
                }
                x += runWidth;
            }
            if (open < 0) {
                break;
            }
            const qsizetype close = line.indexOf(u'>', open);
            // A "<" without any ">" after it is an empty tag.
            const QString tag = close < 0 ? QString() : line.mid(open + 1, close - open - 1);
            // Without a closing bracket only the opening one is dropped and the rest of the line
            // goes on as text.
            line = line.mid(close < 0 ? open + 1 : close + 1);
            // The text after a rule becomes the rest; when nothing follows, no further line is
            // made.
            if (applyTag(style, tag, line, x, y, draw)) {
                if (!line.isEmpty()) {
                    rest = line;
                }
                break;
            }
        }
        // Counted again after the last tag, so a font change at the end of a line still sets its
        // height.
        include(metrics, style.metrics);
        metrics.endX = x;
        return rest;
    }

    void drawRun(const Style& style, const QString& run, int x, int baselineY, int runWidth)
    {
        // baselineY is relative to the rectangle; the background box starts one ascent above the
        // baseline and is one font height tall.
        const QPoint at(m_rect.left() + x, m_rect.top() + baselineY);
        if (!style.transparent && style.brushSolid) {
            m_painter->fillRect(QRect(at.x(), at.y() - style.metrics.ascent(), runWidth, style.metrics.height()),
                                style.background);
        }
        m_painter->setFont(style.font);
        m_painter->setPen(style.textColor);
        m_painter->drawText(at, run);
    }

    // Acts on one tag; true when it was a rule, which ends the line.
    bool applyTag(Style& style, const QString& tag, const QString& restOfLine, int& x, int& y, bool draw)
    {
        // Colour and size changes from F and /F apply only in the normal state; in the others the
        // text keeps its starting colours and size.
        const bool plain = m_state == MarkupState::Normal;
        QFont font = style.font;
        // The order of the tests matters because they compare prefixes: closing tags come first,
        // AL before A and IN before I, since ALIGN starts with A and IND with I. A tag matching
        // none, an empty one included, changes nothing.
        if (startsWith(tag, u"/A")) {
            // The A tag itself changes nothing; /A puts back the font and colour from the link's
            // start, dropping any changes made inside the link.
            if (style.inLink) {
                style.inLink = false;
                font = style.linkFont;
                style.textColor = style.linkColor;
            }
        } else if (startsWith(tag, u"/B")) {
            font.setBold(false);
        } else if (startsWith(tag, u"/I")) {
            font.setItalic(false);
        } else if (startsWith(tag, u"/S")) {
            font.setStrikeOut(false);
        } else if (startsWith(tag, u"/U")) {
            font.setUnderline(false);
        } else if (startsWith(tag, u"/F")) {
            if (plain) {
                // Colours go back to those before the most recent F tag, while brush, transparency
                // and size go back to the values at the start of the text.
                style.background = style.rememberedBackground;
                style.textColor = style.rememberedTextColor;
                style.brushSolid = m_startBrushSolid;
                style.transparent = m_startTransparent;
                setFontSize(font, m_rememberedSize);
            }
        } else if (startsWith(tag, u"AL")) {
            style.align = Align::Left;
            if (tag.contains(u"CENTER", Qt::CaseInsensitive)) {
                style.align = Align::Center;
            } else if (tag.contains(u"RIGHT", Qt::CaseInsensitive)) {
                style.align = Align::Right;
            }
            // When drawing, the rest of the line is measured from here and x jumps to its aligned
            // offset; when measuring, x restarts at 0, so text before the tag does not count in
            // the width.
            x = draw ? alignOffset(style.align, measure(style, restOfLine).endX) : 0;
        } else if (startsWith(tag, u"A")) {
            if (attribute(tag, u"HREF")) {
                style.inLink = true;
                style.linkFont = style.font;
                style.linkColor = style.textColor;
            }
        } else if (startsWith(tag, u"B")) {
            font.setBold(true);
        } else if (startsWith(tag, u"S")) {
            font.setStrikeOut(true);
        } else if (startsWith(tag, u"U")) {
            font.setUnderline(true);
        } else if (startsWith(tag, u"IN")) {
            bool ok = false;
            // The indent is a pixel position from the left edge, not an addition: "<IND=20>" sets
            // x to 20, and a missing or non-numeric value leaves x alone.
            const int indent = attribute(tag, u"IND").value_or(QString()).toInt(&ok);
            if (ok) {
                x = indent;
            }
        } else if (startsWith(tag, u"I")) {
            font.setItalic(true);
        } else if (startsWith(tag, u"F")) {
            if (plain) {
                applyFontTag(style, tag, font);
            }
        } else if (startsWith(tag, u"HR")) {
            // The rule ends the line even when nothing follows it.
            drawRule(style, tag, y, draw);
            return true;
        }
        // Metrics are rebuilt only when a tag actually changed the font.
        if (font != style.font) {
            setFont(style, font);
        }
        return false;
    }

    void applyFontTag(Style& style, const QString& tag, QFont& font) const
    {
        // Saved so /F returns to the colours in force just before this latest F tag.
        style.rememberedBackground = style.background;
        style.rememberedTextColor = style.textColor;
        if (const auto value = attribute(tag, u"COLOR")) {
            if (const auto color = parseColor(*value)) {
                style.textColor = *color;
            }
        }
        if (const auto value = attribute(tag, u"BGCOLOR")) {
            // clNone switches the background off without changing its colour.
            if (value->trimmed().compare(u"CLNONE", Qt::CaseInsensitive) == 0) {
                style.transparent = true;
            } else if (const auto color = parseColor(*value)) {
                style.background = *color;
                style.brushSolid = true;
                style.transparent = false;
            }
        }
        if (const auto value = attribute(tag, u"SIZE")) {
            bool ok = false;
            int steps = value->toInt(&ok);
            if (!ok) {
                steps = 2;
            }
            // SIZE counts in halves of the current size: 2 keeps it, 4 doubles it, 3 turns 10
            // points into 15; a non-numeric value counts as 2.
            setFontSize(font, steps * fontSize(font) / 2);
        }
    }

    void drawRule(const Style& style, const QString& tag, int& y, bool draw)
    {
        bool ok = false;
        int penWidth = attribute(tag, u"SIZE").value_or(QString()).toInt(&ok);
        // SIZE here is the pen width in pixels, at least 1.
        if (!ok || penWidth < 1) {
            penWidth = 1;
        }
        if (draw) {
            const QColor color = m_state == MarkupState::Disabled ? style.textColor : m_ruleColor;
            // The rule lies one font height below the line's top, across the whole rectangle
            // width; y then grows by the pen width plus 1, so with SIZE=2 the next line starts 3
            // pixels lower besides the line's own height.
            const int lineY = m_rect.top() + y + style.metrics.height();
            m_painter->setPen(QPen(color, penWidth));
            m_painter->drawLine(m_rect.left(), lineY, m_rect.right(), lineY);
        }
        y += penWidth + 1;
    }

    QPainter* m_painter;
    const QPaintDevice* m_device;
    QRect m_rect;
    MarkupState m_state;
    Mode m_mode;
    bool m_startBrushSolid = false;
    bool m_startTransparent = true;
    qreal m_rememberedSize = 0;
    QColor m_ruleColor;
};

QSize layOut(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale, Mode mode)
{
    // Only drawing gets the painter; measuring uses the painter's device for the font metrics and
    // never paints.
    Layout layout(mode == Mode::Draw ? &painter : nullptr, painter.device(), rect, state, mode);
    if (mode != Mode::Draw) {
        return layout.run(painter.font(), painter.pen().color(), painter.brush(), text, scale);
    }
    // Drawing changes the painter's font and pen, so its state is saved and restored around the
    // run.
    painter.save();
    const QSize size = layout.run(painter.font(), painter.pen().color(), painter.brush(), text, scale);
    painter.restore();
    return size;
}

} // namespace

void DrawMarkup(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale)
{
    layOut(painter, rect, state, text, scale, Mode::Draw);
}

int MarkupTextWidth(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale)
{
    return layOut(painter, rect, state, text, scale, Mode::Width).width();
}

int MarkupTextHeight(QPainter& painter, const QRect& rect, MarkupState state, const QString& text, int scale)
{
    // The extra pixel is added here and in MarkupTextSize, never to the width.
    return layOut(painter, rect, state, text, scale, Mode::Height).height() + 1;
}

QSize MarkupTextSize(const QFont& font, const QString& text, int scale)
{
    // Without a painter there is no device, rectangle or colours; the empty rectangle makes every
    // alignment offset 0, so only the laid-out text counts in the width.
    Layout layout(nullptr, nullptr, QRect(), MarkupState::Normal, Mode::Width);
    const QSize size = layout.run(font, QColor(), QBrush(), text, scale);
    return {size.width(), size.height() + 1};
}
