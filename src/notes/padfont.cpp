/*
 * Turns a note's font into the comma-separated text of the pads list and back, so a font read from
 * the file and written again gives the same fields.
 */
#include "padfont.h"

#include <QStringList>

QString FontToText(const PadFont& font)
{
    QString styles;
    if (font.bold) {
        styles += u'B';
    }
    if (font.italic) {
        styles += u'I';
    }
    if (font.underline) {
        styles += u'U';
    }
    if (font.strikeOut) {
        styles += u'S';
    }
    // Six parts in a fixed order. With no styles set, the third part is empty, so the text holds
    // two commas side by side.
    return font.name + u',' + QString::number(font.size) + u',' + styles + u',' + QString::number(font.pitch) + u',' +
           ColorToText(font.color) + u',' + QString::number(font.charset);
}

bool ParseFontText(const QString& text, PadFont& font)
{
    const QStringList parts = text.split(u',');
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i).trimmed() : QString(); };
    const auto number = [&part](int i, int& target) {
        bool ok = false;
        const int value = part(i).toInt(&ok);
        if (ok) {
            target = value;
        }
    };

    // Every part that is missing or not a number keeps the value of a fresh default font.
    PadFont result;
    // The colour is checked before anything else, and only when a fifth part exists, so a text of
    // four parts or fewer always parses.
    if (parts.size() > 4) {
        bool ok = false;
        result.color = TextToColor(part(4), &ok);
        if (!ok) {
            return false;
        }
    }
    if (!parts.isEmpty()) {
        result.name = part(0);
    }
    number(1, result.size);
    if (parts.size() > 2) {
        // Upper-cased, so letters in any case or order count: "ib" sets bold and italic.
        const QString styles = part(2).toUpper();
        result.bold = styles.contains(u'B');
        result.italic = styles.contains(u'I');
        result.underline = styles.contains(u'U');
        result.strikeOut = styles.contains(u'S');
    }
    number(3, result.pitch);
    number(5, result.charset);
    // Written only here, so a failed colour leaves the caller's font unchanged.
    font = result;
    return true;
}
