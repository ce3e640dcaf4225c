#include "repeatrule.h"

#include "icalerrors.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <libical/ical.h>
#include <memory>

namespace {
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
    const QString s = text.simplified().toLower();
    RepeatRule rule;
    if (s.isEmpty() || s == u"none") {
        return rule;
    }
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
    if (!m.captured(2).isEmpty()) {
        rule.interval = m.captured(2).toInt();
        if (rule.interval < 1 || rule.interval > kMaxInterval) {
            return std::nullopt;
        }
    }
    if (!m.captured(4).isEmpty()) {
        rule.anchorDay = m.captured(4).toInt();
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
        while (next.dayOfWeek() > 5) {
            next = next.addDays(1);
        }
        return next;
    }
    case RepeatRule::Unit::Month: {
        const int months = date.year() * 12 + (date.month() - 1) + rule.interval;
        return onDay(months / 12, months % 12 + 1, day);
    }
    case RepeatRule::Unit::Year:
        // The anchor of a yearly rule is a day of the date's own month (Feb 29).
        return onDay(date.year() + rule.interval, date.month(), day);
    }
    return {};
}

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
    return QStringLiteral("A repeat rule is one of: daily, weekdays, weekly, monthly, yearly, every N days, "
                          "every N weeks, every N months, every N years (N from 1 to %1), every mon,wed, every 2 "
                          "weeks on tue,thu, last fri monthly, 2nd tue monthly, monthly on day 15, or an iCalendar "
                          "rule such as RRULE:FREQ=WEEKLY;BYDAY=MO,WE.")
        .arg(RepeatRule::kMaxInterval);
}

// ---- Rules as iCalendar RRULE text ----

namespace {

constexpr std::array<const char*, 7> kDayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
constexpr std::array<const char*, 7> kDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

// The rule read by the library; nullopt when it cannot read it, or for a rule this program does not step:
// more often than daily (a task is no alarm clock, and the library's search for an occurrence of such a
// rule that never matches runs for minutes), another calendar scale.
std::optional<icalrecurrencetype> readRule(const QString& rule)
{
    if (rule.isEmpty() || rule.size() > kMaxRuleLength) {
        return std::nullopt;
    }
    QuietIcalErrors();
    const QByteArray bytes = rule.toUtf8();
    if (bytes.contains('\0') || bytes.contains('\n') || bytes.contains('\r')) {
        return std::nullopt;
    }
    icalerror_clear_errno();
    icalrecurrencetype r = icalrecurrencetype_from_string(bytes.constData());
    const bool failed = icalerrno != ICAL_NO_ERROR;
    icalerror_clear_errno();
    if (r.rscale) {
        free(r.rscale);
        r.rscale = nullptr;
        return std::nullopt;
    }
    if (failed || r.freq < ICAL_DAILY_RECURRENCE || r.freq > ICAL_YEARLY_RECURRENCE || r.interval < 1 || r.count < 0) {
        return std::nullopt;
    }
    return r;
}

template <std::size_t N> QList<short> values(const short (&array)[N])
{
    QList<short> list;
    for (std::size_t i = 0; i < N && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        list << array[i];
    }
    return list;
}

// A day of some month of the rule: a BYMONTHDAY no month of its BYMONTH has (Feb 30) makes the library
// search every year up to its last one.
bool monthDaysCanMatch(const icalrecurrencetype& r)
{
    const QList<short> days = values(r.by_month_day);
    if (days.isEmpty()) {
        return true;
    }
    QList<short> months = values(r.by_month);
    if (months.isEmpty()) {
        months = {1};
    }
    int longest = 0;
    for (const short m : months) {
        const int month = icalrecurrencetype_month_month(m);
        if (month < 1 || month > 12) {
            return false;
        }
        longest = std::max(longest, QDate(2024, month, 1).daysInMonth());
    }
    return std::any_of(days.begin(), days.end(), [&](short d) { return d != 0 && std::abs(d) <= longest; });
}

// Some day of the month is both one of the BYMONTHDAY and the nth weekday a BYDAY names (the first Monday is
// never the 31st): else the library searches every year up to its last one.
bool nthDaysCanMatch(const icalrecurrencetype& r)
{
    const QList<short> monthDays = values(r.by_month_day);
    const QList<short> days = values(r.by_day);
    if (monthDays.isEmpty() || days.isEmpty()) {
        return true;
    }
    for (const short day : days) {
        const int n = icalrecurrencetype_day_position(day);
        if (n == 0) {
            return true;
        }
        for (int length = 28; length <= 31; ++length) {
            const int first = n > 0 ? 7 * n - 6 : length + 7 * n + 1;
            for (const short d : monthDays) {
                const int at = d > 0 ? d : length + d + 1;
                if (at >= 1 && at <= length && at >= first && at <= first + 6) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Every BYSETPOS can name a member of a period's set: one past the most days a period of the rule can
// hold (a sixth Monday of a month) makes the library search every year up to its last one.
bool setPositionsCanMatch(const icalrecurrencetype& r)
{
    const QList<short> positions = values(r.by_set_pos);
    if (positions.isEmpty()) {
        return true;
    }
    const qsizetype days = values(r.by_day).size();
    const qsizetype monthDays = values(r.by_month_day).size();
    const qsizetype months = std::max<qsizetype>(1, values(r.by_month).size());
    qsizetype most = 0;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        most = 1;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        most = days > 0 ? days : 1;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        most = monthDays > 0 ? monthDays : days > 0 ? 5 * days : 1;
        break;
    default:
        most = monthDays > 0 ? monthDays * months : days > 0 ? 53 * days : 366;
        break;
    }
    most *= std::max<qsizetype>(1, values(r.by_hour).size()) * std::max<qsizetype>(1, values(r.by_minute).size()) *
            std::max<qsizetype>(1, values(r.by_second).size());
    return std::all_of(positions.begin(), positions.end(), [most](short p) { return p != 0 && std::abs(p) <= most; });
}

struct IteratorFree
{
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

icaltimetype icalOf(const QDate& date, const QTime& time, bool allDay)
{
    icaltimetype v = icaltime_null_time();
    v.year = date.year();
    v.month = date.month();
    v.day = date.day();
    if (allDay) {
        v.is_date = 1;
    } else {
        v.hour = time.hour();
        v.minute = time.minute();
        v.second = time.second();
    }
    return v;
}

QString dayList(const QList<int>& days, const char* const* words)
{
    QStringList names;
    for (const int d : days) {
        names << QString::fromLatin1(words[d - 1]);
    }
    if (names.size() < 2) {
        return names.join(QString());
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString ordinalWord(int n)
{
    switch (n) {
    case 1:
        return QStringLiteral("first");
    case 2:
        return QStringLiteral("second");
    case 3:
        return QStringLiteral("third");
    case 4:
        return QStringLiteral("fourth");
    case 5:
        return QStringLiteral("fifth");
    case -1:
        return QStringLiteral("last");
    case -2:
        return QStringLiteral("second to last");
    default:
        return QString::number(n) + QStringLiteral("th");
    }
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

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
        const int day = rule.anchorDay > 0 ? rule.anchorDay : (due.isValid() ? due.day() : 0);
        const QString base = withInterval(QStringLiteral("MONTHLY"), rule.interval);
        return day > 28 || rule.anchorDay > 0 ? base + u';' + monthDayRule(day) : base;
    }
    case RepeatRule::Unit::Year: {
        const int day = rule.anchorDay > 0 ? rule.anchorDay : (due.isValid() ? due.day() : 0);
        const QString base = withInterval(QStringLiteral("YEARLY"), rule.interval);
        // Only February is short of a day some years.
        return day > 28 && due.isValid() && due.month() == 2 ? base + QStringLiteral(";BYMONTH=2;BYMONTHDAY=-1") : base;
    }
    }
    return {};
}

// The same rule for stepping: a plain monthly or yearly rule from a day that some months lack keeps to
// that day or the last day before it (Jan 31 -> Feb 28 -> Mar 31), as task programs move such a task on,
// where the rule read to the letter would pass over the short months.
icalrecurrencetype forStepping(icalrecurrencetype r, const QDate& from)
{
    const bool plain = values(r.by_day).isEmpty() && values(r.by_month_day).isEmpty() &&
                       values(r.by_year_day).isEmpty() && values(r.by_week_no).isEmpty() &&
                       values(r.by_set_pos).isEmpty();
    if (!plain || from.day() <= 28) {
        return r;
    }
    if (r.freq == ICAL_MONTHLY_RECURRENCE && values(r.by_month).isEmpty()) {
        for (int d = 28; d <= from.day(); ++d) {
            r.by_month_day[d - 28] = static_cast<short>(d);
        }
        r.by_month_day[from.day() - 27] = ICAL_RECURRENCE_ARRAY_MAX;
        r.by_set_pos[0] = -1;
        r.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
    } else if (r.freq == ICAL_YEARLY_RECURRENCE && values(r.by_month).isEmpty() && from.month() == 2) {
        r.by_month[0] = 2;
        r.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        r.by_month_day[0] = -1;
        r.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    return r;
}

// The rule text with its COUNT set to `count`, every other byte kept.
QString withCount(const QString& rule, int count)
{
    static const QRegularExpression part(QStringLiteral("(^|;)(COUNT=)\\s*\\d+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = rule;
    const QRegularExpressionMatch m = part.match(text);
    if (m.hasMatch()) {
        text.replace(m.capturedStart(0), m.capturedLength(0), m.captured(1) + m.captured(2) + QString::number(count));
    }
    return text;
}

} // namespace

QDateTime ResolveWallClock(const QDate& date, const QTime& time)
{
    const QDateTime t(date, time);
    if (!date.isValid() || !time.isValid()) {
        return t;
    }
    if (t.isValid() && t.time() == time && t.date() == date) {
        return t;
    }
    // A time the clock skips: the offset before the change, counted on into the new one.
    const QDateTime before(date.addDays(-1), time);
    const qint64 utcMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(before.offsetFromUtc()) * 1000;
    return QDateTime::fromMSecsSinceEpoch(utcMs);
}

QString RecurrenceOf(const QString& text, const QDate& due)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive)) {
        return s.mid(6).trimmed();
    }
    if (const std::optional<RepeatRule> words = RepeatRule::Parse(s)) {
        return recurrenceOfWords(*words, due);
    }
    // Kept as written: a custom rule of another program.
    return text;
}

std::optional<QString> RecurrenceOfInput(const QString& input, const QDate& due)
{
    const QString s = input.simplified();
    if (const std::optional<RepeatRule> words = RepeatRule::Parse(s)) {
        return recurrenceOfWords(*words, due);
    }
    if (s.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("FREQ="), Qt::CaseInsensitive)) {
        QString rule = RecurrenceOf(s);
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
    return rule.size() <= kMaxRuleLength && !rule.contains(u'\n') && !rule.contains(u'\r') && !rule.contains(QChar(0));
}

QString RuleFromParts(const RuleParts& p)
{
    static const char* const freqs[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    QString text = withInterval(QLatin1String(freqs[static_cast<int>(p.frequency)]), std::max(1, p.interval));
    if (p.frequency == RuleParts::Frequency::Yearly && p.month >= 1 && p.month <= 12) {
        text += QStringLiteral(";BYMONTH=%1").arg(p.month);
    }
    if (!p.weekdays.isEmpty()) {
        QStringList days;
        for (const int d : p.weekdays) {
            if (d >= 1 && d <= 7) {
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
            if (days.size() > 1 || p.frequency == RuleParts::Frequency::Daily ||
                p.frequency == RuleParts::Frequency::Weekly) {
                return std::nullopt;
            }
            p.nthWeekday = position;
        }
        const int weekday = icalrecurrencetype_day_day_of_week(d); // 1 = Sunday
        p.weekdays << (weekday == 1 ? 7 : weekday - 1);
    }
    std::sort(p.weekdays.begin(), p.weekdays.end());
    const QList<short> monthDays = values(r->by_month_day);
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
    if (!icaltime_is_null_time(r->until)) {
        p.until = QDate(r->until.year, r->until.month, r->until.day);
    }
    return p;
}

QString DescribeRule(const QString& text)
{
    const QString rule = RecurrenceOf(text);
    if (rule.isEmpty()) {
        return {};
    }
    // The days a short month lacks, kept to as near as it has: "day 30 (the last day in shorter months)".
    static const QRegularExpression shortMonths(
        QStringLiteral("^FREQ=MONTHLY(?:;INTERVAL=(\\d+))?;BYMONTHDAY=28,29(,30)?;BYSETPOS=-1$"));
    if (const QRegularExpressionMatch m = shortMonths.match(rule); m.hasMatch()) {
        const int interval = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        return QStringLiteral("on day %1 of every %2 (the last day in shorter months)")
            .arg(m.captured(2).isEmpty() ? 29 : 30)
            .arg(interval > 1 ? QStringLiteral("%1 months").arg(interval) : QStringLiteral("month"));
    }
    const std::optional<RuleParts> p = PartsOfRule(rule);
    if (!p) {
        return QStringLiteral("custom rule");
    }
    static const char* const units[] = {"day", "week", "month", "year"};
    const QString unit = QLatin1String(units[static_cast<int>(p->frequency)]);
    const QString every =
        p->interval > 1 ? QStringLiteral("every %1 %2s").arg(p->interval).arg(unit) : QStringLiteral("every ") + unit;
    QString words;
    const QString monthName =
        p->month >= 1 && p->month <= 12 ? QString::fromLatin1(kMonthNames[p->month - 1]) : QString();
    // "of every month" / "of every 2 months" / "of February every year"
    const QString period = p->frequency == RuleParts::Frequency::Yearly
                               ? (monthName.isEmpty() ? QString(QStringLiteral("the month, ") + every)
                                                      : QString(monthName + QStringLiteral(", ") + every))
                               : every;
    if (p->nthWeekday != 0) {
        words = QStringLiteral("on the %1 %2 of %3")
                    .arg(ordinalWord(p->nthWeekday), QLatin1String(kDayNames[p->weekdays.first() - 1]), period);
    } else if (p->dayOfMonth == -1) {
        words = QStringLiteral("on the last day of ") + period;
    } else if (p->dayOfMonth > 0) {
        words = p->frequency == RuleParts::Frequency::Yearly && !monthName.isEmpty()
                    ? QStringLiteral("%1 on %2 %3").arg(every, monthName).arg(p->dayOfMonth)
                    : QStringLiteral("on day %1 of %2").arg(p->dayOfMonth).arg(period);
    } else if (p->weekdays == QList<int>{1, 2, 3, 4, 5} && p->interval == 1) {
        words = QStringLiteral("every weekday");
    } else if (!p->weekdays.isEmpty()) {
        QList<int> days = p->weekdays;
        words = p->interval > 1 && p->frequency == RuleParts::Frequency::Weekly
                    ? QString(every + QStringLiteral(" on ") + dayList(days, kDayNames.data()))
                    : QString(QStringLiteral("every ") + dayList(days, kDayNames.data()));
        if (p->frequency == RuleParts::Frequency::Monthly || p->frequency == RuleParts::Frequency::Yearly) {
            words += QStringLiteral(" of ") + period;
        }
    } else if (p->frequency == RuleParts::Frequency::Yearly && !monthName.isEmpty()) {
        words = every + QStringLiteral(" in ") + monthName;
    } else {
        words = every;
    }
    if (p->count > 0) {
        words += p->count == 1 ? QStringLiteral(", once") : QStringLiteral(", %1 times").arg(p->count);
    } else if (p->until.isValid()) {
        words += QStringLiteral(", until ") + p->until.toString(Qt::ISODate);
    }
    return words;
}

RuleStep StepRule(const QString& text, const QDate& day, const QTime& time, bool allDay, const QDate& afterDay)
{
    RuleStep step;
    const QString rule = RecurrenceOf(text, day);
    // The words of an older row go on as the rule they name.
    step.rule = RepeatRule::Parse(text) ? rule : text;
    std::optional<icalrecurrencetype> r = readRule(rule);
    if (!r) {
        step.outcome = RuleStep::Outcome::Unreadable;
        return step;
    }
    if (!day.isValid() || (!allDay && !time.isValid()) || !monthDaysCanMatch(*r) || !setPositionsCanMatch(*r) ||
        !nthDaysCanMatch(*r)) {
        return step;
    }
    // The current occurrence is the first of what is left of the series; the COUNT is counted here so
    // that the library never has to walk a huge one.
    const int count = r->count;
    r->count = 0;
    icalrecurrencetype stepping = forStepping(*r, day);
    const std::unique_ptr<icalrecur_iterator, IteratorFree> it(
        icalrecur_iterator_new(stepping, icalOf(day, time, allDay)));
    if (!it) {
        icalerror_clear_errno();
        return step;
    }
    // Compared as wall-clock dates and times: a time the clock skips is no QDateTime of its own.
    const auto key = [allDay](const QDate& d, const QTime& t) {
        return std::pair(d.toJulianDay(), allDay ? 0 : t.msecsSinceStartOfDay());
    };
    const auto from = key(day, time);
    int used = 0;
    for (int i = 0; i < kMaxRuleSteps; ++i) {
        const icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t)) {
            break;
        }
        const QDate date(t.year, t.month, t.day);
        const QTime at = allDay ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
        if (!date.isValid() || !at.isValid() || key(date, at) <= from) {
            continue;
        }
        ++used;
        if (count > 0 && used >= count) {
            // The current one was the last of the series.
            break;
        }
        if (afterDay.isValid() && date <= afterDay) {
            ++step.skipped;
            continue;
        }
        step.outcome = RuleStep::Outcome::Next;
        step.day = date;
        step.next = allDay ? QDateTime(date, at) : ResolveWallClock(date, at);
        if (count > 0) {
            step.rule = withCount(step.rule, count - used);
        }
        return step;
    }
    icalerror_clear_errno();
    return step;
}
