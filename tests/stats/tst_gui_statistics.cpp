/*
 * GUI tests of the statistics page in the main task window. They run against the StatsWorld
 * database, with Berlin time and a fixed "now" of 2024-04-10 12:00. Each test gets a fresh world
 * and a new TFormTasks from init and reaches the controls by object name. Tests set the date
 * boxes, the slider and the category box, click buttons or emit chart and list signals directly,
 * then check report lines, row counts, chart series, and the filtered task list those clicks open.
 * cleanup destroys the window before the world, and it fails the test if any dialog was shown,
 * printing the dialogs' texts. Saving uses a replaced askSaveFileName, so no file dialog opens.
 */
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/textfiles.h"
#include "listview/ui/tdblistdelegate.h"
#include "listview/ui/tdblistview.h"
#include "stats/ui/statisticspage.h"
#include "stats/ui/statscharts.h"
#include "statsworld.h"
#include "support/scripteddialogs.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QScopeGuard>
#include <QPointer>
#include <QSlider>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

class TestGuiStatistics : public QObject
{
    Q_OBJECT

private:
    // Looks a control up by object name anywhere under the window; a missing name calls qFatal,
    // which stops the whole run rather than failing one test.
    template <typename T> T* child(const char* name) const
    {
        T* found = m_window->findChild<T*>(QLatin1String(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    // Text of each line in the report list, in order; the first is the heading, and the others are
    // indented by two spaces.
    QStringList reportLines() const
    {
        QStringList lines;
        auto* list = child<QListWidget>("lbReportStats");
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }
    // Object name of the main stacked widget's current page, e.g. "tsTasks" or
    // "tsTasksStatistics".
    QString currentPage() const { return child<QStackedWidget>("pcMain")->currentWidget()->objectName(); }

private slots:
    void initTestCase()
    {
        // Must come before anything reads the local zone, so the daylight-saving day in StatsWorld
        // is 23 hours long.
        UseBerlinTime();
        m_env = std::make_unique<TestEnv>();
        // English (US) as default locale, so month labels such as "Mar 24" and the report texts
        // match the expected strings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        // Resets the exit-request flag before a new window is built.
        SetExitRequested(false);
        m_world = std::make_unique<StatsWorld>(*m_env);
        m_world->db.close();
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The window must have finished its start-up before any test touches its controls.
        QVERIFY(m_window->flagApplicationInitialized);
    }
    void cleanup()
    {
        // The window goes first, while the world's data folder still exists.
        m_window.reset();
        m_world.reset();
        QVERIFY2(m_dialogs.shown().isEmpty(), qPrintable(m_dialogs.texts().join('\n')));
    }

    void firstShowSetsPeriodAndCategories()
    {
        // The period runs from one year before the fixed "now" to "now". It spans 2024-02-29,
        // hence 366 days, and the slider shows 36 for it.
        QCOMPARE(child<QDateTimeEdit>("taskstats_dt_to")->dateTime(), StatsWorld::at(2024, 4, 10, 12, 0));
        QCOMPARE(child<QDateTimeEdit>("taskstats_dt_from")->dateTime(), StatsWorld::at(2023, 4, 10, 12, 0));
        QCOMPARE(child<QLabel>("label_report_range_days")->text(), QString("366d"));
        QCOMPARE(child<QSlider>("SlideBar1")->value(), 36);
        auto* categories = child<QComboBox>("cbCategories2");
        // "All" plus the three categories Bob's, Home and Work, sorted by name.
        QCOMPARE(categories->count(), 4);
        QCOMPARE(categories->itemText(0), QString("All"));
        QCOMPARE(categories->itemText(1), QString("Bob's"));
        QCOMPARE(categories->currentIndex(), 0);
    }

    // Every chart view starts with a default chart; the one put in its place must not orphan it.
    void settingUpAChartDeletesTheOldOne()
    {
        QChartView view;
        for (const StatsChartKind kind : {StatsChartKind::Bars, StatsChartKind::Lines, StatsChartKind::Pie}) {
            // QPointer turns null once the chart is deleted, which shows that InitStatsChart freed
            // the chart it replaced.
            const QPointer<QChart> previous = view.chart();
            InitStatsChart(&view, kind);
            QVERIFY(previous.isNull());
            QVERIFY(view.chart() != nullptr);
        }
    }

    void openingThePageComputes()
    {
        QTest::mouseClick(child<QAbstractButton>("bMain_Statistics"), Qt::LeftButton);
        QCOMPARE(currentPage(), QString("tsTasksStatistics"));
        // From 2023-04-10 12:00 to 2024-04-10 12:00, seven tasks were entered (1-6 and 8; 7 is
        // deleted and 9 is from January 2023), and tasks 6 and 8 were completed.
        QCOMPARE(reportLines(), (QStringList{"Period statistics", "  New tasks entered: 7", "  Completed tasks: 2"}));
        QVERIFY(!child<QWidget>("Panel2")->isVisible());
        QVERIFY(child<QChartView>("DBChart2")->isVisibleTo(m_window.get()));
        // Two rows for the months March and April 2024; the summary list below has one row for
        // each of the three categories.
        QCOMPARE(child<TDBListView>("DBListView2")->model()->rowCount(), 2);
        QCOMPARE(child<TDBListView>("DBListView5")->model()->rowCount(), 3);
        // Dates show in full at the first widths.
        for (const char* name : {"DBListView2", "DBListView5"}) {
            auto* list = child<TDBListView>(name);
            auto* delegate = qobject_cast<TDBListDelegate*>(list->itemDelegate());
            for (int column = 0; column < list->model()->columnCount(); ++column) {
                const QModelIndex cell = list->model()->index(0, column);
                QStyleOptionViewItem option;
                option.initFrom(list);
                option.rect = list->visualRect(cell);
                // An empty result from clippedText means the delegate draws the cell's text
                // without shortening it at the first column width.
                QVERIFY2(delegate->clippedText(option, cell).isEmpty(),
                         qPrintable(list->model()->data(cell).toString()));
            }
        }
        // Headers in words; the saved table keeps the field names.
        auto* summary = child<TDBListView>("DBListView5");
        QCOMPARE(summary->model()->headerData(0, Qt::Horizontal).toString(), QString("Category"));
        QCOMPARE(summary->model()->headerData(5, Qt::Horizontal).toString(), QString("New per day"));
        // The open-by-age list stays empty until its page is shown, and then it holds three rows.
        QCOMPARE(child<TDBListView>("DBListView6")->model()->rowCount(), 0); // built when its page is shown
        m_window->statisticsPage()->showReportPage(StatisticsPage::OpenByAgePage);
        QCOMPARE(child<TDBListView>("DBListView6")->model()->rowCount(), 3);
        m_window->statisticsPage()->showReportPage(StatisticsPage::NewTasksPage);

        // A category change recomputes the page-honouring reports.
        child<QComboBox>("cbCategories2")->setCurrentText("Bob's");
        // Bob's alone: task 8 was entered and completed in the period; task 9 is older.
        QCOMPARE(reportLines(), (QStringList{"Period statistics", "  New tasks entered: 1", "  Completed tasks: 1"}));
    }

    // Locales with their own digits or decimal signs: the page fills every table and opens no message.
    void pageInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "de_DE", "ar_EG", "fa_IR", "hi_IN", "tr_TR"}) {
            QTest::newRow(name) << QString(name);
        }
    }
    void pageInEveryLocale()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // The guard restores the English default even when a QCOMPARE below ends the test early,
        // so later tests still see English texts.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
        m_window->showPage(TFormTasks::Page::Statistics);
        QCOMPARE(reportLines(), (QStringList{"Period statistics", "  New tasks entered: 7", "  Completed tasks: 2"}));
        QCOMPARE(child<TDBListView>("DBListView2")->model()->rowCount(), 2);
        QCOMPARE(child<TDBListView>("DBListView4")->model()->rowCount(), 3);
        QCOMPARE(child<TDBListView>("DBListView5")->model()->rowCount(), 3);
        // The data set behind DataSourceK4 holds as many records as DBListView4 has rows.
        QCOMPARE(m_window->statisticsPage()->statistics().DataSourceK4.DataSet()->recordCount(), 3);
    }

    void sliderAndNavigation()
    {
        m_window->showPage(TFormTasks::Page::Statistics);
        auto* slider = child<QSlider>("SlideBar1");
        // 69 moves the start to one month before "now": 2024-03-10 12:00, shown as 31 days.
        slider->setValue(69);
        QCOMPARE(child<QDateTimeEdit>("taskstats_dt_from")->dateTime(), StatsWorld::at(2024, 3, 10, 12, 0));
        QCOMPARE(child<QLabel>("label_report_range_days")->text(), QString("31d"));
        child<QDateTimeEdit>("taskstats_dt_from")->setDateTime(StatsWorld::at(2024, 4, 10, 12, 0).addDays(-365));
        // Both 365 and 366 days map to slider position 36.
        QCOMPARE(slider->value(), 36);
        QCOMPARE(child<QLabel>("label_report_range_days")->text(), QString("365d"));

        auto* nav = child<QTreeWidget>("TovanaNavBar1");
        auto* categories = child<QComboBox>("cbCategories2");
        categories->setCurrentText("Work");
        // The fourth navigation item shows TabSheet2, disables the category box and sets it back
        // to "All"; the third item enables it again.
        nav->setCurrentItem(nav->topLevelItem(3));
        QCOMPARE(child<QStackedWidget>("pagecontrol_reports")->currentWidget()->objectName(), QString("TabSheet2"));
        QVERIFY(!categories->isEnabled());
        QCOMPARE(categories->currentText(), QString("All"));
        nav->setCurrentItem(nav->topLevelItem(2));
        QVERIFY(categories->isEnabled());
    }

    void clicksListWhatTheyCount()
    {
        m_window->showPage(TFormTasks::Page::Statistics);
        StatisticsPage* page = m_window->statisticsPage();
        auto* tasks = m_window->findChild<TasksPage*>();
        auto* categories = child<QComboBox>("cbCategories2");
        // The period starts inside April: its bar counts only the part within the period.
        child<QDateTimeEdit>("taskstats_dt_from")->setDateTime(StatsWorld::at(2024, 4, 6, 15, 0));
        QTest::mouseClick(child<QAbstractButton>("bTasksStats_Calc"), Qt::LeftButton);
        QCOMPARE(reportLines().at(1), QString("  New tasks entered: 2")); // tasks 2 and 3
        auto* bars = child<QChartView>("DBChart2")->chart()->findChild<QStackedBarSeries*>("bars");
        QVERIFY(bars);
        QCOMPARE(bars->count(), 1);
        QCOMPARE(bars->barSets().at(0)->at(0), 2.0);
        // Clicking the bar opens the task page with the statistics filter showing tasks 2 and 3.
        // The status box is set to "Both", so completed tasks in the bar would be listed too.
        emit bars->clicked(0, bars->barSets().at(0));
        QCOMPARE(currentPage(), QString("tsTasks"));
        QVERIFY(child<QWidget>("panelStatisticsFilter")->isVisible());
        QCOMPARE(tasks->filteredIds(), (QList<int>{2, 3}));
        QCOMPARE(tasks->cbTaskStatus->currentText(), QString("Both"));

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(currentPage(), QString("tsTasksStatistics"));
        QVERIFY(!child<QWidget>("panelStatisticsFilter")->isVisible());
        QCOMPARE(tasks->cbTaskStatus->currentText(), QString("Open"));
        // Escape closes the filter and puts the status back to "Open". The open tasks are then
        // listed: 6 and 8 are completed, and 7 is deleted.
        QCOMPARE(tasks->filteredIds(), (QList<int>{1, 2, 3, 4, 5, 9})); // the deleted task 7 is never listed

        // A slice counts a category's open tasks: it lists them whatever status the task page had.
        categories->setCurrentText("Work");
        QCOMPARE(reportLines().at(1), QString("  New tasks entered: 1")); // task 2
        // The open-by-category page does not honour the category, so the box shows "All".
        page->showReportPage(StatisticsPage::OpenByCategoryPage);
        QCOMPARE(categories->currentText(), QString("All"));
        {
            // The status is changed with the box's signals blocked, so the task page does not
            // react now. The slice click below must still set it back to "Open".
            const QSignalBlocker blocker(tasks->cbTaskStatus);
            tasks->cbTaskStatus->setCurrentText("Both");
        }
        auto* pie = child<QChartView>("DBChart3")->chart()->findChild<QPieSeries*>("pie");
        QVERIFY(pie);
        QPieSlice* work = nullptr;
        for (QPieSlice* slice : pie->slices()) {
            if (slice->property("category").toString() == "Work") {
                work = slice;
            }
        }
        QVERIFY(work);
        // Work has two open tasks, 1 and 2; task 6 is completed and task 7 is deleted.
        QCOMPARE(work->value(), 2.0);
        emit work->clicked();
        QCOMPARE(tasks->filteredIds(), (QList<int>{1, 2}));
        QCOMPARE(tasks->cbTaskStatus->currentText(), QString("Open"));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);

        // Back on a page that honours the category, the drop-down names the category its chart shows,
        // and a bar lists that category's tasks.
        page->showReportPage(StatisticsPage::NewTasksPage);
        // The box names "Work" again because the new-tasks chart was last computed for Work, where
        // only task 2 is in the period.
        QCOMPARE(categories->currentText(), QString("Work"));
        bars = child<QChartView>("DBChart2")->chart()->findChild<QStackedBarSeries*>("bars");
        QCOMPARE(bars->barSets().at(0)->at(0), 1.0);
        emit bars->clicked(0, bars->barSets().at(0));
        QCOMPARE(tasks->filteredIds(), (QList<int>{2}));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);

        // A summary row lists the category's tasks of the period.
        page->showReportPage(StatisticsPage::SummaryPage);
        auto* summary = child<TDBListView>("DBListView5");
        int row = 0;
        // Summary rows are found by the project_name field, so the test does not depend on their
        // order.
        while (summary->listModel()->valueAt(row, "project_name") != "Home") {
            ++row;
        }
        // Only task 3 falls in the period for Home; tasks 4 and 5 were entered in March.
        QCOMPARE(summary->listModel()->valueAt(row, "total_entries"), QString("1"));
        emit summary->activated(summary->model()->index(row, 0));
        QCOMPARE(tasks->filteredIds(), (QList<int>{3}));
        QTest::mouseClick(child<QAbstractButton>("bClearStatisticsFilter"), Qt::LeftButton);
        // Clearing the statistics filter also sets the task page's category box back to "All".
        QCOMPARE(tasks->cbCategories->currentText(), QString("All"));
    }

    void emptyPeriodEmptiesLists()
    {
        m_window->showPage(TFormTasks::Page::Statistics);
        QCOMPARE(child<TDBListView>("DBListView2")->model()->rowCount(), 2);
        // A period in January 2020, before every task, so each report comes out empty.
        child<QDateTimeEdit>("taskstats_dt_from")->setDateTime(StatsWorld::at(2020, 1, 1));
        child<QDateTimeEdit>("taskstats_dt_to")->setDateTime(StatsWorld::at(2020, 1, 31));
        QTest::mouseClick(child<QAbstractButton>("bTasksStats_Calc"), Qt::LeftButton);
        QCOMPARE(reportLines().at(1), QString("  New tasks entered: 0"));
        for (const char* list : {"DBListView2", "DBListView3"}) {
            QCOMPARE(child<TDBListView>(list)->model()->rowCount(), 0);
        }
        // An empty chart is hidden, and a label stands in its place.
        QVERIFY(!child<QChartView>("DBChart2")->isVisibleTo(m_window.get()));
        QVERIFY(child<QLabel>("DBChart2_empty")->isVisibleTo(m_window.get()));
        const QString tsv = QDir(m_env->root()).filePath("months.tsv");
        // Returns a fixed path in place of the file dialog, so saving runs without a prompt.
        m_window->statisticsPage()->askSaveFileName = [&](const QString&, const QString&, const QString&) {
            return tsv;
        };
        m_window->statisticsPage()->saveTableAsTsv(StatisticsPage::NewTasksPage);
        // Even an empty table writes its header line.
        QCOMPARE(LoadLines(tsv).size(), 1); // the header line alone
    }

    void chartsAreReadable()
    {
        for (int i = 0; i < 30; ++i) {
            // Thirty more open tasks, each in its own category, dated inside the current period.
            m_world->add(100 + i, QString("Category %1").arg(i), StatsWorld::at(2024, 4, 8));
        }
        // The database is closed again before the page reads it.
        m_world->db.close();
        m_window->showPage(TFormTasks::Page::Statistics);
        StatisticsPage* page = m_window->statisticsPage();
        auto* bars = child<QChartView>("DBChart2")->chart()->findChild<QStackedBarSeries*>("bars");
        auto* months = qobject_cast<QBarCategoryAxis*>(bars->attachedAxes().value(0));
        QVERIFY(months);
        QCOMPARE(months->categories(), (QStringList{"Mar 24", "Apr 24"}));
        auto* counts = qobject_cast<QValueAxis*>(bars->attachedAxes().value(1));
        QVERIFY(counts);
        QCOMPARE(counts->tickType(), QValueAxis::TicksDynamic);
        // A whole-number tick interval, at least 1, keeps each axis label a different count.
        QCOMPARE(counts->tickInterval(), std::round(counts->tickInterval())); // no label repeats a number
        QVERIFY(counts->tickInterval() >= 1);

        // 33 categories with open tasks: the largest slices and "Other".
        page->showReportPage(StatisticsPage::OpenByCategoryPage);
        auto* pie = child<QChartView>("DBChart3")->chart()->findChild<QPieSeries*>("pie");
        // 33 categories have open tasks: nine slices plus a last slice labelled "Other".
        QCOMPARE(pie->count(), 10);
        QVERIFY(pie->slices().last()->label().startsWith("Other"));
        QVERIFY(child<QChartView>("DBChart3")->chart()->legend()->isVisible());

        // A one-day period plots its day, however late the from box's time of day.
        page->showReportPage(StatisticsPage::CumulativePage);
        child<QDateTimeEdit>("taskstats_dt_from")->setDateTime(StatsWorld::at(2024, 4, 10, 12, 0));
        // From and to are the same moment, shown as "0d", yet the cumulative chart still has one
        // point for that day.
        QCOMPARE(child<QLabel>("label_report_range_days")->text(), QString("0d"));
        QTest::mouseClick(child<QAbstractButton>("bTasksStats_Calc"), Qt::LeftButton);
        auto* added = child<QChartView>("Chart1")->chart()->findChild<QLineSeries*>("SeriesA1");
        QVERIFY(added);
        QCOMPARE(added->count(), 1);
        QCOMPARE(added->name(), QString("New tasks (cumulative)"));
    }

    void saveTableAndChart()
    {
        m_window->showPage(TFormTasks::Page::Statistics);
        StatisticsPage* page = m_window->statisticsPage();
        const QString tsv = QDir(m_env->root()).filePath("summary.tsv");
        const QString png = QDir(m_env->root()).filePath("chart.png");
        page->askSaveFileName = [&](const QString&, const QString& name, const QString&) {
            // The suggested name decides the answer: a ".png" name gets the chart path, and any
            // other name gets the table path.
            return name.endsWith(".png") ? png : tsv;
        };
        page->saveTableAsTsv(StatisticsPage::SummaryPage);
        const QStringList lines = LoadLines(tsv);
        // A header line with field names and types, then one line for each of the three
        // categories.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).startsWith("AutoRowId:Integer\tproject_name:string:100\tfirst_entry:DateTime"));
        page->showReportPage(StatisticsPage::NewTasksPage);
        page->saveChartAsPng(StatisticsPage::NewTasksPage);
        // The file must start with the PNG signature bytes.
        QVERIFY(ReadBytes(png).startsWith("\x89PNG"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
    // Rebuilt in every init; cleanup resets it after the window.
    std::unique_ptr<StatsWorld> m_world;
    std::unique_ptr<TFormTasks> m_window;
    // Records the dialogs raised during a test; cleanup requires the list to be empty.
    ScriptedDialogs m_dialogs;
};

// A full GUI application object, unlike the settings tests, because these tests show windows and
// charts.
QTEST_MAIN(TestGuiStatistics)
#include "tst_gui_statistics.moc"
