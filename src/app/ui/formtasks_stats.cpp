// The statistics page's part of the main window.
#include "formtasks.h"
#include "stats/ui/statisticspage.h"
#include "tasks/ui/taskspage.h"

#include <QLayout>

void TFormTasks::setUpStatisticsPage()
{
    m_statisticsPage = new StatisticsPage(database(), m_tsTasksStatistics);
    m_tsTasksStatistics->layout()->addWidget(m_statisticsPage);
    m_statisticsPage->isApplicationInitialized = [this] { return flagApplicationInitialized; };
    connect(m_tasksPage, &TasksPage::categoryNamesChanged, m_statisticsPage, &StatisticsPage::setCategoryNames);

    // A number of a report lists its tasks; when that filter is cleared, the report shows again.
    connect(m_statisticsPage, &StatisticsPage::showTasksRequested, m_tasksPage, &TasksPage::applyFilter);
    connect(m_tasksPage, &TasksPage::appliedFilterCleared, this, [this] { showPage(Page::Statistics); });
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
