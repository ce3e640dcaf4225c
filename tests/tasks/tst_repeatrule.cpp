/*
 * Checks the repeat rules of tasks through Qt table tests: a `_data` slot fills rows that the slot
 * of the same name fetches and checks. Rules in words go through RepeatRule::Parse, RuleForNext
 * and NextOccurrence, and RRULE text goes through StepRule, IsReadableRule, DescribeRule,
 * RecurrenceOf, RecurrenceOfInput, PartsOfRule and RuleFromParts. The chained tests feed the rule
 * and date that one step returns into the next step, so a row checks a series of completions
 * rather than a single step. Tests whose times depend on daylight saving switch the process zone
 * with ZoneFor for their own scope.
 */
#include "tasks/repeatrule.h"

#include <QTest>

#include <ctime>

namespace {
// Local time is the zone of the row; the process zone is set back afterwards.
struct ZoneFor
{
    // The previous TZ is read before it is overwritten so the destructor can put it back; steps
    // and wallClock hold one on the stack, so the zone lasts for exactly one test call.
    explicit ZoneFor(const QByteArray& zone) : saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ; without it, local-time conversions would keep using
        // the old zone.
        tzset();
    }
    ~ZoneFor()
    {
        qputenv("TZ", saved);
        // The zone must be reread after restoring as well, or later tests would still run under
        // this row's zone.
        tzset();
    }
    QByteArray saved;
};

// Ten characters is a bare ISO date such as 2025-06-23, which becomes midnight; longer text is
// read as an ISO date-time. Neither has an offset, so both are local and compare with results made
// under the same zone.
QDateTime at(const QString& text)
{
    return text.size() == 10 ? QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0))
                             : QDateTime::fromString(text, Qt::ISODate);
}
} // namespace

class TestRepeatRule : public QObject
{
    Q_OBJECT

private slots:
    // Covers case and space folding, singular units, an interval of 1 folding to "daily", and
    // refusals: a zero or too large interval, a day anchor on a non-monthly rule, day 32, unknown
    // words and trailing junk. Empty text and "None" are accepted with an empty canonical text.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical"); // "!" = refused
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("none") << "None"
                              << "";
        QTest::newRow("daily") << " DAILY "
                               << "daily";
        QTest::newRow("weekdays") << "Weekdays"
                                  << "weekdays";
        QTest::newRow("every day") << "every day"
                                   << "daily";
        QTest::newRow("every 1 days") << "every 1 days"
                                      << "daily";
        QTest::newRow("every 2 weeks") << "Every  2 Weeks"
                                       << "every 2 weeks";
        QTest::newRow("every 3 months") << "every 3 month"
                                        << "every 3 months";
        QTest::newRow("monthly anchored") << "monthly on day 31"
                                          << "monthly on day 31";
        QTest::newRow("every 0 days") << "every 0 days"
                                      << "!";
        QTest::newRow("interval too large") << "every 1000 days"
                                            << "!";
        QTest::newRow("anchor on daily") << "daily on day 3"
                                         << "!";
        QTest::newRow("anchor 32") << "monthly on day 32"
                                   << "!";
        QTest::newRow("unknown") << "fortnightly"
                                 << "!";
        QTest::newRow("injection") << "daily'; drop table tasks; --"
                                   << "!";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const std::optional<RepeatRule> rule = RepeatRule::Parse(text);
        if (canonical == u"!") {
            QVERIFY(!rule);
            return;
        }
        QVERIFY(rule);
        QCOMPARE(rule->text(), canonical);
        // The canonical text must parse back to an equal rule, so text() loses nothing that Parse
        // reads.
        QCOMPARE(RepeatRule::Parse(rule->text()), rule);
    }

    // Three occurrences in a row, each from the rule the previous one carried.
    void occurrences_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("next");
        // From Jan 31 the series goes to Feb 29 and then back to Mar 31, so the rule carried from
        // the first step must still hold day 31 and not the 29th it landed on.
        QTest::newRow("monthly from Jan 31, leap year")
            << "monthly" << QDate(2024, 1, 31) << QList{QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)};
        QTest::newRow("monthly from Jan 31")
            << "monthly" << QDate(2025, 1, 31) << QList{QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)};
        QTest::newRow("monthly from Jan 30")
            << "monthly" << QDate(2025, 1, 30) << QList{QDate(2025, 2, 28), QDate(2025, 3, 30), QDate(2025, 4, 30)};
        QTest::newRow("monthly across the year")
            << "monthly" << QDate(2025, 12, 15) << QList{QDate(2026, 1, 15), QDate(2026, 2, 15), QDate(2026, 3, 15)};
        // From Nov 30 every 3 months: Feb 28, then May 30 again, because the carried rule keeps
        // day 30.
        QTest::newRow("every 3 months") << "every 3 months" << QDate(2025, 11, 30)
                                        << QList{QDate(2026, 2, 28), QDate(2026, 5, 30), QDate(2026, 8, 30)};
        QTest::newRow("yearly from a leap day")
            << "yearly" << QDate(2024, 2, 29) << QList{QDate(2025, 2, 28), QDate(2026, 2, 28), QDate(2027, 2, 28)};
        // 2100 is a century year that is not a leap year, so the 29th becomes Feb 28; 2104 is a
        // leap year, so the series returns to the 29th.
        QTest::newRow("every 4 years from a leap day")
            << "every 4 years" << QDate(2096, 2, 29)
            << QList{QDate(2100, 2, 28), QDate(2104, 2, 29), QDate(2108, 2, 29)};
        // June 5 2025 is a Thursday: Friday the 6th, then Saturday and Sunday are passed over to
        // Monday the 9th.
        QTest::newRow("weekdays skip the weekend")
            << "weekdays" << QDate(2025, 6, 5) << QList{QDate(2025, 6, 6), QDate(2025, 6, 9), QDate(2025, 6, 10)};
        // Starting on a Saturday, the first step already jumps to Monday.
        QTest::newRow("weekdays from a Saturday")
            << "weekdays" << QDate(2025, 6, 7) << QList{QDate(2025, 6, 9), QDate(2025, 6, 10), QDate(2025, 6, 11)};
        QTest::newRow("every 2 weeks") << "every 2 weeks" << QDate(2025, 12, 24)
                                       << QList{QDate(2026, 1, 7), QDate(2026, 1, 21), QDate(2026, 2, 4)};
        QTest::newRow("daily over a leap day")
            << "daily" << QDate(2028, 2, 28) << QList{QDate(2028, 2, 29), QDate(2028, 3, 1), QDate(2028, 3, 2)};
    }
    void occurrences()
    {
        QFETCH(QString, rule);
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, next);
        std::optional<RepeatRule> current = RepeatRule::Parse(rule);
        QVERIFY(current);
        QDate date = start;
        for (const QDate& expected : next) {
            // RuleForNext has to be called before date is moved on, because both calls must see
            // the occurrence being left.
            const RepeatRule carried = RuleForNext(*current, date);
            date = NextOccurrence(*current, date);
            QCOMPARE(date, expected);
            // The rule travels as text with the task.
            current = RepeatRule::Parse(carried.text());
            QVERIFY(current);
        }
    }
    // Rule text x first occurrence x completions: each step goes on from the occurrence before with the
    // rule it carried; "end" marks a series that ended. Times are the wall clock of the row's zone.
    void steps_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("next");
        const QByteArray berlin = "Europe/Berlin";
        const QByteArray santiago = "America/Santiago";
        // A start with a time gives timed steps; a bare ten-character date makes the row all-day
        // (see steps).
        QTest::newRow("mon,wed") << berlin << "FREQ=WEEKLY;BYDAY=MO,WE"
                                 << "2025-06-02T18:00:00"
                                 << QStringList{"2025-06-04T18:00:00", "2025-06-09T18:00:00", "2025-06-11T18:00:00"};
        QTest::newRow("every 2 weeks mon,wed from a wednesday")
            << berlin << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE"
            << "2025-06-04" << QStringList{"2025-06-16", "2025-06-18", "2025-06-30"};
        // -1FR is the last Friday of each month: Feb 28, Mar 28, Apr 25 in 2025.
        QTest::newRow("last friday") << berlin << "FREQ=MONTHLY;BYDAY=-1FR"
                                     << "2025-01-31" << QStringList{"2025-02-28", "2025-03-28", "2025-04-25"};
        QTest::newRow("second tuesday") << berlin << "FREQ=MONTHLY;BYDAY=2TU"
                                        << "2025-01-14" << QStringList{"2025-02-11", "2025-03-11", "2025-04-08"};
        // BYSETPOS=-1 keeps the last of the weekdays in each month, so a month ending on a weekend
        // gives its last Friday, such as Aug 29.
        QTest::newRow("last workday, BYSETPOS=-1")
            << berlin << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"
            << "2025-05-30" << QStringList{"2025-06-30", "2025-07-31", "2025-08-29"};
        QTest::newRow("end of month") << berlin << "FREQ=MONTHLY;BYMONTHDAY=-1"
                                      << "2024-01-31" << QStringList{"2024-02-29", "2024-03-31", "2024-04-30"};
        // As task programs move such a task on: to the end of the short month, then on from there. The
        // words typed here keep to the day (below).
        QTest::newRow("plain monthly from the 31st") << berlin << "FREQ=MONTHLY"
                                                     << "2025-01-31" << QStringList{"2025-02-28", "2025-03-28"};
        // Unlike the plain RRULE row above, which goes on from Feb 28 to Mar 28, the word rule
        // carries day 31 and returns to Mar 31.
        QTest::newRow("words, monthly from the 31st")
            << berlin << "monthly"
            << "2025-01-31" << QStringList{"2025-02-28", "2025-03-31", "2025-04-30"};
        QTest::newRow("leap day yearly") << berlin << "FREQ=YEARLY"
                                         << "2024-02-29" << QStringList{"2025-02-28", "2026-02-28", "2027-02-28"};
        // The start counts as the first of three occurrences, so two more follow and the third
        // step ends the series.
        QTest::newRow("count 3") << berlin << "FREQ=DAILY;COUNT=3"
                                 << "2025-06-01" << QStringList{"2025-06-02", "2025-06-03", "end"};
        // UNTIL is inclusive: June 15 is still returned, and only the step after it ends.
        QTest::newRow("until") << berlin << "FREQ=WEEKLY;UNTIL=20250615"
                               << "2025-06-01" << QStringList{"2025-06-08", "2025-06-15", "end"};
        // An UNTIL already past makes the very first step report Ended.
        QTest::newRow("until before the start") << berlin << "FREQ=DAILY;UNTIL=20200101"
                                                << "2025-06-01" << QStringList{"end"};
        // A count near the int range is expected to step like any other count.
        QTest::newRow("huge count") << berlin << "FREQ=DAILY;COUNT=1000000000"
                                    << "2025-06-01" << QStringList{"2025-06-02", "2025-06-03"};
        // Rules whose combinations no month can meet are expected to report Ended on the first
        // step.
        QTest::newRow("a february 30th never comes") << berlin << "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30"
                                                     << "2025-01-15" << QStringList{"end"};
        QTest::newRow("an april 31st never comes") << berlin << "FREQ=MONTHLY;BYMONTHDAY=31;BYDAY=FR;BYMONTH=4"
                                                   << "2025-01-15" << QStringList{"end"};
        QTest::newRow("a first monday on the 31st never comes") << berlin << "FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=31"
                                                                << "2025-01-15" << QStringList{"end"};
        // The first month whose last Friday falls on the 25th is April 2025.
        QTest::newRow("a last friday on the 25th") << berlin << "FREQ=MONTHLY;BYDAY=-1FR;BYMONTHDAY=25"
                                                   << "2025-01-15" << QStringList{"2025-04-25"};
        QTest::newRow("a sixth monday never comes") << berlin << "FREQ=MONTHLY;BYSETPOS=6;BYDAY=MO"
                                                    << "2025-01-15" << QStringList{"end"};
        // February has a fifth Monday only in a leap year where Feb 1 is a Monday; after 2004 the
        // next is 2016.
        QTest::newRow("a fifth monday of february, once in years") << berlin << "FREQ=YEARLY;BYMONTH=2;BYDAY=5MO"
                                                                   << "2004-02-29" << QStringList{"2016-02-29"};
        // 02:30 does not exist in Berlin on 2027-03-28, so the step lands on 03:30, and because
        // steps carries that resolved time the following day stays at 03:30.
        QTest::newRow("spring gap, Berlin")
            << berlin << "FREQ=DAILY"
            << "2027-03-27T02:30:00" << QStringList{"2027-03-28T03:30:00", "2027-03-29T03:30:00"};
        // 02:30 occurs twice on the autumn change day; the wall-clock time is kept unchanged.
        QTest::newRow("autumn change, Berlin")
            << berlin << "FREQ=DAILY"
            << "2027-10-30T02:30:00" << QStringList{"2027-10-31T02:30:00", "2027-11-01T02:30:00"};
        // An all-day series keeps advancing one date a day even when the zone's clock change falls
        // at midnight.
        QTest::newRow("all day over the spring change, Santiago")
            << santiago << "FREQ=DAILY"
            << "2025-09-05" << QStringList{"2025-09-06", "2025-09-07", "2025-09-08"};
        // In Santiago the clock skips from 00:00 to 01:00 on 2025-09-07, so 00:30 is resolved to
        // 01:30 and that time is carried on.
        QTest::newRow("midnight gap, Santiago")
            << santiago << "FREQ=WEEKLY"
            << "2025-08-31T00:30:00" << QStringList{"2025-09-07T01:30:00", "2025-09-14T01:30:00"};
        // Rules stored in words by older rows are still stepped by StepRule.
        QTest::newRow("words of an older row") << berlin << "monthly on day 31"
                                               << "2025-02-28" << QStringList{"2025-03-31", "2025-04-30"};
        QTest::newRow("words, every 2 weeks") << berlin << "every 2 weeks"
                                              << "2025-12-24" << QStringList{"2026-01-07", "2026-01-21"};
    }
    void steps()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QStringList, next);
        // The zone is set before any date is read so all conversions below use it.
        const ZoneFor inZone(zone);
        const bool allDay = start.size() == 10;
        QDate day = QDate::fromString(start.left(10), Qt::ISODate);
        // An all-day start carries a null time.
        QTime time = allDay ? QTime() : QTime::fromString(start.mid(11), Qt::ISODate);
        QString carried = rule;
        for (const QString& expected : next) {
            const RuleStep step = StepRule(carried, day, time, allDay);
            if (expected == u"end") {
                QCOMPARE(step.outcome, RuleStep::Outcome::Ended);
                return;
            }
            QCOMPARE(step.outcome, RuleStep::Outcome::Next);
            // Only the first 19 characters are compared, leaving out any fraction or offset the
            // text form might add.
            QCOMPARE(allDay ? step.day.toString(Qt::ISODate) : step.next.toString(Qt::ISODate).left(19), expected);
            // The carried rule must stay readable, or the next call would report Unreadable
            // instead of stepping.
            QVERIFY(IsReadableRule(step.rule));
            day = step.day;
            // The resolved time, not the time first given, is carried; this is what keeps a
            // shifted 03:30 at 03:30.
            time = allDay ? QTime() : step.next.time();
            carried = step.rule;
        }
    }

    // A COUNT goes down with each completion and the rest of the rule is kept as written.
    void countIsCarried()
    {
        const RuleStep step = StepRule("FREQ=WEEKLY;COUNT=5;BYDAY=MO,WE", QDate(2025, 6, 2), {}, true);
        QCOMPARE(step.rule, QString("FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE"));
    }

    // Missed occurrences are passed over: the next one is after the given day, and a COUNT counts them.
    void stepsPastMissedOnes()
    {
        // From Monday June 2 with June 19 as the given day, the Mondays June 9 and 16 are passed
        // over, giving June 23; COUNT drops from 10 to 7, one for the completion and one for each
        // skipped occurrence.
        const RuleStep step =
            StepRule("FREQ=WEEKLY;BYDAY=MO;COUNT=10", QDate(2025, 6, 2), QTime(8, 0), false, QDate(2025, 6, 19));
        QCOMPARE(step.next, at("2025-06-23T08:00:00"));
        QCOMPARE(step.skipped, 2);
        QCOMPARE(step.rule, QString("FREQ=WEEKLY;BYDAY=MO;COUNT=7"));
        // All remaining occurrences of a three-day count fall before June 10, so the series ends.
        QCOMPARE(StepRule("FREQ=DAILY;COUNT=3", QDate(2025, 6, 1), {}, true, QDate(2025, 6, 10)).outcome,
                 RuleStep::Outcome::Ended);
    }

    // Rules the library cannot read, or that this program does not step, are kept and never stepped.
    void customRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("unknown frequency") << "FREQ=FORTNIGHTLY";
        QTest::newRow("unknown part") << "FREQ=WEEKLY;X-NAME=1";
        // A rule with both COUNT and UNTIL is treated as custom.
        QTest::newRow("count and until") << "FREQ=WEEKLY;COUNT=3;UNTIL=20260101";
        QTest::newRow("every second") << "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=31";
        QTest::newRow("every minute") << "FREQ=MINUTELY";
        QTest::newRow("other calendar") << "RSCALE=CHINESE;FREQ=YEARLY";
        // Text holding a line break must not be read as a rule either.
        QTest::newRow("line break") << "FREQ=DAILY\r\nX:1";
    }
    void customRules()
    {
        QFETCH(QString, rule);
        QVERIFY(!IsReadableRule(rule));
        QCOMPARE(DescribeRule(rule), QString("custom rule"));
        const RuleStep step = StepRule(rule, QDate(2025, 6, 2), {}, true);
        QCOMPARE(step.outcome, RuleStep::Outcome::Unreadable);
        // RecurrenceOf hands unreadable rules back unchanged, so they are stored as written.
        QCOMPARE(RecurrenceOf(rule), rule);
    }

    // What a user types: words, day lists, a day of the month, an RRULE; the RRULE text it is stored as.
    void input_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("rule"); // "!" = refused
        QTest::newRow("daily") << "daily" << QDate() << "FREQ=DAILY";
        QTest::newRow("weekdays") << "Weekdays" << QDate() << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
        QTest::newRow("every 2 weeks") << "every 2 weeks" << QDate() << "FREQ=WEEKLY;INTERVAL=2";
        // The due day chooses the stored form: on the 15th a plain monthly rule is enough.
        QTest::newRow("monthly on the 15th") << "monthly" << QDate(2025, 1, 15) << "FREQ=MONTHLY";
        // On the 31st the rule becomes the last day of each month, so short months still get an
        // occurrence.
        QTest::newRow("monthly on the 31st") << "monthly" << QDate(2025, 1, 31) << "FREQ=MONTHLY;BYMONTHDAY=-1";
        // On the 30th the last of days 28 to 30 is chosen each month: the 28th or 29th in
        // February, the 30th elsewhere.
        QTest::newRow("monthly on the 30th")
            << "monthly" << QDate(2025, 1, 30) << "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1";
        // An explicit "on day 31" wins over the due day and becomes the last day of the month.
        QTest::newRow("anchored words") << "every 3 months on day 31" << QDate(2025, 2, 28)
                                        << "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-1";
        // A leap-day due date becomes the last day of February, so common years get Feb 28.
        QTest::newRow("yearly from a leap day")
            << "yearly" << QDate(2024, 2, 29) << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1";
        QTest::newRow("every mon,wed") << "every mon,wed" << QDate() << "FREQ=WEEKLY;BYDAY=MO,WE";
        // Day names are put into week order, Monday first, whatever order they are typed in.
        QTest::newRow("every wednesday and monday")
            << "Every Wednesday and Monday" << QDate() << "FREQ=WEEKLY;BYDAY=MO,WE";
        QTest::newRow("every 2 weeks on tue,thu")
            << "every 2 weeks on tue, thu" << QDate() << "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH";
        QTest::newRow("last fri monthly") << "last fri monthly" << QDate() << "FREQ=MONTHLY;BYDAY=-1FR";
        QTest::newRow("every 2nd tuesday") << "every 2nd Tuesday" << QDate() << "FREQ=MONTHLY;BYDAY=2TU";
        QTest::newRow("monthly on day 15") << "monthly on day 15" << QDate() << "FREQ=MONTHLY;BYMONTHDAY=15";
        // The RRULE: prefix is dropped and the parts are kept in the order typed.
        QTest::newRow("raw rrule") << "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4" << QDate()
                                   << "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4";
        // A raw value typed in lower case is stored in upper case.
        QTest::newRow("raw value, lower case") << "freq=daily;interval=3" << QDate() << "FREQ=DAILY;INTERVAL=3";
        QTest::newRow("none") << "none" << QDate() << "";
        QTest::newRow("unreadable rrule") << "RRULE:FREQ=SOMETIMES" << QDate() << "!";
        QTest::newRow("no day") << "every mon,funday" << QDate() << "!";
        QTest::newRow("sixth tuesday") << "6th tue monthly" << QDate() << "!";
        QTest::newRow("unknown") << "fortnightly" << QDate() << "!";
    }
    void input()
    {
        QFETCH(QString, text);
        QFETCH(QDate, due);
        QFETCH(QString, rule);
        const std::optional<QString> read = RecurrenceOfInput(text, due);
        if (rule == u"!") {
            // On failure, the text that was wrongly accepted is printed.
            QVERIFY2(!read, qPrintable(read.value_or(QString())));
            return;
        }
        QVERIFY(read);
        QCOMPARE(*read, rule);
    }

    // Rules in words, and the parts a dialog builds a rule from, both ways.
    void describe_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("words");
        QTest::newRow("daily") << "FREQ=DAILY"
                               << "every day";
        QTest::newRow("every 3 days") << "FREQ=DAILY;INTERVAL=3"
                                      << "every 3 days";
        QTest::newRow("mon and wed") << "FREQ=WEEKLY;BYDAY=MO,WE"
                                     << "every Monday and Wednesday";
        QTest::newRow("weekdays") << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"
                                  << "every weekday";
        QTest::newRow("every 2 weeks on three days") << "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH,SA"
                                                     << "every 2 weeks on Tuesday, Thursday and Saturday";
        QTest::newRow("every 2 weeks, 5 times") << "FREQ=WEEKLY;INTERVAL=2;COUNT=5"
                                                << "every 2 weeks, 5 times";
        QTest::newRow("last friday") << "FREQ=MONTHLY;BYDAY=-1FR"
                                     << "on the last Friday of every month";
        QTest::newRow("second tuesday, 2 months") << "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU"
                                                  << "on the second Tuesday of every 2 months";
        QTest::newRow("day 15") << "FREQ=MONTHLY;BYMONTHDAY=15"
                                << "on day 15 of every month";
        QTest::newRow("last day") << "FREQ=MONTHLY;BYMONTHDAY=-1"
                                  << "on the last day of every month";
        // Days 28 to 30 with BYSETPOS=-1 are described as day 30 with a note for shorter months.
        QTest::newRow("day 30 or the last") << "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1"
                                            << "on day 30 of every month (the last day in shorter months)";
        QTest::newRow("yearly on a date") << "FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4"
                                          << "every year on July 4";
        QTest::newRow("until") << "FREQ=DAILY;UNTIL=20251231"
                               << "every day, until 2025-12-31";
        // Word rules from older rows are described as they stand.
        QTest::newRow("words of an older row") << "every 2 weeks"
                                               << "every 2 weeks";
        // Parts the description has no words for fall back to "custom rule".
        QTest::newRow("week numbers") << "FREQ=YEARLY;BYWEEKNO=20"
                                      << "custom rule";
        QTest::newRow("none") << ""
                              << "";
    }
    void describe()
    {
        QFETCH(QString, rule);
        QFETCH(QString, words);
        QCOMPARE(DescribeRule(rule), words);
        // Whatever parts read from a rule make the same rule again.
        if (const std::optional<RuleParts> parts = PartsOfRule(rule)) {
            QCOMPARE(PartsOfRule(RuleFromParts(*parts)), parts);
            QCOMPARE(DescribeRule(RuleFromParts(*parts)), words);
        }
    }

    void partsMakeRules()
    {
        // Weekdays are numbered from Monday as 1, so 5 is Friday and {1, 3} is Monday and
        // Wednesday; an nthWeekday of -1 writes the weekday as -1FR.
        RuleParts p;
        p.frequency = RuleParts::Frequency::Monthly;
        p.weekdays = {5};
        p.nthWeekday = -1;
        p.count = 6;
        QCOMPARE(RuleFromParts(p), QString("FREQ=MONTHLY;BYDAY=-1FR;COUNT=6"));
        // The parts are reset without a frequency, yet the rule comes out weekly, so weekly is the
        // default.
        p = {};
        p.weekdays = {1, 3};
        p.interval = 2;
        p.until = QDate(2026, 3, 1);
        QCOMPARE(RuleFromParts(p), QString("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;UNTIL=20260301"));
        // The parts read from the built rule must equal those it was built from, including the
        // UNTIL date.
        QCOMPARE(PartsOfRule(RuleFromParts(p)), p);
    }

    // A time the clock skips is read as the clock shows it; every other time is kept.
    void wallClock()
    {
        const ZoneFor inZone("Europe/Berlin");
        // 02:30 is skipped on 2027-03-28 in Berlin and is moved forward by the one-hour gap to
        // 03:30.
        QCOMPARE(ResolveWallClock(QDate(2027, 3, 28), QTime(2, 30)), at("2027-03-28T03:30:00"));
        // 03:00 is the first time after the gap and exists, so it is kept.
        QCOMPARE(ResolveWallClock(QDate(2027, 3, 28), QTime(3, 0)), at("2027-03-28T03:00:00"));
        // 02:30 happens twice on the autumn change day; only the wall-clock time is checked, not
        // which of the two offsets is chosen.
        QCOMPARE(ResolveWallClock(QDate(2027, 10, 31), QTime(2, 30)).time(), QTime(2, 30));
        QVERIFY(ResolveWallClock(QDate(2027, 3, 28), QTime(2, 30)).isValid());
    }
};

// The test needs no application object, only core date, time and string types.
QTEST_APPLESS_MAIN(TestRepeatRule)
#include "tst_repeatrule.moc"
