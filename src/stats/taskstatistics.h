#pragma once

#include "data/clientdataset.h"
#include "stats/statsperiod.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class SqlDatabase;
class TaskDatabase;

// One category of the summary table.
struct TStatisticRecord
{
    QString ProjectName;
    QDateTime FirstDate; // the zero date when the category has no task in the period
    qint32 TotalEntries = 0;
    qint32 CompletedEntries = 0;
    qint32 OpenEntries = 0;
    float NewTasksPerDay = 0;
    float CompletedTasksPerDay = 0;
    float AverageOpenDaysForStilOpened = 0;
    float AverageOpenToCloseDays = 0;
};

// One day of the cumulative chart.
struct TChartRecord
{
    QDate Date; // a calendar day: no time of day, so a day whose clock change falls at midnight is a day too
    QString DateStr;
    qint32 NewCount = 0;
    qint32 CompletedCount = 0;
    qint32 OpenCount = 0;
    qint32 NewCum = 0;
    qint32 CompletedCum = 0;
    qint32 OpenCum = 0;
    float AverageOpenToCompleted = 0;
    float AverageOpenForStilOpened = 0;
};

// The schema line of the summary table (fields separated by commas).
extern const char* const kStatisticsSchema;

// The statistics of the task table for a period: the two period counts, the monthly tables of new
// and completed tasks, open tasks per category, the cumulative per-day counts, the per-category
// summary and the ages of open tasks. Category names are bound as parameters, never pasted into
// the statements. Each Build* replaces what it computed (an empty period gives empty tables).
//
// Every number counts tasks the task list can show (deleted tasks are left out everywhere), and the
// categories are grouped as the task list's filter compares them (SameCategory): names differing only
// in letter case or surrounding blanks are one category, whose counts add up; tasks without a usable
// category are reported under kNoCategoryName. The filters of statsperiod.h list each number's tasks.
class TaskStatistics
{
public:
    // The database connection is opened at the first computation.
    explicit TaskStatistics(TaskDatabase& db);

    // Runs the three steps of "Go" in their order: period reports, cumulative chart, summary table;
    // then the ages of open tasks. categoryItems are the items of the category drop-down ("All" first).
    void Calculate(const StatsPeriod& period, const QStringList& categoryItems);
    // The spelling the reports give a category: that of the drop-down's items ("All" first), else the
    // first stored spelling met.
    void setCategoryNames(const QStringList& categoryItems);

    void BuildPeriodReports(const StatsPeriod& period);
    // false (and the records left as they were) after "dates not match".
    bool BuildCumulativeChart(const StatsPeriod& period);
    // One record per item (but "All"), in their order, then one per further category found in the period.
    bool BuildCategoryStatistics(const StatsPeriod& period, const QStringList& categoryItems);
    void BuildOpenTasksByAge();

    // The position of the record of the same category (SameCategory); -1 when there is none.
    static int FindStatisticRecord(const QString& category, const QList<TStatisticRecord>& records);
    // The loader lines of the summary table: the schema, then one line per record. Numbers and dates
    // are written in the fixed C form the loader reads, whatever the user's locale.
    static QStringList StatisticLines(const QList<TStatisticRecord>& records);
    // The points of the chart: every day from the first day of the period to today.
    QList<TChartRecord> plottedRecords() const { return chartRecords; }

    // ---- results
    QStringList lbReportStats;
    // The two period counts of lbReportStats.
    qint64 newCount = 0;
    qint64 completedCount = 0;
    // The lists' datasets (New tasks, Completed tasks, Open tasks by category, Statistics, Open
    // tasks by age) and the charts' copies.
    TDataSourceK DataSourceK1, DataSourceK2, DataSourceK3, DataSourceK4, DataSourceK6;
    TClientDataSetK ClientDataSetK1{"ClientDataSetK1"}, ClientDataSetK2{"ClientDataSetK2"},
        ClientDataSetK3{"ClientDataSetK3"}, ClientDataSetK4{"ClientDataSetK4"};
    // Whether the last run found rows for each chart (a chart without rows is hidden).
    bool newMonthsFound = false;
    bool completedMonthsFound = false;
    bool openByCategoryFound = false;
    QList<TChartRecord> chartRecords;
    QList<TStatisticRecord> statisticRecords;

private:
    SqlDatabase& db() const;
    QString categoryName(const QString& stored);
    QString categoryClause(const StatsPeriod& period, QVariantList& values) const;

    // What the table looks like now, for telling whether it changed: this connection's changes, the
    // other connections' (data_version) and the connection itself.
    struct TableState
    {
        const void* connection = nullptr;
        qint64 ownChanges = -1;
        qint64 otherChanges = -1;
        bool operator==(const TableState&) const = default;
    };
    TableState tableState() const;

    TaskDatabase& m_db;
    // Spelling of each category by its key (CategoryKey).
    QHash<QString, QString> m_names;
    // The tasks per day (the whole part of the stored date) that BuildPeriodReports counted, entered and
    // completed, for the BuildCumulativeChart of the same period and category that follows it while the
    // table is as it was ("Go" builds both): the chart then needs no pass of its own. Used once.
    struct PeriodDays
    {
        QDate first;
        QDate after;
        QString condition;
        QVariantList values;
        TableState state;
        QHash<qint64, qint32> entered;
        QHash<qint64, qint32> completed;
    };
    std::optional<PeriodDays> m_periodDays;
};
