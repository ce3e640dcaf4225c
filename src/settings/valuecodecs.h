#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// How each kind of control property is written to and read from the settings file. The property
// part of a "control.Property" entry decides the kind; names are compared exactly.
enum class PropertyKind
{
    Text,
    ItemIndex,
    Checked,
    Items,
    Lines,
    Date,
    Value,
    Width,
    Height,
    Left,
    Top,
    Columns,
    Unknown
};

PropertyKind PropertyKindOf(const QString& propertyName);
// Kinds whose value can hold any text and is therefore escaped in the file.
bool IsEscapedKind(PropertyKind kind);

// "control.Property" split in two; false for a blank entry or one that is not exactly two parts.
bool SplitPropertyEntry(const QString& entry, QString& component, QString& property);

// "1" or "0"; only "1" reads back as checked.
QString EncodeChecked(bool checked);
bool DecodeChecked(const QString& text);

// Decimal; empty text and anything that is not an integer read back as -1 (nothing selected).
QString EncodeItemIndex(int index);
int DecodeItemIndex(const QString& text);

// Pixel sizes and positions: decimal; anything that is not a 64-bit integer reads back as 0.
qint64 DecodeInteger(const QString& text);

// A number converted to single precision, fixed-point with 5 decimals and "." as separator;
// unreadable (or not finite) text reads back as 0.
QString EncodeFloatValue(double value);
double DecodeFloatValue(const QString& text);

// "yyyy-MM-dd hh:mm:ss.zzz"; unreadable text gives today (the start of the day of `now`).
QString EncodeDate(const QDateTime& value);
QDateTime DecodeDate(const QString& text, const QDateTime& now);

// Column widths in display order joined by ","; read back, an entry that is not a positive integer
// is 0, meaning "leave that column as it is".
QString EncodeColumns(const QList<int>& widths);
QList<int> DecodeColumns(const QString& text);
