/*
 * Implements the edit subcommand: the first word names the task, and the remaining words, joined
 * with spaces, replace its description.
 */
#include "clicommands.h"
#include "clisession.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    // Only the id is required, so `edit 7` on its own stores an empty description.
    session.requireWords(1);
    const ListRow row = session.rowOf(ParseId(session.args().words.first()));
    const QString description = session.args().words.mid(1).join(u' ');
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    // The same length limit as add; the task must exist, since rowOf throws otherwise.
    session.database().setField(row.id, QStringLiteral("description"), description);
    session.out() << "Changed task " << row.id << Qt::endl;
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kEditCommand;
const CliCommand kEditCommand{"edit", "edit ID TEXT...", "Replaces a task's description.", {}, run};
} // namespace cli
