/*
 * Implements the add subcommand. It checks the words and --category against the length limits and
 * turns the date options into extras. It then stores the task and its extras in one addTask call
 * and prints a one-line summary. The category is registered only after the task is stored, and a
 * failure there is only a warning, so the task stays added and the status stays Success.
 */
#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/apperror.h"
#include "common/clock.h"
#include "tasks/categories.h"
#include "tasks/repeatrule.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

namespace cli {
namespace {
int run(CliSession& session)
{
    // At least one word, with no upper limit; the words are joined with single spaces, so `add buy
    // milk` stores "buy milk".
    session.requireWords(1);
    const QString categoryText = session.args().value(QStringLiteral("--category"));
    const QString description = session.args().words.join(u' ');
    // The limit is checked on the option as typed, before NewTaskCategory derives the category
    // that is stored.
    if (categoryText.size() > TaskOperations::kMaxNewCategoryLength) {
        throw UserError{TaskMessages::CategoryTooLong};
    }
    // A description of only spaces is refused, but the length check below counts the untrimmed
    // text.
    if (description.trimmed().isEmpty()) {
        throw UserError{QStringLiteral("nothing to add: the description is empty")};
    }
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    const QString category = TaskOperations::NewTaskCategory(categoryText);
    const QDateTime now = appClock().now();
    TaskExtras extras;
    // The same now serves the date options and addTask, so a relative date such as +3d counts from
    // the moment the task is created.
    ApplyDateOptions(session.args(), extras, now);
    TaskDatabase& db = session.database();
    // The id is taken inside the write: another tasks-cli or the window adding at the same moment waits.
    // The due date, reminder and repeat rule are stored in the same transaction.
    const int id = db.addTask(category, description, now, extras);
    // Each part after the category appears only when that extra is set, e.g. "Added task 12 to
    // home, due …".
    session.out() << "Added task " << id << " to " << category;
    if (extras.due) {
        session.out() << ", due " << DueText(extras);
    }
    if (extras.remindAt) {
        session.out() << ", reminder " << RemindText(extras);
    }
    if (!extras.repeat.isEmpty()) {
        session.out() << ", repeats " << DescribeRule(extras.repeat);
    }
    session.out() << Qt::endl;
    try {
        session.categories().registerCategory(category);
    } catch (const AppError& e) {
        session.warn(TaskMessages::CategoryNotAdded + e.message());
    }
    // Runs last, after the category is registered or has failed.
    session.afterChange();
    return Success;
}
} // namespace

extern const CliCommand kAddCommand;
const CliCommand kAddCommand{
    "add",
    "add [--category C] [--due WHEN] [--remind WHEN] [--repeat RULE] TEXT...",
    "Adds a task; without a category it is filed under \">>general\".\n"
    "WHEN is a date as the window's boxes read it: today, tomorrow, fri, +3d, 2027-01-15, 2027-01-15 9:00;\n"
    "a reminder given as a time alone (9:00) is on the due day. RULE is daily, weekdays, weekly, monthly,\n"
    "yearly, or every N days, weeks, months or years.",
    {"--category", "--due", "--remind", "--repeat"},
    run};
} // namespace cli
