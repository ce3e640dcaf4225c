/*
 * Turns a rule's text into a sentence in the window's language. DescribeRule first normalises the
 * text with RecurrenceOf, so words from older rows are described like RRULEs. It then checks for
 * the monthly short-month rule and otherwise describes the RuleParts from PartsOfRule. The helpers
 * below supply translated day lists, ordinals, month names and "every N" phrases, all under the
 * "RepeatRuleWords" context.
 */
#include "repeatrule.h"
#include "repeatrule_p.h"

#include <QCoreApplication>
#include <QStringList>

#include <iterator>

namespace {
// The rule in words is shown in the window's language; tasks-cli has no translator and keeps the English.
// A text of the tables below (QT_TRANSLATE_NOOP) in the window's language.
QString translated(const char* text)
{
    // The context must be the one the QT_TRANSLATE_NOOP tables were marked with; otherwise no
    // translation is found and the English text comes back unchanged.
    return QCoreApplication::translate("RepeatRuleWords", text);
}

// Indexed by day number less one, Monday first, as RuleParts::weekdays numbers days 1 to 7.
const char* const kDayWords[] = {
    QT_TRANSLATE_NOOP("RepeatRuleWords", "Monday"),    QT_TRANSLATE_NOOP("RepeatRuleWords", "Tuesday"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "Wednesday"), QT_TRANSLATE_NOOP("RepeatRuleWords", "Thursday"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "Friday"),    QT_TRANSLATE_NOOP("RepeatRuleWords", "Saturday"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "Sunday"),
};
// Keeps this table as long as the shared seven day names.
static_assert(std::size(kDayWords) == kDayNames.size());

// Joins day numbers (each 1 to 7) into one phrase; the last two are joined by the translated
// "and".
QString dayList(const QList<int>& days)
{
    QStringList names;
    for (const int d : days) {
        names << translated(kDayWords[d - 1]);
    }
    // No days give "" and one day gives its name alone, with no "and".
    if (names.size() < 2) {
        return names.join(QString());
    }
    // For {1, 3, 5} the names left are "Monday, Wednesday" and the result is "Monday, Wednesday
    // and Friday".
    const QString last = names.takeLast();
    return QCoreApplication::translate("RepeatRuleWords", "%1 and %2").arg(names.join(QStringLiteral(", ")), last);
}

QString ordinalWord(int n)
{
    // Positive n counts from the start of the month and negative n from its end, as
    // RuleParts::nthWeekday does.
    switch (n) {
    case 1:
        return QCoreApplication::translate("RepeatRuleWords", "first");
    case 2:
        return QCoreApplication::translate("RepeatRuleWords", "second");
    case 3:
        return QCoreApplication::translate("RepeatRuleWords", "third");
    case 4:
        return QCoreApplication::translate("RepeatRuleWords", "fourth");
    case 5:
        return QCoreApplication::translate("RepeatRuleWords", "fifth");
    case -1:
        return QCoreApplication::translate("RepeatRuleWords", "last");
    case -2:
        return QCoreApplication::translate("RepeatRuleWords", "second to last");
    default:
        // Any other value is the number followed by "th".
        return QCoreApplication::translate("RepeatRuleWords", "%1th").arg(n);
    }
}

// Indexed by month less one.
const char* const kMonthNames[] = {
    QT_TRANSLATE_NOOP("RepeatRuleWords", "January"),   QT_TRANSLATE_NOOP("RepeatRuleWords", "February"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "March"),     QT_TRANSLATE_NOOP("RepeatRuleWords", "April"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "May"),       QT_TRANSLATE_NOOP("RepeatRuleWords", "June"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "July"),      QT_TRANSLATE_NOOP("RepeatRuleWords", "August"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "September"), QT_TRANSLATE_NOOP("RepeatRuleWords", "October"),
    QT_TRANSLATE_NOOP("RepeatRuleWords", "November"),  QT_TRANSLATE_NOOP("RepeatRuleWords", "December"),
};

// "every week", "every 2 weeks".
QString everyUnit(RuleParts::Frequency frequency, int interval)
{
    // Yearly breaks to the return after the switch, so every frequency reaches a return. An
    // interval of 1 or less uses the singular phrase.
    switch (frequency) {
    case RuleParts::Frequency::Daily:
        return interval > 1 ? QCoreApplication::translate("RepeatRuleWords", "every %n days", nullptr, interval)
                            : QCoreApplication::translate("RepeatRuleWords", "every day");
    case RuleParts::Frequency::Weekly:
        return interval > 1 ? QCoreApplication::translate("RepeatRuleWords", "every %n weeks", nullptr, interval)
                            : QCoreApplication::translate("RepeatRuleWords", "every week");
    case RuleParts::Frequency::Monthly:
        return interval > 1 ? QCoreApplication::translate("RepeatRuleWords", "every %n months", nullptr, interval)
                            : QCoreApplication::translate("RepeatRuleWords", "every month");
    case RuleParts::Frequency::Yearly:
        break;
    }
    return interval > 1 ? QCoreApplication::translate("RepeatRuleWords", "every %n years", nullptr, interval)
                        : QCoreApplication::translate("RepeatRuleWords", "every year");
}

} // namespace

QString DescribeRule(const QString& text)
{
    // "" and "none" give "", so no rule is described as nothing.
    const QString rule = RecurrenceOf(text);
    if (rule.isEmpty()) {
        return {};
    }
    // The days a short month lacks, kept to as near as it has: "day 30 (the last day in shorter months)".
    static const QRegularExpression shortMonths(
        QStringLiteral("^FREQ=MONTHLY(?:;INTERVAL=(\\d+))?;BYMONTHDAY=28,29(,30)?;BYSETPOS=-1$"));
    // This is the shape StepRule's monthly rule takes for a day some months lack. For example,
    // "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=28,29,30;BYSETPOS=-1" gives interval 2 and day 30.
    if (const QRegularExpressionMatch m = shortMonths.match(rule); m.hasMatch()) {
        const int interval = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        // The optional ",30" capture tells day 30 (28,29,30) from day 29 (28,29).
        const int day = m.captured(2).isEmpty() ? 29 : 30;
        return interval > 1
                   ? QCoreApplication::translate("RepeatRuleWords",
                                                 "on day %1 of every %n months (the last day in shorter months)",
                                                 nullptr, interval)
                         .arg(day)
                   : QCoreApplication::translate("RepeatRuleWords",
                                                 "on day %1 of every month (the last day in shorter months)")
                         .arg(day);
    }
    // A rule that PartsOfRule cannot hold is still kept, but it is only named.
    const std::optional<RuleParts> p = PartsOfRule(rule);
    if (!p) {
        return QCoreApplication::translate("RepeatRuleWords", "custom rule");
    }
    const QString every = everyUnit(p->frequency, p->interval);
    QString words;
    // Month 0 (the month of the date) gives no name, so yearly wording falls back to "the month".
    const QString monthName = p->month >= 1 && p->month <= 12 ? translated(kMonthNames[p->month - 1]) : QString();
    // "of every month" / "of every 2 months" / "of February every year"
    const QString period =
        p->frequency == RuleParts::Frequency::Yearly
            ? (monthName.isEmpty() ? QCoreApplication::translate("RepeatRuleWords", "the month, %1").arg(every)
                                   : QCoreApplication::translate("RepeatRuleWords", "%1, %2").arg(monthName, every))
            : every;
    // The first matching case wins: an nth weekday before a day of the month, and both before
    // plain weekdays. "BYDAY=-1FR" gives "on the last Friday of every month".
    if (p->nthWeekday != 0) {
        words = QCoreApplication::translate("RepeatRuleWords", "on the %1 %2 of %3")
                    .arg(ordinalWord(p->nthWeekday), translated(kDayWords[p->weekdays.first() - 1]), period);
    } else if (p->dayOfMonth == -1) {
        words = QCoreApplication::translate("RepeatRuleWords", "on the last day of %1").arg(period);
    } else if (p->dayOfMonth > 0) {
        // With a month: "every year on March 15". Without one: "on day 15 of every 2 months".
        words = p->frequency == RuleParts::Frequency::Yearly && !monthName.isEmpty()
                    ? QCoreApplication::translate("RepeatRuleWords", "%1 on %2 %3")
                          .arg(every, monthName, QString::number(p->dayOfMonth))
                    : QCoreApplication::translate("RepeatRuleWords", "on day %1 of %2")
                          .arg(QString::number(p->dayOfMonth), period);
    } else if (p->weekdays == QList<int>{1, 2, 3, 4, 5} && p->interval == 1) {
        // Only an interval of 1 gives this phrase; every 2 weeks on Monday to Friday falls to the
        // next case.
        words = QCoreApplication::translate("RepeatRuleWords", "every weekday");
    } else if (!p->weekdays.isEmpty()) {
        const QList<int> days = p->weekdays;
        // Weekly with interval 2 on Tuesday and Thursday gives "every 2 weeks on Tuesday and
        // Thursday".
        words = p->interval > 1 && p->frequency == RuleParts::Frequency::Weekly
                    ? QCoreApplication::translate("RepeatRuleWords", "%1 on %2").arg(every, dayList(days))
                    : QCoreApplication::translate("RepeatRuleWords", "every %1").arg(dayList(days));
        // A monthly rule on Friday gives "every Friday of every month".
        if (p->frequency == RuleParts::Frequency::Monthly || p->frequency == RuleParts::Frequency::Yearly) {
            words = QCoreApplication::translate("RepeatRuleWords", "%1 of %2").arg(words, period);
        }
    } else if (p->frequency == RuleParts::Frequency::Yearly && !monthName.isEmpty()) {
        // Yearly with only a month gives "every year in March".
        words = QCoreApplication::translate("RepeatRuleWords", "%1 in %2").arg(every, monthName);
    } else {
        words = every;
    }
    // COUNT is checked before UNTIL, so only one end is ever added. For example, count 5 gives
    // "every week, 5 times".
    if (p->count > 0) {
        words = p->count == 1
                    ? QCoreApplication::translate("RepeatRuleWords", "%1, once").arg(words)
                    : QCoreApplication::translate("RepeatRuleWords", "%1, %n times", nullptr, p->count).arg(words);
    } else if (p->until.isValid()) {
        // The end day is shown as an ISO date in every language.
        words =
            QCoreApplication::translate("RepeatRuleWords", "%1, until %2").arg(words, p->until.toString(Qt::ISODate));
    }
    return words;
}
