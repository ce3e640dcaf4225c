#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// How a task repeats. A task stores its rule as the text of an iCalendar RRULE value
// ("FREQ=WEEKLY;BYDAY=MO,WE"), as calendar and task programs write it; rules they write that this
// program cannot read are kept as they are and shown as a custom rule. Rows written before the rules
// were stored that way hold words ("daily", "weekdays", "every 2 weeks", "monthly on day 31"): they
// are read as the rule they name (RecurrenceOf).

// The words rules: "daily", "weekdays", "weekly", "monthly", "yearly", "every N days", "every N weeks",
// "every N months", "every N years". A monthly or yearly rule that had to move to an earlier day of a
// short month carries the day it belongs on ("monthly on day 31").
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

// What a user may type for a rule, for a refused rule text.
QString RepeatRuleHelp();

// A rule as a dialog builds it. Every field left at its default says nothing.
struct RuleParts
{
    enum class Frequency
    {
        Daily,
        Weekly,
        Monthly,
        Yearly
    };
    Frequency frequency = Frequency::Weekly;
    int interval = 1;
    // Days of the week, 1 (Monday) to 7 (Sunday), in that order.
    QList<int> weekdays;
    // Monthly and yearly: the day of the month, 1 to 31 or -1 for the last day; 0 for none.
    int dayOfMonth = 0;
    // Monthly and yearly with one weekday: which of its days in the month, 1 to 5 or -1 for the last
    // ("the last Friday"); 0 for every one.
    int nthWeekday = 0;
    // Yearly: the month, 1 to 12; 0 for the month of the date.
    int month = 0;
    // How many occurrences in all (0: no end), or the last day of the series (invalid: none).
    int count = 0;
    QDate until;

    bool operator==(const RuleParts&) const = default;
};

// The RRULE text of the parts ("FREQ=MONTHLY;BYDAY=-1FR").
QString RuleFromParts(const RuleParts& parts);
// The parts of a rule, nullopt when it says more than parts hold (BYSETPOS, BYWEEKNO, several
// months...) or cannot be read.
std::optional<RuleParts> PartsOfRule(const QString& rule);

// The rule of a stored or server text: RRULE text as it stands (a leading "RRULE:" dropped), words of an
// older row as the RRULE they name. The due date gives the day a monthly or yearly rule keeps to in short
// months (Jan 31 -> Feb 28 -> Mar 31); "" for no rule.
QString RecurrenceOf(const QString& text, const QDate& due = {});

// What the user typed for a rule (--repeat, the entry box): the words rules, "every mon,wed",
// "every 2 weeks on tue,thu", "last fri monthly", "2nd tue monthly", "monthly on day 15", or an RRULE
// ("RRULE:FREQ=..." or "FREQ=...") that can be read. The RRULE text; "" for "none"; nullopt for anything
// else.
std::optional<QString> RecurrenceOfInput(const QString& text, const QDate& due = {});

// The rule can be read and stepped here (a custom rule cannot: it is kept, never stepped).
bool IsReadableRule(const QString& rule);
// A rule kept by the side table: readable or not, at most this long and without line breaks.
constexpr int kMaxRuleLength = 1000;
bool IsStorableRule(const QString& rule);

// The rule in words: "every Monday and Wednesday", "on the last Friday of every month", "every 2 weeks,
// 5 times", "custom rule" for one that cannot be read; "" for none.
QString DescribeRule(const QString& rule);

// The next occurrence of a series after its current one.
struct RuleStep
{
    enum class Outcome
    {
        Next,       // next holds the next occurrence
        Ended,      // the series ended (its COUNT used up, its UNTIL passed, nothing found in a bound)
        Unreadable, // a custom rule: not stepped
    };
    Outcome outcome = Outcome::Ended;
    // The day of the next occurrence, and the occurrence as a local time (for an all-day date its
    // midnight, which the clock may skip: take the day).
    QDate day;
    QDateTime next;
    // The rule the next occurrence carries: the same text, its COUNT less the occurrences used.
    QString rule;
    // Occurrences passed over because they were before `after` (missed ones).
    int skipped = 0;
};

// How many occurrences a step looks at before it gives up on the series.
constexpr int kMaxRuleSteps = 5000;

// Steps the rule from the current occurrence (a day and, unless all day, a local wall-clock time) to the first
// occurrence after it whose day is after `afterDay` (pass an invalid date to take the very next one). The current
// occurrence is the first of the series: a COUNT counts from it. A time the clock skips (a spring change) is resolved
// as the clock does (ResolveWallClock).
RuleStep StepRule(const QString& rule, const QDate& day, const QTime& time, bool allDay, const QDate& afterDay = {});

// A local wall-clock time as the clock shows it: a time the clock skips at a spring change (02:30 in
// Europe/Berlin on its day) is moved on by the length of the gap (03:30); every other time is kept.
QDateTime ResolveWallClock(const QDate& date, const QTime& time);
