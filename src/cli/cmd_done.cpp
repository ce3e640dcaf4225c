#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/sqlengine.h"
#include "tasks/taskcompletion.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    bool refused = false;
    const int status = session.forEachTask([&session, &refused](const ListRow& row) {
        if (row.completion) {
            throw UserError{QStringLiteral("task %1: %2").arg(row.id).arg(TaskMessages::AlreadyClosed)};
        }
        TaskDatabase& db = session.database();
        CompletedTask result;
        try {
            // The same step as the window's: a repeating task gets its next occurrence in the same
            // transaction.
            result = CompleteTask(db, row.id, appClock().now());
        } catch (const SqlError&) {
            throw;
        } catch (const AppError& e) {
            // This task stays as it was; the others given go on.
            session.warn(QString(e.message()).replace(u'\n', u' '));
            refused = true;
            return;
        }
        if (!result.completed) {
            // Another program completed it since it was read.
            throw UserError{QStringLiteral("task %1: %2").arg(row.id).arg(TaskMessages::AlreadyClosed)};
        }
        session.out() << "Completed task " << row.id;
        if (result.openId == row.id) {
            // A task with an external id moves on; the occurrence done is a task of its own.
            const TaskExtras next = LoadTaskExtras(db.db().handle(), row.id);
            session.out() << "; it moves on to its next occurrence, due " << DueText(next);
            if (result.nextId > 0) {
                session.out() << "; the occurrence done is kept as task " << result.nextId;
            }
        } else if (result.openId > 0) {
            const TaskExtras next = LoadTaskExtras(db.db().handle(), result.openId);
            session.out() << "; next occurrence: task " << result.openId << ", due " << DueText(next);
        }
        session.out() << Qt::endl;
        if (!result.note.isEmpty()) {
            session.warn(result.note);
        }
    });
    return refused ? DataFailure : status;
}
} // namespace

extern const CliCommand kDoneCommand;
const CliCommand kDoneCommand{
    "done",
    "done ID...",
    "Marks tasks as completed. A repeating task is followed by its next occurrence after today: a\n"
    "new task due on the next date of its rule, which moves to it. A task from a server or\n"
    "calendar file moves on itself, and the occurrence done is kept as a completed task.",
    {},
    run};
} // namespace cli
