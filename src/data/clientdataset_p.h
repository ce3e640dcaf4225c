#pragma once

// What the dataset's files share: clientdataset.cpp (the dataset: loading, exporting) and
// cdsvalues.cpp (a cell's value by its field's type). Not for use outside them.

#include "data/cdsfields.h"

#include <QString>

// A cell with the "<" and ">" it stores as "&lt;" and "&gt;".
QString unescapeAngles(const QString& cell);
// The name of a field type in a message; "blob" for one without a name.
QString typeLabel(CdsFieldType type);
