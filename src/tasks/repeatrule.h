#pragma once

#include <QDate>
#include <QString>

#include <optional>

// How a task repeats. The stored text is the canonical form of the rule: "daily", "weekdays", "weekly",
// "monthly", "yearly", "every N days", "every N weeks", "every N months", "every N years". A monthly or
// yearly rule that had to move to an earlier day of a short month carries the day it belongs on
// ("monthly on day 31"), so Jan 31 -> Feb 28 -> Mar 31 rather than drifting to the 28th.
struct RepeatRule
{
    enum class Unit
    {
        None,
        Day,
        Weekday,
        Week,
        Month,
        Year
    };
    static constexpr int kMaxInterval = 999;

    Unit unit = Unit::None;
    int interval = 1;
    // Monthly and yearly: the day of the month the occurrences belong on (0: the day of the date).
    int anchorDay = 0;

    bool isNone() const { return unit == Unit::None; }
    // The canonical text; "" for no repetition.
    QString text() const;

    // Reads a rule in any letter case with extra blanks ("Every 2 Weeks", "every week", "every 1 day");
    // "" or "none" give no repetition. Nullopt for anything else.
    static std::optional<RepeatRule> Parse(const QString& text);

    bool operator==(const RepeatRule&) const = default;
};

// The first date of the rule after the date (the date itself when there is no rule). Monthly and yearly
// dates land on the anchor day, or on the last day of a month that is too short for it.
QDate NextOccurrence(const RepeatRule& rule, const QDate& date);

// The rule the next occurrence carries: the anchor is kept while the next date had to move off it.
RepeatRule RuleForNext(const RepeatRule& rule, const QDate& date);

// "Repeat rules are daily, weekdays, ..." for a refused rule text.
QString RepeatRuleHelp();
