/*
 * Fills the Qt Charts views of the statistics pages. InitStatsChart gives a view a fresh chart.
 * Each Fill function then empties that chart's series and axes and rebuilds it from the rows or
 * points it gets: bars by month, a pie of categories, or three cumulative lines. Bar and slice
 * colours come from barColor by position. ApplyPaletteToChart recolours an already filled chart
 * from a palette, using colorSlice so pie slices are only touched where their colour differs.
 */
#include "stats/ui/statscharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {
// The pie's largest slices; the others are summed in "Other".
constexpr qsizetype kPieSlices = 9;

// Hue is index times 137.508 degrees, wrapped at 360, with saturation and value fixed: index 1
// gives 137, 2 gives 275, 3 gives int(412.52) % 360 = 52.
QColor barColor(int index)
{
    // Hues spread by the golden angle stay apart however many bars there are.
    return QColor::fromHsv(int(index * 137.508) % 360, 150, 220);
}

void clearChart(QChart* chart)
{
    // removeAllSeries deletes the series; they go before the axes so no series is left attached to
    // an axis deleted below.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        // removeAxis only takes the axis out of the chart, so it is deleted here; axes() returns a
        // copy, so removing while looping is fine.
        delete axis;
    }
}

// A count axis from minimum (0 or below) to a little over maximum, ticks at a whole round step (1, 2,
// 5, 10, 20, ...) so that no label repeats a rounded number.
QValueAxis* countAxis(double minimum, double maximum)
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat("%d");
    const double span = std::max(1.0, maximum - minimum);
    double step = 1;
    // Tries 1, 2, 5, 10 times each power of ten until five steps cover the span. For a span of 37:
    // 1, 2 and 5 give 5, 10 and 25, all below 37; 10 gives 50, so step is 10. With span at least
    // 1, a flat series keeps step 1.
    for (double magnitude = 1; step * 5 < span; magnitude *= 10) {
        for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = factor * magnitude;
            if (step * 5 >= span) {
                break;
            }
        }
    }
    // low is a multiple of step at or below minimum, and high leaves 5% headroom. Maximum 37 with
    // step 10 gives low 0 and high ceil(3.885) × 10 = 40; minimum -3, maximum 20 (step 5) gives -5
    // to 25. high is at least one step above low, so a range of zeros still spans 0 to 1.
    const double low = std::floor(minimum / step) * step;
    const double high = std::max(low + step, std::ceil(maximum * 1.05 / step) * step);
    // Dynamic ticks anchored at 0 fall on multiples of step, and low is one such multiple, so
    // ticks start at the axis' lower end.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setRange(low, high);
    return axis;
}
} // namespace

void InitStatsChart(QChartView* view, StatsChartKind kind)
{
    auto* chart = new QChart;
    // Without animation, a refill shows the new values at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(kind == StatsChartKind::Lines);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // setChart() lets go of the view's previous chart (the default one every QChartView makes)
    // without deleting it.
    QChart* previous = view->chart();
    view->setChart(chart);
    if (previous != chart) {
        delete previous;
    }
}

QList<QDate> FillMonthBarChart(QChartView* view, const TClientDataSetK& rows, const QString& dateField,
                               const QString& valueField, const std::function<void(int)>& onClick)
{
    QChart* chart = view->chart();
    clearChart(chart);
    const int dateColumn = rows.fieldIndex(dateField);
    const int valueColumn = rows.fieldIndex(valueField);
    struct Bar
    {
        QDateTime at;
        double value;
    };
    QList<Bar> bars;
    for (int row = 0; row < rows.recordCount(); ++row) {
        bars.append({rows.value(row, dateColumn).toDateTime(), rows.value(row, valueColumn).toDouble()});
    }
    // The bars follow the date field's order; the stable sort keeps rows with equal times in their
    // row order.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.at < b.at; });

    auto* series = new QStackedBarSeries;
    series->setObjectName("bars");
    QStringList labels;
    QList<QDate> months;
    double maximum = 0;
    const QLocale locale;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        // Each row gets its own bar set holding its value at its own category and zero at every
        // other. In a stacked series, each category then shows a single bar in that set's colour.
        // Three rows give sets {v0,0,0}, {0,v1,0} and {0,0,v2}.
        auto* set = new QBarSet(QString());
        for (qsizetype j = 0; j < bars.size(); ++j) {
            *set << (i == j ? bars.at(i).value : 0.0);
        }
        set->setColor(barColor(int(i)));
        set->setBorderColor(barColor(int(i)).darker(130));
        series->append(set);
        const QDate day = bars.at(i).at.date();
        // The returned dates are the first day of each bar's month, in the same sorted order as
        // the categories.
        months << QDate(day.year(), day.month(), 1);
        labels << locale.toString(day, "MMM yy"); // short enough for two years of bars, with the year
        maximum = std::max(maximum, bars.at(i).value);
    }
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = countAxis(0, maximum);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(false);
    if (onClick) {
        // The clicked index is the category index, which is also the bar's position in the
        // returned months.
        QObject::connect(series, &QAbstractBarSeries::clicked, series,
                         [onClick](int index, QBarSet*) { onClick(index); });
    }
    return months;
}

namespace {
// Every change of a slice lays the whole pie out again: change only what differs (a new pie already
// has its colours).
void colorSlice(QPieSlice* slice, const QPalette& palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    if (slice->labelColor() != text) {
        slice->setLabelColor(text);
    }
    if (slice->borderColor() != palette.color(QPalette::Base)) {
        slice->setBorderColor(palette.color(QPalette::Base));
    }
}
} // namespace

void FillCategoryPieChart(QChartView* view, const TClientDataSetK& rows, const QString& labelField,
                          const QString& valueField, const std::function<void(const QString&)>& onClick)
{
    QChart* chart = view->chart();
    clearChart(chart);
    auto* series = new QPieSeries;
    series->setObjectName("pie");
    const int labelColumn = rows.fieldIndex(labelField);
    const int valueColumn = rows.fieldIndex(valueField);
    // The largest slices, the rest as one "Other" slice: dozens of thin slices have no room for labels.
    QList<std::pair<QString, double>> parts;
    for (int row = 0; row < rows.recordCount(); ++row) {
        parts.append({rows.value(row, labelColumn).toString(), rows.value(row, valueColumn).toDouble()});
    }
    // Slices go from largest to smallest value, with ties in row order. Everything past the first
    // kPieSlices, for example the three smallest of twelve rows, is added into other.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    double other = 0;
    while (parts.size() > kPieSlices) {
        other += parts.takeLast().second;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QPieSlice* slice = series->append(parts.at(i).first, parts.at(i).second);
        slice->setColor(barColor(int(i)));
        slice->setProperty("category", parts.at(i).first);
    }
    // The Other slice is added only when the dropped rows sum above zero. It has no category
    // property, so it gets no click handler below.
    if (other > 0) {
        QPieSlice* slice = series->append(
            QCoreApplication::translate("StatsCharts", "Other", "the pie's slice of the smaller categories"), other);
        slice->setColor(Qt::lightGray);
    }
    for (QPieSlice* slice : series->slices()) {
        const QString category = slice->property("category").toString();
        // percentage is taken after every slice, Other included, is in the series, so the shares
        // add up to 100%. A label becomes, for example, "Work 42.5%".
        slice->setLabel(QString("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
        // Names are in the legend; a label outside only where the slice leaves room for it.
        slice->setLabelVisible(slice->percentage() >= 0.03);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.2);
        // Set, not left to the chart's theme, so the theme does not override them on adding.
        slice->setLabelColor(view->palette().color(QPalette::WindowText));
        slice->setBorderColor(view->palette().color(QPalette::Base));
        // Only slices with a non-empty category are clickable: Other, and any row whose label is
        // empty, are not.
        if (onClick && !category.isEmpty()) {
            QObject::connect(slice, &QPieSlice::clicked, slice, [onClick, category] { onClick(category); });
        }
    }
    series->setPieSize(0.6);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setVisible(true);
    chart->addSeries(series);
}

void FillCumulativeChart(QChartView* view, const QList<TChartRecord>& points)
{
    QChart* chart = view->chart();
    clearChart(chart);
    auto* a1 = new QLineSeries;
    a1->setName(QCoreApplication::translate("StatsCharts", "New tasks (cumulative)"));
    a1->setObjectName("SeriesA1");
    auto* a2 = new QLineSeries;
    a2->setName(QCoreApplication::translate("StatsCharts", "Completed tasks (cumulative)"));
    a2->setObjectName("SeriesA2");
    auto* a3 = new QLineSeries;
    a3->setName(QCoreApplication::translate("StatsCharts", "Open tasks (cumulative)"));
    a3->setObjectName("SeriesA3");
    double maximum = 0;
    double minimum = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const TChartRecord& r = points.at(i);
        a1->append(double(i), r.NewCum);
        a2->append(double(i), r.CompletedCum);
        a3->append(double(i), r.OpenCum);
        maximum = std::max({maximum, double(r.NewCum), double(r.CompletedCum), double(r.OpenCum)});
        // The axis floor stays at 0 unless some OpenCum value is below it; the new and completed
        // totals only raise the maximum.
        minimum = std::min(minimum, double(r.OpenCum));
    }
    QPen completedPen(QColor(0, 128, 0), 2, Qt::DotLine);
    a2->setPen(completedPen);
    a1->setPen(QPen(QColor(200, 60, 40), 2));
    a3->setPen(QPen(QColor(0, 0, 128), 2));
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // About eight day labels. Each step-th point is labelled, and a label within half a step of
    // the last point is dropped. With 100 points, step is 12 and last is 99; at 96, 99 - 96 = 3 <
    // 6, so the last label is at 84. With no points, last is -1 and no label is added.
    const qsizetype step = std::max<qsizetype>(1, points.size() / 8);
    const qsizetype last = points.size() - 1;
    for (qsizetype i = 0; i <= last; i += step) {
        if (i > 0 && last - i < step / 2) {
            break; // so close to the right end that the label would be cut off
        }
        x->append(points.at(i).DateStr, double(i));
    }
    // The range is at least 0 to 1, so a single point or an empty list still gives the axis a
    // width.
    x->setRange(0, std::max<double>(1, double(points.size() - 1)));
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = countAxis(minimum, maximum);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* series : {a1, a2, a3}) {
        // Each series is added to the chart before it is attached, because attachAxis needs both
        // the series and the axis already in the chart.
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    chart->legend()->setVisible(true);
}

void ApplyPaletteToChart(QChartView* view, const QPalette& palette)
{
    QChart* chart = view->chart();
    if (!chart) {
        return;
    }
    const QColor text = palette.color(QPalette::WindowText);
    chart->setBackgroundBrush(palette.brush(QPalette::Base));
    // The plot area is left transparent, so the chart's Base brush shows behind the plot. The view
    // around it takes the Window brush.
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    view->setBackgroundBrush(palette.brush(QPalette::Window));
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setLinePenColor(palette.color(QPalette::Mid));
        axis->setGridLineColor(palette.color(QPalette::Midlight));
        axis->setTitleBrush(text);
    }
    // Only pie slices take palette colours here; bars and lines keep the colours they were filled
    // with.
    for (QAbstractSeries* series : chart->series()) {
        if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            for (QPieSlice* slice : pie->slices()) {
                colorSlice(slice, palette);
            }
        }
    }
}
