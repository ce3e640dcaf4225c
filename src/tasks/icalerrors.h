#pragma once

#include <libical/ical.h>

// The calendar library reports errors through a global state, by default fatal in some builds; a
// malformed file or rule must never abort the process. Called before any use of the library.
inline void QuietIcalErrors()
{
    static const bool done = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)done;
}
