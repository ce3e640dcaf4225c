/*
 * Implements the move command: it swaps a task's priority with that of its neighbour in the list
 * the session's filter options produce, which moves the task one place up or down. The task must
 * be in that filtered list and must not already be first (for up) or last (for down). Both
 * priority writes are made inside one SqlTransaction and committed together, then the session is
 * told of the change.
 */
#include "clicommands.h"
#include "clisession.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(2, 2);
    const int id = ParseId(session.args().words.at(0));
    const QString direction = session.args().words.at(1).toLower();
    if (direction != u"up" && direction != u"down") {
        throw UserError{QStringLiteral("the direction must be up or down")};
    }
    session.rowOf(id);
    const QList<ListRow> rows = session.listRows(session.filterFromOptions());
    qsizetype at = -1;
    // The scan does not stop at a match, so the last row with this id gives the position.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == id) {
            at = i;
        }
    }
    if (at < 0) {
        throw UserError{QStringLiteral("task %1 is not in the list (see --category, --status, --keyword)").arg(id)};
    }
    // Up is toward the start of the list. A task at position 0 moving up gets -1 and is reported
    // as already at the top.
    const qsizetype other = direction == u"up" ? at - 1 : at + 1;
    if (other < 0 || other >= rows.size()) {
        throw UserError{QStringLiteral("task %1 is already at the %2 of the list")
                            .arg(id)
                            .arg(direction == u"up" ? QStringLiteral("top") : QStringLiteral("bottom"))};
    }
    const ListRow& a = rows.at(at);
    const ListRow& b = rows.at(other);
    // An absent priority is written as a null QVariant, so an unset priority moves across as
    // unset.
    auto value = [](const std::optional<int>& p) { return p ? QVariant(*p) : QVariant(); };
    {
        SqlTransaction transaction(session.database().db());
        // a and b are rows read before either write, so each write uses the other task's old value
        // and the two priorities really swap.
        session.database().setField(a.id, QStringLiteral("priority"), value(b.priority));
        session.database().setField(b.id, QStringLiteral("priority"), value(a.priority));
        transaction.commit();
    }
    session.out() << "Moved task " << id << ' ' << direction << Qt::endl;
    // Runs only once the commit has been made.
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kMoveCommand;
const CliCommand kMoveCommand{"move",
                              "move ID up|down [--category C] [--status S] [--keyword K]",
                              "Exchanges a task's priority with its neighbour in the list (as filtered).",
                              {"--category", "--status", "--keyword"},
                              run};
} // namespace cli
