#include "stats/taskstatistics.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/encodings.h"
#include "stats/querysource.h"
#include "tasks/sqldates.h"
#include "tasks/sqlengine.h"
#include "tasks/sqlquery.h"
#include "tasks/taskdatabase.h"

#include <QLocale>

const char* const kStatisticsSchema =
    "AutoRowId:integer,project_name:string:100,first_entry:datetime,total_entries:integer,completed_entries:integer,"
    "open_entries:integer,new_tasks_per_day:float,completed_tasks_per_day:float,average_open_days_for_open:float,"
    "average_open_to_close_days:float";

namespace {
const QStringList kDateColumns{"date_from", "date_to", "c_date_from", "c_date_to", "first_date", "oldest_open"};

// The period condition on a date column: from midnight of the first day up to and including
// midnight ending the last one.
QString periodClause(const QString& column, const StatsPeriod& period)
{
    return column + " >= " + SqlDateLiteral(period.firstDay()) + " and " + column +
           " <= " + SqlDateLiteral(period.dayAfterLast());
}

// The category condition; its value is bound.
QString categoryClause(const StatsPeriod& period, QVariantList& values)
{
    if (period.allCategories()) {
        return {};
    }
    values << period.category;
    return " and category = ?";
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

// Loads the rows into both datasets, numbered in "AutoRowId"; false (both left as they were) when
// there are none.
bool loadBoth(const SqlQuery& query, const CdsFieldDefs& fields, TClientDataSetK& list, TClientDataSetK& chart)
{
    if (query.recordCount() == 0) {
        return false;
    }
    QuerySource source(query, fields);
    list.LoadFromDataset(source, true);
    chart.LoadFromDataset(source, true);
    return true;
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

SqlDatabase& TaskStatistics::db() const
{
    return m_db.db();
}

void TaskStatistics::Calculate(const StatsPeriod& period, const QStringList& categoryItems)
{
    BuildPeriodReports(period);
    BuildCumulativeChart(period);
    BuildCategoryStatistics(period, categoryItems);
    BuildOpenTasksByAge();
}

void TaskStatistics::BuildPeriodReports(const StatsPeriod& period)
{
    lbReportStats = QStringList{"Period statistics"};

    QVariantList values;
    QString c = categoryClause(period, values);
    // Both counts in one pass over the table.
    QVariantList countValues = values;
    const SqlQuery counts =
        runQuery(db(),
                 "select sum(case when " + periodClause("input_date", period) +
                     " then 1 else 0 end) as new_count, sum(case when " + periodClause("completion_date", period) +
                     " then 1 else 0 end) as completed_count from tasks  where deletion_date is null " + c,
                 countValues);
    lbReportStats << "  New tasks entered: " + QString::number(counts.value(0, 0).toLongLong());
    lbReportStats << "  Completed tasks: " + QString::number(counts.value(0, 1).toLongLong());

    const SqlQuery newMonths = runQuery(
        db(),
        "select min(input_date) as date_from, max(input_date) as date_to, count(*) as completed_count "
        "from tasks  where " +
            periodClause("input_date", period) + c + " group by year(input_date), month(input_date)  order by 1 desc",
        values);
    newMonthsFound = loadBoth(newMonths,
                              {field("date_from", CdsFieldType::DateTime), field("date_to", CdsFieldType::DateTime),
                               field("completed_count", CdsFieldType::Integer)},
                              *DataSourceK1.DataSet(), ClientDataSetK1);

    const SqlQuery completedMonths =
        runQuery(db(),
                 "select min(input_date) as date_from, max(input_date) as date_to, min(completion_date) as "
                 "c_date_from, max(completion_date) as c_date_to, count(*) as completed_count from tasks  where " +
                     periodClause("completion_date", period) + c +
                     " group by year(completion_date), month(completion_date)  order by 1 desc",
                 values);
    completedMonthsFound =
        loadBoth(completedMonths,
                 {field("date_from", CdsFieldType::DateTime), field("date_to", CdsFieldType::DateTime),
                  field("c_date_from", CdsFieldType::DateTime), field("c_date_to", CdsFieldType::DateTime),
                  field("completed_count", CdsFieldType::Integer)},
                 *DataSourceK2.DataSet(), ClientDataSetK2);

    const SqlQuery openByCategory = runQuery(db(), "select category, count(*) as count1 from tasks  where "
                                                   "completion_date is null  group by category  order by 2 desc ");
    openByCategoryFound = loadBoth(
        openByCategory, {field("category", CdsFieldType::WideString, 100), field("count1", CdsFieldType::Integer)},
        *DataSourceK3.DataSet(), ClientDataSetK3);
}

bool TaskStatistics::BuildCumulativeChart(const StatsPeriod& period)
{
    const QDate first = period.firstDay();
    const QDate last = appClock().now().date();
    QList<TChartRecord> records;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        TChartRecord record;
        record.Date = QDateTime(day, QTime(0, 0));
        record.DateStr = dateLabel(day);
        records.append(record);
    }

    QVariantList values;
    const QString c = categoryClause(period, values);
    // Days are calendar dates: the record of a day is found by counting days, so a daylight-saving
    // day (23 or 25 hours) cannot shift the rows after it.
    const QDate zero = ZeroDate().date();
    const auto fill = [&](const QString& column, const QString& extra, qint32 TChartRecord::*count) {
        // A stored date is a day number whose whole part is its calendar day.
        const SqlQuery query = runQuery(db(),
                                        "select cast(" + column +
                                            " as integer) as day1, count(*) as count1  from "
                                            "tasks  where " +
                                            periodClause(column, period) + extra + c + " group by 1",
                                        values);
        for (int row = 0; row < query.recordCount(); ++row) {
            const QDate day = zero.addDays(query.value(row, 0).toLongLong());
            const qint64 index = first.daysTo(day);
            if (day > last) {
                continue; // dated after today: outside the chart
            }
            if (index < 0 || index >= records.size() || records.at(index).Date.date() != day) {
                ShowError("dates not match");
                return false;
            }
            records[index].*count = query.value(row, 1).toInt();
        }
        return true;
    };
    if (!fill("input_date", QString(), &TChartRecord::NewCount) ||
        !fill("completion_date", " and completion_date is not null", &TChartRecord::CompletedCount)) {
        return false;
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

QList<TChartRecord> TaskStatistics::plottedRecords(const QDateTime& from) const
{
    QList<TChartRecord> points;
    for (const TChartRecord& record : chartRecords) {
        if (!(record.Date < from)) {
            points.append(record);
        }
    }
    return points;
}

int TaskStatistics::FindStatisticRecord(const QString& category, const QList<TStatisticRecord>& records)
{
    const QString wanted = category.toLower().trimmed();
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).ProjectName.toLower().trimmed() == wanted) {
            return i;
        }
    }
    ShowError("project: " + category + " was not found");
    return -1;
}

bool TaskStatistics::BuildCategoryStatistics(const StatsPeriod& period, const QStringList& categoryItems)
{
    QList<TStatisticRecord> records;
    if (categoryItems.size() >= 2) {
        for (qsizetype i = 1; i < categoryItems.size(); ++i) {
            TStatisticRecord record;
            record.ProjectName = categoryItems.at(i);
            record.FirstDate = ZeroDate();
            records.append(record);
        }
    }
    // One pass gives what four grouped selects would: the average days to completion of the completed
    // tasks, the average age of the open ones, the count and first entry, and the completed count.
    const double now = ToDayNumber(appClock().now());
    const SqlQuery query = runQuery(
        db(),
        "select category, avg(case when completion_date is not null then completion_date-input_date end) as avg_close, "
        "avg(case when completion_date is null then ?-input_date end) as avg_open, count(*) as count1, "
        "min(input_date) as first_date, count(completion_date) as completed1  from tasks  where " +
            periodClause("input_date", period) + " and deletion_date is null group by category ",
        {now});
    for (int row = 0; row < query.recordCount(); ++row) {
        const int index = FindStatisticRecord(query.value(row, 0).toString(), records);
        if (index < 0) {
            return false;
        }
        TStatisticRecord& r = records[index];
        r.AverageOpenToCloseDays = float(query.value(row, 1).toDouble());
        r.AverageOpenDaysForStilOpened = float(query.value(row, 2).toDouble());
        r.TotalEntries = query.value(row, 3).toInt();
        r.FirstDate = query.value(row, 4).toDateTime();
        r.CompletedEntries = query.value(row, 5).toInt();
    }
    for (TStatisticRecord& r : records) {
        r.OpenEntries = r.TotalEntries - r.CompletedEntries;
        const float d = float(now - ToDayNumber(r.FirstDate));
        r.CompletedTasksPerDay = float(SafeDivide(d, r.CompletedEntries));
        r.NewTasksPerDay = float(SafeDivide(d, r.TotalEntries));
    }
    const QStringList lines = StatisticLines(records);
    ClientDataSetK4.LoadFromSl_Tsv_ViaXml(lines);
    DataSourceK4.DataSet()->LoadFromSl_Tsv_ViaXml(lines);
    statisticRecords = records;
    return true;
}

QStringList TaskStatistics::StatisticLines(const QList<TStatisticRecord>& records)
{
    QStringList lines{QString::fromLatin1(kStatisticsSchema).replace(',', '\t')};
    int number = 0;
    for (const TStatisticRecord& r : records) {
        lines << QStringList{QString::number(++number),
                             r.ProjectName,
                             DateTimeText(r.FirstDate),
                             QString::number(r.TotalEntries),
                             QString::number(r.CompletedEntries),
                             QString::number(r.OpenEntries),
                             FloatText(r.NewTasksPerDay, 3),
                             FloatText(r.CompletedTasksPerDay, 3),
                             FloatText(r.AverageOpenDaysForStilOpened, 3),
                             FloatText(r.AverageOpenToCloseDays, 3)}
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
    QuerySource source(
        query, {field("category", CdsFieldType::WideString, 100), field("under_7_days", CdsFieldType::Integer),
                field("days_7_to_30", CdsFieldType::Integer), field("days_30_to_90", CdsFieldType::Integer),
                field("days_90_to_365", CdsFieldType::Integer), field("over_a_year", CdsFieldType::Integer),
                field("oldest_open", CdsFieldType::DateTime), field("oldest_task", CdsFieldType::WideString, 255)});
    DataSourceK6.DataSet()->LoadFromDataset(source, true);
}
