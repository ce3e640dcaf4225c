#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(1);
    const ListRow row = session.rowOf(ParseId(session.args().words.first()));
    const QString description = session.args().words.mid(1).join(u' ');
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    TaskDatabase& db = session.database();
    sqlite3* handle = db.db().handle();
    TaskExtras extras = LoadTaskExtras(handle, row.id);
    const bool dates = ApplyDateOptions(session.args(), extras, appClock().now());
    {
        // The description and the dates change together or not at all. Only the dates change when no
        // text is given with them.
        SqlTransaction transaction(db.db());
        if (!dates || session.args().words.size() > 1) {
            db.setField(row.id, QStringLiteral("description"), description);
        }
        if (dates) {
            SaveTaskExtras(handle, row.id, extras);
        }
        transaction.commit();
    }
    session.out() << "Changed task " << row.id << Qt::endl;
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kEditCommand;
const CliCommand kEditCommand{"edit",
                              "edit ID [TEXT...] [--due WHEN] [--remind WHEN] [--repeat RULE]",
                              "Replaces a task's description, or sets its due date, reminder or repeat rule (as add\n"
                              "reads them; \"none\" removes one). With only those options the description stays.",
                              {"--due", "--remind", "--repeat"},
                              run};
} // namespace cli
