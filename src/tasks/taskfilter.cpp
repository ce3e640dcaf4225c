#include "taskfilter.h"

#include "categories.h"
#include "common/textsearch.h"

const QStringList& TaskStatusTexts()
{
    static const QStringList texts{QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Both")};
    return texts;
}

QString TaskStatusText(TaskStatus status)
{
    return TaskStatusTexts().at(static_cast<int>(status));
}

TaskStatus TaskStatusFromText(const QString& text)
{
    if (text == TaskStatusTexts().at(0)) {
        return TaskStatus::Open;
    }
    if (text == TaskStatusTexts().at(1)) {
        return TaskStatus::Closed;
    }
    return TaskStatus::Both;
}

bool TaskFilter::showsEveryCategory() const
{
    return category == kAllCategories;
}

bool TaskFilter::matches(QStringView taskCategory, QStringView completionDate, QStringView description) const
{
    if (!showsEveryCategory() && !SameCategory(taskCategory, category)) {
        return false;
    }
    if (status == TaskStatus::Open && !completionDate.isEmpty()) {
        return false;
    }
    if (status == TaskStatus::Closed && completionDate.isEmpty()) {
        return false;
    }
    return keyword.isEmpty() || ContainsIgnoringCase(description, keyword);
}

bool TaskFilter::matchesDate(QStringView dateCell) const
{
    if (dateCell.size() < 10) {
        return false;
    }
    const QStringView day = dateCell.left(10);
    return day.compare(dateFrom) >= 0 && day.compare(dateBefore) < 0;
}
