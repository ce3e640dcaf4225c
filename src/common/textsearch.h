#pragma once

#include <QStringView>

// Whether haystack contains needle, ignoring letter case: the same answer as
// haystack.contains(needle, Qt::CaseInsensitive). A needle of ASCII characters none of which has a
// non-ASCII form (the Kelvin sign is a "k", the long s an "s") is looked for eight characters at a
// time; any other needle goes to Qt's search.
bool ContainsIgnoringCase(QStringView haystack, QStringView needle);
