// The task counts per category, apart from the category page's operations: the command line uses them
// without the colour and dialog code those need.
#include "categoryoperations.h"
#include "sqlengine.h"
#include "taskdatabase.h"

QList<CategoryCount> CountTasksPerCategory(TaskDatabase& db)
{
    SqlStatement statement = db.db().prepare(
        QStringLiteral("select category, count(*) as count1  from tasks  where deletion_date is null  group by "
                       "category order by category"));
    QList<CategoryCount> counts;
    while (statement.step()) {
        if (statement.isNull(0)) {
            continue;
        }
        counts.append({statement.textValue(0), static_cast<qint32>(statement.int64Value(1))});
    }
    return counts;
}

int CountTasksOfCategory(TaskDatabase& db, const QString& name)
{
    return db.db().scalar(QStringLiteral("select count(*) as count1 from tasks  where category = ?"), {name}).toInt();
}
