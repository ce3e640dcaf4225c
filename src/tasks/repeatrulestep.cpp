#include "icalerrors.h"
#include "repeatrule.h"
#include "repeatrule_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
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
