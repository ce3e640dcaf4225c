/*
 * Implements the category subcommand. The first word names the task and the remaining words,
 * joined, are the new category. The name is cleaned and checked, takes the spelling of a known
 * category, is stored on the task and is then registered in the category list.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/apperror.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(2);
    const ListRow row = session.rowOf(ParseId(session.args().words.first()));
    // The words after the id are joined with single spaces before CleanCategoryName tidies them.
    QString name = CleanCategoryName(session.args().words.mid(1).join(u' '));
    if (name.isEmpty()) {
        throw UserError{QStringLiteral("a category needs a name")};
    }
    // A name whose CategoryKey is empty is refused, as the message says the filters use it.
    if (CategoryKey(name).isEmpty()) {
        throw UserError{
            QStringLiteral("\"%1\" cannot be a category: the filters use it; choose another name").arg(name)};
    }
    if (name.size() > TaskDatabase::kMaxCategoryLength) {
        throw UserError{TaskMessages::CategoryTooLong};
    }
    if (const TCategoryRecord* known = session.categories().find(name)) {
        name = known->Category.trimmed(); // an existing category lends its spelling
    }
    session.database().setField(row.id, QStringLiteral("category"), name);
    session.out() << "Task " << row.id << " is now in " << name << Qt::endl;
    // A failure here is only a warning; the task keeps its new category and the status stays
    // Success.
    try {
        session.categories().registerCategory(name);
    } catch (const AppError& e) {
        session.warn(TaskMessages::CategoryNotAdded + e.message());
    }
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kCategoryCommand;
const CliCommand kCategoryCommand{"category", "category ID C", "Files a task under another category.", {}, run};
} // namespace cli
