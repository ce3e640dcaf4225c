// Speed of the notes: saving a large note, typing into it, and loading many notes at start.
#include "benchmain.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/framepad.h"
#include "notes/ui/padspage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {
// About 1 MB of text in lines of 64 characters.
QString megabyteOfText()
{
    QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again: %1");
    QStringList lines;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i) {
        lines << line.arg(i, 6, 10, QLatin1Char('0'));
        size += lines.last().size() + 1;
    }
    return lines.join(u'\n');
}

struct NotesFixture
{
    QTemporaryDir dir;
    std::unique_ptr<PadsPage> page;

    NotesFixture()
    {
        SetAppSettingsFolder(dir.path() + QStringLiteral("/"));
        page = std::make_unique<PadsPage>();
        page->resize(1200, 800);
        page->show();
        page->LoadPads();
    }
};

void BM_SaveOneMegabyteNote(benchmark::State& state)
{
    NotesFixture f;
    f.page->bAddPadClick();
    TPadEntry* pad = f.page->store().FindPadByName(QStringLiteral("note_1"));
    TFramePad* frame = f.page->frameOf(pad);
    frame->PadEditor->setPlainText(megabyteOfText());
    for (auto _ : state) {
        frame->setModified(true);
        frame->Timer_KickSavePadTimer();
    }
    state.counters["bytes"] = double(QFileInfo(pad->fn).size());
}
BENCHMARK(BM_SaveOneMegabyteNote)->Unit(benchmark::kMillisecond);

// One key press and release in a 1 MB note, with the repaint it causes (editor and line numbers).
void BM_KeystrokeInOneMegabyteNote(benchmark::State& state)
{
    NotesFixture f;
    f.page->bAddPadClick();
    TPadEntry* pad = f.page->store().FindPadByName(QStringLiteral("note_1"));
    CodeEditor* editor = f.page->frameOf(pad)->PadEditor;
    editor->setPlainText(megabyteOfText());
    QTextCursor middle(editor->document()->findBlockByNumber(editor->blockCount() / 2));
    editor->setTextCursor(middle);
    editor->centerCursor();
    editor->setFocus();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Alternate typing a character and a line break, so the line count changes too.
        const bool newline = (++i % 8) == 0;
        const int key = newline ? Qt::Key_Return : Qt::Key_A;
        const QString text = newline ? QStringLiteral("\r") : QStringLiteral("a");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        editor->viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeInOneMegabyteNote)->Unit(benchmark::kMillisecond);

// The first show's LoadPads with 500 notes in the pads list, three of them open.
void BM_LoadFiveHundredNotes(benchmark::State& state)
{
    NotesFixture f;
    PadStore& store = f.page->store();
    for (int i = 0; i < 500; ++i) {
        TPadEntry& pad = store.AddPad();
        SaveLines({QStringLiteral("note text %1").arg(i)}, pad.fn);
        pad.visible = i % 200 == 0;
    }
    store.SavePads();
    for (auto _ : state) {
        f.page->LoadPads();
    }
    state.counters["notes"] = double(store.entries().size());
}
BENCHMARK(BM_LoadFiveHundredNotes)->Unit(benchmark::kMillisecond);

// Questions answered "Yes", messages dropped: the benches below never wait for a person.
class YesDialogs : public DialogService
{
public:
    YesDialogs() { setDialogService(this); }
    ~YesDialogs() override { setDialogService(nullptr); }
    void showInfo(const QString&) override {}
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return true; }
    bool askOkCancel(const QString&) override { return true; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

// A data folder with a pads list of `count` notes (note_1 … note_<count>, each with a small file),
// and the notes page shown and loaded from it as at the first show.
struct ManyNotes
{
    QTemporaryDir dir;
    YesDialogs answers;
    std::unique_ptr<PadsPage> page;

    explicit ManyNotes(int count, bool load = true)
    {
        const QString folder = dir.path() + QStringLiteral("/");
        SetAppSettingsFolder(folder);
        QDir().mkpath(folder + QStringLiteral("ReradAzev"));
        QStringList lines{QStringLiteral("[pads Count]"), QString::number(count), QStringLiteral("[pads list]")};
        for (int i = 1; i <= count; ++i) {
            lines << QStringLiteral("note_%1").arg(i);
        }
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("note_%1").arg(i);
            const QString file = folder + QStringLiteral("ReradAzev/notepad_") + name + QStringLiteral(".txt");
            // Plain writes: a synced replace per file would make the set-up take minutes.
            QFile out(file);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(QByteArrayLiteral("\xEF\xBB\xBFsome text of a note\r\n"));
            }
            lines << u'[' + name + u']' << QStringLiteral("name=") + name << QStringLiteral("filename=") + file
                  << QStringLiteral("color=-16777211") << QStringLiteral("x=0") << QStringLiteral("y=0")
                  << QStringLiteral("width=561") << QStringLiteral("height=300")
                  << QStringLiteral("font=Courier New,10,,0,clWindowText,1") << QStringLiteral("state=0")
                  << QStringLiteral("visible=0");
        }
        SaveLines(lines, folder + QStringLiteral("ReradAzev.ini"));
        // Written out before anything is timed: a note's save syncs its list file, and would otherwise
        // wait for the journal to take in the thousands of files just made.
        ::sync();
        page = std::make_unique<PadsPage>();
        page->resize(1200, 800);
        page->show();
        if (load) {
            page->LoadPads();
            QApplication::processEvents();
        }
    }
    void select(int row) { page->tvPads->setCurrentItem(page->tvPads->topLevelItem(row)); }
};

// The first show's part of the notes: read the pads list, build the tree, paint.
void BM_FirstShowNotes(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)), false);
    for (auto _ : state) {
        f.page->LoadPads();
        f.page->tvPads->viewport()->repaint();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_FirstShowNotes)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// "Add note": new name and file, the tree node, the open maximized panel, the pads list written.
void BM_AddNote(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)));
    for (auto _ : state) {
        f.page->bAddPad->click();
        QApplication::processEvents();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_AddNote)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Rename a note in the middle of the list (its file moves, the pads list is written).
void BM_RenameNote(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)));
    const int row = int(state.range(0)) / 2;
    f.select(row);
    int n = 0;
    for (auto _ : state) {
        TPadEntry* pad = f.page->store().FindPadByName(f.page->tvPads->currentItem()->text(0));
        f.page->RenamePad(pad, QStringLiteral("renamed %1").arg(++n));
        QApplication::processEvents();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_RenameNote)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The first rename after the notes were loaded: the pads list is written for the first time since.
void BM_FirstRenameAfterLoad(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.page->LoadPads();
        f.select(int(state.range(0)) / 2);
        QApplication::processEvents();
        state.ResumeTiming();
        TPadEntry* pad = f.page->store().FindPadByName(f.page->tvPads->currentItem()->text(0));
        f.page->RenamePad(pad, QStringLiteral("renamed %1").arg(++n));
        QApplication::processEvents();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_FirstRenameAfterLoad)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Move Down" then "Move Up" on a note in the middle, as the buttons do it (two moves per round).
void BM_MoveNoteDownAndUp(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)));
    f.select(int(state.range(0)) / 2);
    for (auto _ : state) {
        f.page->bPadMoveDown->click();
        f.page->bPadMoveUp->click();
        QApplication::processEvents();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_MoveNoteDownAndUp)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// "Delete note" on a note in the middle, answered Yes: its file retired, the pads list written.
void BM_DeleteNote(benchmark::State& state)
{
    ManyNotes f(int(state.range(0)));
    for (auto _ : state) {
        f.select(f.page->tvPads->topLevelItemCount() / 2);
        f.page->bDeletePad->click();
        QApplication::processEvents();
    }
    state.counters["notes"] = double(state.range(0));
}
BENCHMARK(BM_DeleteNote)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
