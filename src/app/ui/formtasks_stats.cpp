// The statistics page's part of the main window, and the task list filtered from a report.
#include "common/ui/widgethelpers.h"
#include "formtasks.h"
#include "stats/ui/statisticspage.h"
#include "tasks/ui/taskspage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

void TFormTasks::showTasksFromStatistics(const TaskFilter& request)
{
    if (!m_panelStatisticsFilter->isVisible()) {
        m_statisticsFilterReturn = {m_tasksPage->cbCategories->currentText(), m_tasksPage->cbTaskStatus->currentText()};
    }
    // The list shows exactly the tasks the clicked number counts: its category, status and dates, and
    // no keyword.
    TaskFilter filter = m_tasksPage->taskList().filter();
    filter.dateColumn = request.dateColumn;
    filter.dateFrom = request.dateFrom;
    filter.dateBefore = request.dateBefore;
    m_tasksPage->taskList().setFilter(filter);

    QString text = QStringLiteral("Tasks of the report: ") + request.category;
    if (request.hasDateRange()) {
        const QLocale locale;
        const QDate from = QDate::fromString(request.dateFrom, Qt::ISODate);
        const QDate last = QDate::fromString(request.dateBefore, Qt::ISODate).addDays(-1);
        text += (request.dateColumn == QStringLiteral("completion_date") ? QStringLiteral(", completed ")
                                                                         : QStringLiteral(", entered ")) +
                locale.toString(from, QLocale::ShortFormat) + QStringLiteral(" – ") +
                locale.toString(last, QLocale::ShortFormat);
    }
    text += u", " + TaskStatusText(request.status).toLower();
    m_labelStatisticsFilter->setText(text + QStringLiteral("  (Esc goes back)"));
    m_panelStatisticsFilter->show();

    SetTextSilently(m_tasksPage->cbCategories, request.category.isEmpty() ? kAllCategories : request.category);
    chooseSilently(m_tasksPage->cbTaskStatus, TaskStatusText(request.status));
    SetTextSilently(m_tasksPage->edKeyword, QString());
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
