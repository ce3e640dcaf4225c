/*
 * Checks ParseWhen, which reads a typed date phrase against a "now" given as a UTC instant, and
 * WhenText, which formats the parsed day with or without its time. Before each row the process
 * time zone is set through TZ, so words such as "today" resolve against that zone's local date.
 * Rows cover relative words, weekdays, signed offsets, ISO dates and times, am/pm, refused text
 * that must carry an error, the 1900 to 9999 year range, and both daylight-saving changes.
 * cleanupTestCase sets UTC back once the test case ends.
 */
#include "tasks/datephrases.h"

#include <QTest>

#include <ctime>

namespace {
// Calling tzset makes the C library reread TZ; setting the variable alone does not change how
// local time is computed in this process.
void setZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}
} // namespace

class TestDatePhrases : public QObject
{
    Q_OBJECT

private slots:
    // Ends the test case with the zone set to UTC, whichever zone the last row used.
    void cleanupTestCase() { setZone("UTC"); }

    // "now" is given as an instant in UTC and read in the zone, so the zone decides what today is.
    void phrases_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("nowUtc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "!" refused, "" nothing

        const QByteArray berlin = "Europe/Berlin";
        const QByteArray newYork = "America/New_York";
        // Wednesday 2027-01-13 10:00 in Berlin.
        const QDateTime wed(QDate(2027, 1, 13), QTime(9, 0), Qt::UTC);
        QTest::newRow("today") << berlin << wed << "Today"
                               << "2027-01-13";
        QTest::newRow("yesterday") << berlin << wed << "yesterday"
                                   << "2027-01-12";
        QTest::newRow("tomorrow with time") << berlin << wed << "tomorrow 9:00"
                                            << "2027-01-14 09:00";
        QTest::newRow("fri") << berlin << wed << "fri"
                             << "2027-01-15";
        // A weekday that names today resolves to the same weekday of the next week, seven days on.
        QTest::newRow("wednesday is next week") << berlin << wed << "Wednesday"
                                                << "2027-01-20";
        QTest::newRow("thurs pm") << berlin << wed << "thurs 2:30pm"
                                  << "2027-01-14 14:30";
        QTest::newRow("+3d") << berlin << wed << "+3d"
                             << "2027-01-16";
        QTest::newRow("+2w") << berlin << wed << "+2w"
                             << "2027-01-27";
        QTest::newRow("-1d") << berlin << wed << "-1d"
                             << "2027-01-12";
        QTest::newRow("iso date") << berlin << wed << "2027-01-15"
                                  << "2027-01-15";
        QTest::newRow("iso date time") << berlin << wed << "2027-01-15 9:00"
                                       << "2027-01-15 09:00";
        QTest::newRow("iso T") << berlin << wed << "2027-01-15T09:05"
                               << "2027-01-15 09:05";
        // "next" with a weekday gives the first such day after today, here the Friday two days on,
        // the same as plain "fri".
        QTest::newRow("next friday") << berlin << wed << "next Friday"
                                     << "2027-01-15";
        QTest::newRow("next fri with time") << berlin << wed << "next fri 9am"
                                            << "2027-01-15 09:00";
        QTest::newRow("tomorrow at time") << berlin << wed << "tomorrow at 18:00"
                                          << "2027-01-14 18:00";
        // "next" must be followed by a weekday; on its own, or with any other word, it is refused.
        QTest::newRow("next alone") << berlin << wed << "next"
                                    << "!";
        QTest::newRow("next without a weekday") << berlin << wed << "next someday"
                                                << "!";
        // A time without a day is taken as today at that time.
        QTest::newRow("time alone") << berlin << wed << "9:00"
                                    << "2027-01-13 09:00";
        // 12am is midnight at the start of the day, 00:00.
        QTest::newRow("12am") << berlin << wed << "12am"
                              << "2027-01-13 00:00";
        // Blank text is neither a date nor an error.
        QTest::newRow("empty") << berlin << wed << "  "
                               << "";
        QTest::newRow("gibberish") << berlin << wed << "someday"
                                   << "!";
        // A bare number is not read as an hour.
        QTest::newRow("bare number") << berlin << wed << "9"
                                     << "!";
        QTest::newRow("bad time") << berlin << wed << "today 25:00"
                                  << "!";
        // 2027 is not a leap year, so February 29 does not exist and is refused.
        QTest::newRow("no such day") << berlin << wed << "2027-02-29"
                                     << "!";
        // Dates must fall in the years 1900 to 9999; one day either side of that range is refused.
        QTest::newRow("year 1899") << berlin << wed << "1899-12-31"
                                   << "!";
        QTest::newRow("year 10000") << berlin << wed << "10000-01-01"
                                    << "!";
        // Offsets that land outside that year range are refused the same way.
        QTest::newRow("offset past 9999") << berlin << wed << "+8000y"
                                          << "!";
        QTest::newRow("offset before 1900") << berlin << wed << "-99999d"
                                            << "!";
        // One month on from January 31 lands on the last day of February, not in March.
        QTest::newRow("+1m from Jan 31") << berlin << QDateTime(QDate(2027, 1, 31), QTime(12, 0), Qt::UTC) << "+1m"
                                         << "2027-02-28";

        // Just after midnight local time, the UTC date is still the day before.
        const QDateTime berlinAfterMidnight(QDate(2027, 3, 27), QTime(23, 30), Qt::UTC);
        QTest::newRow("today after local midnight") << berlin << berlinAfterMidnight << "today"
                                                    << "2027-03-28";
        // At 23:30 UTC on the 27th, Berlin is already on the 28th while New York is still on the
        // 27th.
        QTest::newRow("today in New York") << newYork << berlinAfterMidnight << "today"
                                           << "2027-03-27";
        // Clocks go forward in Berlin on 2027-03-28 at 2:00: the wall-clock time is kept as typed.
        QTest::newRow("tomorrow over spring forward")
            << berlin << QDateTime(QDate(2027, 3, 27), QTime(8, 0), Qt::UTC) << "tomorrow 9:00"
            << "2027-03-28 09:00";
        // 2:30 does not exist in Berlin on that day, yet the typed wall-clock time is kept, not
        // moved to 3:30.
        QTest::newRow("time in the gap") << berlin << berlinAfterMidnight << "2:30"
                                         << "2027-03-28 02:30";
        // Clocks go back on 2027-10-31: 2:30 happens twice, the day and time stay one value.
        QTest::newRow("time in the repeated hour")
            << berlin << QDateTime(QDate(2027, 10, 30), QTime(22, 0), Qt::UTC) << "2:30"
            << "2027-10-31 02:30";
        // A week on from a day in New York keeps 8:00 on the wall clock even though the clocks
        // changed in between.
        QTest::newRow("+1w over fall back")
            << newYork << QDateTime(QDate(2027, 10, 31), QTime(16, 0), Qt::UTC) << "+1w 8:00"
            << "2027-11-07 08:00";
    }
    void phrases()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, nowUtc);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setZone(zone);
        const ParsedWhen when = ParseWhen(text, nowUtc);
        // The "!" rows expect a refusal that also carries a reason.
        if (expected == u"!") {
            QVERIFY(!when.isValid());
            QVERIFY2(!when.error.isEmpty(), "a refused text says why");
            return;
        }
        QVERIFY2(when.error.isEmpty(), qPrintable(when.error));
        // The empty-expected row must produce no valid date and no error.
        if (expected.isEmpty()) {
            QVERIFY(!when.date.isValid());
            return;
        }
        // A phrase without a time is formatted as a whole day, so the all-day flag is the absence
        // of a time.
        QCOMPARE(WhenText(when.dayNumber(), !when.time), expected);
    }

    void refusedYearIsNamed()
    {
        // Here "now" is in local time and TZ is not set; the year check does not depend on the
        // zone.
        const ParsedWhen when = ParseWhen("1850-06-01", QDateTime(QDate(2027, 1, 1), QTime(12, 0)));
        // The refusal names both the typed year and the lowest year allowed.
        QVERIFY(when.error.contains("1850"));
        QVERIFY(when.error.contains("1900"));
    }
};

// These checks need no application object, so none is created.
QTEST_APPLESS_MAIN(TestDatePhrases)
#include "tst_datephrases.moc"
