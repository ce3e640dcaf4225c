// The statistics page's part of the main window, and the task list filtered from a report.
#include "common/ui/widgethelpers.h"
#include "formtasks.h"
#include "stats/ui/statisticspage.h"
#include "tasks/ui/taskspage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Chooses an entry of a fixed drop-down without firing its change signal.
void chooseSilently(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    const int index = box->findText(text);
    if (index >= 0) {
        box->setCurrentIndex(index);
    }
}
} // namespace

void TFormTasks::setUpStatisticsPage()
{
    m_statisticsPage = new StatisticsPage(database(), m_tsTasksStatistics);
    m_tsTasksStatistics->layout()->addWidget(m_statisticsPage);
    m_statisticsPage->isApplicationInitialized = [this] { return flagApplicationInitialized; };
    connect(m_tasksPage, &TasksPage::categoryNamesChanged, m_statisticsPage, &StatisticsPage::setCategoryNames);
    connect(m_statisticsPage, &StatisticsPage::showTasksRequested, this, &TFormTasks::showTasksFromStatistics);

    // Shown above the task list while it is filtered from a report.
    m_panelStatisticsFilter = new QWidget(m_tsTasks);
    m_panelStatisticsFilter->setObjectName(QStringLiteral("panelStatisticsFilter"));
    auto* layout = new QHBoxLayout(m_panelStatisticsFilter);
    layout->setContentsMargins(4, 2, 4, 2);
    m_labelStatisticsFilter = new QLabel(m_panelStatisticsFilter);
    m_labelStatisticsFilter->setObjectName(QStringLiteral("labelStatisticsFilter"));
    layout->addWidget(m_labelStatisticsFilter, 1);
    auto* clear = new QPushButton(QStringLiteral("Clear filter"), m_panelStatisticsFilter);
    clear->setObjectName(QStringLiteral("bClearStatisticsFilter"));
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this] { clearStatisticsFilter(); });
    m_panelStatisticsFilter->hide();
    static_cast<QBoxLayout*>(m_tsTasks->layout())->insertWidget(0, m_panelStatisticsFilter);
}

void TFormTasks::statisticsFirstShow()
{
    m_statisticsPage->setInitialPeriod();
}

void TFormTasks::statisticsPageShown()
{
    if (m_statisticsPage) {
        m_statisticsPage->bTasksStats_CalcClick();
    }
}

void TFormTasks::showTasksFromStatistics(const QString& category, const QDate& month, const QString& dateColumn)
{
    if (!m_panelStatisticsFilter->isVisible()) {
        m_statisticsFilterReturn = {m_tasksPage->cbCategories->currentText(), m_tasksPage->cbTaskStatus->currentText()};
    }
    TaskFilter filter = m_tasksPage->taskList().filter();
    const bool byMonth = month.isValid() && !dateColumn.isEmpty();
    filter.dateColumn = byMonth ? dateColumn : QString();
    filter.dateFrom = byMonth ? month.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    filter.dateBefore = byMonth ? month.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")) : QString();
    m_tasksPage->taskList().setFilter(filter);

    QString text = QStringLiteral("Tasks of the report: ") + category;
    if (byMonth) {
        text += (dateColumn == QStringLiteral("completion_date") ? QStringLiteral(", completed in ")
                                                                 : QStringLiteral(", entered in ")) +
                QLocale().toString(month, QStringLiteral("MMMM yyyy"));
    }
    m_labelStatisticsFilter->setText(text + QStringLiteral("  (Esc goes back)"));
    m_panelStatisticsFilter->show();

    SetTextSilently(m_tasksPage->cbCategories, category.isEmpty() ? QStringLiteral("All") : category);
    if (byMonth) {
        chooseSilently(m_tasksPage->cbTaskStatus, TaskStatusText(TaskStatus::Both));
    }
    // The change handler of the category filter shows the task page and runs the filter.
    emit m_tasksPage->cbCategories->currentTextChanged(m_tasksPage->cbCategories->currentText());
}

bool TFormTasks::clearStatisticsFilter()
{
    if (!m_panelStatisticsFilter || !m_panelStatisticsFilter->isVisible()) {
        return false;
    }
    m_panelStatisticsFilter->hide();
    TaskFilter filter = m_tasksPage->taskList().filter();
    filter.dateColumn.clear();
    filter.dateFrom.clear();
    filter.dateBefore.clear();
    m_tasksPage->taskList().setFilter(filter);
    SetTextSilently(m_tasksPage->cbCategories, m_statisticsFilterReturn.first);
    chooseSilently(m_tasksPage->cbTaskStatus, m_statisticsFilterReturn.second);
    emit m_tasksPage->cbCategories->currentTextChanged(m_tasksPage->cbCategories->currentText());
    showPage(Page::Statistics);
    return true;
}
