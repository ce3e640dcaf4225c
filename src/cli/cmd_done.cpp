#include "clicommands.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    return session.forEachTask([&session](const ListRow& row) {
        if (row.completion) {
            throw UserError{QStringLiteral("task %1: %2").arg(row.id).arg(TaskMessages::AlreadyClosed)};
        }
        session.database().setField(row.id, QStringLiteral("completion_date"), appClock().now());
        session.out() << "Completed task " << row.id << Qt::endl;
    });
}
} // namespace

extern const CliCommand kDoneCommand;
const CliCommand kDoneCommand{"done", "done ID...", "Marks tasks as completed.", {}, run};
} // namespace cli
