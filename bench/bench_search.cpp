// Speed of the search box over the notes: 200, 2,000 and 10,000 note files of 10 KB (the click also 20,000), against
// `grep -rli` on the same files in the same run; the plain needles also with accents ignored.
//
// Two sets of notes: plain English-like ASCII, and realistic notes as the program writes them (UTF-8
// with a byte order mark, CR LF): mostly Latin text with accented words, every tenth note Cyrillic,
// every twentieth one Chinese and Japanese. Marker words sit in a known share of the notes, so every
// case checks the number of notes found.
//
// BM_SearchNotes is the notes part of the search; BM_SearchClick the whole click in the real main
// window (notes, draft pad and the task list's keyword filter over 30,000 tasks). BM_Grep starts grep
// as a child process and waits for it; its time includes the start of the child, and the counter
// child_cpu_ms gives the processor time the child used. All times are wall-clock times.
//
// bench/compare.sh runs the cases with a peer side by side and prints the ratios.
#include "app/ui/formtasks.h"
#include "benchmain.h"
#include "childrun.h"
#include "common/appstate.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "search/notesearch.h"
#include "search/textneedle.h"
#include "search/ui/searchpanel.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {
constexpr int kNoteBytes = 10 * 1024;
constexpr int kTaskCount = 30000;

enum TextKind
{
    PlainAscii = 0,
    Realistic = 1
};

const char* const kAsciiWords[] = {"milk",  "bread",   "meeting", "call",   "project", "report", "Monday",
                                   "email", "invoice", "garden",  "review", "budget",  "plan",   "travel",
                                   "Note",  "TODO",    "check",   "order",  "server",  "backup"};
const char* const kAccentedWords[] = {"caf\xC3\xA9",
                                      "na\xC3\xAFve",
                                      "\xC3\xBC"
                                      "ber",
                                      "Stra\xC3\x9F"
                                      "e",
                                      "M\xC3\xBCller",
                                      "ni\xC3\xB1o",
                                      "d\xC3\xA9j\xC3\xA0",
                                      "fa\xC3\xA7"
                                      "ade",
                                      "\xC3\x89"
                                      "cole",
                                      "r\xC3\xA9sum\xC3\xA9",
                                      "K\xC3\xB6ln",
                                      "se\xC3\xB1or"};
const char* const kCyrillicWords[] = {
    "\xD0\xB2\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD1\x87\xD0\xB0",
    "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82",
    "\xD0\x9F\xD0\xBE\xD0\xBD\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8\xD0\xBA",
    "\xD0\xBF\xD0\xBB\xD0\xB0\xD0\xBD",
    "\xD1\x85\xD0\xBB\xD0\xB5\xD0\xB1",
    "\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE",
    "server",
    "backup"};
const char* const kCjkWords[] = {"\xE4\xBC\x9A\xE8\xAD\xB0",
                                 "\xE6\x8A\xA5\xE5\x91\x8A",
                                 "\xE6\x9C\x88\xE6\x9B\x9C\xE6\x97\xA5",
                                 "\xE4\xBA\x88\xE5\xAE\x9A",
                                 "\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB",
                                 "TODO"};

// Marker words and where they are: "Zebrafish" in every 20th note, "Crème Brûlée" in every 20th
// (another one), "МОЛОКО" in every 40th (a Cyrillic note of the realistic set).
bool hasZebrafish(int i)
{
    return i % 20 == 7;
}
bool hasCreme(int i)
{
    return i % 20 == 13;
}
bool hasMoloko(int i)
{
    return i % 40 == 3;
}

QString noteText(QRandomGenerator& random, int i, TextKind kind)
{
    const auto pick = [&random](const auto& words) {
        return QString::fromUtf8(words[random.bounded(int(std::size(words)))]);
    };
    const bool cyrillic = kind == Realistic && i % 10 == 3;
    const bool cjk = kind == Realistic && i % 20 == 11;
    QStringList lines;
    QString line;
    qsizetype size = 0;
    while (size < kNoteBytes) {
        if (cyrillic) {
            line += pick(kCyrillicWords);
        } else if (cjk) {
            line += pick(kCjkWords);
        } else if (kind == Realistic && random.bounded(12) == 0) {
            line += pick(kAccentedWords);
        } else {
            line += pick(kAsciiWords);
        }
        line += u' ';
        if (line.size() > 60) {
            size += line.toUtf8().size() + 2;
            lines << line;
            line.clear();
        }
    }
    const auto mark = [&lines](const char* word) { lines[lines.size() / 2] += QString::fromUtf8(word); };
    if (hasZebrafish(i)) {
        mark(" Zebrafish");
    }
    if (hasCreme(i)) {
        mark(" Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9"
             "e");
    }
    if (hasMoloko(i)) {
        mark(" \xD0\x9C\xD0\x9E\xD0\x9B\xD0\x9E\xD0\x9A\xD0\x9E");
    }
    return lines.join(QStringLiteral("\r\n"));
}

// count note files in folder/ReradAzev, named notepad_note_<i>.txt.
struct NotesFolder
{
    QTemporaryDir dir;
    QString notesFolder;
    QList<NoteSource> notes;

    NotesFolder(int count, TextKind kind) : notesFolder(dir.path() + QStringLiteral("/ReradAzev"))
    {
        QDir().mkpath(notesFolder);
        QRandomGenerator random(42 + uint(kind));
        for (int i = 0; i < count; ++i) {
            const QString path = notesFolder + QStringLiteral("/notepad_note_%1.txt").arg(i);
            SaveLines({noteText(random, i, kind)}, path);
            notes.append(NoteSource{QStringLiteral("note_%1").arg(i), path, std::nullopt});
        }
        // Written out before anything is timed: the kernel writing 200 MB back meanwhile would slow
        // whichever case comes first.
        ::sync();
    }
};

NotesFolder& folder(int count, TextKind kind)
{
    static std::map<std::pair<int, int>, std::unique_ptr<NotesFolder>> folders;
    auto& f = folders[{count, int(kind)}];
    if (!f) {
        f = std::make_unique<NotesFolder>(count, kind);
    }
    return *f;
}

struct Query
{
    const char* text;
    int expected(int count) const
    {
        const QString t = QString::fromUtf8(text).toLower();
        int n = 0;
        for (int i = 0; i < count; ++i) {
            n += t == QStringLiteral("zebrafish")     ? hasZebrafish(i)
                 : t.startsWith(QStringLiteral("cr")) ? hasCreme(i)
                 : t.startsWith(QChar(0x43C))         ? hasMoloko(i)
                                                      : 0;
        }
        return n;
    }
};

const Query kAbsent{"Xylophone"};
const Query kZebrafish{"zebrafish"};
const Query kCreme{"cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                   "e"};
const Query kMoloko{"\xD0\xBC\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE"};

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The notes part of the search box, as the click runs it.
// The label names the peer case for bench/compare.sh.
std::string peerLabel(const char* caseName, int count)
{
    return std::string("vs BM_Grep/") + caseName + '/' + std::to_string(count) + "/real_time";
}

void BM_SearchNotes(benchmark::State& state, TextKind kind, Query query, const char* caseName)
{
    const int count = int(state.range(0));
    state.SetLabel(peerLabel(caseName, count));
    NotesFolder& f = folder(count, kind);
    const int expected = query.expected(count);
    for (auto _ : state) {
        const QStringList found = FindNotesContaining(f.notes, TextNeedle(QString::fromUtf8(query.text)));
        if (found.size() != expected) {
            state.SkipWithError("wrong number of notes found");
        }
        benchmark::DoNotOptimize(found);
    }
}
// The same with accents ignored (the search box's default for a plain needle): the accented letters
// of the realistic notes are where the extra work is.
void BM_SearchNotesIgnoringAccents(benchmark::State& state, TextKind kind, Query query, const char* caseName)
{
    const int count = int(state.range(0));
    state.SetLabel(peerLabel(caseName, count));
    NotesFolder& f = folder(count, kind);
    const int expected = query.expected(count);
    for (auto _ : state) {
        const QStringList found = FindNotesContaining(f.notes, TextNeedle(QString::fromUtf8(query.text), true));
        if (found.size() != expected) {
            state.SkipWithError("wrong number of notes found");
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(BM_SearchNotesIgnoringAccents, real_absent, Realistic, kAbsent, "real_absent")->Apply(sizes);
BENCHMARK_CAPTURE(BM_SearchNotesIgnoringAccents, real_in_5_percent, Realistic, kZebrafish, "real_in_5_percent")
    ->Apply(sizes);

// grep -rli in a child process, started as a shell starts it (childrun.h).
// ASCII needles run in the C locale, the others in C.UTF-8, where -i folds them.
void BM_Grep(benchmark::State& state, TextKind kind, Query query, const char*)
{
    const int count = int(state.range(0));
    NotesFolder& f = folder(count, kind);
    const int expected = query.expected(count);
    const QByteArray needle(query.text);
    const bool ascii = std::all_of(needle.begin(), needle.end(), [](char c) { return uchar(c) < 0x80; });
    const std::vector<QByteArray> environment = EnvironmentWith(
        {QStringLiteral("LANG="), ascii ? QStringLiteral("LC_ALL=C") : QStringLiteral("LC_ALL=C.UTF-8")});
    const QStringList args{QStringLiteral("-rli"), QString::fromUtf8(needle), f.notesFolder};
    double childCpuMs = 0;
    const ChildOutput output;
    for (auto _ : state) {
        output.clear();
        const ChildRun run = RunChild(QStringLiteral("grep"), args, environment, output.fd());
        if (!run.ran) {
            state.SkipWithError("grep could not be started");
            break;
        }
        childCpuMs += run.cpuMs;
        if (output.contents().count('\n') != expected) {
            state.SkipWithError("grep found a different number of files");
        }
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(childCpuMs, benchmark::Counter::kAvgIterations);
}
// Each case as our search and as grep.
#define SEARCH_CASE(name, kind, query)                                                                                 \
    BENCHMARK_CAPTURE(BM_SearchNotes, name, kind, query, #name)->Apply(sizes);                                         \
    BENCHMARK_CAPTURE(BM_Grep, name, kind, query, #name)->Apply(sizes)
SEARCH_CASE(ascii_absent, PlainAscii, kAbsent);
SEARCH_CASE(ascii_in_5_percent, PlainAscii, kZebrafish);
SEARCH_CASE(real_absent, Realistic, kAbsent);
SEARCH_CASE(real_in_5_percent, Realistic, kZebrafish);
// Needles outside ASCII: accented Latin (grep folds it in C.UTF-8), Cyrillic.
SEARCH_CASE(real_accented, Realistic, kCreme);
SEARCH_CASE(real_cyrillic, Realistic, kMoloko);

// Nothing is ever shown.
class SilentDialogs : public DialogService
{
public:
    void showInfo(const QString&) override {}
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return false; }
    bool askOkCancel(const QString&) override { return false; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

// The real main window over a data folder with the realistic notes, a draft pad and kTaskCount tasks,
// on the task page. The home and XDG folders point into the temporary folder.
class Window
{
public:
    explicit Window(int notes)
    {
        const QString root = m_dir.path();
        for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
            QDir().mkpath(root + u'/' + QLatin1String(sub));
        }
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        setDialogService(&m_dialogs);

        const QString data = root + QStringLiteral("/app/");
        SetAppSettingsFolder(data);
        QDir().mkpath(data + QStringLiteral("ReradAzev"));
        QStringList padsList = {QStringLiteral("[pads Count]"), QString::number(notes), QStringLiteral("[pads list]")};
        QStringList blocks;
        QRandomGenerator random(43);
        for (int i = 0; i < notes; ++i) {
            const QString name = QStringLiteral("note_%1").arg(i);
            const QString file = QStringLiteral("notepad_note_%1.txt").arg(i);
            padsList << name;
            // Three notes are open in panels, the others closed.
            blocks << u'[' + name + u']' << QStringLiteral("name=") + name << QStringLiteral("filename=") + file
                   << QStringLiteral("visible=%1").arg(i < 3 ? 1 : 0);
            SaveLines({noteText(random, i, Realistic)}, data + QStringLiteral("ReradAzev/") + file);
        }
        SaveLines(padsList + blocks, data + QStringLiteral("ReradAzev.ini"));
        QRandomGenerator draftRandom(44);
        SaveLines({noteText(draftRandom, 1, Realistic)}, data + QStringLiteral("draftpad.txt"));
        {
            TaskDatabase db(data);
            db.createIfMissing();
            SqlTransaction transaction(db.db());
            const QDateTime start(QDate(2022, 3, 15), QTime(8, 0));
            for (int id = 1; id <= kTaskCount; ++id) {
                TaskRecord task;
                task.id = id;
                task.category = id % 3 == 0 ? QStringLiteral("work") : QStringLiteral("home");
                task.description = id % 50 == 0 ? QStringLiteral("feed the zebrafish, task %1").arg(id)
                                                : QStringLiteral("call back about the figures, task %1").arg(id);
                task.inputDate = start.addSecs(id * 2100LL);
                task.priority = id;
                db.insertTask(task);
            }
            transaction.commit();
        }
        // Written out before the window starts: see NotesFolder.
        ::sync();
        SetExitRequested(false);
        window = std::make_unique<TFormTasks>();
        window->show();
        QApplication::processEvents();
        box = window->findChild<QLineEdit*>(QStringLiteral("edSearchPads"));
        panel = window->findChild<SearchPanel*>();
    }
    ~Window()
    {
        SetExitRequested(true);
        window.reset();
        setDialogService(nullptr);
    }

    QTemporaryDir m_dir;
    SilentDialogs m_dialogs;
    std::unique_ptr<TFormTasks> window;
    QLineEdit* box = nullptr;
    SearchPanel* panel = nullptr;
};

// One click of the search button after typing the text, from the task page. Two texts take turns
// (each matches tasks, so the page stays), so the task list's keyword filter runs on every click.
void BM_SearchClick(benchmark::State& state)
{
    const int count = int(state.range(0));
    // The click searches the realistic notes for a word in every 20th; grep does the same.
    state.SetLabel(peerLabel("real_in_5_percent", count));
    Window w(count);
    if (!w.box || !w.panel) {
        state.SkipWithError("no search panel");
        return;
    }
    const QString texts[] = {QStringLiteral("zebrafish"), QStringLiteral("ZEBRAFISH")};
    int turn = 0;
    for (auto _ : state) {
        w.box->setText(texts[turn]);
        turn ^= 1;
        w.panel->bSearchPadsClick();
        // Many notes are read in the background: the click is done when their results show.
        while (w.panel->searchingNotes()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (w.panel->results().searchResultsPadsSl.size() != kZebrafish.expected(count) ||
            !w.panel->results().results1Found) {
            state.SkipWithError("wrong results");
        }
    }
}
BENCHMARK(BM_SearchClick)->Apply(sizes)->Arg(20000);
// grep on the 20,000 notes of the ceiling: the click's peer there.
BENCHMARK_CAPTURE(BM_Grep, real_in_5_percent, Realistic, kZebrafish, "real_in_5_percent")
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For comparison: read, decode and lower-case every file, then look for the lower-cased text.
void BM_LowerCaseEveryFile(benchmark::State& state)
{
    NotesFolder& f = folder(int(state.range(0)), Realistic);
    const QString query = QStringLiteral("xylophone");
    for (auto _ : state) {
        int found = 0;
        for (const NoteSource& note : f.notes) {
            found += DecodeText(ReadBytes(note.filePath)).toLower().contains(query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LowerCaseEveryFile)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
