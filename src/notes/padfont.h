#pragma once

#include "colortext.h"

#include <QFont>
#include <QString>

// A note editor's font as the pads list keeps it. It carries what the file records even where Qt has
// no use for it (pitch, character set), so reading and writing the file gives back the same text.
struct PadFont
{
    QString name = QStringLiteral("Courier New");
    int size = 10; // points; 13 pixels at the usual 96 dots per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitch = 0; // 0 default, 1 variable, 2 fixed
    qint32 color = ColorValues::clWindowText;
    int charset = 1;

    bool operator==(const PadFont&) const = default;

    // The font to show, falling back to a monospace face when the named one is missing.
    QFont toQFont() const;
    // Takes face, size and styles from a font chosen in the font dialog; keeps colour and character set.
    void assignFrom(const QFont& font);
};

// "name,size,styles,pitch,colour,charset", styles made of B, I, U, S in that order.
QString FontToText(const PadFont& font);

// Reads a font text into font, starting from a fresh default font (parts that are missing or not numbers
// keep the default). Returns false, leaving font unchanged, when the colour part is neither a colour
// name nor a number.
bool ParseFontText(const QString& text, PadFont& font);
