/*
 * Picks a note editor's font: a note whose face and size match a default-constructed PadFont gets
 * the desktop's fixed-width font with its own styles, and any other note gets its stored font.
 */
#include "editorfont.h"

#include <QFontDatabase>

QFont DefaultEditorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont EditorFontFor(const PadFont& font)
{
    const PadFont stock;
    if (font.name.compare(stock.name, Qt::CaseInsensitive) != 0 || font.size != stock.size) {
        return font.toQFont();
    }
    QFont shown = DefaultEditorFont();
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    shown.setUnderline(font.underline);
    shown.setStrikeOut(font.strikeOut);
    return shown;
}
