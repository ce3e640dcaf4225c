/*
 * Checks the mapping between the period slider and how many days back the period starts.
 * sliderScale takes each position to its day count and a start date, which must keep now's time of
 * day and show as that many days; DateToSliderPosition must then give the same position back.
 * dateToPosition covers day counts that fall between the scale's values or beyond it, and
 * rangeText checks the day text, the expired case and the default period. All tests run in Berlin
 * time, set once.
 */
#include "stats/statsperiod.h"
#include "statsworld.h"

#include <QTest>

class TestStatsPeriod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseBerlinTime(); }

    void sliderScale_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("days");
        // The right end is no days back and the left end 720 days; between them the scale's steps
        // are uneven.
        QTest::newRow("100") << 100 << 0;
        QTest::newRow("99") << 99 << 1;
        QTest::newRow("69") << 69 << 31;
        QTest::newRow("68") << 68 << 40;
        QTest::newRow("67") << 67 << 50;
        QTest::newRow("50") << 50 << 220;
        QTest::newRow("36") << 36 << 360;
        QTest::newRow("0") << 0 << 720;
    }
    void sliderScale()
    {
        QFETCH(int, position);
        QFETCH(int, days);
        QCOMPARE(SliderPositionToDays(position), days);
        const QDateTime now = StatsWorld::at(2024, 4, 10, 14, 30);
        const QDateTime from = SliderPositionToDate(position, kSliderMaximum, now);
        QCOMPARE(from.date().daysTo(now.date()), qint64(days));
        QCOMPARE(from.time(), now.time());                        // also across the daylight-saving change
        QCOMPARE(RangeText(from, now), QString("%1d").arg(days)); // "0d" at the right end, not "0s"
        QCOMPARE(DateToSliderPosition(from, now), position);
    }

    void dateToPosition_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("position");
        QTest::newRow("365 days: first not earlier is 360") << 365 << 36;
        QTest::newRow("35 days has no position") << 35 << 69;
        QTest::newRow("beyond the scale") << 2000 << 0;
        QTest::newRow("future") << -3 << 100;
    }
    void dateToPosition()
    {
        QFETCH(int, daysBack);
        QFETCH(int, position);
        const QDateTime now = StatsWorld::at(2024, 4, 10, 14, 30);
        QCOMPARE(DateToSliderPosition(now.addDays(-daysBack), now), position);
    }

    void rangeText()
    {
        const QDateTime now = StatsWorld::at(2024, 4, 10, 9, 0);
        // Days count by calendar date: 2024-03-25 23:00 to 2024-04-10 09:00 is 15.4 days of time
        // but 16 days of dates.
        QCOMPARE(RangeText(StatsWorld::at(2024, 3, 25, 23, 0), now), QString("16d"));
        QCOMPARE(RangeText(now.addDays(1), now), QString("<expired>"));
        const StatsPeriod p = DefaultStatsPeriod(StatsWorld::at(2024, 2, 29, 14, 0));
        // A year back from 2024-02-29 has no Feb 29, so it lands on Feb 28, which makes the span
        // 366 days.
        QCOMPARE(p.from, StatsWorld::at(2023, 2, 28, 14, 0));
        QCOMPARE(RangeText(p.from, p.to), QString("366d"));
    }
};

QTEST_GUILESS_MAIN(TestStatsPeriod)
#include "tst_statsperiod.moc"
