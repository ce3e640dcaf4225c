/*
 * Drives the statistics page: keeps the from date, the range slider and the range label in step,
 * recomputes the reports through the TaskStatistics object, and shows the results.
 * bTasksStats_CalcClick builds the period reports, the cumulative chart and the summary table at
 * once. It only marks the charts (m_staleCharts) and the open-tasks-by-age report (m_agesStale) as
 * stale. showChart and showOpenTasksByAge clear those marks when their page is selected. Clicks on
 * bars, slices and list rows become showTasksRequested filters built from m_computed, not from the
 * current controls.
 */
#include "stats/ui/statisticspage.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/ui/reporterrors.h"
#include "common/ui/widgethelpers.h"
#include "listview/ui/tdblistview.h"
#include "stats/ui/statscharts.h"
#include "tasks/taskdatabase.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Keeps the "please wait" panel up for the length of a computation, also when it fails.
class WaitPanel
{
public:
    // Centres the panel over its parent, 100 pixels right of centre (a 1000-wide host and a
    // 160-wide panel give x = 520). It then shows, raises and repaints the panel before the
    // blocking work starts.
    explicit WaitPanel(QLabel* panel) : m_panel(panel)
    {
        QWidget* host = panel->parentWidget();
        panel->adjustSize();
        panel->move((host->width() - panel->width()) / 2 + 100, (host->height() - panel->height()) / 2);
        panel->show();
        panel->raise();
        panel->repaint();
        // Lets the panel be painted while user input stays queued, so no click starts another
        // computation from inside this call.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Runs when the computation's scope ends, also during unwinding from an exception that step
    // does not catch.
    ~WaitPanel() { m_panel->hide(); }

private:
    QLabel* m_panel;
};
} // namespace

// m_stats is built in the initializer list before createControls runs; it must be, because
// createControls hands the statistics' data sets to the lists.
StatisticsPage::StatisticsPage(TaskDatabase& db, QWidget* parent)
    : QWidget(parent), m_db(db), m_stats(std::make_unique<TaskStatistics>(db))
{
    setObjectName("StatisticsPage");
    // The default asks with a file dialog parented to this page.
    askSaveFileName = [this](const QString& caption, const QString& name, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, name, filter);
    };
    createControls();
}

StatisticsPage::~StatisticsPage() = default;

// ---- period and category ---------------------------------------------------------------------

StatsPeriod StatisticsPage::period() const
{
    StatsPeriod p;
    p.from = taskstats_dt_from->dateTime();
    p.to = taskstats_dt_to->dateTime();
    // The item's data, so the stored filter name rather than its translated text.
    p.category = cbCategories2->currentData().toString();
    return p;
}

void StatisticsPage::setInitialPeriod()
{
    // to is set first; from is set with its signal blocked.
    const StatsPeriod p = DefaultStatsPeriod(appClock().now());
    taskstats_dt_to->setDateTime(p.to);
    {
        const QSignalBlocker blocker(taskstats_dt_from);
        taskstats_dt_from->setDateTime(p.from);
    }
    // Called explicitly because dateTimeChanged does not fire when from keeps its old value, and
    // the label and slider must still be set.
    taskstats_dt_fromChange();
}

void StatisticsPage::setCategoryNames(const QStringList& filterNames)
{
    // Blocked so clearing and refilling does not reach cbCategories2Change and recompute.
    const QSignalBlocker blocker(cbCategories2);
    cbCategories2->clear();
    // The stored filter names are the items' data; "All" reads in the language shown.
    for (const QString& name : filterNames) {
        const QString shown = name == QLatin1String("All") ? tr("All") : name;
        cbCategories2->addItem(shown, name);
    }
    cbCategories2->setCurrentIndex(0);
}

void StatisticsPage::SlideBar1Change()
{
    const QDateTime now = appClock().now();
    taskstats_dt_to->setDateTime(now);
    {
        // Blocked so taskstats_dt_fromChange does not move the slider back to a position
        // recomputed from the date.
        const QSignalBlocker blocker(taskstats_dt_from);
        taskstats_dt_from->setDateTime(SliderPositionToDate(SlideBar1->value(), kSliderMaximum, now));
    }
    // The range is measured from from to now, the same end that taskstats_dt_fromChange uses.
    label_report_range_days->setText(RangeText(taskstats_dt_from->dateTime(), now));
}

void StatisticsPage::taskstats_dt_fromChange()
{
    const QDateTime now = appClock().now();
    label_report_range_days->setText(RangeText(taskstats_dt_from->dateTime(), now));
    // Blocked so SlideBar1Change does not rewrite the from date just typed or reset the to date.
    const QSignalBlocker blocker(SlideBar1);
    SlideBar1->setValue(DateToSliderPosition(taskstats_dt_from->dateTime(), now));
}

void StatisticsPage::cbCategories2Change()
{
    // Without isApplicationInitialized set, or while it returns false, a category change does not
    // recompute.
    if (isApplicationInitialized && isApplicationInitialized()) {
        bTasksStats_CalcClick();
    }
}

void StatisticsPage::TovanaNavBar1TabChange(int index)
{
    // Whether the page being left honoured the category, read from the box's enabled state before
    // it changes.
    const bool honoured = cbCategories2->isEnabled();
    pagecontrol_reports->setCurrentIndex(index);
    showChart(index);
    if (index == OpenByAgePage) {
        ReportErrors([this] { showOpenTasksByAge(); });
    }
    // New tasks, Completed tasks and Cumulative progress honour the category; the three later
    // pages do not.
    const bool honoursCategory = index <= CumulativePage;
    cbCategories2->setEnabled(honoursCategory);
    // Blocked so switching the shown category here does not trigger a recomputation.
    const QSignalBlocker blocker(cbCategories2);
    if (!honoursCategory && honoured) {
        // These reports cover every category; the category of the others comes back with them, so the
        // drop-down always names what their charts show.
        m_categoryBeforeAll = cbCategories2->currentData().toString();
        // If "All" is missing, findData gives -1 and the first item is chosen.
        cbCategories2->setCurrentIndex(std::max(0, cbCategories2->findData(QStringLiteral("All"))));
    } else if (honoursCategory && !honoured && !m_categoryBeforeAll.isEmpty()) {
        const int found = cbCategories2->findData(m_categoryBeforeAll);
        cbCategories2->setCurrentIndex(std::max(0, found));
        m_categoryBeforeAll.clear();
    }
}

void StatisticsPage::showReportPage(int index)
{
    // Selecting the item reaches TovanaNavBar1TabChange through the currentItemChanged connection.
    TovanaNavBar1->setCurrentItem(TovanaNavBar1->topLevelItem(index));
}

// ---- computation -----------------------------------------------------------------------------

void StatisticsPage::bTasksStats_CalcClick()
{
    const WaitPanel wait(Panel2);
    StatsPeriod p = period();
    if (!cbCategories2->isEnabled() && !m_categoryBeforeAll.isEmpty()) {
        p.category = m_categoryBeforeAll; // the pages that honour the category keep theirs
    }
    QStringList items;
    for (int i = 0; i < cbCategories2->count(); ++i) {
        // Stored names of every category in the box, in box order.
        items << cbCategories2->itemData(i).toString();
    }
    m_stats->setCategoryNames(items);
    // Cleared first so the list holds only this run's counts and failure notes.
    lbReportStats->clear();
    // A report that fails says so on the page, under the counts; the others are still built.
    const auto step = [this](const QString& what, const std::function<void()>& work) {
        try {
            work();
        } catch (const AppError& error) {
            lbReportStats->addItem(tr("%1 could not be built:\n%2").arg(what, error.message()));
        }
    };
    step(tr("The period reports"), [&] {
        m_stats->BuildPeriodReports(p);
        // Set only after the period reports are built, so a failed build leaves clicks listing the
        // previous period's tasks.
        m_computed = p;
        showPeriodReports();
    });
    step(tr("The cumulative chart"), [&] {
        if (m_stats->BuildCumulativeChart(p)) {
            m_staleCharts.insert(CumulativePage);
        }
    });
    step(tr("The summary table"), [&] {
        if (m_stats->BuildCategoryStatistics(p, items)) {
            fillList(DBListView5, "project_name");
        }
    });
    step(tr("The open tasks by age"), [&] {
        // Built now only if its page is showing; otherwise it is built on the next visit.
        m_agesStale = true;
        if (pagecontrol_reports->currentIndex() == OpenByAgePage) {
            showOpenTasksByAge();
        }
    });
    // Draws the current page's chart if it was just marked stale, for example page 0 after
    // showPeriodReports.
    step(tr("The chart"), [&] { showChart(pagecontrol_reports->currentIndex()); });
}

void StatisticsPage::showOpenTasksByAge()
{
    // Not part of the period reports: built when its page is looked at, once per computation.
    if (!m_agesStale) {
        return;
    }
    m_stats->BuildOpenTasksByAge();
    fillList(DBListView6, "category");
    // Cleared only after a successful build, so a failure is retried on the next visit.
    m_agesStale = false;
}

void StatisticsPage::fillList(TDBListView* list, const QString& sortColumn)
{
    list->LoadDataIntoMemory("AutoRowId");
    list->FillListView();
    list->SortBy(sortColumn, true);
}

void StatisticsPage::showPeriodReports()
{
    // Appended after the clear in bTasksStats_CalcClick and before any failure notes from later
    // steps.
    lbReportStats->addItems(m_stats->lbReportStats);

    // A report without rows empties its list and shows a note instead of its chart.
    showChartOrEmptyNote(DBChart2, m_stats->newMonthsFound);
    fillList(DBListView2, "date_from");
    showChartOrEmptyNote(DBChart1, m_stats->completedMonthsFound);
    fillList(DBListView3, "c_date_from");
    showChartOrEmptyNote(DBChart3, m_stats->openByCategoryFound);
    fillList(DBListView4, "count1");
    // The three charts are drawn later by showChart.
    m_staleCharts.insert(NewTasksPage);
    m_staleCharts.insert(CompletedTasksPage);
    m_staleCharts.insert(OpenByCategoryPage);
}

void StatisticsPage::showChartOrEmptyNote(QChartView* chart, bool found)
{
    chart->setVisible(found);
    // Every chart passed here has its note registered in m_emptyNotes by createReportPage.
    m_emptyNotes.value(chart)->setVisible(!found);
}

void StatisticsPage::showChart(int page)
{
    // Laying a chart out costs more than computing its numbers: a chart is built when its page is
    // looked at, once per computation.
    if (!m_staleCharts.remove(page)) {
        return;
    }
    switch (page) {
    case NewTasksPage:
        if (m_stats->newMonthsFound) {
            // The returned months map each bar index to its month for barClicked.
            m_newBarMonths = FillMonthBarChart(DBChart2, m_stats->ClientDataSetK1, "date_from", "completed_count",
                                               [this](int index) { barClicked(NewTasksPage, index); });
        }
        break;
    case CompletedTasksPage:
        if (m_stats->completedMonthsFound) {
            m_completedBarMonths =
                FillMonthBarChart(DBChart1, m_stats->ClientDataSetK2, "c_date_from", "completed_count",
                                  [this](int index) { barClicked(CompletedTasksPage, index); });
        }
        break;
    case CumulativePage:
        // Filled even without rows: no found flag guards this chart.
        FillCumulativeChart(Chart1, m_stats->plottedRecords());
        break;
    case OpenByCategoryPage:
        if (m_stats->openByCategoryFound) {
            FillCategoryPieChart(
                DBChart3, m_stats->ClientDataSetK3, "category", "count1",
                [this](const QString& category) { emit showTasksRequested(OpenTasksFilter(category)); });
        }
        break;
    default:
        // Pages without a chart return before the palette step, since chartOfPage would give null.
        return;
    }
    // Applied after filling so the chart just built follows the page's current palette.
    ApplyPaletteToChart(chartOfPage(page), palette());
}

void StatisticsPage::barClicked(int page, int index)
{
    const QList<QDate>& months = page == NewTasksPage ? m_newBarMonths : m_completedBarMonths;
    // Indexes outside the recorded months emit nothing.
    if (index >= 0 && index < months.size()) {
        emit showTasksRequested(
            MonthTasksFilter(m_computed, months.at(index), page == NewTasksPage ? "input_date" : "completion_date"));
    }
}

void StatisticsPage::listRowActivated(int page, int row)
{
    TDBListView* list = listOfPage(page);
    if (!list) {
        return;
    }
    const auto valueAt = [&](const QString& column) { return list->listModel()->valueAt(row, column); };
    switch (page) {
    case NewTasksPage:
    case CompletedTasksPage: {
        const QString text = valueAt(page == NewTasksPage ? "date_from" : "c_date_from");
        const QDateTime t = ParseDateTime(text.left(19));
        // A cell that does not parse to a valid time emits nothing.
        if (t.isValid()) {
            emit showTasksRequested(
                MonthTasksFilter(m_computed, t.date(), page == NewTasksPage ? "input_date" : "completion_date"));
        }
        break;
    }
    case OpenByCategoryPage:
    // Both pages list the open tasks of the row's category; the summary page uses the computed
    // period.
    case OpenByAgePage:
        emit showTasksRequested(OpenTasksFilter(valueAt("category")));
        break;
    case SummaryPage:
        emit showTasksRequested(PeriodTasksFilter(m_computed, valueAt("project_name")));
        break;
    default:
        break;
    }
}

// ---- look and export ---------------------------------------------------------------------------

void StatisticsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both palette and style changes restyle all four charts, so they follow a theme switch.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyPaletteToCharts();
    }
}

void StatisticsPage::applyPaletteToCharts()
{
    // Includes charts not built yet; showChart restyles them again when it fills them.
    for (QChartView* view : {DBChart2, DBChart1, Chart1, DBChart3}) {
        ApplyPaletteToChart(view, palette());
    }
}
