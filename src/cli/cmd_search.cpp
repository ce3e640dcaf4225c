#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/clock.h"
#include "common/files.h"
#include "common/textfiles.h"
#include "notes/padslistfile.h"
#include "notes/padstore.h"
#include "search/notesearch.h"
#include "search/querytexts.h"
#include "search/querywords.h"
#include "search/taskquerywords.h"
#include "search/textneedle.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace cli {
namespace {
// The lines of a text that hold the needle, numbered from 1; hits counts them.
void printLines(QTextStream& out, const QString& prefix, const QString& text, const TextNeedle& needle, qsizetype& hits)
{
    const QStringList lines = SplitTextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (needle.foundIn(lines.at(i))) {
            out << prefix << ':' << i + 1 << ": " << lines.at(i) << '\n';
            ++hits;
        }
    }
}

// The lines of a note file's bytes that hold the needle, added to out; only those lines are decoded.
void addFileLines(QString& out, const QString& prefix, const QByteArray& bytes, const TextNeedle& needle,
                  qsizetype& hits)
{
    needle.forEachLineHolding(bytes, [&](qsizetype number, const QString& line) {
        out += prefix + u':' + QString::number(number) + u": " + line + u'\n';
        ++hits;
    });
}

// The notes as the pads list file names them, searched without loading the notes: for a list the program
// wrote itself, which is read as its bytes. false when the store must load the list instead (a list
// written by hand or damaged, a note file that is not where the list says).
// The notes a search passed over, each named once: too large for a note, or a file that could not be read.
struct NotSearched
{
    QStringList tooLarge;
    QStringList unreadable;

    void add(const QString& name, FileRead read)
    {
        QStringList& names = read == FileRead::TooLarge ? tooLarge : unreadable;
        if ((read == FileRead::TooLarge || read == FileRead::Failed) && !names.contains(name)) {
            names.append(name);
        }
    }
    // Said on the error stream; the exit status stays that of the search.
    void tell(QTextStream& err) const
    {
        if (!tooLarge.isEmpty()) {
            err << "not searched, too large: " << tooLarge.join(QStringLiteral(", ")) << '\n';
        }
        if (!unreadable.isEmpty()) {
            err << "not searched, could not be read: " << unreadable.join(QStringLiteral(", ")) << '\n';
        }
    }
};

bool searchListedNotes(CliSession& session, const PadStore::Paths& paths, const TextNeedle& needle,
                       const QueryTexts* texts, qsizetype& hits, NotSearched& notSearched)
{
    const std::optional<ListedNotes> listed = ListedNotes::read(paths.padsFile);
    if (!listed) {
        return false;
    }
    std::vector<QByteArrayView> files;
    files.reserve(listed->notes().size());
    for (const ListedNotes::Note& note : listed->notes()) {
        files.push_back(note.fileName);
    }
    // The lines of each note that holds the needle are found while the other notes are searched, and
    // printed in the order of the notes.
    struct Found
    {
        QString lines;
        qsizetype count = 0;
    };
    std::vector<Found> found(files.size());
    const std::vector<FileRead> read =
        SearchFiles(paths.notesFolder, files, needle, [&](size_t i, const QByteArray& bytes) {
            if (texts && !texts->foundInFileBytes(bytes)) {
                return;
            }
            addFileLines(found[i].lines, QStringLiteral("note ") + QString::fromUtf8(listed->notes()[i].name), bytes,
                         needle, found[i].count);
        });
    if (std::find(read.cbegin(), read.cend(), FileRead::NoFile) != read.cend()) {
        return false;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        session.out() << found[i].lines;
        hits += found[i].count;
        notSearched.add(QString::fromUtf8(listed->notes()[i].name), read[i]);
    }
    return true;
}

// The notes are searched as the window searches them: their files' bytes, by the same engine. Only the
// notes that hold the needle are decoded, for their line numbers. Nothing is written. Under query words
// the needle is their first text, and texts (when given) decides which of the notes found are shown.
void searchNotes(CliSession& session, const TextNeedle& needle, const QueryTexts* texts, qsizetype& hits,
                 NotSearched& notSearched)
{
    const PadStore::Paths paths = PadStore::Paths::current();
    if (!QFileInfo::exists(paths.padsFile) && !QFileInfo::exists(paths.legacyFile) &&
        !QFileInfo::exists(paths.padsFile + QStringLiteral(".VALIDBAK"))) {
        return;
    }
    // A list that is no regular file (a link, a pipe) is not read here: the store reads it the careful
    // way, and falls back on its safety copy.
    if (!IsForeignEntryAt(paths.padsFile) && searchListedNotes(session, paths, needle, texts, hits, notSearched)) {
        return;
    }
    PadStore store(paths);
    store.readOnly = true;
    store.LoadPads();
    QList<NoteSource> notes;
    QHash<QString, QString> files;
    for (const QString& name : store.tree()) {
        const TPadEntry* pad = store.FindPadByName(name);
        if (pad && !pad->fn.isEmpty() && !files.contains(name)) {
            notes.append(NoteSource{name, pad->fn, std::nullopt});
            files.insert(name, pad->fn);
        }
    }
    QByteArray bytes;
    QStringList tooLarge;
    for (const QString& name : FindNotesContaining(notes, needle, {}, &tooLarge)) {
        const FileRead read = ReadRegularFile(QFile::encodeName(files.value(name)).constData(), bytes);
        if (read == FileRead::Read) {
            if (texts && !texts->foundInFileBytes(bytes)) {
                continue;
            }
            QString lines;
            addFileLines(lines, QStringLiteral("note ") + name, bytes, needle, hits);
            session.out() << lines;
        } else {
            notSearched.add(name, read);
        }
    }
    for (const QString& name : tooLarge) {
        notSearched.add(name, FileRead::TooLarge);
    }
}

// The draft pad's text, read as the window reads it: never through a link, never waiting on a pipe,
// never more than a note holds. Empty when there is none or it cannot be read (read says which).
QString draftPadText(const QString& path, FileRead& read)
{
    QByteArray bytes;
    read = ReadRegularFile(QFile::encodeName(path).constData(), bytes);
    return read == FileRead::Read ? DecodeText(bytes).trimmed() : QString();
}

// Query words: the text words are looked for in the notes, the draft pad and the tasks, the task words
// narrow the tasks. A query of task words alone reads no note.
int searchQueryWords(CliSession& session, const QueryWords& words, const QDateTime& now, bool ignoreAccents)
{
    qsizetype hits = 0;
    NotSearched notSearched;
    const QueryTexts texts(words, ignoreAccents);
    if (!texts.isEmpty()) {
        searchNotes(session, texts.first(), &texts, hits, notSearched);
        FileRead draftRead = FileRead::NoFile;
        const QString draftText = draftPadText(session.folder() + QStringLiteral("draftpad.txt"), draftRead);
        if (draftRead == FileRead::Read && texts.foundIn(draftText)) {
            printLines(session.out(), QStringLiteral("draft pad"), draftText, texts.first(), hits);
        }
        notSearched.add(QStringLiteral("the draft pad"), draftRead);
        notSearched.tell(session.err());
    }
    if (words.searchesTasks() && QFileInfo::exists(session.folder() + QLatin1String(TaskDatabase::kFileName))) {
        const TaskQueryWords query(words, now);
        const std::unordered_map<int, TaskExtras> extras = AllTaskExtras(session.database());
        const TaskExtras none;
        TaskFilter all;
        all.status = TaskStatus::Both;
        for (const ListRow& r : session.listRows(all)) {
            const auto e = extras.find(r.id);
            if (query.matchesStored(r.description, r.category, r.completion, r.priority,
                                    e == extras.end() ? none : e->second)) {
                session.out() << "task " << r.id << ": " << r.description << '\n';
                ++hits;
            }
        }
    }
    return hits > 0 ? Success : UserFailure;
}

int run(CliSession& session)
{
    session.requireWords(1);
    const QString text = session.args().words.join(u' ');
    if (text.trimmed().isEmpty()) {
        throw UserError{QStringLiteral("nothing to search for: the text is blank")};
    }
    if (text.contains(u'\n') || text.contains(u'\r')) {
        throw UserError{QStringLiteral("the search text cannot hold a line break: lines are searched one by one")};
    }
    const bool ignoreAccents = !session.args().has(QStringLiteral("--match-accents"));
    const QDateTime now = appClock().now();
    const QueryWords words = ReadQueryWords(text, now);
    for (const QString& problem : words.problems) {
        session.err() << problem << '\n';
    }
    if (!words.plainText) {
        return searchQueryWords(session, words, now, ignoreAccents);
    }
    qsizetype hits = 0;
    NotSearched notSearched;
    // As in the window: the notes get the text trimmed, the draft pad and the tasks as it is.
    searchNotes(session, TextNeedle(text.trimmed(), ignoreAccents), nullptr, hits, notSearched);
    const TextNeedle needle(text, ignoreAccents);
    FileRead draftRead = FileRead::NoFile;
    const QString draftText = draftPadText(session.folder() + QStringLiteral("draftpad.txt"), draftRead);
    if (draftRead == FileRead::Read) {
        printLines(session.out(), QStringLiteral("draft pad"), draftText, needle, hits);
    }
    notSearched.add(QStringLiteral("the draft pad"), draftRead);
    notSearched.tell(session.err());
    // A folder without a task table has no tasks to find; opening it would create one.
    if (QFileInfo::exists(session.folder() + QLatin1String(TaskDatabase::kFileName))) {
        // The task list's keyword filter, as the window's search sets it (accents count there).
        TaskFilter all;
        all.status = TaskStatus::Both;
        all.keyword = text;
        for (const ListRow& r : session.listRows(all)) {
            session.out() << "task " << r.id << ": " << r.description << '\n';
            ++hits;
        }
    }
    return hits > 0 ? Success : UserFailure;
}
} // namespace

extern const CliCommand kSearchCommand;
const CliCommand kSearchCommand{
    "search",
    "search [--match-accents] TEXT...",
    "Finds TEXT in the notes, the draft pad and the task descriptions, as the window's search box does, and\n"
    "prints each line that holds it. Letter case is ignored, and in the notes and the draft pad so are accents\n"
    "when TEXT has none (\"cafe\" finds \"caf\u00e9\"); --match-accents makes them count.\n"
    "TEXT may hold the search box's query words: cat:Work status:done due:week completed:2026-11 prio:>2\n"
    "repeat:any note: task: \"exact phrase\" -word; task words narrow the tasks, a word that cannot be read\n"
    "is searched as text and said on stderr. Put -- before a query that starts with \"-\".\n"
    "Exit status: 0 when something was found, 1 when nothing was (as grep), 2 when the data cannot be read.",
    {},
    run,
    {"--match-accents"}};
} // namespace cli
