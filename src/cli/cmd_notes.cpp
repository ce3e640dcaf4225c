/*
 * Implements notes import and notes export against the data folder's note store. Import takes the
 * folder's TASKS.lock, loads the store and plans the import against the names already taken. It
 * then reports skipped files and, unless --dry-run is given, applies the plan. Export loads the
 * store read-only, gathers the notes and writes them to a folder. Each reports per-file problems
 * on the error stream, naming at most kShown files, and returns Success, PartlyDone or DataFailure
 * from what was done.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "notes/notesfolder.h"
#include "notes/padstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace cli {
namespace {
// Files named one by one in what the commands print; more are counted.
constexpr qsizetype kShown = 50;

// folder is printed directly before each file name with nothing between; export passes an empty
// string so only names show.
void tellProblems(CliSession& session, const QString& folder, const QList<FolderFileProblem>& problems,
                  const char* what)
{
    // At most kShown lines are printed, and the rest are only counted. For example, 53 problems
    // print 50 lines and then "3 more files skipped".
    for (qsizetype i = 0; i < std::min(problems.size(), kShown); ++i) {
        session.err() << folder << OneLine(problems.at(i).file, u'?') << ": " << problems.at(i).reason << " (" << what
                      << ")\n";
    }
    if (problems.size() > kShown) {
        session.err() << Counted(problems.size() - kShown, "more file", "more files") << ' ' << what << '\n';
    }
}

// The notes store of the data folder, loaded; what its load said goes to the error stream.
std::unique_ptr<PadStore> loadStore(CliSession& session, bool readOnly)
{
    auto store = std::make_unique<PadStore>(PadStore::Paths::current());
    store->readOnly = readOnly;
    // Made before LoadPads and read after it, so it holds what the load reported.
    CollectedMessages messages;
    store->LoadPads();
    for (const QString& text : messages.problems()) {
        // Line breaks become spaces so each warning stays on one line.
        session.warn(QString(text).replace(u'\n', u' '));
    }
    return store;
}

int runImport(CliSession& session, const QString& dir)
{
    const bool dryRun = session.args().has(QStringLiteral("--dry-run"));
    // The window keeps its own list of notes and writes it back at the close: notes added behind its
    // back would drop out of the list. The lock it holds tells it runs (and keeps it from starting
    // while the notes are added).
    QLockFile windowLock(session.folder() + QStringLiteral("TASKS.lock"));
    // tryLock(0) fails at once instead of waiting. A dry run writes nothing, so it does not need
    // the lock. The lock lasts until windowLock leaves scope at the function's end, covering the
    // whole import.
    if (!dryRun && !windowLock.tryLock(0)) {
        session.warn(QStringLiteral("the program is running on this data folder: use Notes → Import folder… there, "
                                    "or close it first"));
        return DataFailure;
    }
    // A dry run opens the store read-only.
    auto store = loadStore(session, dryRun);
    QStringList existing;
    for (const auto& pad : store->entries()) {
        if (pad->hasName()) {
            existing.append(pad->Name);
        }
    }
    // The existing names let the plan rename a clashing note, for example to "Name (2)".
    const FolderImportPlan plan = PlanFolderImport(dir, existing);
    if (!plan.error.isEmpty()) {
        session.warn(plan.error);
        return DataFailure;
    }
    const QString shownFolder = QDir::toNativeSeparators(plan.folder);
    tellProblems(session, shownFolder, plan.skipped, "skipped");
    if (dryRun) {
        for (const FolderImportFile& f : plan.files) {
            session.out() << OneLine(f.relative, u'?') << " -> " << OneLine(f.name, u'?');
            if (f.renamed()) {
                session.out() << " (\"" << OneLine(f.wanted, u'?') << "\" is taken)";
            } else if (f.fromTitle) {
                session.out() << " (its title)";
            }
            session.out() << '\n';
        }
    }
    session.out() << Counted(plan.files.size(), "note", "notes") << " to import from " << shownFolder;
    if (plan.renamedCount() > 0) {
        session.out() << ", " << plan.renamedCount() << " renamed (the name was taken)";
    }
    session.out() << ", " << Counted(plan.skipped.size(), "file", "files") << " skipped" << Qt::endl;
    // Nothing to import with something skipped gives DataFailure. Nothing skipped gives Success,
    // even with no files. Otherwise the result is PartlyDone. For example, 4 files and 1 skipped
    // give PartlyDone.
    const int status = plan.files.isEmpty() && !plan.skipped.isEmpty() ? DataFailure
                       : plan.skipped.isEmpty()                        ? Success
                                                                       : PartlyDone;
    if (dryRun) {
        session.out() << "Nothing was written (--dry-run)." << Qt::endl;
        return status;
    }
    // An empty plan returns its status before anything is written.
    if (plan.files.isEmpty()) {
        return status;
    }
    const FolderImportResult result = ApplyFolderImport(plan, *store);
    tellProblems(session, shownFolder, result.failed, "not imported");
    session.out() << "Imported " << Counted(result.added.size(), "note", "notes") << Qt::endl;
    // Failing to write the list gives DataFailure even when note files were added.
    if (!result.listError.isEmpty()) {
        session.warn(QStringLiteral("the list of notes could not be written (the notes' files are in the notes "
                                    "folder; the window offers them under Deleted notes…): ") +
                     QString(result.listError).replace(u'\n', u' '));
        return DataFailure;
    }
    // Files were planned, yet none was added.
    if (result.added.isEmpty()) {
        return DataFailure;
    }
    // Success only when nothing was skipped and nothing failed; for example, 5 added with 1 failed
    // gives PartlyDone.
    return status == Success && result.failed.isEmpty() ? Success : PartlyDone;
}

int runExport(CliSession& session, const QString& dir)
{
    auto store = loadStore(session, true);
    QList<FolderFileProblem> unreadable;
    const QList<ExportedNote> notes = NotesForExport(*store, &unreadable);
    const FolderExportResult result = ExportNotesToFolder(notes, dir);
    // Shown as an absolute path with a trailing separator, in the platform's separators.
    const QString shownFolder = QDir::toNativeSeparators(IncludeTrailingSlash(QDir(dir).absolutePath()));
    tellProblems(session, QString(), unreadable, "not read");
    tellProblems(session, QString(), result.failed, "not written");
    session.out() << "Exported " << Counted(result.written.size(), "note", "notes") << " to " << shownFolder;
    if (result.renamed > 0) {
        session.out() << ", " << result.renamed << " with a number added (the file name was taken)";
    }
    session.out() << Qt::endl;
    const qsizetype problems = unreadable.size() + result.failed.size();
    // With no problems the result is Success. If nothing was written it is DataFailure; otherwise
    // it is PartlyDone.
    return problems == 0 ? Success : result.written.isEmpty() ? DataFailure : PartlyDone;
}

int run(CliSession& session)
{
    session.requireWords(2, 2);
    const QString action = session.args().words.at(0);
    // DIR is made absolute against the current directory before either action uses it.
    const QString dir = QFileInfo(session.args().words.at(1)).absoluteFilePath();
    if (action == u"import") {
        return runImport(session, dir);
    }
    // Checked before the action name is checked, so only import gets past with --dry-run.
    if (session.args().has(QStringLiteral("--dry-run"))) {
        throw UserError{QStringLiteral("notes export does not take --dry-run")};
    }
    if (action == u"export") {
        return runExport(session, dir);
    }
    throw UserError{QStringLiteral("unknown notes command \"%1\": import or export").arg(OneLine(action, u'?'))};
}
} // namespace

extern const CliCommand kNotesCommand;
// No valued options, and --dry-run as the one flag.
const CliCommand kNotesCommand{
    "notes",
    "notes import DIR [--dry-run] | notes export DIR",
    "import: adds every .md and .txt file below DIR as a note holding the file's bytes as they are. The name\n"
    "is the file's name without its extension, or the \"title:\" of a front matter block at its top; a file in\n"
    "a sub-folder is named \"Folder/Name\". A name that is taken gets \" (2)\", \" (3)\"... Hidden files and\n"
    "folders are passed over; links, binary files, files over 16 MB and names with a line break are skipped,\n"
    "each named with why. The program must not be running on the data folder (use Notes -> Import folder...\n"
    "there). --dry-run lists each file with its note's name, writing nothing.\n"
    "export: writes each note to DIR as <name>.md (Markdown, or a name ending in .md) or <name>.txt, its\n"
    "file's bytes as they are; a name with \"/\" goes to a sub-folder, file names are made safe for every\n"
    "system, and a file already there is never written over (\"<name> (2).txt\").\n"
    "Exit status: 0 every file imported (every note written), 2 nothing could be done, 3 some files were\n"
    "skipped (said on the error stream); the same with --dry-run for what would be imported.",
    {},
    run,
    {"--dry-run"}};
} // namespace cli
