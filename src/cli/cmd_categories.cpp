/*
 * Implements the categories subcommand. It counts the tasks that are not deleted in each category
 * with one SQL query, hands the counts to the category list's recount, and then prints the list's
 * sorted records in two aligned columns.
 */
#include "clicommands.h"
#include "clisession.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"

#include <algorithm>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(0, 0);
    // Grouping with collate nocase merges spellings that differ only in letter case into one
    // count.
    SqlStatement s = session.database().db().prepare(QStringLiteral(
        "select category, count(*) from tasks where deletion_date is null group by category collate nocase"));
    QList<CategoryCount> counts;
    while (s.step()) {
        counts.append({s.textValue(0), int(s.int64Value(1))});
    }
    session.categories().recount(counts);
    const QList<TCategoryRecord*> records = session.categories().sortedRecords();
    // The widest trimmed name sets the column, e.g. names "home" and "work-items" are both padded
    // to 10 so the counts line up.
    qsizetype width = 0;
    for (const TCategoryRecord* r : records) {
        width = std::max(width, r->Category.trimmed().size());
    }
    for (const TCategoryRecord* r : records) {
        session.out() << r->Category.trimmed().leftJustified(width) << "  " << r->EntriesCount << '\n';
    }
    return Success;
}
} // namespace

extern const CliCommand kCategoriesCommand;
const CliCommand kCategoriesCommand{
    "categories", "categories", "Lists the categories with the number of tasks in each.", {}, run};
} // namespace cli
