#pragma once

#include <QStringView>

// Whether haystack contains needle, ignoring letter case: the same answer as
// haystack.contains(needle, Qt::CaseInsensitive). An ASCII needle is looked for eight characters at
// a time (its "k" also fits the Kelvin sign, its "s" the long s, as in Qt); any other needle goes to
// Qt's search.
bool ContainsIgnoringCase(QStringView haystack, QStringView needle);
