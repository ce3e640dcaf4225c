/*
 * Completes a task inside one write transaction and, when it repeats, creates its next occurrence.
 * CompleteTask reads the open task and loads its extras, then followingExtras steps the repeat
 * rule to give either the next occurrence's extras or a note saying why there is none. A task with
 * a uid keeps its id for the series and gets a separate completed copy under an occurrence uid.
 * Any other task is marked completed, and a new task carries the rule on. freeId is called before
 * each add, so running out of ids is reported in words about the completion.
 */
#include "taskcompletion.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskdatabase.h"
#include "taskextras.h"

#include <QCoreApplication>

namespace {

// Why the task was not completed, after the sentence that says so.
QString notCompleted(int id, const QString& reason)
{
    return QCoreApplication::translate("TaskCompletion",
                                       "Task %1 was not marked completed: its next occurrence cannot be added. %2")
        .arg(QString::number(id), reason);
}

// The result of stepping a rule: the next occurrence's extras, or none with a note for the user.
struct Following
{
    std::optional<TaskExtras> extras; // nullopt: no next occurrence
    QString note;
};

// The extras of the occurrence that follows a completed one.
Following followingExtras(int id, const TaskExtras& extras, const QDate& today)
{
    Following result;
    if (extras.repeat.isEmpty()) {
        return result;
    }
    // A task without a due date steps from today at midnight and counts as all-day.
    const DayNumberParts current = extras.due ? SplitDayNumber(*extras.due) : DayNumberParts{today, 0};
    const bool allDay = !extras.due || extras.dueAllDay;
    const RuleStep step =
        StepRule(extras.repeat, current.date, QTime::fromMSecsSinceStartOfDay(current.msecsOfDay), allDay, today);
    if (step.outcome == RuleStep::Outcome::Unreadable) {
        result.note = QCoreApplication::translate("TaskCompletion",
                                                  "Task %1 repeats by a custom rule this program cannot step; it was "
                                                  "completed without a next occurrence.")
                          .arg(id);
        return result;
    }
    if (step.outcome == RuleStep::Outcome::Ended) {
        result.note =
            QCoreApplication::translate("TaskCompletion", "Task %1 was the last occurrence of its series.").arg(id);
        return result;
    }
    TaskExtras following;
    following.dueAllDay = allDay;
    // An all-day due date is the count of days from ZeroDate's date to step.day; for example, a
    // step.day ten days after it gives 10.0.
    following.due = allDay ? static_cast<double>(ZeroDate().date().daysTo(step.day)) : ToDayNumber(step.next);
    if (extras.remindAt && extras.due) {
        // The reminder keeps its distance from the due date: due 100.5 with a reminder at 100.25
        // and a next due of 107.5 gives a reminder at 107.25.
        following.remindAt = *extras.remindAt + (*following.due - *extras.due);
    } else if (extras.remindAt) {
        // With no due date, the reminder moves by the number of days from today to the next
        // occurrence's day.
        following.remindAt = *extras.remindAt + static_cast<double>(today.daysTo(step.day));
    }
    following.repeat = step.rule;
    following.priority = extras.priority;
    result.extras = following;
    return result;
}

int freeId(TaskDatabase& db, int id)
{
    // Said here in words that fit a completion; adding the task would refuse the same id.
    const int nextId =
        std::max(db.highestId(), db.db().scalar(QStringLiteral("select max(id) from tasks")).toInt()) + 1;
    if (nextId > TaskDatabase::kMaxTaskId) {
        throw AppError(
            notCompleted(id, QCoreApplication::translate("TaskCompletion", "The task table holds ids up to %1, and the "
                                                                           "highest one is taken. Nothing was changed; "
                                                                           "\"Renumber tasks\" on the maintenance page "
                                                                           "frees ids.")
                                 .arg(TaskDatabase::kMaxTaskId)));
    }
    return nextId;
}
} // namespace

QString OccurrenceUid(const QString& seriesUid, const QDate& day)
{
    // The day is appended as an eight-digit year-month-day, so every machine derives the same
    // text.
    return seriesUid + u'-' + day.toString(QStringLiteral("yyyyMMdd"));
}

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

    sqlite3* h = db.db().handle();
    TaskExtras extras = LoadTaskExtras(h, id);
    const Following following = followingExtras(id, extras, when.date());
    result.note = following.note;
    if (following.extras) {
        // Checked before anything is written, so a next occurrence the table cannot hold stops the
        // completion with nothing changed.
        if (const QString problem = TaskExtrasProblem(*following.extras); !problem.isEmpty()) {
            throw AppError(notCompleted(id, problem));
        }
    }
    if (following.extras && !extras.uid.isEmpty()) {
        // The series goes on under its id and uid; the occurrence done stays as a completed task.
        TaskExtras done = extras;
        done.repeat.clear();
        // The completed copy has remindDone set exactly when it carries a reminder.
        done.remindDone = done.remindAt.has_value();
        const QDate day = extras.due ? SplitDayNumber(*extras.due).date : when.date();
        done.uid = OccurrenceUid(extras.uid, day);
        // When a task with this occurrence uid already exists, no second copy is added, but the
        // series still moves on.
        if (!FindTaskByUid(h, done.uid)) {
            freeId(db, id);
            // The copy is added with empty extras; its completion date and done extras are written
            // to it afterwards.
            result.nextId = db.addTaskInTransaction(category, description, when, TaskExtras());
            db.setField(result.nextId, QStringLiteral("completion_date"), when);
            SaveTaskExtras(h, result.nextId, done, ReminderMove::AsGiven);
        }
        // The series row takes the next occurrence's extras and keeps its uid and annotations.
        TaskExtras moved = *following.extras;
        moved.uid = extras.uid;
        moved.annotations = extras.annotations;
        SaveTaskExtras(h, id, moved, ReminderMove::AsGiven);
        result.openId = id;
    } else {
        // A task without a uid, or one with no next occurrence, is itself marked completed.
        db.setField(id, QStringLiteral("completion_date"), when);
        if (following.extras) {
            freeId(db, id);
            result.nextId = db.addTaskInTransaction(category, description, when, *following.extras);
            result.openId = result.nextId;
            // The rule moves to the next occurrence: the completed task no longer repeats.
            extras.repeat.clear();
            SaveTaskExtras(h, id, extras, ReminderMove::AsGiven);
        }
    }
    transaction.commit();
    result.completed = true;
    return result;
}
