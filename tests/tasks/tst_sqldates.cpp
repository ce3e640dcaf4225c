/*
 * Checks that task dates stored in SQL keep their wall-clock values and that the SQL functions
 * day, month, year and now, date subtraction and grouping give results in local days. Dates are
 * bound as QDateTime and read back as double day numbers; FromDayNumber, DayNumberText and
 * SplitDayNumber turn those numbers back into dates and text. initTestCase sets the zone and
 * builds the database once for the whole run, and init empties the tasks table before each test so
 * counts start from zero. FakeClock pins now() where a result depends on the current time.
 */
#include "common/dates.h"
#include "support/fakeclock.h"
#include "support/testenv.h"
#include "tasks/sqldates.h"
#include "tasks/sqlengine.h"
#include "tasks/sqlquery.h"

#include <QTest>

#include <ctime>

// Dates run under a zone with daylight saving time, so wall-clock handling is exercised.
class TestSqlDates : public QObject
{
    Q_OBJECT

private:
    // Owns the folder that holds the database file, so it is created before the database is
    // opened.
    std::unique_ptr<TestEnv> m_env;
    SqlDatabase m_db;

    // Builds a local date-time; parts not given default to zero, so at(2024, 3, 1) is midnight.
    static QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }

    void insert(const QDateTime& input, const QDateTime& completion = {})
    {
        // An invalid completion is bound as a null QVariant, so that column is NULL rather than a
        // date.
        m_db.execute("insert into tasks (input_date, completion_date) values (?, ?)",
                     {input, completion.isValid() ? QVariant(completion) : QVariant()});
    }

private slots:
    void initTestCase()
    {
        // The zone is set before the environment and database exist and is left set for every test
        // in the run.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_env = std::make_unique<TestEnv>();
        m_db.open(m_env->dataFolder() + "dates.db", {.create = true});
        m_db.executeScript("create table tasks (input_date datetime, completion_date datetime);");
    }

    void init() { m_db.execute("delete from tasks"); }

    void datePartsInSql_data()
    {
        QTest::addColumn<QDateTime>("t");
        // Rows sit on awkward points: the day number zero day and a time before it, the last
        // millisecond of a leap day and of a year, and both clock-change days of 2024 in Berlin.
        QTest::newRow("zero day") << at(1899, 12, 30);
        QTest::newRow("before zero day") << at(1899, 12, 29, 18);
        QTest::newRow("last ms of leap day") << at(2024, 2, 29, 23, 59, 59, 999);
        QTest::newRow("midnight after leap day") << at(2024, 3, 1);
        QTest::newRow("last ms of year") << at(2023, 12, 31, 23, 59, 59, 999);
        QTest::newRow("clocks go forward") << at(2024, 3, 31, 3, 0, 0, 1);
        QTest::newRow("clocks go back") << at(2024, 10, 27, 23, 30);
    }
    void datePartsInSql()
    {
        QFETCH(QDateTime, t);
        // ?1 is bound once and used in all four columns, so every function sees the same stored
        // value.
        SqlStatement statement = m_db.prepare("select day(?1), month(?1), year(?1), ?1");
        statement.bind(1, t);
        QVERIFY(statement.step());
        QCOMPARE(statement.value(0).toInt(), t.date().day());
        QCOMPARE(statement.value(1).toInt(), t.date().month());
        QCOMPARE(statement.value(2).toInt(), t.date().year());
        // Back to the same wall-clock time, also on days the clocks change.
        QCOMPARE(FromDayNumber(statement.doubleValue(3)), t);
        // The text made from the stored number must match the text made from the date-time itself.
        QCOMPARE(DayNumberText(statement.doubleValue(3)), DateTimeText(t));
    }

    void datePartsOfNullAndText()
    {
        // Null input gives null parts, date text is read as a date, and text that is no date gives
        // null.
        SqlStatement statement = m_db.prepare("select day(null), year('2024-05-06 07:08:09'), month('x')");
        QVERIFY(statement.step());
        QVERIFY(statement.isNull(0));
        QCOMPARE(statement.value(1).toInt(), 2024);
        QVERIFY(statement.isNull(2));
    }

    // Numbers no calendar date stands for (another tool can store any double) have no parts and are
    // copied out as stored.
    void datePartsOutsideTheCalendar()
    {
        // These values lie far outside any calendar date, including infinity and a value too large
        // for a 64-bit integer.
        for (const double days : {1e308, -1e308, qInf(), 1e19}) {
            SqlStatement statement = m_db.prepare("select day(?1), month(?1), year(?1)");
            statement.bind(1, days);
            QVERIFY(statement.step());
            QVERIFY(statement.isNull(0));
            QVERIFY(statement.isNull(1));
            QVERIFY(statement.isNull(2));
            // Seventeen significant digits are enough to write a double exactly, so the stored
            // number is kept as it is.
            QCOMPARE(DayNumberText(days), QString::number(days, 'g', 17));
            QVERIFY(!SplitDayNumber(days).date.isValid());
        }
    }

    // "from" and "to" days cover midnight of the first day up to and including midnight ending
    // the last day.
    void periodIncludesMidnightEndingTheLastDay()
    {
        insert(at(2024, 3, 9, 23, 59, 59, 999)); // before the period
        insert(at(2024, 3, 10));                 // first moment
        insert(at(2024, 3, 20, 23, 59));
        insert(at(2024, 3, 21));          // exactly midnight ending the "to" day
        insert(at(2024, 3, 21, 0, 0, 1)); // after
        const QString sql =
            "select count(*) as count1 from tasks  where input_date >= " + SqlDateLiteral(QDate(2024, 3, 10)) +
            " and input_date <= " + SqlDateLiteral(QDate(2024, 3, 20).addDays(1));
        QCOMPARE(m_db.scalar(sql).toInt(), 3);
        // A literal of a full date-time equals the stored value of the same moment.
        QCOMPARE(m_db.scalar("select count(*) from tasks where input_date = " + SqlDateLiteral(at(2024, 3, 20, 23, 59)))
                     .toInt(),
                 1);
    }

    void subtractionAndNowGiveDays()
    {
        // now() is fixed at 2024-03-15 18:00 for this test.
        FakeClock clock(at(2024, 3, 15, 18));
        insert(at(2024, 3, 13, 12), at(2024, 3, 15, 0));
        insert(at(2024, 3, 14, 12));
        SqlQuery query;
        query.open(m_db, "select avg(completion_date-input_date) as closed, avg(now()-input_date) as open1 from tasks");
        // Only the first row has a completion: Mar 15 00:00 minus Mar 13 12:00 is 1.5 days; avg
        // skips the NULL of the second row.
        QCOMPARE(query.fieldByName("closed").toDouble(), 1.5);
        // now() minus the inputs is 2.25 and 1.25 days, averaged.
        QCOMPARE(query.fieldByName("open1").toDouble(), (2.25 + 1.25) / 2);
    }

    void monthGroupsAndDayGroups()
    {
        insert(at(2024, 1, 31, 23, 59));
        insert(at(2024, 2, 1));
        insert(at(2024, 2, 1, 8));
        insert(at(2024, 2, 20));
        SqlQuery months;
        months.open(m_db,
                    "select min(input_date) as date_from, max(input_date) as date_to, count(*) as completed_count "
                    "from tasks group by year(input_date), month(input_date)  order by 1 desc",
                    {}, {"date_from", "date_to"});
        // 23:59 on Jan 31 stays in January, so there are two month groups, sorted with the newest
        // first.
        QCOMPARE(months.recordCount(), 2);
        QCOMPARE(months.fieldByName("date_from").toDateTime(), at(2024, 2, 1));
        QCOMPARE(months.fieldByName("date_to").toDateTime(), at(2024, 2, 20));
        QCOMPARE(months.fieldByName("completed_count").toInt(), 3);
        months.next();
        QCOMPARE(months.fieldByName("date_to").toDateTime(), at(2024, 1, 31, 23, 59));

        SqlQuery days;
        days.open(m_db, "select day(input_date) as day1, month(input_date) as month1, year(input_date) as year1, "
                        "count(*) as count1  from tasks group by day(input_date), month(input_date), year(input_date) "
                        "order by 3, 2, 1");
        QStringList rows;
        for (; !days.eof(); days.next()) {
            rows << QString("%1-%2-%3:%4")
                        .arg(days.fieldByName("year1").toInt())
                        .arg(days.fieldByName("month1").toInt())
                        .arg(days.fieldByName("day1").toInt())
                        .arg(days.fieldByName("count1").toInt());
        }
        // Rows are ordered by year, month and day, and the two Feb 1 rows share one day group.
        QCOMPARE(rows, (QStringList{"2024-1-31:1", "2024-2-1:2", "2024-2-20:1"}));
    }
};

// A core application is created without any GUI, which the database code is enough for.
QTEST_GUILESS_MAIN(TestSqlDates)
#include "tst_sqldates.moc"
