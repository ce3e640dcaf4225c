#include "repeatrule.h"

#include <QRegularExpression>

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
                          "every N weeks, every N months, every N years (N from 1 to %1).")
        .arg(RepeatRule::kMaxInterval);
}
