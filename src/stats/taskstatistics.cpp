#include "stats/taskstatistics.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/encodings.h"
#include "stats/querysource.h"
#include "tasks/categories.h"
#include "tasks/categorysql.h"
#include "tasks/sqldates.h"
#include "tasks/sqlengine.h"
#include "tasks/sqlquery.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <sqlite3.h>

const char* const kStatisticsSchema =
    "AutoRowId:integer,project_name:string:100,first_entry:datetime,total_entries:integer,completed_entries:integer,"
    "open_entries:integer,new_tasks_per_day:float,completed_tasks_per_day:float,average_open_days_for_open:float,"
    "average_open_to_close_days:float";

namespace {
const QStringList kDateColumns{"date_from", "date_to", "c_date_from", "c_date_to", "first_date", "oldest_open"};

// The period condition on a date column: from the start of the first day up to, not including, the
// start of the day after the last one.
QString periodClause(const QString& column, const StatsPeriod& period)
{
    return column + " >= " + SqlDateLiteral(period.firstDay()) + " and " + column + " < " +
           SqlDateLiteral(period.dayAfterLast());
}

SqlQuery runQuery(SqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    SqlQuery query;
    query.open(db, sql, values, kDateColumns);
    return query;
}

CdsFieldDef field(const QString& name, CdsFieldType type, int size = 0)
{
    CdsFieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Loads the rows into both datasets, numbered in "AutoRowId" (no rows empty them); false when there
// are none.
bool loadBoth(CdsSource& source, TClientDataSetK& list, TClientDataSetK& chart)
{
    list.LoadFromDataset(source, true);
    chart.LoadFromDataset(source, true);
    return list.recordCount() > 0;
}

bool loadBoth(const SqlQuery& query, const CdsFieldDefs& fields, TClientDataSetK& list, TClientDataSetK& chart)
{
    QuerySource source(query, fields);
    return loadBoth(source, list, chart);
}

// The dates of the tasks the period reports and the cumulative chart count, in one pass over the table:
// those not deleted, of the period's category, entered or completed in the period. Each row says which of
// the two its dates are, compared in SQL as the grouped reports compare them.
SqlStatement periodDates(SqlDatabase& db, const StatsPeriod& period, const QString& categoryClause,
                         const QVariantList& values)
{
    const QString entered = periodClause("input_date", period);
    const QString completed = periodClause("completion_date", period);
    SqlStatement s = db.prepare("select input_date, completion_date, (" + entered + ") as entered, (" + completed +
                                ") as completed from tasks where deletion_date is null" + categoryClause + " and ((" +
                                entered + ") or (" + completed + "))");
    s.bindAll(values);
    return s;
}

// A stored date (a number in the period) as the month the SQL functions year() and month() give it.
int monthKey(double day)
{
    const QDate date = SplitDayNumber(day).date;
    return date.isValid() ? date.year() * 12 + date.month() - 1 : std::numeric_limits<int>::min();
}

// A date column of a report row: as the query would have read the stored number (null stays null).
QVariant reportDate(const std::optional<double>& day)
{
    return day ? QVariant(FromDayNumber(*day)) : QVariant();
}

// One month's row of the monthly tables, summed as min(), max() and count(*) sum them (nulls left out).
struct MonthRow
{
    std::optional<double> firstEntered, lastEntered, firstCompleted, lastCompleted;
    qint64 count = 0;

    static void widen(std::optional<double>& first, std::optional<double>& last, double day)
    {
        first = first ? std::min(*first, day) : day;
        last = last ? std::max(*last, day) : day;
    }
};

// The months newest first, by their first entry date ("order by 1 desc"); nullopt when two months have the
// same first entry date, or one has none, whose order only the database would know.
std::optional<QList<MonthRow>> newestFirst(const std::map<int, MonthRow>& months)
{
    QList<MonthRow> rows;
    for (const auto& [key, row] : months) {
        if (!row.firstEntered) {
            return std::nullopt;
        }
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end(),
              [](const MonthRow& a, const MonthRow& b) { return *a.firstEntered > *b.firstEntered; });
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (*rows.at(i).firstEntered == *rows.at(i - 1).firstEntered) {
            return std::nullopt;
        }
    }
    return rows;
}

QString dateLabel(const QDate& day)
{
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString separator = "/";
    for (const QChar ch : shortFormat) {
        if (!ch.isLetter()) {
            separator = ch;
            break;
        }
    }
    return locale.toString(day, "dd" + separator + "MMM" + separator + "yyyy");
}
} // namespace

TaskStatistics::TaskStatistics(TaskDatabase& db) : m_db(db)
{}

void TaskStatistics::setCategoryNames(const QStringList& categoryItems)
{
    m_names.clear();
    for (const QString& item : categoryItems) {
        const QString key = CategoryKey(item);
        if (!key.isEmpty() && !m_names.contains(key)) {
            m_names.insert(key, item.trimmed());
        }
    }
}

QString TaskStatistics::categoryName(const QString& stored)
{
    const QString key = CategoryKey(stored);
    if (key.isEmpty()) {
        return kNoCategoryName;
    }
    auto found = m_names.constFind(key);
    if (found == m_names.constEnd()) {
        found = m_names.insert(key, ReportCategoryName(stored));
    }
    return *found;
}

QString TaskStatistics::categoryClause(const StatsPeriod& period, QVariantList& values) const
{
    return CategoryCondition(db(), period.category, values);
}

SqlDatabase& TaskStatistics::db() const
{
    return m_db.db();
}

TaskStatistics::TableState TaskStatistics::tableState() const
{
    sqlite3* handle = db().handle();
    return {handle, sqlite3_total_changes(handle), db().scalar(QStringLiteral("pragma data_version")).toLongLong()};
}

void TaskStatistics::Calculate(const StatsPeriod& period, const QStringList& categoryItems)
{
    setCategoryNames(categoryItems);
    BuildPeriodReports(period);
    BuildCumulativeChart(period);
    BuildCategoryStatistics(period, categoryItems);
    BuildOpenTasksByAge();
}

void TaskStatistics::BuildPeriodReports(const StatsPeriod& period)
{
    lbReportStats = QStringList{QCoreApplication::translate("TaskStatistics", "Period statistics")};

    QVariantList values;
    const QString c = categoryClause(period, values);
    // The counts and both monthly tables from one pass over the dates; grouping them in SQL (by year() and
    // month(), through a sort) cost three passes and two sorts. Months that could come out in an order only
    // the database knows (two with the same first entry date, or one without), and the completed months of a
    // table whose entry dates are not all numbers (written before the type checks), are grouped in SQL as
    // before.
    qint64 entries = 0;
    qint64 completions = 0;
    std::map<int, MonthRow> newByMonth;
    std::map<int, MonthRow> completedByMonth;
    bool completedInMemory = true;
    m_periodDays.reset();
    PeriodDays days{period.firstDay(), period.dayAfterLast(), c, values, tableState(), {}, {}};
    SqlStatement dates = periodDates(db(), period, c, values);
    while (dates.step()) {
        const bool entered = dates.int64Value(2) != 0;
        const bool completed = dates.int64Value(3) != 0;
        if (entered) {
            ++entries;
            const double day = dates.doubleValue(0);
            MonthRow& month = newByMonth[monthKey(day)];
            MonthRow::widen(month.firstEntered, month.lastEntered, day);
            ++month.count;
            ++days.entered[static_cast<qint64>(day)];
        }
        if (completed) {
            ++completions;
            const double day = dates.doubleValue(1);
            MonthRow& month = completedByMonth[monthKey(day)];
            MonthRow::widen(month.firstCompleted, month.lastCompleted, day);
            ++month.count;
            ++days.completed[static_cast<qint64>(day)];
            const QVariant input = dates.rawValue(0);
            const int type = input.typeId();
            if (type == QMetaType::LongLong || type == QMetaType::Double) {
                MonthRow::widen(month.firstEntered, month.lastEntered, input.toDouble());
            } else if (input.isValid()) {
                completedInMemory = false;
            }
        }
    }
    newCount = entries;
    completedCount = completions;
    m_periodDays = std::move(days);
    // The summary lines are indented under their heading.
    lbReportStats << QStringLiteral("  ") +
                         QCoreApplication::translate("TaskStatistics", "New tasks entered: %1").arg(newCount);
    lbReportStats << QStringLiteral("  ") +
                         QCoreApplication::translate("TaskStatistics", "Completed tasks: %1").arg(completedCount);

    const CdsFieldDefs newFields{field("date_from", CdsFieldType::DateTime), field("date_to", CdsFieldType::DateTime),
                                 field("completed_count", CdsFieldType::Integer)};
    if (const std::optional<QList<MonthRow>> newMonths = newestFirst(newByMonth)) {
        QList<QVariantList> rows;
        for (const MonthRow& m : *newMonths) {
            rows.append({reportDate(m.firstEntered), reportDate(m.lastEntered), m.count});
        }
        RowsSource source(rows, newFields);
        newMonthsFound = loadBoth(source, *DataSourceK1.DataSet(), ClientDataSetK1);
    } else {
        const SqlQuery query =
            runQuery(db(),
                     "select min(input_date) as date_from, max(input_date) as date_to, count(*) as completed_count "
                     "from tasks  where " +
                         periodClause("input_date", period) + " and deletion_date is null" + c +
                         " group by year(input_date), month(input_date)  order by 1 desc",
                     values);
        newMonthsFound = loadBoth(query, newFields, *DataSourceK1.DataSet(), ClientDataSetK1);
    }

    const CdsFieldDefs completedFields{
        field("date_from", CdsFieldType::DateTime), field("date_to", CdsFieldType::DateTime),
        field("c_date_from", CdsFieldType::DateTime), field("c_date_to", CdsFieldType::DateTime),
        field("completed_count", CdsFieldType::Integer)};
    const std::optional<QList<MonthRow>> completedMonths =
        completedInMemory ? newestFirst(completedByMonth) : std::nullopt;
    if (completedMonths) {
        QList<QVariantList> rows;
        for (const MonthRow& m : *completedMonths) {
            rows.append({reportDate(m.firstEntered), reportDate(m.lastEntered), reportDate(m.firstCompleted),
                         reportDate(m.lastCompleted), m.count});
        }
        RowsSource source(rows, completedFields);
        completedMonthsFound = loadBoth(source, *DataSourceK2.DataSet(), ClientDataSetK2);
    } else {
        const SqlQuery query =
            runQuery(db(),
                     "select min(input_date) as date_from, max(input_date) as date_to, min(completion_date) as "
                     "c_date_from, max(completion_date) as c_date_to, count(*) as completed_count from tasks  where " +
                         periodClause("completion_date", period) + " and deletion_date is null" + c +
                         " group by year(completion_date), month(completion_date)  order by 1 desc",
                     values);
        completedMonthsFound = loadBoth(query, completedFields, *DataSourceK2.DataSet(), ClientDataSetK2);
    }

    // Grouped by the stored name first (cheap, through the index), then merged by category.
    const SqlQuery openByCategory = runQuery(db(), "select category, count(*) as count1 from tasks  where "
                                                   "completion_date is null and deletion_date is null "
                                                   "group by category");
    QList<QVariantList> open;
    QHash<QString, qsizetype> rowOf;
    for (int row = 0; row < openByCategory.recordCount(); ++row) {
        const QString name = categoryName(openByCategory.value(row, 0).toString());
        const qint64 count = openByCategory.value(row, 1).toLongLong();
        const auto found = rowOf.constFind(name);
        if (found == rowOf.constEnd()) {
            rowOf.insert(name, open.size());
            open.append({name, count});
        } else {
            QVariant& sum = open[*found][1];
            sum = sum.toLongLong() + count;
        }
    }
    std::stable_sort(open.begin(), open.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(1).toLongLong() > b.at(1).toLongLong();
    });
    RowsSource openSource(open,
                          {field("category", CdsFieldType::WideString, 100), field("count1", CdsFieldType::Integer)});
    openByCategoryFound = loadBoth(openSource, *DataSourceK3.DataSet(), ClientDataSetK3);
}

bool TaskStatistics::BuildCumulativeChart(const StatsPeriod& period)
{
    const QDate first = period.firstDay();
    const QDate last = appClock().now().date();
    QList<TChartRecord> records;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        TChartRecord record;
        record.Date = day;
        record.DateStr = dateLabel(day);
        records.append(record);
    }

    QVariantList values;
    const QString c = categoryClause(period, values);
    // Days are calendar dates: the record of a day is found by counting days, so a daylight-saving
    // day (23 or 25 hours, or one without a midnight) cannot shift or drop the rows.
    // The counts of the period reports just built, when they are of this period and the table has not
    // changed since; else one pass over the dates.
    std::optional<PeriodDays> days = std::move(m_periodDays);
    m_periodDays.reset();
    if (days && (days->first != period.firstDay() || days->after != period.dayAfterLast() || days->condition != c ||
                 days->values != values || days->state != tableState())) {
        days.reset();
    }
    if (!records.isEmpty()) {
        const QDate zero = ZeroDate().date();
        // A stored date is a day number whose whole part is its calendar day (as "cast(… as integer)").
        const auto count = [&](qint64 whole, qint32 n, qint32 TChartRecord::*counter) {
            QDate day = zero.addDays(whole);
            if (day > last) {
                day = last; // dated after today (a wrong clock): counted from today
            }
            const qint64 index = first.daysTo(day);
            if (index < 0 || index >= records.size() || records.at(index).Date != day) {
                return false;
            }
            records[index].*counter += n;
            return true;
        };
        bool matched = true;
        if (days) {
            for (auto it = days->entered.cbegin(); matched && it != days->entered.cend(); ++it) {
                matched = count(it.key(), it.value(), &TChartRecord::NewCount);
            }
            for (auto it = days->completed.cbegin(); matched && it != days->completed.cend(); ++it) {
                matched = count(it.key(), it.value(), &TChartRecord::CompletedCount);
            }
        } else {
            // Both counts from one pass over the dates.
            SqlStatement dates = periodDates(db(), period, c, values);
            while (matched && dates.step()) {
                matched = (dates.int64Value(2) == 0 ||
                           count(static_cast<qint64>(dates.doubleValue(0)), 1, &TChartRecord::NewCount)) &&
                          (dates.int64Value(3) == 0 ||
                           count(static_cast<qint64>(dates.doubleValue(1)), 1, &TChartRecord::CompletedCount));
            }
        }
        if (!matched) {
            ShowError(QCoreApplication::translate("TaskStatistics", "The dates of the report do not match."));
            return false;
        }
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        TChartRecord& r = records[i];
        r.NewCum = (i == 0 ? 0 : records[i - 1].NewCum) + r.NewCount;
        r.CompletedCum = (i == 0 ? 0 : records[i - 1].CompletedCum) + r.CompletedCount;
        r.OpenCum = r.NewCum - r.CompletedCum;
    }
    chartRecords = records;
    return true;
}

int TaskStatistics::FindStatisticRecord(const QString& category, const QList<TStatisticRecord>& records)
{
    for (int i = 0; i < records.size(); ++i) {
        if (SameCategory(records.at(i).ProjectName, category)) {
            return i;
        }
    }
    return -1;
}

bool TaskStatistics::BuildCategoryStatistics(const StatsPeriod& period, const QStringList& categoryItems)
{
    QList<TStatisticRecord> records;
    for (qsizetype i = 1; i < categoryItems.size(); ++i) {
        if (FindStatisticRecord(categoryItems.at(i), records) >= 0) {
            continue; // the same category twice
        }
        TStatisticRecord record;
        record.ProjectName = categoryItems.at(i).trimmed();
        record.FirstDate = ZeroDate();
        records.append(record);
    }
    if (m_names.isEmpty()) {
        setCategoryNames(categoryItems);
    }
    // One pass gives what four grouped selects would, as sums so that the groups of one category add
    // up: days from entry to completion of the completed tasks, ages of the open ones (a task dated
    // after now is counted from now), the count and first entry, and the completed count.
    const double now = ToDayNumber(appClock().now());
    const SqlQuery query =
        runQuery(db(),
                 "select category, sum(case when completion_date is not null then completion_date-input_date end) as "
                 "close_days, sum(case when completion_date is null then max(?-input_date, 0) end) as open_days, "
                 "count(*) as count1, min(input_date) as first_date, count(completion_date) as completed1  from tasks  "
                 "where " +
                     periodClause("input_date", period) + " and deletion_date is null group by category ",
                 {now});
    struct Sums
    {
        double closeDays = 0;
        double openDays = 0;
    };
    QList<Sums> sums(records.size());
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString stored = query.value(row, 0).toString();
        int index = FindStatisticRecord(stored, records);
        if (index < 0) {
            // A category the drop-down does not know (blank, "All", or not in the category list yet).
            TStatisticRecord record;
            record.ProjectName = categoryName(stored);
            record.FirstDate = ZeroDate();
            records.append(record);
            sums.append(Sums{});
            index = int(records.size() - 1);
        }
        TStatisticRecord& r = records[index];
        sums[index].closeDays += query.value(row, 1).toDouble();
        sums[index].openDays += query.value(row, 2).toDouble();
        const QDateTime first = query.value(row, 4).toDateTime();
        if (r.TotalEntries == 0 || (first.isValid() && first < r.FirstDate)) {
            r.FirstDate = first.isValid() ? first : ZeroDate();
        }
        r.TotalEntries += query.value(row, 3).toInt();
        r.CompletedEntries += query.value(row, 5).toInt();
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        TStatisticRecord& r = records[i];
        r.OpenEntries = r.TotalEntries - r.CompletedEntries;
        r.AverageOpenToCloseDays = float(SafeDivide(r.CompletedEntries, sums.at(i).closeDays));
        r.AverageOpenDaysForStilOpened = float(SafeDivide(r.OpenEntries, sums.at(i).openDays));
        if (r.TotalEntries == 0) {
            continue;
        }
        // Rates per day since the first entry, over one day at least: a category begun an hour ago (or
        // dated after now) does not claim hundreds of tasks a day, nor a negative rate.
        const double d = std::max(1.0, now - ToDayNumber(r.FirstDate));
        r.CompletedTasksPerDay = float(r.CompletedEntries / d);
        r.NewTasksPerDay = float(r.TotalEntries / d);
    }
    const QStringList lines = StatisticLines(records);
    ClientDataSetK4.LoadFromSl_Tsv_ViaXml(lines);
    DataSourceK4.DataSet()->LoadFromSl_Tsv_ViaXml(lines);
    statisticRecords = records;
    return true;
}

QStringList TaskStatistics::StatisticLines(const QList<TStatisticRecord>& records)
{
    // Numbers in the C form: the loader reads them back, and a locale's own digits would not load.
    const auto number3 = [](float x) { return QString::number(double(x), 'f', 3); };
    QStringList lines{QString::fromLatin1(kStatisticsSchema).replace(',', '\t')};
    int number = 0;
    for (const TStatisticRecord& r : records) {
        // A tab or line break in a name would split its line.
        QString name = r.ProjectName;
        name.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        lines << QStringList{QString::number(++number),
                             name,
                             QLocale::c().toString(r.FirstDate, QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                             QString::number(r.TotalEntries),
                             QString::number(r.CompletedEntries),
                             QString::number(r.OpenEntries),
                             number3(r.NewTasksPerDay),
                             number3(r.CompletedTasksPerDay),
                             number3(r.AverageOpenDaysForStilOpened),
                             number3(r.AverageOpenToCloseDays)}
                     .join('\t');
    }
    return lines;
}

void TaskStatistics::BuildOpenTasksByAge()
{
    // Bare columns beside min() take their values from the row holding the minimum.
    const SqlQuery query =
        runQuery(db(),
                 "select category, sum(case when age < 7 then 1 else 0 end) as under_7_days, "
                 "sum(case when age >= 7 and age < 30 then 1 else 0 end) as days_7_to_30, "
                 "sum(case when age >= 30 and age < 90 then 1 else 0 end) as days_30_to_90, "
                 "sum(case when age >= 90 and age < 365 then 1 else 0 end) as days_90_to_365, "
                 "sum(case when age >= 365 then 1 else 0 end) as over_a_year, "
                 "min(input_date) as oldest_open, description as oldest_task "
                 "from (select category, description, input_date, ? - input_date as age from tasks "
                 "where completion_date is null and deletion_date is null and input_date is not null) "
                 "group by category order by category",
                 {ToDayNumber(appClock().now())});
    // The groups of one category add up; the oldest task is the oldest of them all.
    QList<QVariantList> rows;
    QHash<QString, qsizetype> rowOf;
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString name = categoryName(query.value(row, 0).toString());
        const auto found = rowOf.constFind(name);
        if (found == rowOf.constEnd()) {
            rowOf.insert(name, rows.size());
            QVariantList values{name};
            for (int column = 1; column < 8; ++column) {
                values << query.value(row, column);
            }
            rows.append(values);
            continue;
        }
        QVariantList& sum = rows[*found];
        for (int column = 1; column <= 5; ++column) {
            sum[column] = sum.at(column).toLongLong() + query.value(row, column).toLongLong();
        }
        const QDateTime oldest = query.value(row, 6).toDateTime();
        if (oldest.isValid() && (!sum.at(6).toDateTime().isValid() || oldest < sum.at(6).toDateTime())) {
            sum[6] = oldest;
            sum[7] = query.value(row, 7);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(0).toString().compare(b.at(0).toString(), Qt::CaseInsensitive) < 0;
    });
    RowsSource source(
        rows, {field("category", CdsFieldType::WideString, 100), field("under_7_days", CdsFieldType::Integer),
               field("days_7_to_30", CdsFieldType::Integer), field("days_30_to_90", CdsFieldType::Integer),
               field("days_90_to_365", CdsFieldType::Integer), field("over_a_year", CdsFieldType::Integer),
               field("oldest_open", CdsFieldType::DateTime), field("oldest_task", CdsFieldType::WideString, 255)});
    DataSourceK6.DataSet()->LoadFromDataset(source, true);
}
