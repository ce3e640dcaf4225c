/*
 * Computes contrast ratios from relative luminance and picks colours that reach kReadableContrast
 * against a background. Each picker keeps the wanted colour when it already reads and otherwise
 * moves it step by step towards a readable colour, with black or white as the last resort.
 * DarkPalette builds a fixed dark palette whose highlighted-text colour comes from BlackOrWhiteOn.
 * WithReadableLinks runs each link colour through ReadableTintOn for both grounds.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

double RelativeLuminance(const QColor& color)
{
    // Each sRGB channel is made linear (divided by 12.92 near black, otherwise raised to the power
    // 2.4), then weighted. The weights sum to 1, so white gives 1 and black 0.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Taking max over min makes the ratio symmetric, and the 0.05 offsets keep black from dividing
    // by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BlackOrWhiteOn(const QColor& background)
{
    // A tie goes to black. One of the two always reaches about 4.58:1, the worst case being a
    // background of luminance near 0.18.
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
}

namespace {

QColor mix(const QColor& from, const QColor& to, double share)
{
    // Linear in sRGB channel values: share 0 gives from and share 1 gives to.
    const auto part = [share](double a, double b) { return a + (b - a) * share; };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(part(a.redF(), b.redF())), float(part(a.greenF(), b.greenF())),
                            float(part(a.blueF(), b.blueF())));
}

} // namespace

QColor ReadableTextOn(const QColor& background, const QColor& preferred)
{
    if (ContrastRatio(preferred, background) >= kReadableContrast) {
        return preferred;
    }
    return BlackOrWhiteOn(background);
}

QColor SubduedTextOn(const QColor& background, const QColor& subdued, const QColor& text)
{
    if (ContrastRatio(subdued, background) >= kReadableContrast) {
        return subdued;
    }
    // The normal text is the target only if it reads itself; otherwise black or white is, and
    // either way the target reaches 4.5:1.
    const QColor target = ContrastRatio(text, background) >= kReadableContrast ? text : BlackOrWhiteOn(background);
    // The least step towards the normal text that reads; 40 steps are finer than the eye sees.
    for (int step = 1; step <= 40; ++step) {
        // Step 10 is a quarter of the way; step 40 is the target itself, so the loop normally
        // returns, and the line after it is a fallback.
        const QColor candidate = mix(subdued, target, step / 40.0);
        if (ContrastRatio(candidate, background) >= kReadableContrast) {
            return candidate;
        }
    }
    return target;
}

QColor ReadableTintOn(const QColor& background, const QColor& tint)
{
    if (ContrastRatio(tint, background) >= kReadableContrast) {
        return tint;
    }
    // Lighter on a dark background, darker on a light one, keeping the hue.
    const bool darkBackground = RelativeLuminance(background) < 0.18;
    // The 0.18 split lies near where black and white read equally: at luminance 0.18 black gives
    // 4.6:1 and white about 4.57:1.
    const QColor hsl = tint.toHsl();
    for (int step = 1; step <= 50; ++step) {
        // Integer steps towards 255 or 0. With lightness 100, step 25 gives 100 + 155 * 25 / 50 =
        // 177 on a dark background and 100 - 100 * 25 / 50 = 50 on a light one. Step 50 reaches
        // white or black.
        const int lightness = darkBackground ? hsl.lightness() + (255 - hsl.lightness()) * step / 50
                                             : hsl.lightness() - hsl.lightness() * step / 50;
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (ContrastRatio(candidate, background) >= kReadableContrast) {
            return candidate;
        }
    }
    // Reached only when no shade of the hue reads.
    return BlackOrWhiteOn(background);
}

QPalette DarkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x23, 0x23, 0x23);
    const QColor text(0xEE, 0xEE, 0xEE);
    const QColor disabledText(0x90, 0x90, 0x90);
    const QColor link(0x8A, 0xB4, 0xF8);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x80));
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    // Light enough that the frame Fusion draws round the focused control (a darker shade of it)
    // stands out from the window at 3:1; selected text on it is then black.
    const QColor highlight(0x3D, 0x8E, 0xE6);
    palette.setColor(QPalette::Highlight, highlight);
    // Computed rather than fixed, so it stays right if the highlight changes.
    palette.setColor(QPalette::HighlightedText, BlackOrWhiteOn(highlight));
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::LinkVisited, QColor(0xC5, 0x8A, 0xF9));
    // The three disabled text roles share one grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return palette;
}

QPalette WithReadableLinks(QPalette palette)
{
    // Only the Active and Inactive groups are adjusted; disabled link colours stay as given.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Link, QPalette::LinkVisited}) {
            QColor colour = palette.color(group, role);
            // Readable on both the window and the lists.
            for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base}) {
                // The colour adjusted for Window is the input for Base, and an already readable
                // colour passes through unchanged.
                colour = ReadableTintOn(palette.color(group, ground), colour);
            }
            palette.setColor(group, role, colour);
        }
    }
    return palette;
}
