#pragma once

#include <QString>
#include <QStringList>

// Section files: line lists divided by header lines "[" + name + "]". A section runs from its
// header to the next line that starts with "[".

// The section's lines in order, blank lines skipped. name gets brackets unless it starts with "[".
QStringList ReadSection(const QStringList& lines, const QString& name, bool ignoreCase = false);
// The section's lines joined with line ends, trimmed.
QString ReadSectionText(const QStringList& lines, const QString& name);
// That text as an integer; 0 when it is not one.
int ReadSectionInt(const QStringList& lines, const QString& name);
// Replace everything between the header and the next header (blank lines included) with
// newLines; a missing section is appended at the end.
void WriteSection(QStringList& lines, const QString& name, const QStringList& newLines);
void WriteSectionLine(QStringList& lines, const QString& name, const QString& text);
