#pragma once

#include <QString>
#include <QStringList>

// Values that may span several lines or hold any text are stored with ">" in front of every line,
// so an empty line survives (as a line holding only ">") and no value line can pass for a section
// header.

// Lines of a text: CR LF, LF and CR each end a line; a final line end starts no further line.
QStringList SplitValueLines(const QString& text);

// Trim, put ">" before every line, join with CR LF, trim.
QString EscapeSettingsValue(const QString& value);
// Trim, drop the first character of every line that begins with ">", join with CR LF, trim.
QString UnescapeSettingsValue(const QString& value);
