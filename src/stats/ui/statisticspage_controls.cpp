/*
 * Builds the statistics page's widgets. A top panel holds the category box, dates, range slider
 * and Go button; a left panel holds the report-type list and summary list. A stack of six report
 * pages gives each a title bar and a chart, a list, or both. createControls creates the pages in
 * ReportPage order, so a page's stack index, its navigation row and its enum value agree. It then
 * attaches each list to a TaskStatistics data set, initialises the charts, connects the signals
 * and selects the first report last. chartOfPage and listOfPage map page numbers back to those
 * widgets. pageTitle and columnTitles translate their English strings each time they are called,
 * so they follow the current language.
 */
#include "listview/ui/columnfit.h"
#include "listview/ui/tdblistview.h"
#include "stats/ui/statisticspage.h"
#include "stats/ui/statisticspage_p.h"
#include "stats/ui/statscharts.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The reports' titles, in English here and translated where shown (pageTitle).
const char* const kPageTitles[] = {QT_TRANSLATE_NOOP("StatisticsPage", "New tasks"),
                                   QT_TRANSLATE_NOOP("StatisticsPage", "Completed tasks"),
                                   QT_TRANSLATE_NOOP("StatisticsPage", "Cumulative progress"),
                                   QT_TRANSLATE_NOOP("StatisticsPage", "Open tasks by category"),
                                   QT_TRANSLATE_NOOP("StatisticsPage", "Statistics"),
                                   QT_TRANSLATE_NOOP("StatisticsPage", "Open tasks by age")};
} // namespace

// page must lie between 0 and 5; the array is indexed without a check.
QString pageTitle(int page)
{
    return QCoreApplication::translate("StatisticsPage", kPageTitles[page]);
}

namespace {
// What the lists' headers show for their fields (the columns files and saved tables keep the names).
QHash<QString, QString> columnTitles()
{
    // The English pairs are built once; the hash of translations is rebuilt on every call, so each
    // call reflects the current language.
    static const QList<QPair<const char*, const char*>> english{
        {"date_from", QT_TRANSLATE_NOOP("StatisticsPage", "First entered")},
        {"date_to", QT_TRANSLATE_NOOP("StatisticsPage", "Last entered")},
        {"c_date_from", QT_TRANSLATE_NOOP("StatisticsPage", "First completed")},
        {"c_date_to", QT_TRANSLATE_NOOP("StatisticsPage", "Last completed")},
        {"completed_count", QT_TRANSLATE_NOOP("StatisticsPage", "Tasks")},
        {"category", QT_TRANSLATE_NOOP("StatisticsPage", "Category")},
        {"count1", QT_TRANSLATE_NOOP("StatisticsPage", "Open tasks")},
        {"project_name", QT_TRANSLATE_NOOP("StatisticsPage", "Category")},
        {"first_entry", QT_TRANSLATE_NOOP("StatisticsPage", "First entry")},
        {"total_entries", QT_TRANSLATE_NOOP("StatisticsPage", "Entered")},
        {"completed_entries", QT_TRANSLATE_NOOP("StatisticsPage", "Completed")},
        {"open_entries", QT_TRANSLATE_NOOP("StatisticsPage", "Open")},
        {"new_tasks_per_day", QT_TRANSLATE_NOOP("StatisticsPage", "New per day")},
        {"completed_tasks_per_day", QT_TRANSLATE_NOOP("StatisticsPage", "Completed per day")},
        {"average_open_days_for_open", QT_TRANSLATE_NOOP("StatisticsPage", "Age of open (days)")},
        {"average_open_to_close_days", QT_TRANSLATE_NOOP("StatisticsPage", "Days to complete")},
        {"under_7_days", QT_TRANSLATE_NOOP("StatisticsPage", "Under 7 days")},
        {"days_7_to_30", QT_TRANSLATE_NOOP("StatisticsPage", "7-30 days")},
        {"days_30_to_90", QT_TRANSLATE_NOOP("StatisticsPage", "30-90 days")},
        {"days_90_to_365", QT_TRANSLATE_NOOP("StatisticsPage", "90-365 days")},
        {"over_a_year", QT_TRANSLATE_NOOP("StatisticsPage", "Over a year")},
        {"oldest_open", QT_TRANSLATE_NOOP("StatisticsPage", "Oldest open")},
        {"oldest_task", QT_TRANSLATE_NOOP("StatisticsPage", "Oldest task")},
    };
    QHash<QString, QString> titles;
    for (const auto& [field, title] : english) {
        titles.insert(QLatin1String(field), QCoreApplication::translate("StatisticsPage", title));
    }
    return titles;
}

QLabel* titleBlock(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    // Keeps the title bars at least 24 pixels high whatever their font.
    label->setMinimumHeight(24);
    return label;
}

} // namespace

QChartView* StatisticsPage::createChartView(const char* name)
{
    // Parented to the page at first; createReportPage moves it into the report's splitter.
    auto* view = new QChartView(this);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(200);
    return view;
}

TDBListView* StatisticsPage::createList(const char* name, TClientDataSetK* table, const QStringList& columns,
                                        const QStringList& rightAligned)
{
    auto* list = new TDBListView(this);
    list->setObjectName(QLatin1String(name));
    ListColumns design;
    // Date columns are never narrower than 130 pixels, even when the font measures a full date
    // narrower.
    const int dateWidth = std::max(130, FullDateColumnWidth(list->fontMetrics()));
    // Room for the header's sort arrow beside the caption.
    const int arrow = 16;
    for (const QString& column : columns) {
        ListColumn c;
        c.caption = column;
        // Name matching picks date width for date_from, date_to, c_date_from, c_date_to,
        // first_entry and oldest_open; "total_entries" does not contain "entry" and stays 110.
        if (column.contains("date") || column.contains("entry") || column.contains("oldest_open")) {
            c.width = dateWidth;
        } else if (column == "oldest_task") {
            c.width = 300; // a task's description
        } else {
            c.width = 110;
        }
        // Widened to fit the translated header plus the arrow: a 110 column whose title measures
        // 120 becomes 136.
        c.width = std::max(c.width,
                           FullTextColumnWidth(list->header()->fontMetrics(), {columnTitles().value(column, column)}) +
                               arrow);
        c.rightAligned = rightAligned.contains(column);
        // Right-aligned columns also carry the numeric marker; others carry none.
        c.marker = c.rightAligned ? ListColumn::NumericMarker : 0;
        design.append(c);
    }
    list->setColumns(design);
    // Headers show the translated titles while the columns keep their field names.
    list->listModel()->setHeaderTitles(columnTitles());
    Q_UNUSED(table);
    return list;
}

QWidget* StatisticsPage::createReportPage(const char* name, const QString& title, QChartView* chart, TDBListView* list)
{
    auto* page = new QWidget(pagecontrol_reports);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The leading spaces keep the title off the bar's left edge.
    layout->addWidget(titleBlock("  " + title, "background-color: navy; color: white; font-weight: bold;", page));
    auto* splitter = new QSplitter(Qt::Vertical, page);
    // A screen reader names the chart and the table by the report's title.
    if (chart) {
        // The chart goes into the splitter with a hidden note after it; showChartOrEmptyNote swaps
        // them when a report has no rows.
        chart->setAccessibleName(tr("%1 (chart)").arg(title));
        chart->setParent(splitter);
        splitter->addWidget(chart);
        auto* note = new QLabel(tr("No tasks in this period."), splitter);
        // For example "DBChart2_empty", so the note can be found by name.
        note->setObjectName(chart->objectName() + "_empty");
        note->setAlignment(Qt::AlignCenter);
        note->hide();
        splitter->addWidget(note);
        m_emptyNotes.insert(chart, note);
    }
    if (list) {
        list->setAccessibleName(title);
        list->setParent(splitter);
        splitter->addWidget(list);
    }
    layout->addWidget(splitter, 1);
    // Read before addWidget, so it equals the position the page will take. Creating pages in
    // ReportPage order makes it the enum value that the context menu and row handlers switch on.
    const int index = pagecontrol_reports->count();
    // The chart and the list each open the page's context menu at the click, mapped to screen
    // coordinates.
    for (QWidget* w : {static_cast<QWidget*>(chart), static_cast<QWidget*>(list)}) {
        if (w) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, index, w](const QPoint& pos) { openReportContextMenu(index, w->mapToGlobal(pos)); });
        }
    }
    if (list) {
        // Activating a row passes the page and row to listRowActivated, which turns it into a task
        // filter.
        connect(list, &QAbstractItemView::activated, this,
                [this, index](const QModelIndex& at) { listRowActivated(index, at.row()); });
    }
    pagecontrol_reports->addWidget(page);
    return page;
}

void StatisticsPage::createControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    panelStatisticsTop = new QWidget(this);
    panelStatisticsTop->setObjectName("panelStatisticsTop");
    // Two rows, so the page fits a window 800 pixels wide: the report's subject, then its period.
    auto* rows = new QVBoxLayout(panelStatisticsTop);
    rows->setContentsMargins(0, 2, 4, 2);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* period = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(period);
    // One leading space stands in for the indent of the report titles.
    top->addWidget(titleBlock(QLatin1Char(' ') + tr("Rizoz Statistics"),
                              "background-color: dimgray; color: white; font-weight: bold;", panelStatisticsTop));
    // The labels name the boxes after them (buddies: a screen reader reads them, Alt and the
    // underlined letter goes to the box; the dates have none, Alt+F and Alt+O open menus).
    auto* categoryLabel = new QLabel(tr("Report &category:"), panelStatisticsTop);
    top->addWidget(categoryLabel);
    cbCategories2 = new QComboBox(panelStatisticsTop);
    categoryLabel->setBuddy(cbCategories2);
    cbCategories2->setObjectName("cbCategories2");
    cbCategories2->setMaxVisibleItems(30);
    cbCategories2->setMinimumWidth(150);
    // "All" is also the filter name the report compares with: the item's data keeps it as it is stored,
    // its text is the translation.
    cbCategories2->addItem(tr("All"), QStringLiteral("All"));
    top->addWidget(cbCategories2);
    auto* fromLabel = new QLabel(tr("From:"), panelStatisticsTop);
    top->addWidget(fromLabel);
    taskstats_dt_from = new QDateTimeEdit(panelStatisticsTop);
    fromLabel->setBuddy(taskstats_dt_from);
    taskstats_dt_from->setObjectName("taskstats_dt_from");
    top->addWidget(taskstats_dt_from);
    auto* toLabel = new QLabel(tr("To:"), panelStatisticsTop);
    top->addWidget(toLabel);
    taskstats_dt_to = new QDateTimeEdit(panelStatisticsTop);
    toLabel->setBuddy(taskstats_dt_to);
    taskstats_dt_to->setObjectName("taskstats_dt_to");
    top->addWidget(taskstats_dt_to);
    // Both edits show only the date, open a calendar, and work in local time.
    for (QDateTimeEdit* edit : {taskstats_dt_from, taskstats_dt_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setTimeSpec(Qt::LocalTime);
    }
    top->addStretch(1);
    auto* rangeLabel = new QLabel(tr("&Range in days:"), panelStatisticsTop);
    period->addWidget(rangeLabel);
    SlideBar1 = new QSlider(Qt::Horizontal, panelStatisticsTop);
    rangeLabel->setBuddy(SlideBar1);
    SlideBar1->setObjectName("SlideBar1");
    // Position 0 to kSliderMaximum; SliderPositionToDate and DateToSliderPosition convert between
    // a position and the from date.
    SlideBar1->setRange(0, kSliderMaximum);
    SlideBar1->setSingleStep(1);
    SlideBar1->setPageStep(10);
    SlideBar1->setValue(kSliderInitialPosition);
    SlideBar1->setMinimumWidth(150);
    period->addWidget(SlideBar1, 1);
    label_report_range_days = new QLabel(panelStatisticsTop);
    label_report_range_days->setObjectName("label_report_range_days");
    label_report_range_days->setMinimumWidth(50);
    period->addWidget(label_report_range_days);
    // The second argument gives translators the context of the short word.
    bTasksStats_Calc = new QPushButton(tr("Go", "builds the report"), panelStatisticsTop);
    bTasksStats_Calc->setObjectName("bTasksStats_Calc");
    period->addWidget(bTasksStats_Calc);
    root->addWidget(panelStatisticsTop);

    auto* body = new QSplitter(Qt::Horizontal, this);
    panelStatisticsLeft = new QWidget(body);
    panelStatisticsLeft->setObjectName("panelStatisticsLeft");
    auto* left = new QVBoxLayout(panelStatisticsLeft);
    left->setContentsMargins(4, 4, 4, 4);
    auto* typeLabel = new QLabel(tr("Report t&ype:"), panelStatisticsLeft);
    left->addWidget(typeLabel);
    TovanaNavBar1 = new QTreeWidget(panelStatisticsLeft);
    typeLabel->setBuddy(TovanaNavBar1);
    // A list view is not named by its buddy label.
    TovanaNavBar1->setAccessibleName(tr("Report type"));
    TovanaNavBar1->setObjectName("TovanaNavBar1");
    TovanaNavBar1->setHeaderHidden(true);
    TovanaNavBar1->setRootIsDecorated(false);
    // The list is as wide as its longest title: translations are often longer than the English.
    int widestTitle = 0;
    // The loop adds one row per title and measures each, so the left pane can be sized to the
    // widest.
    for (int page = 0; page < int(std::size(kPageTitles)); ++page) {
        TovanaNavBar1->addTopLevelItem(new QTreeWidgetItem(QStringList{pageTitle(page)}));
        widestTitle = std::max(widestTitle, TovanaNavBar1->fontMetrics().horizontalAdvance(pageTitle(page)));
    }
    left->addWidget(TovanaNavBar1, 1);
    lbReportStats = new QListWidget(panelStatisticsLeft);
    lbReportStats->setObjectName("lbReportStats");
    lbReportStats->setAccessibleName(tr("Report summary"));
    left->addWidget(lbReportStats, 1);
    body->addWidget(panelStatisticsLeft);

    pagecontrol_reports = new QStackedWidget(body);
    pagecontrol_reports->setObjectName("pagecontrol_reports");
    body->addWidget(pagecontrol_reports);
    body->setStretchFactor(1, 1);
    // The left pane starts at the widest title plus both frame edges and 16, never under 200. A
    // widest of 180 with a frame of 1 gives 198, raised to 200. The stack starts at 800 and takes
    // any extra width through its stretch factor.
    body->setSizes({std::max(200, widestTitle + 2 * TovanaNavBar1->frameWidth() + 16), 800});
    root->addWidget(body, 1);

    DBChart2 = createChartView("DBChart2");
    DBChart1 = createChartView("DBChart1");
    Chart1 = createChartView("Chart1");
    DBChart3 = createChartView("DBChart3");
    DBListView2 = createList("DBListView2", nullptr, {"date_from", "date_to", "completed_count"}, {"completed_count"});
    DBListView3 =
        createList("DBListView3", nullptr, {"c_date_from", "c_date_to", "completed_count", "date_from", "date_to"},
                   {"completed_count"});
    DBListView4 = createList("DBListView4", nullptr, {"category", "count1"}, {"count1"});
    DBListView5 = createList("DBListView5", nullptr,
                             {"project_name", "first_entry", "total_entries", "completed_entries", "open_entries",
                              "new_tasks_per_day", "completed_tasks_per_day", "average_open_days_for_open",
                              "average_open_to_close_days"},
                             {"total_entries", "completed_entries", "open_entries"});
    DBListView6 = createList("DBListView6", nullptr,
                             {"category", "under_7_days", "days_7_to_30", "days_30_to_90", "days_90_to_365",
                              "over_a_year", "oldest_open", "oldest_task"},
                             {"under_7_days", "days_7_to_30", "days_30_to_90", "days_90_to_365", "over_a_year"});
    // Created in ReportPage order; the object names follow a different numbering and do not give
    // the order.
    createReportPage("TabSheet1", pageTitle(0), DBChart2, DBListView2);
    createReportPage("TabSheet3", pageTitle(1), DBChart1, DBListView3);
    createReportPage("TabSheet4", pageTitle(2), Chart1, nullptr);
    createReportPage("TabSheet2", pageTitle(3), DBChart3, DBListView4);
    createReportPage("TabSheet5", pageTitle(4), nullptr, DBListView5);
    createReportPage("TabSheet6", pageTitle(5), nullptr, DBListView6);

    // Each list page reads from its own entry in m_listData, bound to the matching statistics data
    // set; the cumulative page has no list.
    m_listData[NewTasksPage].setTable(m_stats->DataSourceK1.DataSet());
    m_listData[CompletedTasksPage].setTable(m_stats->DataSourceK2.DataSet());
    m_listData[OpenByCategoryPage].setTable(m_stats->DataSourceK3.DataSet());
    m_listData[SummaryPage].setTable(m_stats->DataSourceK4.DataSet());
    m_listData[OpenByAgePage].setTable(m_stats->DataSourceK6.DataSet());
    for (int page : {NewTasksPage, CompletedTasksPage, OpenByCategoryPage, SummaryPage, OpenByAgePage}) {
        // listOfPage is non-null for each of these five pages.
        listOfPage(page)->setDataSource(&m_listData[page]);
    }

    // A child of the page, hidden until WaitPanel places and shows it over the page.
    Panel2 = new QLabel(QStringLiteral("  ") + tr("please wait ...") + QStringLiteral("  "), this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setAutoFillBackground(true);
    Panel2->setMinimumSize(160, 50);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->hide();

    // Charts get their kind here, before any data arrives.
    InitStatsChart(DBChart2, StatsChartKind::Bars);
    InitStatsChart(DBChart1, StatsChartKind::Bars);
    InitStatsChart(Chart1, StatsChartKind::Lines);
    InitStatsChart(DBChart3, StatsChartKind::Pie);
    // Applied at start so the empty charts match the page before the first palette change.
    applyPaletteToCharts();

    connect(bTasksStats_Calc, &QPushButton::clicked, this, &StatisticsPage::bTasksStats_CalcClick);
    // Any change of the shown text recomputes (through cbCategories2Change). The other handlers
    // block this signal where they set the box themselves.
    connect(cbCategories2, &QComboBox::currentTextChanged, this, &StatisticsPage::cbCategories2Change);
    connect(SlideBar1, &QSlider::valueChanged, this, &StatisticsPage::SlideBar1Change);
    connect(taskstats_dt_from, &QDateTimeEdit::dateTimeChanged, this, &StatisticsPage::taskstats_dt_fromChange);
    connect(TovanaNavBar1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null current item, as when the tree is cleared, is ignored.
        if (item) {
            TovanaNavBar1TabChange(TovanaNavBar1->indexOfTopLevelItem(item));
        }
    });
    // Done after the connection so TovanaNavBar1TabChange runs for page 0. With no stale charts
    // yet, it only selects the first page and keeps the category box enabled.
    TovanaNavBar1->setCurrentItem(TovanaNavBar1->topLevelItem(0));
}

QChartView* StatisticsPage::chartOfPage(int page) const
{
    // The summary and open-by-age pages have only lists, so they map to null.
    switch (page) {
    case NewTasksPage:
        return DBChart2;
    case CompletedTasksPage:
        return DBChart1;
    case CumulativePage:
        return Chart1;
    case OpenByCategoryPage:
        return DBChart3;
    default:
        return nullptr;
    }
}

TDBListView* StatisticsPage::listOfPage(int page) const
{
    // The cumulative page has only a chart, so it maps to null, as does any other number.
    switch (page) {
    case NewTasksPage:
        return DBListView2;
    case CompletedTasksPage:
        return DBListView3;
    case OpenByCategoryPage:
        return DBListView4;
    case SummaryPage:
        return DBListView5;
    case OpenByAgePage:
        return DBListView6;
    default:
        return nullptr;
    }
}
