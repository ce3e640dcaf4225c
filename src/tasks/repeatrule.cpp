/*
 * Converts repeat rules between three forms: the English words rule RepeatRule (read by Parse,
 * written by text(), stepped by NextOccurrence), iCalendar RRULE text, and RuleParts. RecurrenceOf
 * and RecurrenceOfInput turn words or free input into RRULE text through recurrenceOfWords or
 * RuleFromParts. PartsOfRule goes back from RRULE text to RuleParts through libical and refuses BY
 * parts RuleParts cannot hold. readRule is the gate into the library; it refuses rules more
 * frequent than daily and rules with a calendar scale. Monthly and yearly rules keep a day of the
 * month, clamped in short months.
 */
#include "repeatrule.h"

#include "icalerrors.h"
#include "repeatrule_p.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <libical/ical.h>

namespace {
// The plural unit word for the 'every N ...' form; units without one get an empty string.
const char* unitWord(RepeatRule::Unit unit)
{
    switch (unit) {
    case RepeatRule::Unit::Day:
        return "days";
    case RepeatRule::Unit::Week:
        return "weeks";
    case RepeatRule::Unit::Month:
        return "months";
    case RepeatRule::Unit::Year:
        return "years";
    default:
        return "";
    }
}

// Clamps the day to the month's length. Example: onDay(2023, 2, 31) gives 28 February 2023.
QDate onDay(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

bool hasAnchor(RepeatRule::Unit unit)
{
    return unit == RepeatRule::Unit::Month || unit == RepeatRule::Unit::Year;
}
} // namespace

// Writes the form Parse reads back: interval 1 uses the single word, other intervals 'every N
// unit', then ' on day D' when anchored. Example: monthly, interval 2, anchor 15 gives 'every 2
// months on day 15'.
QString RepeatRule::text() const
{
    QString base;
    switch (unit) {
    case Unit::None:
        return {};
    case Unit::Weekday:
        return QStringLiteral("weekdays");
    case Unit::Day:
        base = interval == 1 ? QStringLiteral("daily") : QString();
        break;
    case Unit::Week:
        base = interval == 1 ? QStringLiteral("weekly") : QString();
        break;
    case Unit::Month:
        base = interval == 1 ? QStringLiteral("monthly") : QString();
        break;
    case Unit::Year:
        base = interval == 1 ? QStringLiteral("yearly") : QString();
        break;
    }
    if (base.isEmpty()) {
        base = QStringLiteral("every %1 %2").arg(interval).arg(QLatin1String(unitWord(unit)));
    }
    if (hasAnchor(unit) && anchorDay > 0) {
        base += QStringLiteral(" on day %1").arg(anchorDay);
    }
    return base;
}

std::optional<RepeatRule> RepeatRule::Parse(const QString& text)
{
    // Whitespace is collapsed and the text lowercased, so 'Every  3 Weeks' matches.
    const QString s = text.simplified().toLower();
    RepeatRule rule;
    if (s.isEmpty() || s == u"none") {
        // Empty text or 'none' gives a default rule, not a failure.
        return rule;
    }
    // Capture 1 is a single word, 2 the optional interval, 3 the unit after 'every', and 4 the
    // anchor day.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(daily|weekdays|weekly|monthly|yearly)|every(?: (\\d{1,3}))? (day|week|month|year)s?)(?: "
                       "on day (\\d{1,2}))?$"));
    const QRegularExpressionMatch m = pattern.match(s);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QString word = m.captured(1).isEmpty() ? m.captured(3) : m.captured(1);
    if (word == u"daily" || word == u"day") {
        rule.unit = Unit::Day;
    } else if (word == u"weekdays") {
        rule.unit = Unit::Weekday;
    } else if (word == u"weekly" || word == u"week") {
        rule.unit = Unit::Week;
    } else if (word == u"monthly" || word == u"month") {
        rule.unit = Unit::Month;
    } else {
        rule.unit = Unit::Year;
    }
    // Without a number the default interval stays; 'every 0 days' or a number above kMaxInterval
    // fails.
    if (!m.captured(2).isEmpty()) {
        rule.interval = m.captured(2).toInt();
        if (rule.interval < 1 || rule.interval > kMaxInterval) {
            return std::nullopt;
        }
    }
    if (!m.captured(4).isEmpty()) {
        rule.anchorDay = m.captured(4).toInt();
        // An anchor on a daily, weekly or weekdays rule fails, e.g. 'weekly on day 3'.
        if (!hasAnchor(rule.unit) || rule.anchorDay < 1 || rule.anchorDay > 31) {
            return std::nullopt;
        }
    }
    return rule;
}

QDate NextOccurrence(const RepeatRule& rule, const QDate& date)
{
    if (!date.isValid()) {
        return {};
    }
    // The anchor if set, else the date's own day, so a month-end date keeps its day wherever the
    // month allows.
    const int day = rule.anchorDay > 0 ? rule.anchorDay : date.day();
    switch (rule.unit) {
    case RepeatRule::Unit::None:
        return date;
    case RepeatRule::Unit::Day:
        return date.addDays(rule.interval);
    case RepeatRule::Unit::Week:
        return date.addDays(7LL * rule.interval);
    case RepeatRule::Unit::Weekday: {
        QDate next = date.addDays(1);
        // Saturday (6) and Sunday (7) are skipped, so from a Friday the next date is Monday.
        while (next.dayOfWeek() > 5) {
            next = next.addDays(1);
        }
        return next;
    }
    case RepeatRule::Unit::Month: {
        // Counts months from year 0 so that the year carries over. Example: 31 January 2024 with
        // interval 1 gives 2024*12 + 0 + 1 = 24289, which is year 2024, month 2, and day 31
        // clamped to 29.
        const int months = date.year() * 12 + (date.month() - 1) + rule.interval;
        return onDay(months / 12, months % 12 + 1, day);
    }
    case RepeatRule::Unit::Year:
        // The anchor of a yearly rule is a day of the date's own month (Feb 29).
        return onDay(date.year() + rule.interval, date.month(), day);
    }
    return {};
}

// Keeps an anchor for the next step only when this step could not meet it. Example: monthly from
// 31 January 2024 lands on 29 February, so the rule keeps anchor 31 and goes on to 31 March; from
// 15 January it lands on 15 February and the anchor is cleared.
RepeatRule RuleForNext(const RepeatRule& rule, const QDate& date)
{
    RepeatRule next = rule;
    if (!hasAnchor(rule.unit) || !date.isValid()) {
        return next;
    }
    const int anchor = rule.anchorDay > 0 ? rule.anchorDay : date.day();
    next.anchorDay = NextOccurrence(rule, date).day() == anchor ? 0 : anchor;
    return next;
}

QString RepeatRuleHelp()
{
    // The rule words are read in English in every language: a translation keeps them as they are.
    return QCoreApplication::translate(
               "RepeatRule", "A repeat rule is one of: daily, weekdays, weekly, monthly, yearly, every N days, "
                             "every N weeks, every N months, every N years (N from 1 to %1), every mon,wed, every 2 "
                             "weeks on tue,thu, last fri monthly, 2nd tue monthly, monthly on day 15, or an iCalendar "
                             "rule such as RRULE:FREQ=WEEKLY;BYDAY=MO,WE.")
        .arg(RepeatRule::kMaxInterval);
}

// ---- Rules as iCalendar RRULE text ----

// The rule read by the library; nullopt when it cannot read it, or for a rule this program does not step:
// more often than daily (a task is no alarm clock, and the library's search for an occurrence of such a
// rule that never matches runs for minutes), another calendar scale.
std::optional<icalrecurrencetype> readRule(const QString& rule)
{
    // Empty or over-long rules are refused before the library sees them.
    if (rule.isEmpty() || rule.size() > kMaxRuleLength) {
        return std::nullopt;
    }
    QuietIcalErrors();
    const QByteArray bytes = rule.toUtf8();
    // A NUL would end the C string early, and CR or LF would split the text the library reads.
    if (bytes.contains('\0') || bytes.contains('\n') || bytes.contains('\r')) {
        return std::nullopt;
    }
    // icalerrno is cleared before and after, so a failure is told apart from earlier errors and no
    // error is left behind.
    icalerror_clear_errno();
    icalrecurrencetype r = icalrecurrencetype_from_string(bytes.constData());
    const bool failed = icalerrno != ICAL_NO_ERROR;
    icalerror_clear_errno();
    // A rule with RSCALE is refused; its string is released first.
    if (r.rscale) {
        free(r.rscale);
        r.rscale = nullptr;
        return std::nullopt;
    }
    // Only DAILY to YEARLY pass, relying on libical's frequency order; an interval below 1 or a
    // negative count fails.
    if (failed || r.freq < ICAL_DAILY_RECURRENCE || r.freq > ICAL_YEARLY_RECURRENCE || r.interval < 1 || r.count < 0) {
        return std::nullopt;
    }
    return r;
}

namespace {
// BYDAY codes with Monday first; day d in 1..7 is at index d - 1.
constexpr std::array<const char*, 7> kDayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// "mon", "monday", "Tue", "thurs" -> 1..7; 0 for no day.
int dayOfWord(const QString& word)
{
    static const std::array<const char*, 7> shortNames = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    const QString w = word.toLower();
    if (w.size() < 2) {
        return 0;
    }
    for (int i = 0; i < 7; ++i) {
        const QString full = QString::fromLatin1(kDayNames[i]).toLower();
        // Matches the short name, the lowercased kDayNames entry, a prefix of that entry three or
        // more letters long ('thurs'), or the two-letter code. Example: 'tu' gives 2 through the
        // code.
        if (w == QLatin1String(shortNames[i]) || w == full || (w.size() >= 3 && full.startsWith(w)) ||
            w == QLatin1String(kDayCodes[i]).toString().toLower()) {
            return i + 1;
        }
    }
    return 0;
}

std::optional<QList<int>> dayListOfWords(const QString& text)
{
    QList<int> days;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[,\\s]+|\\band\\b")), Qt::SkipEmptyParts)) {
        const int d = dayOfWord(word);
        // Any word that is not a day fails the whole list.
        if (d == 0) {
            return std::nullopt;
        }
        if (!days.contains(d)) {
            days << d;
        }
    }
    if (days.isEmpty()) {
        return std::nullopt;
    }
    std::sort(days.begin(), days.end());
    return days;
}

std::optional<int> ordinalOfWord(const QString& word)
{
    // '1' to '5' with an optional suffix, so '2nd' gives 2; 'last' gives -1 below.
    static const QRegularExpression numbered(QStringLiteral("^([1-5])(?:st|nd|rd|th)?$"));
    if (const QRegularExpressionMatch m = numbered.match(word); m.hasMatch()) {
        return m.captured(1).toInt();
    }
    static const std::array<const char*, 5> words = {"first", "second", "third", "fourth", "fifth"};
    for (int i = 0; i < 5; ++i) {
        if (word == QLatin1String(words[i])) {
            return i + 1;
        }
    }
    if (word == u"last") {
        return -1;
    }
    return std::nullopt;
}

// The monthly rule that keeps to a day in short months: the last day for 31, "the 30th or the last day
// before it" for 29 and 30, as every calendar program reads it.
QString monthDayRule(int day)
{
    // Example: 31 gives BYMONTHDAY=-1, and 30 gives BYMONTHDAY=28,29,30;BYSETPOS=-1, the latest of
    // those days that each month has, so February gets its last day.
    if (day >= 31) {
        return QStringLiteral("BYMONTHDAY=-1");
    }
    if (day >= 29) {
        QStringList days;
        for (int d = 28; d <= day; ++d) {
            days << QString::number(d);
        }
        return QStringLiteral("BYMONTHDAY=") + days.join(u',') + QStringLiteral(";BYSETPOS=-1");
    }
    return QStringLiteral("BYMONTHDAY=%1").arg(day);
}

QString withInterval(const QString& freq, int interval)
{
    // INTERVAL is written only above 1: withInterval("WEEKLY", 2) gives FREQ=WEEKLY;INTERVAL=2.
    return interval > 1 ? QStringLiteral("FREQ=%1;INTERVAL=%2").arg(freq).arg(interval)
                        : QStringLiteral("FREQ=") + freq;
}

// The RRULE of a words rule; the due date gives the day a monthly or yearly rule keeps to.
QString recurrenceOfWords(const RepeatRule& rule, const QDate& due)
{
    switch (rule.unit) {
    case RepeatRule::Unit::None:
        return {};
    case RepeatRule::Unit::Day:
        return withInterval(QStringLiteral("DAILY"), rule.interval);
    case RepeatRule::Unit::Weekday:
        return QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    case RepeatRule::Unit::Week:
        return withInterval(QStringLiteral("WEEKLY"), rule.interval);
    case RepeatRule::Unit::Month: {
        // With no anchor and no valid due date the day is 0, and only FREQ and INTERVAL are
        // written; days up to 28 exist in every month and need no BYMONTHDAY unless anchored.
        const int day = rule.anchorDay > 0 ? rule.anchorDay : (due.isValid() ? due.day() : 0);
        const QString base = withInterval(QStringLiteral("MONTHLY"), rule.interval);
        return day > 28 || rule.anchorDay > 0 ? base + u';' + monthDayRule(day) : base;
    }
    case RepeatRule::Unit::Year: {
        // Example: a due date of 29 February gives FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1, which
        // falls on 28 February in common years.
        const int day = rule.anchorDay > 0 ? rule.anchorDay : (due.isValid() ? due.day() : 0);
        const QString base = withInterval(QStringLiteral("YEARLY"), rule.interval);
        // Only February is short of a day some years.
        return day > 28 && due.isValid() && due.month() == 2 ? base + QStringLiteral(";BYMONTH=2;BYMONTHDAY=-1") : base;
    }
    }
    return {};
}

} // namespace

QString RecurrenceOf(const QString& text, const QDate& due)
{
    QString s = text.trimmed();
    // An explicit RRULE: prefix is stripped case-insensitively and the rest returned trimmed.
    if (s.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive)) {
        return s.mid(6).trimmed();
    }
    if (const std::optional<RepeatRule> words = RepeatRule::Parse(s)) {
        return recurrenceOfWords(*words, due);
    }
    // Kept as written: a custom rule of another program.
    return text;
}

// Tries, in order: a words rule, raw RRULE or FREQ= text, a weekly day list, an nth weekday of the
// month, and a day of the month. Returns nullopt when none fits or the raw rule is unreadable.
std::optional<QString> RecurrenceOfInput(const QString& input, const QDate& due)
{
    const QString s = input.simplified();
    if (const std::optional<RepeatRule> words = RepeatRule::Parse(s)) {
        return recurrenceOfWords(*words, due);
    }
    if (s.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("FREQ="), Qt::CaseInsensitive)) {
        QString rule = RecurrenceOf(s);
        // Spaces are removed and the text uppercased before libical checks it, so 'freq=weekly;
        // byday=mo' becomes FREQ=WEEKLY;BYDAY=MO.
        rule.remove(u' ');
        rule = rule.toUpper();
        if (!IsReadableRule(rule)) {
            return std::nullopt;
        }
        return rule;
    }
    const QString lower = s.toLower();
    // "every mon,wed", "every 2 weeks on tue,thu", "weekly on fri"
    static const QRegularExpression weekly(
        QStringLiteral("^(?:every(?: (\\d{1,3}) weeks?)?(?: on)?|weekly on) ([a-z, ]+)$"));
    // Example: 'every 2 weeks on tue,thu' gives interval 2 and days [2, 4], written as
    // FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH. Plain 'every 2 weeks' never gets here, since Parse takes
    // it first.
    if (const QRegularExpressionMatch m = weekly.match(lower); m.hasMatch()) {
        // Words that are no days ("every last friday") are read as a day of the month below.
        if (const std::optional<QList<int>> days = dayListOfWords(m.captured(2))) {
            const int interval = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
            if (interval < 1 || interval > RepeatRule::kMaxInterval) {
                return std::nullopt;
            }
            RuleParts parts;
            parts.frequency = RuleParts::Frequency::Weekly;
            parts.interval = interval;
            parts.weekdays = *days;
            return RuleFromParts(parts);
        }
    }
    // "last fri monthly", "2nd tue monthly", "every 2nd tuesday", "the last friday of the month"
    static const QRegularExpression nth(
        QStringLiteral("^(?:every |on )?(?:the )?(\\w+) ([a-z]+)(?: of (?:the|every) month| monthly| every month)?$"));
    if (const QRegularExpressionMatch m = nth.match(lower);
        m.hasMatch() && (lower.startsWith(QLatin1String("every ")) || lower.contains(QLatin1String("month")))) {
        const std::optional<int> ordinal = ordinalOfWord(m.captured(1));
        const int day = dayOfWord(m.captured(2));
        if (!ordinal || day == 0) {
            return std::nullopt;
        }
        RuleParts parts;
        parts.frequency = RuleParts::Frequency::Monthly;
        parts.weekdays = {day};
        parts.nthWeekday = *ordinal;
        return RuleFromParts(parts);
    }
    static const QRegularExpression monthDay(QStringLiteral("^monthly on (?:day )?(\\d{1,2}|last day)$"));
    if (const QRegularExpressionMatch m = monthDay.match(lower); m.hasMatch()) {
        // 'monthly on day 15' is already taken by Parse; this catches 'monthly on 15' and 'last
        // day', which becomes -1.
        const int day = m.captured(1) == u"last day" ? -1 : m.captured(1).toInt();
        if (day == 0 || day > 31) {
            return std::nullopt;
        }
        RuleParts parts;
        parts.frequency = RuleParts::Frequency::Monthly;
        parts.dayOfMonth = day;
        return RuleFromParts(parts);
    }
    return std::nullopt;
}

bool IsReadableRule(const QString& rule)
{
    return readRule(rule).has_value();
}

bool IsStorableRule(const QString& rule)
{
    // Only the size and the CR, LF and NUL characters are checked, without reading the rule;
    // WriteCalendar uses this to decide whether a rule is written.
    return rule.size() <= kMaxRuleLength && !rule.contains(u'\n') && !rule.contains(u'\r') && !rule.contains(QChar(0));
}

QString RuleFromParts(const RuleParts& p)
{
    static const char* const freqs[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    // The frequency indexes freqs, so the Frequency order must stay daily, weekly, monthly,
    // yearly; an interval below 1 is written as 1.
    QString text = withInterval(QLatin1String(freqs[static_cast<int>(p.frequency)]), std::max(1, p.interval));
    if (p.frequency == RuleParts::Frequency::Yearly && p.month >= 1 && p.month <= 12) {
        text += QStringLiteral(";BYMONTH=%1").arg(p.month);
    }
    if (!p.weekdays.isEmpty()) {
        QStringList days;
        for (const int d : p.weekdays) {
            if (d >= 1 && d <= 7) {
                // An nth prefix applies only with a single weekday: nthWeekday -1 with [5] gives
                // BYDAY=-1FR.
                const QString prefix =
                    p.nthWeekday != 0 && p.weekdays.size() == 1 ? QString::number(p.nthWeekday) : QString();
                days << prefix + QLatin1String(kDayCodes[d - 1]);
            }
        }
        text += QStringLiteral(";BYDAY=") + days.join(u',');
    }
    if (p.dayOfMonth != 0 &&
        (p.frequency == RuleParts::Frequency::Monthly || p.frequency == RuleParts::Frequency::Yearly)) {
        text += QStringLiteral(";BYMONTHDAY=%1").arg(p.dayOfMonth);
    }
    // COUNT wins over UNTIL, and UNTIL is written date-only as yyyyMMdd.
    if (p.count > 0) {
        text += QStringLiteral(";COUNT=%1").arg(p.count);
    } else if (p.until.isValid()) {
        text += QStringLiteral(";UNTIL=") + p.until.toString(QStringLiteral("yyyyMMdd"));
    }
    return text;
}

std::optional<RuleParts> PartsOfRule(const QString& rule)
{
    const std::optional<icalrecurrencetype> r = readRule(rule);
    if (!r) {
        return std::nullopt;
    }
    // A rule with any BY part that RuleParts cannot hold is refused.
    if (!values(r->by_second).isEmpty() || !values(r->by_minute).isEmpty() || !values(r->by_hour).isEmpty() ||
        !values(r->by_year_day).isEmpty() || !values(r->by_week_no).isEmpty() || !values(r->by_set_pos).isEmpty()) {
        return std::nullopt;
    }
    RuleParts p;
    p.frequency = static_cast<RuleParts::Frequency>(r->freq - ICAL_DAILY_RECURRENCE);
    p.interval = r->interval;
    const QList<short> days = values(r->by_day);
    for (const short d : days) {
        const int position = icalrecurrencetype_day_position(d);
        if (position != 0) {
            // A position such as -1FR is kept only as the single day of a monthly or yearly rule.
            if (days.size() > 1 || p.frequency == RuleParts::Frequency::Daily ||
                p.frequency == RuleParts::Frequency::Weekly) {
                return std::nullopt;
            }
            p.nthWeekday = position;
        }
        const int weekday = icalrecurrencetype_day_day_of_week(d); // 1 = Sunday
        // Mapped to Monday = 1 .. Sunday = 7: Sunday's 1 becomes 7 and Monday's 2 becomes 1.
        p.weekdays << (weekday == 1 ? 7 : weekday - 1);
    }
    std::sort(p.weekdays.begin(), p.weekdays.end());
    const QList<short> monthDays = values(r->by_month_day);
    // At most one month day is allowed, never together with weekdays; a negative one must be -1.
    if (monthDays.size() > 1 || (monthDays.size() == 1 && !p.weekdays.isEmpty())) {
        return std::nullopt;
    }
    if (!monthDays.isEmpty()) {
        if (p.frequency == RuleParts::Frequency::Daily || p.frequency == RuleParts::Frequency::Weekly ||
            (monthDays.first() < 0 && monthDays.first() != -1)) {
            return std::nullopt;
        }
        p.dayOfMonth = monthDays.first();
    }
    const QList<short> months = values(r->by_month);
    // BYMONTH is allowed only as a single month of a yearly rule.
    if (months.size() > 1 || (months.size() == 1 && p.frequency != RuleParts::Frequency::Yearly)) {
        return std::nullopt;
    }
    if (!months.isEmpty()) {
        p.month = icalrecurrencetype_month_month(months.first());
    }
    if (p.frequency == RuleParts::Frequency::Daily && !p.weekdays.isEmpty()) {
        return std::nullopt;
    }
    p.count = r->count;
    // UNTIL keeps only its date; a null time means there is no UNTIL.
    if (!icaltime_is_null_time(r->until)) {
        p.until = QDate(r->until.year, r->until.month, r->until.day);
    }
    return p;
}
