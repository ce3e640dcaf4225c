/*
 * Links the task page's filter bar to its list: the category and status drop-downs and the hidden
 * keyword box each feed one list setter, and filterControlChanged pushes all three and re-filters.
 * A report filter adds date bounds, sets the drop-downs to match and shows a banner; the earlier
 * drop-down values are kept for clearAppliedFilter. The drop-downs are changed with signals
 * blocked, so these changes filter only through the explicit filterControlChanged call that
 * follows them.
 */
#include "common/ui/reporterrors.h"
#include "common/ui/widgethelpers.h"
#include "taskspage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

// The task page's filter bar: the category and status drop-downs and the keyword the search box sets,
// and a filter applied from elsewhere (a number of a report) under its banner.

namespace {

// Chooses an entry of a fixed drop-down by its value (the item's data) without firing its change signal.
void chooseSilently(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    // Matches the item data, not the shown text; with no match the current entry stays as it was.
    const int index = box->findData(text);
    if (index >= 0) {
        box->setCurrentIndex(index);
    }
}

// Drop-down contents without firing change signals; the edit text is put back as it was.
void setItemsSilently(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText returns -1 when the old text is not among the new items, which leaves no entry
    // chosen rather than the first one.
    box->setCurrentIndex(index);
    if (box->isEditable()) {
        // clear() wiped an editable box's typed text; it is put back even when it matches no item.
        box->setEditText(text);
    }
}

} // namespace

void TasksPage::placeFilterControls(QWidget* filterBar)
{
    for (QWidget* control :
         {static_cast<QWidget*>(cbCategories), static_cast<QWidget*>(cbTaskStatus), static_cast<QWidget*>(edKeyword)}) {
        control->setParent(filterBar);
    }
    // The keyword is set from elsewhere through setKeyword; the box only carries the text into
    // filterControlChanged.
    edKeyword->hide();
    if (auto* layout = qobject_cast<QBoxLayout*>(filterBar->layout())) {
        // The labels name their boxes for a screen reader (a combo box on its own reads out its
        // current text) and give them an Alt key.
        auto* categoryLabel = new QLabel(tr("&Category:"), filterBar);
        categoryLabel->setBuddy(cbCategories);
        auto* statusLabel = new QLabel(tr("&Status:"), filterBar);
        statusLabel->setBuddy(cbTaskStatus);
        layout->addWidget(categoryLabel);
        layout->addWidget(cbCategories);
        layout->addWidget(statusLabel);
        layout->addWidget(cbTaskStatus);
        layout->addWidget(edKeyword);
        layout->addStretch();
    }
}

void TasksPage::filterControlChanged(bool showPage)
{
    ReportErrors([this, showPage] {
        if (showPage) {
            emit showPageRequested();
        }
        // Category is read from the shown text while status is read from the item data; all three
        // setters run before filterChange so the list is filtered once with the full set.
        m_list->setCategoryFilter(CategoryFilterOf(cbCategories->currentText()));
        m_list->setStatusFilter(TaskStatusFromText(cbTaskStatus->currentData().toString()));
        m_list->setKeyword(edKeyword->text());
        m_list->filterChange();
        selectFirst();
    });
}

void TasksPage::createAppliedFilterBanner()
{
    m_appliedFilterBanner = new QWidget(this);
    m_appliedFilterBanner->setObjectName(QStringLiteral("panelStatisticsFilter"));
    auto* layout = new QHBoxLayout(m_appliedFilterBanner);
    layout->setContentsMargins(4, 2, 4, 2);
    m_appliedFilterLabel = new QLabel(m_appliedFilterBanner);
    m_appliedFilterLabel->setObjectName(QStringLiteral("labelStatisticsFilter"));
    layout->addWidget(m_appliedFilterLabel, 1);
    auto* clear = new QPushButton(tr("Clear filter"), m_appliedFilterBanner);
    clear->setObjectName(QStringLiteral("bClearStatisticsFilter"));
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this] { clearAppliedFilter(); });
    m_appliedFilterBanner->hide();
    static_cast<QBoxLayout*>(this->layout())->insertWidget(0, m_appliedFilterBanner);
}

bool TasksPage::hasAppliedFilter() const
{
    // isHidden, not isVisible: the banner's own shown state counts, so the answer stays true while
    // the page itself is out of view.
    return !m_appliedFilterBanner->isHidden();
}

void TasksPage::applyFilter(const TaskFilter& request)
{
    if (!hasAppliedFilter()) {
        // Saved only for the first of several applied filters, so clearing returns to the
        // drop-downs as they were before any report filter.
        m_appliedFilterReturn = {cbCategories->currentText(), cbTaskStatus->currentData().toString()};
    }
    // The list shows exactly the tasks the filter names: its category, status and dates, and no keyword.
    TaskFilter filter = m_list->filter();
    // Only the date bounds are taken from the request here; its category and status reach the list
    // through the drop-downs and filterControlChanged below.
    filter.dateColumn = request.dateColumn;
    filter.dateFrom = request.dateFrom;
    filter.dateBefore = request.dateBefore;
    m_list->setFilter(filter);

    const QString category = CategoryFilterShown(request.category);
    const QString status = TaskStatusShownText(request.status).toLower();
    QString text;
    if (request.hasDateRange()) {
        const QLocale locale;
        const QString from = locale.toString(QDate::fromString(request.dateFrom, Qt::ISODate), QLocale::ShortFormat);
        // dateBefore is exclusive, so the last day shown is one day earlier: a range ending before
        // the 1st of a month reads as ending on the last day of the month before.
        const QString last =
            locale.toString(QDate::fromString(request.dateBefore, Qt::ISODate).addDays(-1), QLocale::ShortFormat);
        text =
            request.dateColumn == QStringLiteral("completion_date")
                ? tr("Tasks of the report: %1, completed %2 – %3, %4  (Esc goes back)")
                      .arg(category, from, last, status)
                : tr("Tasks of the report: %1, entered %2 – %3, %4  (Esc goes back)").arg(category, from, last, status);
    } else {
        text = tr("Tasks of the report: %1, %2  (Esc goes back)").arg(category, status);
    }
    m_appliedFilterLabel->setText(text);
    m_appliedFilterBanner->show();

    // An empty category in the request means all categories.
    SetTextSilently(cbCategories, CategoryFilterShown(request.category.isEmpty() ? kAllCategories : request.category));
    chooseSilently(cbTaskStatus, TaskStatusText(request.status));
    SetTextSilently(edKeyword, QString());
    filterControlChanged(true);
}

bool TasksPage::clearAppliedFilter()
{
    if (!hasAppliedFilter()) {
        // False tells the caller there was nothing to clear.
        return false;
    }
    m_appliedFilterBanner->hide();
    TaskFilter filter = m_list->filter();
    filter.dateColumn.clear();
    filter.dateFrom.clear();
    filter.dateBefore.clear();
    m_list->setFilter(filter);
    SetTextSilently(cbCategories, m_appliedFilterReturn.first);
    chooseSilently(cbTaskStatus, m_appliedFilterReturn.second);
    filterControlChanged(true);
    emit appliedFilterCleared();
    return true;
}

void TasksPage::setKeyword(const QString& keyword)
{
    if (edKeyword->text() == keyword) {
        return;
    }
    edKeyword->setText(keyword);
}

QString TasksPage::keyword() const
{
    return edKeyword->text();
}

void TasksPage::refillCategoryDropDowns()
{
    setItemsSilently(cbNewCategory, m_categories->sortedNames());
    const QStringList filterNames = m_categories->filterNames();
    QStringList shownNames = filterNames;
    for (QString& name : shownNames) {
        name = CategoryFilterShown(name);
    }
    setItemsSilently(cbCategories, shownNames);
    // The signal carries the raw filter names, not the shown forms put in the drop-down.
    emit categoryNamesChanged(filterNames);
}
