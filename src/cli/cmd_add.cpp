#include "clicommands.h"
#include "clisession.h"
#include "common/apperror.h"
#include "common/clock.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(1);
    const QString categoryText = session.args().value(QStringLiteral("--category"));
    const QString description = session.args().words.join(u' ');
    if (categoryText.size() > TaskOperations::kMaxNewCategoryLength) {
        throw UserError{TaskMessages::CategoryTooLong};
    }
    if (description.trimmed().isEmpty()) {
        throw UserError{QStringLiteral("nothing to add: the description is empty")};
    }
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    const QString category = TaskOperations::NewTaskCategory(categoryText);
    TaskDatabase& db = session.database();
    // The id is taken inside the write: another tasks-cli or the window adding at the same moment waits.
    const int id = db.addTask(category, description, appClock().now());
    session.out() << "Added task " << id << " to " << category << Qt::endl;
    try {
        session.categories().registerCategory(category);
    } catch (const AppError& e) {
        session.warn(TaskMessages::CategoryNotAdded + e.message());
    }
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kAddCommand;
const CliCommand kAddCommand{"add",
                             "add [--category C] TEXT...",
                             "Adds a task; without a category it is filed under \">>general\".",
                             {"--category"},
                             run};
} // namespace cli
