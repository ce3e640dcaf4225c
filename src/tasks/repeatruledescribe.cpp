#include "repeatrule.h"
#include "repeatrule_p.h"

#include <QStringList>

namespace {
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

} // namespace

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
