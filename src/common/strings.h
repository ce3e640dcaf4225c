#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Text routines shared by every module. Positions are 1-based (0 = not found); "ignoring case"
// compares the lower-case forms. An empty search text is never found.

bool StrContains(const QString& s, const QString& sub);
bool StrContainsCI(const QString& s, const QString& sub);
bool StrStartsWith(const QString& s, const QString& sub);
// s ends with sub (also when sub occurs earlier in s as well).
bool StrEndsWith(const QString& s, const QString& sub);
// The part after / before the first delim; s unchanged when delim does not occur.
QString StrAfter(const QString& s, const QString& delim);
QString StrBefore(const QString& s, const QString& delim);
// 1-based position of the last occurrence of sub; 0 when none.
int StrLastPos(const QString& s, const QString& sub);
QString StrReplaceAll(const QString& s, const QString& oldText, const QString& newText);
QString StrReplaceAllCI(const QString& s, const QString& oldText, const QString& newText);
// Both trimmed; when s ends with the suffix it is cut off.
QString StrRemoveSuffix(const QString& s, const QString& suffix);
// One piece more than there are delimiters (empty pieces, a trailing one too, remain); an empty s
// gives no pieces. With trim every piece is trimmed.
QStringList StrSplit(const QString& s, const QString& delim, bool trim = false);
// s equals one of the elements, both trimmed, ignoring case.
bool StrInListCI(const QString& s, const QStringList& list);
// Every "{n}" becomes the text of values[n]: integers in decimal, booleans "True"/"False",
// floating values fixed with two decimals (the user's decimal separator), strings and characters
// as they are, anything else by its text; a value without a text gives "Unknown". A "{n}" with no
// such value stays as it is.
QString StrFormatIndexed(const QString& pattern, const QVariantList& values);
// "0" prepended until s has width characters.
QString PadLeftZeros(const QString& s, int width);
// Only the characters 0-9 of s; "-1" when none remains.
QString DigitsOnly(const QString& s);
// Index of the first line equal to s, both trimmed, ignoring case; -1 when none.
int LineListIndexCI(const QStringList& list, const QString& s);
// The number QStringView::toLongLong / toInt reads from s; nullopt when it reads none. Plain decimal
// digits (with a minus sign), as the program writes numbers, are read without the general parser, which
// matters in loops over every task.
std::optional<qint64> ToInt64(QStringView s);
std::optional<int> ToInt(QStringView s);
