#pragma once

// What the calendar reader, its preparation of the text and the writer share (icalendar.cpp,
// icalendarprepare.cpp, icalendarwrite.cpp); not for use outside them.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <libical/ical.h>
#include <memory>

// Calendars nest three deep (VCALENDAR, VTODO, VALARM); freeing a component recurses.
constexpr int kMaxNesting = 16;
// The property a task's RRULE is handed to the library as, its bytes in hex.
constexpr const char* kRawRuleName = "X-RIZOZ-RAW-RRULE";

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct Prepared
{
    QByteArray text;
    bool tooDeep = false;
    bool cutShort = false; // components left open were closed
};

// The text handed to the library: only the lines read here, checked, cut and folded again. Problems
// found on the way are added to problems.
Prepared PrepareCalendarText(QByteArrayView content, QStringList& problems);
