/*
 * Tests TaskStatistics against the fixed StatsWorld database: the period report lines and month
 * tables, open tasks per category and by age, the cumulative chart and the per-category summary.
 * init builds a new world and a new TaskStatistics on its database before every test and cleanup
 * drops both, so rows one test inserts never reach another. The default period runs from
 * 2024-03-25 to 2024-04-05 15:00 under Berlin time and an en_US locale. Some tests insert rows
 * through plain SQL to store dates as raw day numbers, and m_dialogs lets them check that no
 * dialog was raised.
 */
#include "stats/statsperiod.h"
#include "stats/taskstatistics.h"
#include "statsworld.h"
#include "support/scripteddialogs.h"
#include "tasks/sqlengine.h"
#include "tasks/sqlquery.h"

#include <QLocale>
#include <QTest>

class TestTaskStatistics : public QObject
{
    Q_OBJECT

private:
    // The default period starts at 2024-03-25 12:00 and ends at 2024-04-05 15:00; only the
    // category changes between callers.
    StatsPeriod period(const QString& category = "All") const
    {
        StatsPeriod p;
        p.from = StatsWorld::at(2024, 3, 25);
        p.to = StatsWorld::at(2024, 4, 5, 15, 0);
        p.category = category;
        return p;
    }

    static QVariant cell(TClientDataSetK& cds, int row, const QString& field)
    {
        return cds.value(row, cds.fieldIndex(field));
    }

private slots:
    void initTestCase()
    {
        // The zone is set before any world is built, so the fixture's local dates are Berlin
        // dates.
        UseBerlinTime();
        m_env = std::make_unique<TestEnv>();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        m_world = std::make_unique<StatsWorld>(*m_env);
        m_stats = std::make_unique<TaskStatistics>(m_world->db);
        // Cleared so that shown() lists only the dialogs of the current test.
        m_dialogs.clear();
    }
    void cleanup()
    {
        // m_stats is built on m_world->db, so it is dropped first.
        m_stats.reset();
        m_world.reset();
    }

    void periodCounts_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("lines");
        // Midnight boundaries: tasks 1 and 4 are in; 2, 5 and 3 (at the midnight ending the period) are
        // out; the deleted task 7 is not counted.
        QTest::newRow("all") << "All"
                             << QStringList{"Period statistics", "  New tasks entered: 4", "  Completed tasks: 2"};
        // The name holds a quote, so it only matches when it is passed as a value and not pasted
        // into the SQL.
        QTest::newRow("name with a quote is bound")
            << "Bob's" << QStringList{"Period statistics", "  New tasks entered: 1", "  Completed tasks: 1"};
        QTest::newRow("letter case ignored")
            << "work" << QStringList{"Period statistics", "  New tasks entered: 2", "  Completed tasks: 1"};
        // A category without tasks gives zero counts, not a missing line.
        QTest::newRow("no tasks") << "Garden"
                                  << QStringList{"Period statistics", "  New tasks entered: 0", "  Completed tasks: 0"};
    }
    void periodCounts()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, lines);
        m_stats->BuildPeriodReports(period(category));
        QCOMPARE(m_stats->lbReportStats, lines);
    }

    void monthTables()
    {
        m_stats->BuildPeriodReports(period());
        TClientDataSetK& months = *m_stats->DataSourceK1.DataSet();
        QVERIFY(m_stats->newMonthsFound);
        QCOMPARE(months.recordCount(), 2);
        // Newest month first; the deleted task 7 is not counted, as the task list does not show it.
        QCOMPARE(cell(months, 0, "date_from").toDateTime(), StatsWorld::at(2024, 4, 5, 23, 59));
        QCOMPARE(cell(months, 0, "date_to").toDateTime(), StatsWorld::at(2024, 4, 5, 23, 59));
        QCOMPARE(cell(months, 0, "completed_count").toInt(), 1);
        QCOMPARE(cell(months, 1, "date_from").toDateTime(), StatsWorld::at(2024, 3, 25));
        QCOMPARE(cell(months, 1, "date_to").toDateTime(), StatsWorld::at(2024, 3, 31, 10, 0));
        QCOMPARE(cell(months, 1, "completed_count").toInt(), 3);
        // Row ids count from 1, so the second row has id 2.
        QCOMPARE(cell(months, 1, "AutoRowId").toInt(), 2);
        // The client data set behind the source holds the same rows as the source's data set.
        QCOMPARE(m_stats->ClientDataSetK1.recordCount(), 2);

        TClientDataSetK& done = *m_stats->DataSourceK2.DataSet();
        QCOMPARE(done.recordCount(), 2);
        QCOMPARE(cell(done, 0, "c_date_from").toDateTime(), StatsWorld::at(2024, 4, 1, 10, 0));
        // date_from is the entry of the April completion, which was entered on the last day of
        // March.
        QCOMPARE(cell(done, 0, "date_from").toDateTime(), StatsWorld::at(2024, 3, 31, 10, 0));
        QCOMPARE(cell(done, 1, "c_date_to").toDateTime(), StatsWorld::at(2024, 3, 29, 8, 0));

        // Open tasks per category ignore the period and the category; the deleted task is not open.
        TClientDataSetK& open = *m_stats->DataSourceK3.DataSet();
        // Keyed by name, so the check does not depend on row order.
        QMap<QString, int> counts;
        for (int row = 0; row < open.recordCount(); ++row) {
            counts.insert(cell(open, row, "category").toString(), cell(open, row, "count1").toInt());
        }
        QCOMPARE(counts, (QMap<QString, int>{{"Work", 2}, {"Home", 3}, {"Bob's", 1}}));
    }

    // The monthly tables are grouped in memory from one pass over the dates: they must hold what the
    // grouped selects hold (rows, order, every field), whatever the dates are.
    void monthTablesMatchTheGroupedSelects_data()
    {
        // Values go into the table unchanged, so each test row chooses how a date is stored, real
        // or integer or null.
        QTest::addColumn<QVariantList>("entered"); // day numbers as stored; an invalid QVariant is null
        QTest::addColumn<QVariantList>("completed");
        const QVariant none;
        QTest::newRow("several months") << QVariantList{45299.5, 45342.25, 45371.0, 45383.75, 45443.1}
                                        << QVariantList{none, 45350.5, 45380.0, none, 45443.2};
        // Two completed months whose first entry is the same moment: their order is the database's.
        QTest::newRow("completed months with one first entry")
            << QVariantList{45299.5, 45299.5, 45299.5} << QVariantList{45350.0, 45380.0, 45443.0};
        // A completed task with a null entry date still has a completed month, while its entry
        // fields stay null.
        QTest::newRow("completed without an entry date")
            << QVariantList{none, 45371.0} << QVariantList{45380.0, 45384.0};
        // A moment a hair before midnight ending March reads as April 1st.
        QTest::newRow("rounded into the next month")
            << QVariantList{45382.99999999999, 45382.5, 45383.25} << QVariantList{45382.99999999999, none, none};
        // A day number stored as an integer must give the same months as the same day stored as a
        // real.
        QTest::newRow("whole day numbers stored as integers")
            << QVariantList{qlonglong(45382), qlonglong(45383), 45383.5}
            << QVariantList{qlonglong(45383), none, qlonglong(45443)};
    }
    void monthTablesMatchTheGroupedSelects()
    {
        QFETCH(QVariantList, entered);
        QFETCH(QVariantList, completed);
        SqlDatabase& db = m_world->db.db();
        for (qsizetype i = 0; i < entered.size(); ++i) {
            // Rows go straight into the table with ids and priorities from 30 up, next to the
            // fixture's tasks.
            db.execute("insert into tasks (id, category, description, input_date, completion_date, priority) "
                       "values (?, 'Work', 'raw', ?, ?, ?)",
                       {int(30 + i), entered.at(i), completed.at(i), int(30 + i)});
        }
        StatsPeriod p = period();
        p.from = StatsWorld::at(2024, 1, 1);
        p.to = StatsWorld::at(2024, 6, 30);
        m_stats->BuildPeriodReports(p);
        // The lower bound is inclusive and the upper exclusive, and deleted rows are left out; %1
        // names the column for the upper test.
        const QString inPeriod = " >= 45292 and %1 < 45474 and deletion_date is null";
        // Each field is compared for validity and as text, so a null must stay null and a date
        // must read the same either way.
        const auto compare = [&](TClientDataSetK& table, const QString& sql, const QStringList& fields) {
            SqlQuery expected;
            expected.open(db, sql, {}, {"date_from", "date_to", "c_date_from", "c_date_to"});
            QCOMPARE(table.recordCount(), expected.recordCount());
            for (int row = 0; row < expected.recordCount(); ++row) {
                for (int f = 0; f < fields.size(); ++f) {
                    const QVariant want = expected.value(row, f);
                    const QVariant got = cell(table, row, fields.at(f));
                    QVERIFY2(want.isValid() == got.isValid() && want.toString() == got.toString(),
                             qPrintable(QString("row %1 %2: %3, expected %4")
                                            .arg(row)
                                            .arg(fields.at(f), got.toString(), want.toString())));
                }
            }
        };
        // New tasks grouped per calendar month of entry, newest month first by its first entry.
        compare(*m_stats->DataSourceK1.DataSet(),
                "select min(input_date) as date_from, max(input_date) as date_to, count(*) as completed_count "
                "from tasks where input_date" +
                    inPeriod.arg("input_date") + " group by year(input_date), month(input_date) order by 1 desc",
                {"date_from", "date_to", "completed_count"});
        // Completed tasks are grouped by month of completion but ordered by the group's first
        // entry, so ties fall in the database's order.
        compare(*m_stats->DataSourceK2.DataSet(),
                "select min(input_date) as date_from, max(input_date) as date_to, min(completion_date) as "
                "c_date_from, max(completion_date) as c_date_to, count(*) as completed_count from tasks where "
                "completion_date" +
                    inPeriod.arg("completion_date") +
                    " group by year(completion_date), month(completion_date) order by 1 desc",
                {"date_from", "date_to", "c_date_from", "c_date_to", "completed_count"});
    }

    void emptyPeriodEmptiesTables()
    {
        // The first build fills the tables, so the second shows that an empty period clears rows
        // left from before.
        m_stats->BuildPeriodReports(period());
        StatsPeriod none = period();
        none.from = StatsWorld::at(2020, 1, 1);
        none.to = StatsWorld::at(2020, 2, 1);
        m_stats->BuildPeriodReports(none);
        QVERIFY(!m_stats->newMonthsFound);
        QVERIFY(!m_stats->completedMonthsFound);
        QCOMPARE(m_stats->lbReportStats.last(), QString("  Completed tasks: 0"));
        QCOMPARE(m_stats->DataSourceK1.DataSet()->recordCount(), 0);
        QCOMPARE(m_stats->ClientDataSetK2.recordCount(), 0);
    }

    void cumulativeChart()
    {
        QVERIFY(m_stats->BuildCumulativeChart(period()));
        const QList<TChartRecord>& days = m_stats->chartRecords;
        // 25 to 31 March is 7 days and 1 to 10 April 10 more, so the chart runs to today and not
        // to the period's end on 04-05.
        QCOMPARE(days.size(), 17); // 2024-03-25 up to today, 2024-04-10, across the short day
        QVERIFY(m_dialogs.shown().isEmpty());
        // Picks a day's record by its distance from the period's first day.
        const auto day = [&](int m, int d) { return days.at(QDate(2024, 3, 25).daysTo(QDate(2024, m, d))); };
        QCOMPARE(day(3, 31).Date, QDate(2024, 3, 31));
        QCOMPARE(day(3, 31).NewCount, 1);
        QCOMPARE(day(3, 31).NewCum, 3); // the deleted task 7 is not counted
        QCOMPARE(day(4, 1).CompletedCum, 2);
        QCOMPARE(day(4, 6).NewCount, 0); // the task at midnight ending the period is outside it
        QCOMPARE(days.last().NewCum, 4);
        QCOMPARE(days.last().OpenCum, 2);
        // Dates show as day, short month name and year, with slashes.
        QCOMPARE(days.first().DateStr, QString("25/Mar/2024"));
        QCOMPARE(m_stats->plottedRecords().size(), 17); // the first day too, whatever the from box's time
    }

    // "Go" builds the chart from the counts the period reports just made: the same chart as a pass of its
    // own, unless the table changed in between (here or through another connection) or the period did.
    void cumulativeChartAfterThePeriodReports_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << "";
        QTest::newRow("a task added here") << "here";
        QTest::newRow("a task added through another connection") << "other";
        QTest::newRow("another category") << "category";
    }
    void cumulativeChartAfterThePeriodReports()
    {
        QFETCH(QString, between);
        // Turns each day into "date new/completed" text so two charts compare in one step and a
        // mismatch shows the day.
        const auto counts = [](const QList<TChartRecord>& days) {
            QStringList text;
            for (const TChartRecord& d : days) {
                text << QString("%1 %2/%3").arg(d.Date.toString(Qt::ISODate)).arg(d.NewCount).arg(d.CompletedCount);
            }
            return text;
        };
        StatsPeriod p = period();
        // The period reports run first, so the chart that follows can use the counts they made.
        m_stats->BuildPeriodReports(p);
        if (between == "here") {
            m_world->add(30, "Home", StatsWorld::at(2024, 3, 26, 9, 0), StatsWorld::at(2024, 3, 27, 9, 0));
        } else if (between == "other") {
            // The row is written through a separate connection to the same file, outside the one
            // m_stats reads through.
            SqlDatabase other;
            other.open(m_world->db.path());
            other.execute("insert into tasks (id, category, description, input_date, priority) "
                          "values (31, 'Home', 'other', 45377.5, 31)");
        } else if (between == "category") {
            // The category changes after the reports, so their counts, made for All, no longer
            // match the period.
            p.category = "Home";
        }
        QVERIFY(m_stats->BuildCumulativeChart(p));
        const QStringList built = counts(m_stats->chartRecords);
        // A new object has no period reports behind it and counts on its own; both charts must
        // agree day by day.
        TaskStatistics fresh(m_world->db);
        QVERIFY(fresh.BuildCumulativeChart(p));
        QCOMPARE(built, counts(fresh.chartRecords));
    }

    void cumulativeChartCountsFutureRowsFromToday()
    {
        // Task 20 is entered and completed after today, 2024-04-10.
        m_world->add(20, "Work", StatsWorld::at(2024, 4, 12, 9, 0), StatsWorld::at(2024, 4, 13, 9, 0));
        StatsPeriod p = period("Work");
        // The period ends after today, so it takes in task 20's dates.
        p.to = StatsWorld::at(2024, 4, 20);
        QVERIFY(m_stats->BuildCumulativeChart(p));
        QVERIFY(m_dialogs.shown().isEmpty());
        // Tasks 1, 2, 6 and 20, which is dated after today and counted from today; 7 is deleted.
        QCOMPARE(m_stats->chartRecords.last().NewCum, 4);
        QCOMPARE(m_stats->chartRecords.last().CompletedCum, 2);

        StatsPeriod future = period();
        // A period wholly after today builds without error but plots no day at all.
        future.from = StatsWorld::at(2024, 5, 1);
        future.to = StatsWorld::at(2024, 5, 2);
        QVERIFY(m_stats->BuildCumulativeChart(future));
        QVERIFY(m_stats->chartRecords.isEmpty());
    }

    void summaryTable()
    {
        // Five names give four records: All has none of its own, and Garden, with no tasks, gets
        // one of zeros.
        QVERIFY(m_stats->BuildCategoryStatistics(period(), {"All", "Bob's", "Garden", "Home", "Work"}));
        const QList<TStatisticRecord>& records = m_stats->statisticRecords;
        QCOMPARE(records.size(), 4);
        const TStatisticRecord& work = records.at(3);
        QCOMPARE(work.TotalEntries, 2);
        QCOMPARE(work.CompletedEntries, 1);
        QCOMPARE(work.OpenEntries, 1);
        QCOMPARE(work.FirstDate, StatsWorld::at(2024, 3, 31, 10, 0));
        QCOMPARE(work.AverageOpenToCloseDays, 1.0f); // entered and completed at 10:00 across the short day
        QVERIFY(qAbs(work.AverageOpenDaysForStilOpened - 4.5007f) < 0.0001f);

        const QStringList lines = TaskStatistics::StatisticLines(records);
        // The header is the schema with its commas turned into tabs.
        QCOMPARE(lines.at(0), QString(kStatisticsSchema).replace(',', '\t'));
        // A category without tasks still prints a fixed first date, zero counts and averages to
        // three decimals.
        QCOMPARE(lines.at(2), QString("2\tGarden\t1899-12-30 00:00:00\t0\t0\t0\t0.000\t0.000\t0.000\t0.000"));
        QCOMPARE(lines.at(3), QString("3\tHome\t2024-03-25 00:00:00\t1\t0\t1\t0.061\t0.000\t16.500\t0.000"));

        TClientDataSetK& table = *m_stats->DataSourceK4.DataSet();
        QCOMPARE(table.recordCount(), 4);
        // The third row, Home, reads back 16.5 from the table.
        QCOMPARE(cell(table, 2, "average_open_days_for_open").toDouble(), 16.5);
        QCOMPARE(m_stats->ClientDataSetK4.recordCount(), 4);
    }

    void summaryWithDecimalComma()
    {
        // The locale goes back before QVERIFY, since a failing check returns at once and would
        // leave the German locale in force.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const bool built = m_stats->BuildCategoryStatistics(period(), {"All", "Bob's", "Home", "Work"});
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(built);
        // With a decimal comma while building, the value must still read back as 16.5 and not as
        // 16 or 165.
        QCOMPARE(cell(*m_stats->DataSourceK4.DataSet(), 1, "average_open_days_for_open").toDouble(), 16.5);
    }

    void summaryReportsCategoriesTheDropDownLacks()
    {
        // Blank, All and padded names, none of which the drop-down lists as such, all go into the
        // period.
        m_world->add(21, "", StatsWorld::at(2024, 3, 26));
        m_world->add(22, "All", StatsWorld::at(2024, 3, 27), StatsWorld::at(2024, 3, 28));
        m_world->add(23, " home ", StatsWorld::at(2024, 3, 27));
        QVERIFY(m_stats->BuildCategoryStatistics(period(), {"All", "Home", "Work"}));
        QVERIFY(m_dialogs.shown().isEmpty());
        QStringList names;
        for (const TStatisticRecord& r : m_stats->statisticRecords) {
            names << QString("%1 %2/%3").arg(r.ProjectName).arg(r.CompletedEntries).arg(r.TotalEntries);
        }
        // " home " adds to Home; the blank and "All" tasks are one visible group.
        names.sort();
        QCOMPARE(names, (QStringList{"(no category) 1/2", "Bob's 1/1", "Home 0/2", "Work 1/2"}));
        QCOMPARE(m_stats->DataSourceK4.DataSet()->recordCount(), 4);

        // A tab inside a name (imported from CSV) does not split its line of the table.
        m_world->add(24, "Tab\there", StatsWorld::at(2024, 3, 27));
        QVERIFY(m_stats->BuildCategoryStatistics(period(), {"All", "Home", "Work"}));
        QVERIFY(m_dialogs.shown().isEmpty());
        QCOMPARE(m_stats->DataSourceK4.DataSet()->recordCount(), 5);
    }

    void openTasksByAge()
    {
        // The age table takes no period; every open task counts.
        m_stats->BuildOpenTasksByAge();
        TClientDataSetK& ages = *m_stats->DataSourceK6.DataSet();
        // The rows come in the order Bob's, Home, Work.
        QCOMPARE(ages.recordCount(), 3);
        // Bob's: task 9, 465 days old. Home: 3 (4.5 days), 4 (16.5), 5 (16.5). Work: 1 (4.5), 2 (4.5).
        QCOMPARE(cell(ages, 0, "category").toString(), QString("Bob's"));
        QCOMPARE(cell(ages, 0, "over_a_year").toInt(), 1);
        QCOMPARE(cell(ages, 0, "oldest_task").toString(), QString("task 9"));
        QCOMPARE(cell(ages, 1, "under_7_days").toInt(), 1);
        QCOMPARE(cell(ages, 1, "days_7_to_30").toInt(), 2);
        // Home's oldest open task was entered a second before the period began, so ages do not
        // depend on the period.
        QCOMPARE(cell(ages, 1, "oldest_open").toDateTime(), StatsWorld::at(2024, 3, 24, 23, 59, 59));
        QCOMPARE(cell(ages, 2, "under_7_days").toInt(), 2);
    }

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<StatsWorld> m_world;
    std::unique_ptr<TaskStatistics> m_stats;
    // Lives for the whole class and is cleared in init before each test.
    ScriptedDialogs m_dialogs;
};

QTEST_GUILESS_MAIN(TestTaskStatistics)
#include "tst_taskstatistics.moc"
