#pragma once

#include "stats/taskstatistics.h"

#include <QDate>
#include <QList>
#include <QPalette>

#include <functional>

class QChartView;

// What each statistics chart is given, on Qt Charts.

enum class StatsChartKind
{
    Bars,
    Lines,
    Pie
};

void InitStatsChart(QChartView* view, StatsChartKind kind);

// One bar per row, in ascending order of the date field, each bar in its own colour, no legend.
// Returns the first day of each bar's month in bar order; onClick gets the bar's index.
QList<QDate> FillMonthBarChart(QChartView* view, const TClientDataSetK& rows, const QString& dateField,
                               const QString& valueField, const std::function<void(int)>& onClick);
// One slice per row, labelled with its share; onClick gets the slice's category.
void FillCategoryPieChart(QChartView* view, const TClientDataSetK& rows, const QString& labelField,
                          const QString& valueField, const std::function<void(const QString&)>& onClick);
// The three cumulative lines "SeriesA1" (new), "SeriesA2" (completed, dotted), "SeriesA3" (open,
// navy) at x = 0, 1, 2, ... with the day labels on the axis.
void FillCumulativeChart(QChartView* view, const QList<TChartRecord>& points);

// Background, texts, axes and grid from the palette, so a chart stays readable on a dark theme.
void ApplyPaletteToChart(QChartView* view, const QPalette& palette);
