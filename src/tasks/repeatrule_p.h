#pragma once

// What the repeat rules' files share: repeatrule.cpp (the words rules, RRULE text read and made),
// repeatruledescribe.cpp (a rule in words) and repeatrulestep.cpp (stepping a rule to its next
// occurrence). Not for use outside them.

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <libical/ical.h>
#include <optional>

constexpr std::array<const char*, 7> kDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

// The rule read by the library; nullopt when it cannot read it, or for a rule this program does not step:
// more often than daily (a task is no alarm clock, and the library's search for an occurrence of such a
// rule that never matches runs for minutes), another calendar scale.
std::optional<icalrecurrencetype> readRule(const QString& rule);

template <std::size_t N> QList<short> values(const short (&array)[N])
{
    QList<short> list;
    for (std::size_t i = 0; i < N && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        list << array[i];
    }
    return list;
}
