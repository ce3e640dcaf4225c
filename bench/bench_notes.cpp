// Speed of the notes: saving a large note, typing into it, and loading many notes at start.
#include "benchmain.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/framepad.h"
#include "notes/ui/padspage.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include <benchmark/benchmark.h>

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
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
