// Every number of the statistics equals the tasks it stands for: counted here from the tasks as written
// (the truth), and listed by the task list's filter that a click on the number opens. Over locales with
// their own digits, time zones whose clock change falls at midnight, and awkward data.
#include "data/clientdataset.h"
#include "listview/tdblistmodel.h"
#include "stats/statsperiod.h"
#include "stats/taskstatistics.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/categories.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasklist.h"

#include <QLocale>
#include <QTest>

#include <ctime>

namespace {

// One task as the test writes it: an invalid completed time means the task is still open.
struct Task
{
    QString category;
    QDateTime entered;
    QDateTime completed;
    bool deleted = false;
};

// Tasks plus the clock's "now" and the period, whose from and to days are both inclusive.
struct DataSet
{
    QDateTime now;
    QDate from;
    QDate to;
    QList<Task> tasks;
};

// Builds a local time in the zone in force, at noon unless given; at 2026-03-29 in Beirut that
// local zone matters.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Names not matched, such as "empty database", keep the defaults and no tasks.
DataSet makeDataSet(const QString& name)
{
    DataSet set;
    set.now = at(2026, 11, 20, 15, 0);
    set.from = QDate(2025, 11, 15);
    set.to = QDate(2026, 11, 10);
    QList<Task>& t = set.tasks;
    if (name == "plain" || name == "one day") {
        const QStringList categories{"Work", "Home", "Bob's", "100% _done_"};
        for (int i = 0; i < 60; ++i) {
            Task task;
            task.category = categories.at(i % categories.size());
            // Tasks are a week and an hour apart from 2025-10-01 09:00, so they run from before
            // the period to after it; i = 2 gives 2025-10-15 11:00.
            task.entered = at(2025, 10, 1, 9).addDays(i * 7).addSecs(i * 3600);
            // Every third task is completed i % 40 + 1 days after entry: i = 3 after 4 days, i =
            // 45 after 6.
            if (i % 3 == 0) {
                task.completed = task.entered.addDays(i % 40 + 1);
            }
            // Tasks 5, 16, 27, 38 and 49 of the loop are deleted.
            task.deleted = i % 11 == 5;
            t.append(task);
        }
        // The edges of the period: its first moment, the last minute of its last day, the midnight
        // ending it, and the month bars cut by it.
        t.append({"Work", at(2025, 11, 15, 0, 0), {}});
        t.append({"Work", at(2026, 11, 10, 23, 59), {}});
        t.append({"Home", at(2026, 11, 11, 0, 0), {}});
        // Entered a second before the period and completed at its first moment, so it is completed
        // in the period but not new in it.
        t.append({"Home", at(2025, 11, 14, 23, 59, 59), at(2025, 11, 15, 0, 0)});
        // Completed at the midnight ending the period, so it is new in the period but its
        // completion is outside.
        t.append({"Home", at(2026, 10, 30), at(2026, 11, 11, 0, 0)});
        if (name == "one day") {
            // The period shrinks to its last day, so most tasks fall outside and the extra task is
            // both new and completed in it.
            set.from = QDate(2026, 11, 10);
            set.to = set.from;
            t.append({"Home", at(2026, 11, 10, 8), at(2026, 11, 10, 9)});
        }
    } else if (name == "accented case variants") {
        // The names differ only in case, accents or spaces; the truth groups them by CategoryKey
        // and the statistics must match that.
        for (const QString& c : QStringList{"Café", "CAFÉ", "café", "Café", " Work", "Work ", "Work", "ÇA", "ça"}) {
            t.append({c, at(2026, 3, 4), {}});
            t.append({c, at(2026, 5, 6), at(2026, 6, 1)});
        }
    } else if (name == "blank and All categories") {
        // Blank, whitespace-only, null and All names, which can clash with the "no category" and
        // "All" choices.
        for (const QString& c : QStringList{"", " ", "All", "all", "Work", QString()}) {
            t.append({c, at(2026, 2, 3), {}});
            t.append({c, at(2026, 4, 5), at(2026, 4, 9)});
        }
    } else if (name == "future dates") {
        // The period runs past now (2026-11-20), so two tasks and one completion lie after today.
        set.to = QDate(2026, 12, 31);
        t.append({"Work", at(2026, 11, 1), {}});
        t.append({"Work", at(2026, 12, 5), {}});
        t.append({"Home", at(2026, 12, 24), at(2026, 12, 25)});
        t.append({"Home", at(2026, 11, 19), at(2026, 11, 22)});
    } else if (name == "empty database") {
    } else if (name == "clock change at midnight") {
        // America/Santiago moves from 00:00 to 01:00 on 2026-09-06, Asia/Beirut on 2026-03-29.
        set.from = QDate(2026, 3, 1);
        set.to = QDate(2026, 10, 1);
        for (const QDate& day : {QDate(2026, 3, 28), QDate(2026, 3, 29), QDate(2026, 3, 30), QDate(2026, 9, 5),
                                 QDate(2026, 9, 6), QDate(2026, 9, 7)}) {
            // On each day a task is entered at 01:30, just after the skipped hour on the change
            // day, and completed at 22:00.
            t.append({"Work", QDateTime(day, QTime(1, 30)), QDateTime(day, QTime(22, 0))});
            // An open task a minute before midnight sits at the edge of the day that follows.
            t.append({"Home", QDateTime(day, QTime(23, 59)), {}});
        }
    }
    return set;
}

bool inDays(const QDateTime& t, const QDate& from, const QDate& to)
{
    // Only the calendar date counts, so any time on the to day is inside; an invalid time is never
    // inside.
    return t.isValid() && t.date() >= from && t.date() <= to;
}

void useTimeZone(const QByteArray& zone)
{
    // TZ alone is read only when the C library reloads it, so tzset makes the new zone apply to
    // local times at once.
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// Runs each data set through the real database, task list and TaskStatistics under one locale and
// time zone per row, then checks every count the statistics show against the truth counted here
// and against the task list's filter for that number.
class TestStatsEquality : public QObject
{
    Q_OBJECT

private slots:
    // One TestEnv serves all rows; each row starts from an empty data folder through
    // resetDataFolder.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase()
    {
        // The rows change the default locale and the zone for the whole process, so both are put
        // back once all rows are done.
        QLocale::setDefault(QLocale::c());
        useTimeZone("Europe/Berlin");
    }

    // Six locales times seven data sets in Berlin give 42 rows, and the two extra zones times two
    // locales add 4 more, for 46 in all.
    void countsEqualTasks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("dataSet");
        const QStringList sets{"plain",        "one day",        "accented case variants",  "blank and All categories",
                               "future dates", "empty database", "clock change at midnight"};
        for (const char* locale : {"C", "de_DE", "ar_EG", "fa_IR", "hi_IN", "tr_TR"}) {
            for (const QString& set : sets) {
                QTest::addRow("%s, Berlin, %s", locale, qPrintable(set))
                    << locale << QByteArray("Europe/Berlin") << set;
            }
        }
        // Only the midnight-change set runs in these zones, as it is the only set whose days fall
        // on their clock changes.
        for (const char* zone : {"America/Santiago", "Asia/Beirut"}) {
            for (const char* locale : {"C", "ar_EG"}) {
                QTest::addRow("%s, %s, clock change at midnight", locale, zone)
                    << locale << QByteArray(zone) << QString("clock change at midnight");
            }
        }
    }

    void countsEqualTasks()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QString, dataSet);
        // The zone and locale are set before makeDataSet, because at() builds local times that
        // depend on the zone in force.
        useTimeZone(zone);
        QLocale::setDefault(QLocale(locale));
        const DataSet set = makeDataSet(dataSet);
        // The fake clock fixes "today", which decides how many days the chart plots and which
        // dates lie in the future.
        FakeClock clock(set.now);
        // Records any dialog the statistics raise; the check after Calculate requires that none
        // was shown.
        ScriptedDialogs dialogs;

        TaskDatabase db(m_env->resetDataFolder());
        db.createIfMissing();
        // All inserts share one transaction, committed before the task list or the statistics read
        // the database.
        SqlTransaction writing(db.db());
        for (int i = 0; i < set.tasks.size(); ++i) {
            const Task& t = set.tasks.at(i);
            TaskRecord record;
            // Ids start at 1 so that each task has a distinct positive id.
            record.id = i + 1;
            record.category = t.category;
            record.description = QString("task %1").arg(i + 1);
            record.inputDate = t.entered;
            record.completionDate = t.completed;
            // A deleted task gets a deletion date one day after entry; the truth skips it, so
            // every count must leave it out.
            record.deletionDate = t.deleted ? t.entered.addDays(1) : QDateTime();
            db.insertTask(record);
        }
        writing.commit();
        TDBListModel model;
        // The list shows the columns it starts with, so filtering behaves as it does when the list
        // first opens.
        model.setColumns(TaskList::WithoutColumns(TaskList::DesignColumns(), TaskList::kColumnsRemovedAtStart));
        TaskList list(db, model);
        // Loads the committed tasks; filters applied before this would list nothing.
        list.reopen();
        // Each call replaces the list's filter and returns how many tasks it shows, which is the
        // number a click on a count would open.
        const auto listed = [&](const TaskFilter& filter) {
            list.setFilter(filter);
            list.applyFilter();
            return int(list.filteredIds().size());
        };

        StatsPeriod period;
        period.from = QDateTime(set.from, QTime(14, 37)); // the boxes' time of day plays no part
        period.to = QDateTime(set.to, QTime(9, 12));

        // The truth, per category as the task list groups them.
        QMap<QString, int> newBy, completedBy, openBy;
        int newCount = 0;
        int completedCount = 0;
        for (const Task& t : set.tasks) {
            // Deleted tasks count nowhere, not even as open.
            if (t.deleted) {
                continue;
            }
            const QString key = CategoryKey(t.category);
            if (inDays(t.entered, set.from, set.to)) {
                ++newCount;
                ++newBy[key];
            }
            if (inDays(t.completed, set.from, set.to)) {
                ++completedCount;
                ++completedBy[key];
            }
            // Open counts ignore the period: any task that is not deleted and has no completion
            // counts as open.
            if (!t.completed.isValid()) {
                ++openBy[key];
            }
        }

        TaskStatistics stats(db);
        // The drop-down names include All and Café, which some data sets lack, and leave out names
        // such as blank ones.
        stats.Calculate(period, {"All", "Bob's", "Café", "Home", "Work"});
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(stats.lbReportStats,
                 (QStringList{"Period statistics", QString("  New tasks entered: %1").arg(newCount),
                              QString("  Completed tasks: %1").arg(completedCount)}));

        // Month rows: each lists its count, and together they are the period's count.
        const auto checkMonths = [&](const StatsPeriod& counted, TClientDataSetK& months, const QString& dateField,
                                     const QString& column, int total) {
            int sum = 0;
            for (int row = 0; row < months.recordCount(); ++row) {
                const int count = months.value(row, months.fieldIndex("completed_count")).toInt();
                const QDate month = months.value(row, months.fieldIndex(dateField)).toDateTime().date();
                // A month's filter must list exactly that row's count, so a task on a cut edge of
                // the period cannot be in the bar but missing from the list.
                QCOMPARE(listed(MonthTasksFilter(counted, month, column)), count);
                sum += count;
            }
            QCOMPARE(sum, total);
        };
        checkMonths(period, *stats.DataSourceK1.DataSet(), "date_from", "input_date", newCount);
        // The flag must be true exactly when the period has at least one new task, so it is false
        // on the empty database.
        QCOMPARE(stats.newMonthsFound, newCount > 0);
        checkMonths(period, *stats.DataSourceK2.DataSet(), "c_date_from", "completion_date", completedCount);

        // Open tasks by category: one row per category.
        TClientDataSetK& open = *stats.DataSourceK3.DataSet();
        // One row per open key shows that case and accent variants merge the same way in the table
        // and in the truth.
        QCOMPARE(open.recordCount(), int(openBy.size()));
        for (int row = 0; row < open.recordCount(); ++row) {
            const QString category = open.value(row, open.fieldIndex("category")).toString();
            const int count = open.value(row, open.fieldIndex("count1")).toInt();
            QCOMPARE(count, openBy.value(CategoryKey(category)));
            QCOMPARE(listed(OpenTasksFilter(category)), count);
        }
        TClientDataSetK& ages = *stats.DataSourceK6.DataSet();
        QCOMPARE(ages.recordCount(), int(openBy.size()));
        // The five age buckets together must hold every open task of the row's category, with no
        // task in two buckets or in none.
        for (int row = 0; row < ages.recordCount(); ++row) {
            int count = 0;
            for (const char* bucket :
                 {"under_7_days", "days_7_to_30", "days_30_to_90", "days_90_to_365", "over_a_year"}) {
                count += ages.value(row, ages.fieldIndex(bucket)).toInt();
            }
            QCOMPARE(listed(OpenTasksFilter(ages.value(row, ages.fieldIndex("category")).toString())), count);
        }

        // The summary table loads in every locale, and each row lists its tasks.
        TClientDataSetK& summary = *stats.DataSourceK4.DataSet();
        QCOMPARE(summary.recordCount(), int(stats.statisticRecords.size()));
        int summed = 0;
        for (int row = 0; row < summary.recordCount(); ++row) {
            const QString category = summary.value(row, summary.fieldIndex("project_name")).toString();
            const int total = summary.value(row, summary.fieldIndex("total_entries")).toInt();
            // A row's total is the category's new tasks in the period, looked up through the same
            // key as the truth.
            QCOMPARE(total, newBy.value(CategoryKey(category)));
            QCOMPARE(summary.value(row, summary.fieldIndex("completed_entries")).toInt(),
                     stats.statisticRecords.at(row).CompletedEntries);
            QCOMPARE(listed(PeriodTasksFilter(period, category)), total);
            // The rates are only checked to be non-negative, since each locale formats them with
            // its own digits and separators.
            for (const char* rate : {"new_tasks_per_day", "completed_tasks_per_day"}) {
                QVERIFY(summary.value(row, summary.fieldIndex(rate)).toDouble() >= 0);
            }
            summed += total;
        }
        QCOMPARE(summed, newCount);

        // The cumulative chart: a point for every calendar day up to today, ending at the period's counts.
        const QList<TChartRecord> days = stats.plottedRecords();
        const QDate today = set.now.date();
        // The chart runs from the period's first day up to today, not to the period's end; for
        // plain that is 2025-11-15 to 2026-11-20, 371 points.
        QCOMPARE(days.size(), qsizetype(std::max<qint64>(0, set.from.daysTo(today) + 1)));
        for (qsizetype i = 0; i < days.size(); ++i) {
            QCOMPARE(days.at(i).Date, set.from.addDays(i));
        }
        // With from after today the chart would be empty, so its last point is only checked when
        // there is one.
        if (!days.isEmpty()) {
            QCOMPARE(days.last().NewCum, newCount);
            QCOMPARE(days.last().CompletedCum, completedCount);
        }

        // A chosen category counts what its list shows.
        for (auto it = newBy.cbegin(); it != newBy.cend(); ++it) {
            StatsPeriod one = period;
            // The key is sent in upper case to show the chosen category ignores letter case; a
            // blank key is named by kNoCategoryName.
            one.category = it.key().isEmpty() ? kNoCategoryName : it.key().toUpper();
            // Only the period reports are rebuilt, so their count lines and month table follow the
            // one category.
            stats.BuildPeriodReports(one);
            QCOMPARE(stats.lbReportStats.at(1), QString("  New tasks entered: %1").arg(it.value()));
            QCOMPARE(stats.lbReportStats.at(2), QString("  Completed tasks: %1").arg(completedBy.value(it.key())));
            checkMonths(one, *stats.DataSourceK1.DataSet(), "date_from", "input_date", it.value());
        }
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestStatsEquality)
#include "tst_statsequality.moc"
