/*
 * Offers the context menu of a report page and its two saves: the page's chart grabbed as a PNG
 * image, or its table exported as tab-separated text. Each save suggests a file name made from the
 * page's title, stops when the user cancels the dialog, and runs the write inside ReportErrors.
 */
#include "common/dialogservice.h"
#include "common/textfiles.h"
#include "common/ui/reporterrors.h"
#include "stats/ui/statisticspage.h"
#include "stats/ui/statisticspage_p.h"

#include <QBuffer>
#include <QChartView>
#include <QMenu>

void StatisticsPage::openReportContextMenu(int page, const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* png = menu.addAction(tr("Save chart as PNG…"));
    png->setObjectName("piSaveChartAsPng");
    // The chart entry is offered only when the page has a chart view that is shown; saveChartAsPng
    // checks for the view again on its own.
    png->setEnabled(chartOfPage(page) != nullptr && chartOfPage(page)->isVisible());
    QAction* tsv = menu.addAction(tr("Save table as TSV…"));
    tsv->setObjectName("piSaveTableAsTsv");
    tsv->setEnabled(listOfPage(page) != nullptr);
    // exec blocks until the menu closes and returns the chosen action, or null when the menu is
    // dismissed, which matches neither entry.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == png) {
        saveChartAsPng(page);
    } else if (chosen == tsv) {
        saveTableAsTsv(page);
    }
}

void StatisticsPage::saveChartAsPng(int page)
{
    QChartView* chart = chartOfPage(page);
    if (!chart) {
        return;
    }
    const QString fn = askSaveFileName(tr("Save chart as PNG"), pageTitle(page) + ".png", tr("PNG image (*.png)"));
    if (fn.isEmpty()) {
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The grab is encoded into memory first, so an image that cannot be made is reported before
    // any file is created.
    if (!chart->grab().save(&buffer, "PNG")) {
        ShowError(tr("Could not make an image of the chart"));
        return;
    }
    ReportErrors([&] { WriteBytesToNewFile(fn, bytes); });
}

void StatisticsPage::saveTableAsTsv(int page)
{
    if (!listOfPage(page)) {
        return;
    }
    const QString fn =
        askSaveFileName(tr("Save table as TSV"), pageTitle(page) + ".tsv", tr("Tab-separated text (*.tsv)"));
    if (fn.isEmpty()) {
        return;
    }
    // The table is reached through m_listData by page index; only listOfPage was checked above.
    ReportErrors([&] { m_listData[page].table()->ExportToTsv(fn); });
}
