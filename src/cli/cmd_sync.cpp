/*
 * Runs the sync subcommand. It merges the stored sync settings with any --url, --user and
 * --collection options and checks the result. It takes the password from --password-file or the
 * secret store and hands a SyncAccount to SyncEngine. Categories the engine reports are added to
 * the session's list as the sync goes on. The engine's report becomes warnings, a summary line and
 * an exit status.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/apperror.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "synccommand.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"

namespace cli {
namespace {
// Exit statuses of sync beyond the common ones (0 done, 1 a mistake in the command, 2 the data).
enum SyncExit
{
    AuthFailure = 3,
    NetworkFailure = 4,
    ServerFailure = 5,
    SyncedWithNotes = 6
};

int run(CliSession& session)
{
    session.requireWords(0, 0);
    const Arguments& args = session.args();
    TaskDatabase& database = session.database();
    SyncSettings settings = LoadSyncSettings(database);
    // Any one of the three options counts, so a lone --collection also rewrites and saves the
    // stored account.
    const bool given = args.values.contains(QStringLiteral("--url")) ||
                       args.values.contains(QStringLiteral("--user")) ||
                       args.values.contains(QStringLiteral("--collection"));
    if (given) {
        // The account given here becomes the data folder's account (its password stays where it came from).
        settings.url = args.value(QStringLiteral("--url"), settings.url).trimmed();
        settings.user = args.value(QStringLiteral("--user"), settings.user);
        settings.collection = args.value(QStringLiteral("--collection"), settings.collection);
    }
    // Checked after the merge, so options can complete a half-set stored account.
    if (!settings.configured()) {
        throw UserError{QStringLiteral("no sync account is set up: set one in the window (Options, Sync) or give "
                                       "--url, --user and --password-file")};
    }
    const QString urlProblem = SyncUrlProblem(settings.url);
    if (!urlProblem.isEmpty()) {
        throw UserError{urlProblem};
    }
    if (settings.user.isEmpty()) {
        throw UserError{QStringLiteral("the account needs a user name (--user)")};
    }

    SyncAccount account;
    account.url = QUrl(settings.url);
    account.user = settings.user;
    account.collection = settings.collection;
    // A password-file error becomes a UserError, so it exits with 1 like any other mistake in the
    // command, not with 2.
    if (args.values.contains(QStringLiteral("--password-file"))) {
        try {
            QString warning;
            account.password = ReadPasswordFile(args.value(QStringLiteral("--password-file")), &warning);
            if (!warning.isEmpty()) {
                session.warn(warning);
            }
        } catch (const AppError& e) {
            throw UserError{e.message()};
        }
    } else {
        // A missing secret ends with status 3 through a warning rather than an exception, and the
        // settings are not saved.
        const SecretResult secret = ReadSyncPassword(settings.url, settings.user);
        if (!secret.problem.isEmpty()) {
            session.warn(QStringLiteral("no password: %1; give it with --password-file FILE").arg(secret.problem));
            return AuthFailure;
        }
        account.password = secret.password;
    }
    // Saved only once a password is in hand, so a failed lookup or an unreadable password file
    // leaves the stored account as it was.
    if (given) {
        SaveSyncSettings(database, settings);
    }

    SyncEngine engine(database, account);
    engine.authHint = QStringLiteral("Check the user name (--user) and the password in the --password-file.");
    // The lambda holds the session by reference, which is fine because the engine lives only
    // inside this function. A failure to register a category only warns, so the sync goes on.
    engine.categoryAdded = [&session](const QString& category) {
        try {
            if (!session.categories().find(category)) {
                session.categories().registerCategory(category);
            }
        } catch (const AppError& e) {
            session.warn(
                QStringLiteral("the category \"%1\" was not added to the list: %2").arg(category, e.message()));
        }
    };
    const SyncReport report = engine.run();
    for (const QString& problem : report.problems) {
        session.warn(problem);
    }
    if (report.failure) {
        // Newlines are flattened so the failure stays one line on the error stream.
        session.warn(QString(report.failure->message).replace(u'\n', u' '));
        // A canceled sync counts as a network failure (status 4). Any kind not listed here gives
        // 5.
        switch (report.failure->kind) {
        case SyncFailure::Auth:
            return AuthFailure;
        case SyncFailure::Network:
        case SyncFailure::Canceled:
            return NetworkFailure;
        case SyncFailure::Data:
            return DataFailure;
        default:
            return ServerFailure;
        }
    }
    session.out() << report.summary() << Qt::endl;
    // The session is told of a change only when the report counts some task added, updated or
    // removed. For example, 0 + 2 + 0 calls afterChange.
    if (report.added + report.updated + report.removed > 0) {
        session.afterChange();
    }
    // Conflict copies, postponed tasks or any problem give status 6 even though the summary was
    // printed.
    const bool notes = report.conflictCopies > 0 || report.postponed > 0 || !report.problems.isEmpty();
    return notes ? int(SyncedWithNotes) : int(Success);
}
} // namespace

// A const at namespace scope has internal linkage unless declared extern, so this declaration lets
// other files use kSyncCommand.
extern const CliCommand kSyncCommand;
const CliCommand kSyncCommand = SyncCommand(run);
} // namespace cli
