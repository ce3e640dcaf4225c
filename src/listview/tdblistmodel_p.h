#pragma once

// What the list model's files share: tdblistmodel.cpp (loading the lines and the item model) and
// tdblistmodel_lines.cpp (the lines changed in place). Not for use outside them.

#include <QVariant>

// The key of a line from its key column's value; 0 for a value that is not a number.
qint32 keyOf(const QVariant& value);
