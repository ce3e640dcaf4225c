/*
 * Checks the duration and time-stamp helpers. DurationText turns a count of days, with any
 * fraction counting as time of day, into "Nd Nh Nm Ns" text. ElapsedText, ElapsedDaysText,
 * appStopwatch and TimeStampedName all read the time from a FakeClock that the test builds first,
 * so each expected string follows from that clock's fixed value. TestEnv is created once in
 * initTestCase and kept for the whole run.
 */
#include "common/dates.h"
#include "common/durations.h"
#include "support/fakeclock.h"
#include "support/testenv.h"

#include <QTest>

class TestDurations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void durationText_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        // Zero is the one case where a zero part is printed, so the text is never empty.
        QTest::newRow("zero") << 0.0 << "0s";
        // 90061 s is 86400 + 3600 + 60 + 1, so there is exactly one of each unit.
        QTest::newRow("every part") << 90061.0 / 86400.0 << "1d 1h 1m 1s";
        // 61 s as a day fraction comes back as 60.99999... s; truncation must not lose the second.
        QTest::newRow("inexact fraction") << 61.0 / 86400.0 << "1m 1s";
        // 86460 s is 1 day, 0 h, 1 min and 0 s; the zero hour and second parts are dropped rather
        // than shown as "0h" or "0s".
        QTest::newRow("zero parts left out") << (86400.0 + 60.0) / 86400.0 << "1d 1m";
        QTest::newRow("whole day") << 1.0 << "1d";
        // 59.9 s gives 59s: the part below a second is cut off, not rounded up to 1m.
        QTest::newRow("fraction truncated") << 59.9 / 86400.0 << "59s";
        // A negative duration is split into parts by its size and gets a "(-)" prefix: -3661 s is
        // 1h 1m 1s.
        QTest::newRow("negative") << -3661.0 / 86400.0 << "(-)1h 1m 1s";
    }
    void durationText()
    {
        QFETCH(double, days);
        QFETCH(QString, text);
        QCOMPARE(DurationText(days), text);
    }

    void elapsedAndStopwatch()
    {
        // The clock is fixed at 10:30:00, so every elapsed value below is exact.
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
        // 3725 s back is 3600 + 120 + 5, which gives 1h 2m 5s.
        QCOMPARE(ElapsedText(clock.now().addSecs(-3725)), QString("1h 2m 5s"));
        // A time after now gives "<expired>" instead of a negative text.
        QCOMPARE(ElapsedText(clock.now().addSecs(1)), QString("<expired>"));
        // The calendar day at the current time of day: whole days.
        QCOMPARE(ElapsedDaysText(QDateTime(QDate(2024, 3, 13), QTime(23, 59))), QString("2d"));
        // SecondsBetween is the first time minus the second, so a later second argument gives -90;
        // the Abs form drops the sign.
        QCOMPARE(SecondsBetween(clock.now(), clock.now().addSecs(90)), -90.0);
        QCOMPARE(SecondsBetweenAbs(clock.now(), clock.now().addSecs(90)), 90.0);

        Stopwatch& watch = appStopwatch();
        // The reset comes before the clock moves, because elapsedMs counts from the reset on the
        // fake clock.
        watch.reset();
        clock.advanceMs(1234);
        QCOMPARE(watch.elapsedMs(), 1234);
        QCOMPARE(watch.text(), QString("1234 ms"));
    }

    void timeStampedName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The stamp is the fake clock's date, time and milliseconds (10:30:00.042) joined by
        // underscores, and it goes before the extension.
        QTest::newRow("extension") << "/d/tasks.txt"
                                   << "/d/tasks_20240315_103000_042.txt";
        QTest::newRow("no extension") << "/d/tasks"
                                      << "/d/tasks_20240315_103000_042";
        // An underscore that already ends the name is not doubled: one underscore separates the
        // name from the stamp.
        QTest::newRow("ends with underscore") << "/d/tasks_.tsv"
                                              << "/d/tasks_20240315_103000_042.tsv";
        // A dot in a folder name is not an extension, so the stamp goes at the very end.
        QTest::newRow("dot in folder only") << "/d.old/tasks"
                                            << "/d.old/tasks_20240315_103000_042";
        // Only the last dot starts the extension, so "a.b" is the name.
        QTest::newRow("last dot counts") << "/d/a.b.c"
                                         << "/d/a.b_20240315_103000_042.c";
    }
    void timeStampedName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The clock carries 42 ms, so the three-digit millisecond part is checked with its leading
        // zero.
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0, 42)));
        QCOMPARE(TimeStampedName(path), expected);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestDurations)
#include "tst_durations.moc"
