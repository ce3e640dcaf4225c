#pragma once

// What the crash report's files share: crashreport.cpp (the handler and what it writes) and
// crashreportread.cpp (a crash file read into a report). Not for use outside them.

// The first line of a crash file.
const char kMagic[] = "RIZOZ-CRASH 1\n";
