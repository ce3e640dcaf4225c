// Speed of the search box over the notes: 2,000 note files of 10 KB each (20 MB), against grep -rli on
// the same files in the same run, and against lower-casing every file as a plain implementation would.
#include "benchmain.h"
#include "common/textfiles.h"
#include "search/notesearch.h"
#include "search/textneedle.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kNotes = 2000;
constexpr int kNoteBytes = 10 * 1024;

// Note files of English-like text; every 20th note holds the word "zebrafish" somewhere.
struct NotesFolder
{
    QTemporaryDir dir;
    QList<NoteSource> notes;

    NotesFolder()
    {
        static const char* words[] = {"milk",  "bread",   "meeting", "call",   "project", "report", "Monday",
                                      "email", "invoice", "garden",  "review", "budget",  "plan",   "travel",
                                      "Note",  "TODO",    "check",   "order",  "server",  "backup"};
        QRandomGenerator random(42);
        for (int i = 0; i < kNotes; ++i) {
            QStringList lines;
            QString line;
            qsizetype size = 0;
            while (size < kNoteBytes) {
                line += QLatin1String(words[random.bounded(int(std::size(words)))]) + u' ';
                if (line.size() > 60) {
                    size += line.size() + 2;
                    lines << line;
                    line.clear();
                }
            }
            if (i % 20 == 7) {
                lines[lines.size() / 2] += QStringLiteral(" Zebrafish");
            }
            const QString path = dir.path() + QStringLiteral("/notepad_note_%1.txt").arg(i);
            SaveLines(lines, path);
            notes.append(NoteSource{QStringLiteral("note_%1").arg(i), path, std::nullopt});
        }
    }
};

NotesFolder& folder()
{
    static NotesFolder f;
    return f;
}

void BM_SearchNotes(benchmark::State& state, const char* query, int expected)
{
    NotesFolder& f = folder();
    const TextNeedle needle(QString::fromUtf8(query).toLower());
    for (auto _ : state) {
        const QStringList found = FindNotesContaining(f.notes, needle);
        if (found.size() != expected) {
            state.SkipWithError("wrong number of notes found");
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(BM_SearchNotes, absent, "Xylophone", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchNotes, in_5_percent, "zebrafish", kNotes / 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchNotes, in_all, "MEETING", kNotes)->Unit(benchmark::kMillisecond);
// A needle outside ASCII: files of plain ASCII cannot hold it and are passed over undecoded.
BENCHMARK_CAPTURE(BM_SearchNotes, absent_accented, "Caf\xC3\xA9", 0)->Unit(benchmark::kMillisecond);

// The same search with grep in a child process (LC_ALL=C, grep's fastest setting).
void BM_Grep(benchmark::State& state, const char* query, int expected)
{
    NotesFolder& f = folder();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (auto _ : state) {
        QProcess grep;
        grep.setProcessEnvironment(env);
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rli"), QString::fromLatin1(query), f.dir.path()});
        grep.waitForFinished(-1);
        const auto lines = grep.readAllStandardOutput().count('\n');
        if (lines != expected) {
            state.SkipWithError("grep found a different number of files");
        }
    }
}
BENCHMARK_CAPTURE(BM_Grep, absent, "Xylophone", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grep, in_5_percent, "zebrafish", kNotes / 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grep, in_all, "MEETING", kNotes)->Unit(benchmark::kMillisecond);

// For comparison: read, decode and lower-case every file, then look for the lower-cased text.
void BM_LowerCaseEveryFile(benchmark::State& state)
{
    NotesFolder& f = folder();
    const QString query = QStringLiteral("xylophone");
    for (auto _ : state) {
        int found = 0;
        for (const NoteSource& note : f.notes) {
            found += DecodeText(ReadBytes(note.filePath)).toLower().contains(query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LowerCaseEveryFile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
