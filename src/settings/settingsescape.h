#pragma once

#include "common/textfiles.h"

#include <QString>
#include <QStringList>

// Values that may span several lines or hold any text are stored with ">" in front of every line,
// so an empty line survives (as a line holding only ">") and no value line can pass for a section
// header.

// Trim, put ">" before every line, join with CR LF, trim.
QString EscapeSettingsValue(const QString& value);
// Trim, drop the first character of every line that begins with ">", join with CR LF, trim.
QString UnescapeSettingsValue(const QString& value);
