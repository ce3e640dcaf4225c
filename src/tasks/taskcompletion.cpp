#include "taskcompletion.h"

#include "common/apperror.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskdatabase.h"
#include "taskextras.h"

namespace {

QString notCompleted(int id)
{
    return QStringLiteral("Task %1 was not marked completed: its next occurrence cannot be added. ").arg(id);
}

// The extras of the occurrence that follows a completed one, or nullopt when the task does not repeat.
std::optional<TaskExtras> followingExtras(const TaskExtras& extras, const QDate& today)
{
    const std::optional<RepeatRule> rule = RepeatRule::Parse(extras.repeat);
    if (!rule || rule->isNone()) {
        return std::nullopt;
    }
    const QDate from = extras.due ? SplitDayNumber(*extras.due).date : today;
    const QDate nextDate = NextOccurrence(*rule, from);
    const double shift = static_cast<double>(from.daysTo(nextDate));
    TaskExtras following;
    if (extras.due) {
        following.due = *extras.due + shift;
        following.dueAllDay = extras.dueAllDay;
    } else {
        following.due = static_cast<double>(ZeroDate().date().daysTo(nextDate));
    }
    if (extras.remindAt) {
        following.remindAt = *extras.remindAt + shift;
    }
    following.repeat = RuleForNext(*rule, from).text();
    following.priority = extras.priority;
    return following;
}
} // namespace

CompletedTask CompleteTask(TaskDatabase& db, int id, const QDateTime& when)
{
    CompletedTask result;
    SqlTransaction transaction(db.db());
    SqlStatement task = db.db().prepare(QStringLiteral("select category, description from tasks where id = ? and "
                                                       "completion_date is null and deletion_date is null"));
    task.bind(1, id);
    if (!task.step()) {
        // Completed already (perhaps by another program a moment ago): a second completion would add a
        // second next occurrence.
        return result;
    }
    const QString category = task.textValue(0);
    const QString description = task.textValue(1);
    db.setField(id, QStringLiteral("completion_date"), when);

    sqlite3* h = db.db().handle();
    TaskExtras extras = LoadTaskExtras(h, id);
    if (const std::optional<TaskExtras> following = followingExtras(extras, when.date())) {
        if (const QString problem = TaskExtrasProblem(*following); !problem.isEmpty()) {
            throw AppError(notCompleted(id) + problem);
        }
        // Said here in words that fit a completion; adding the task would refuse the same id.
        const int nextId =
            std::max(db.highestId(), db.db().scalar(QStringLiteral("select max(id) from tasks")).toInt()) + 1;
        if (nextId > TaskDatabase::kMaxTaskId) {
            throw AppError(notCompleted(id) +
                           QStringLiteral("The task table holds ids up to %1, and the highest one is taken. "
                                          "Nothing was changed; \"Renumber tasks\" on the maintenance page "
                                          "frees ids.")
                               .arg(TaskDatabase::kMaxTaskId));
        }
        result.nextId = db.addTaskInTransaction(category, description, when, *following);
        // The rule moves to the next occurrence: the completed task no longer repeats.
        extras.repeat.clear();
        SaveTaskExtras(h, id, extras);
    }
    transaction.commit();
    result.completed = true;
    return result;
}
