/*
 * Implements the delete subcommand through forEachTask, which looks up each id given, reports the
 * ones that are unknown and returns the exit status that run passes on.
 */
#include "clicommands.h"
#include "clisession.h"
#include "tasks/taskdatabase.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    return session.forEachTask([&session](const ListRow& row) {
        session.database().deleteTask(row.id);
        session.out() << "Deleted task " << row.id << Qt::endl;
    });
}
} // namespace

extern const CliCommand kDeleteCommand;
const CliCommand kDeleteCommand{"delete", "delete ID...", "Deletes tasks.", {}, run};
} // namespace cli
