#pragma once

#include "stats/cdslistdataset.h"
#include "stats/statsperiod.h"
#include "stats/taskstatistics.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QChart;
class QChartView;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTreeWidget;
class TaskDatabase;
class TDBListView;

// The statistics page: period and category controls with the range slider, the navigation list of
// the report pages, the period counts, and per report page its chart and list. The numbers come from
// TaskStatistics; this page shows them and turns clicks into requests.
class StatisticsPage : public QWidget
{
    Q_OBJECT

public:
    // Report pages in navigation order.
    enum ReportPage
    {
        NewTasksPage,
        CompletedTasksPage,
        CumulativePage,
        OpenByCategoryPage,
        SummaryPage,
        OpenByAgePage,
        ReportPageCount
    };

    StatisticsPage(TaskDatabase& db, QWidget* parent = nullptr);
    ~StatisticsPage() override;

    // The first show: to = now, from = the same moment a year earlier, then taskstats_dt_fromChange.
    void setInitialPeriod();
    // The names of the task page's category filter ("All" first); the first entry is selected
    // without recomputing.
    void setCategoryNames(const QStringList& filterNames);

    // "Go": shows "please wait" and recomputes everything.
    void bTasksStats_CalcClick();
    void cbCategories2Change();
    void SlideBar1Change();
    void taskstats_dt_fromChange();
    void TovanaNavBar1TabChange(int index);
    void showReportPage(int index);

    StatsPeriod period() const;
    TaskStatistics& statistics() const { return *m_stats; }

    // Whether start-up is over (a change of the category recomputes only then).
    std::function<bool()> isApplicationInitialized;
    // Asks for a file to save to; empty when cancelled. Tests answer without a dialog.
    std::function<QString(const QString& caption, const QString& suggestedName, const QString& filter)> askSaveFileName;

    // Save the chart of a report page as PNG / its table as TSV (asks for the file).
    void saveChartAsPng(int page);
    void saveTableAsTsv(int page);
    QChartView* chartOfPage(int page) const;
    TDBListView* listOfPage(int page) const;

    QWidget* panelStatisticsTop;
    QWidget* panelStatisticsLeft;
    QComboBox* cbCategories2;
    QDateTimeEdit* taskstats_dt_from;
    QDateTimeEdit* taskstats_dt_to;
    QSlider* SlideBar1;
    QLabel* label_report_range_days;
    QPushButton* bTasksStats_Calc;
    QTreeWidget* TovanaNavBar1;
    QListWidget* lbReportStats;
    QStackedWidget* pagecontrol_reports;
    QLabel* Panel2;
    QChartView* DBChart2;
    QChartView* DBChart1;
    QChartView* Chart1;
    QChartView* DBChart3;
    TDBListView* DBListView2;
    TDBListView* DBListView3;
    TDBListView* DBListView4;
    TDBListView* DBListView5;
    TDBListView* DBListView6;

signals:
    // Show the task page filtered to the tasks a clicked number counts (statsperiod.h).
    void showTasksRequested(const TaskFilter& filter);

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    QWidget* createReportPage(const char* name, const QString& title, QChartView* chart, TDBListView* list);
    TDBListView* createList(const char* name, TClientDataSetK* table, const QStringList& columns,
                            const QStringList& rightAligned);
    QChartView* createChartView(const char* name);
    void showChartOrEmptyNote(QChartView* chart, bool found);
    void fillList(TDBListView* list, const QString& sortColumn);
    void showPeriodReports();
    void showChart(int page);
    void showOpenTasksByAge();
    void applyPaletteToCharts();
    void openReportContextMenu(int page, const QPoint& globalPos);
    void listRowActivated(int page, int row);
    void barClicked(int page, int index);

    TaskDatabase& m_db;
    std::unique_ptr<TaskStatistics> m_stats;
    // The period and category the shown numbers were computed for: a click lists their tasks, also
    // when the controls have been changed since.
    StatsPeriod m_computed;
    // The category chosen for the pages that honour it, while another page shows "All".
    QString m_categoryBeforeAll;
    // Shown instead of a chart whose report has no rows.
    QHash<QChartView*, QLabel*> m_emptyNotes;
    CdsListDataSet m_listData[ReportPageCount];
    // The first day of the month of each bar of the two bar charts, in bar order.
    QList<QDate> m_newBarMonths;
    QList<QDate> m_completedBarMonths;
    // The ages of open tasks wait for their page since the last computation.
    bool m_agesStale = true;
    // The report pages whose chart waits for its page since the last computation.
    QSet<int> m_staleCharts;
};
