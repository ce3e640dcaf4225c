#pragma once

#include "tasks/colortable.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

// Notes keep their colours as signed 32-bit values (the pads list file writes them as signed
// decimals); the values and their text forms are those of the common colour table.

namespace ColorValues {
constexpr qint32 clWindow = static_cast<qint32>(::clWindow);
constexpr qint32 clWindowText = static_cast<qint32>(::clWindowText);
constexpr qint32 clBlack = static_cast<qint32>(::clBlack);
} // namespace ColorValues

// The colour's name when it has one ("clWindowText"), else "$" and eight upper-case hex digits.
inline QString ColorToText(qint32 color)
{
    return ColorToString(static_cast<TColor>(color));
}

// A colour name, or a number (decimal, or hex after "$" or "0x"). ok is false when it is neither.
inline qint32 TextToColor(const QString& text, bool* ok)
{
    TColor color = 0;
    const bool parsed = TryStringToColor(text, color);
    if (ok) {
        *ok = parsed;
    }
    return parsed ? static_cast<qint32>(color) : 0;
}

// The colour to paint with: system colours come from the application palette; the special "none"
// and "default" values paint as the editor's own background.
inline QColor ToQColor(qint32 color)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor result = ToQColor(static_cast<TColor>(color), palette);
    return (result.isValid() && result.alpha() > 0) ? result : palette.color(QPalette::Base);
}
