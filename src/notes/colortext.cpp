/*
 * Converts note colours between 32-bit values, their text forms and QColor. Text goes through the
 * kColors table by linear search in both directions, falling back to "$" hex on output and to
 * decimal or hex parsing on input. Values whose top byte is 0xFF are system colours: sys() builds
 * them and ToQColor recovers the low byte to pick a role from the application palette, so they
 * follow the current theme. Other values pack red, green and blue in their low three bytes.
 */
#include "colortext.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {
struct NamedColor
{
    qint32 value;
    const char* name;
};

// Puts n in the low byte under a 0xFF top byte, so sys(5) is 0xFF000005, which ToQColor recognises
// and maps back to index 5.
constexpr qint32 sys(int n)
{
    return static_cast<qint32>(0xFF000000u + static_cast<quint32>(n));
}

// The names the data files use, in the order their lookup prefers.
constexpr std::array<NamedColor, 52> kColors{{
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {sys(10), "clActiveBorder"},
    {sys(2), "clActiveCaption"},
    {sys(12), "clAppWorkSpace"},
    {sys(1), "clBackground"},
    {sys(15), "clBtnFace"},
    {sys(20), "clBtnHighlight"},
    {sys(16), "clBtnShadow"},
    {sys(18), "clBtnText"},
    {sys(9), "clCaptionText"},
    {sys(27), "clGradientActiveCaption"},
    {sys(28), "clGradientInactiveCaption"},
    {sys(17), "clGrayText"},
    {sys(13), "clHighlight"},
    {sys(14), "clHighlightText"},
    {sys(26), "clHotLight"},
    {sys(11), "clInactiveBorder"},
    {sys(3), "clInactiveCaption"},
    {sys(19), "clInactiveCaptionText"},
    {sys(24), "clInfoBk"},
    {sys(23), "clInfoText"},
    {sys(4), "clMenu"},
    {sys(30), "clMenuBar"},
    {sys(29), "clMenuHighlight"},
    {sys(7), "clMenuText"},
    {sys(0), "clScrollBar"},
    {sys(21), "cl3DDkShadow"},
    {sys(22), "cl3DLight"},
    {sys(5), "clWindow"},
    {sys(6), "clWindowFrame"},
    {sys(8), "clWindowText"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
}};

// Maps a system index to a palette role; indices with no case, such as 8 or 25, and any above 30
// get the text colour.
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 1:
    case 12:
        return palette.color(QPalette::Dark);
    case 2:
    case 27:
    case 13:
    case 29:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case 3:
    case 28:
        return palette.color(QPalette::Mid);
    case 5:
    case 24:
        // Indices 5 and 24 share a label but still get different roles through this test.
        return index == 5 ? palette.color(QPalette::Base) : palette.color(QPalette::ToolTipBase);
    case 9:
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15:
    case 4:
    case 30:
    case 0:
    case 10:
    case 11:
        return palette.color(QPalette::Button);
    case 16:
        return palette.color(QPalette::Mid);
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
    case 7:
        return palette.color(QPalette::ButtonText);
    case 19:
        return palette.color(QPalette::Light);
    case 20:
    case 22:
        return palette.color(QPalette::Light);
    case 21:
    case 6:
        return palette.color(QPalette::Shadow);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 26:
        return palette.color(QPalette::Link);
    default:
        return palette.color(QPalette::Text);
    }
}
} // namespace

QString ColorToText(qint32 color)
{
    for (const NamedColor& c : kColors) {
        // The first entry with the value wins, so table order decides which name is written.
        if (c.value == color) {
            return QLatin1String(c.name);
        }
    }
    // Unnamed values are printed unsigned and zero-padded: -1 becomes "$FFFFFFFF".
    return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

qint32 TextToColor(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    for (const NamedColor& c : kColors) {
        // Names are tried first and match case-insensitively; only then is the text read as a
        // number.
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return c.value;
        }
    }
    bool good = false;
    qint64 value = 0;
    if (t.startsWith(u'$')) {
        value = t.mid(1).toLongLong(&good, 16);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        value = t.mid(2).toLongLong(&good, 16);
    } else {
        value = t.toLongLong(&good, 10);
    }
    // The range admits both signed and unsigned 32-bit forms: "$FF000005" parses as 4278190085 and
    // wraps to -16777211, the same value as sys(5); anything outside gives ok false and 0.
    good = good && value >= INT32_MIN && value <= static_cast<qint64>(UINT32_MAX);
    *ok = good;
    return good ? static_cast<qint32>(static_cast<quint32>(value)) : 0;
}

QColor ToQColor(qint32 color)
{
    const auto v = static_cast<quint32>(color);
    // The system test comes first, so any value with a 0xFF top byte, named or not, takes a
    // palette colour.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        return systemColor(static_cast<int>(v & 0xFFu));
    }
    if (color == 0x1FFFFFFF || color == 0x20000000) {
        return QGuiApplication::palette().color(QPalette::Base);
    }
    // Red is the low byte, then green, then blue; the top byte is ignored, so 0x0000FF paints as
    // pure red.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

qint32 FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // The packing drops alpha and never sets the top byte, so a palette colour passed in comes
    // back as a fixed value; QColor(255, 0, 0) gives 0x0000FF, which ColorToText names from the
    // table.
    return static_cast<qint32>(static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8) |
                               (static_cast<quint32>(rgb.blue()) << 16));
}
