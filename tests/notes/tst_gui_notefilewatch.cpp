#include "common/textfiles.h"
#include "notes/notefiles.h"
#include "notes/notefilewatch.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/framepad.h"
#include "notes/ui/padspage.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {
// What a sync tool does: the new version in a temporary file beside, renamed over the note's file.
void replaceByRename(const QString& path, const QString& text)
{
    const QString temp = QFileInfo(path).absolutePath() + "/.syncthing." + QFileInfo(path).fileName() + ".tmp";
    QFile f(temp);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EncodeEditorText(text));
    f.close();
    QVERIFY(std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0);
}

QStringList treeNames(const QTreeWidget* tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        names.append(tree->topLevelItem(i)->text(0));
    }
    return names;
}
} // namespace

class TestGuiNoteFileWatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeClock> m_clock;

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_clock = std::make_unique<FakeClock>();
    }

    // The folder watch sees a sync tool replace an open note's file: unedited, the editor shows the new
    // text with the cursor where it was; edited, the user's text stays and the other version becomes a
    // note in the tree.
    void openNoteFollowsTheDiskAndKeepsBoth()
    {
        m_env->resetDataFolder();
        PadsPage page;
        page.resize(900, 600);
        page.show();
        page.LoadPads();
        page.fileWatcher().setDebounceMs(50);
        QSignalSpy notices(&page.fileWatcher(), &NoteFileWatcher::notice);
        QTest::mouseClick(page.bAddPad, Qt::LeftButton);
        TPadEntry* pad = page.store().FindPadByName("note_1");
        QVERIFY(pad);
        TFramePad* frame = page.frameOf(pad);
        QTest::keyClicks(frame->PadEditor, "first line");
        frame->Timer_KickSavePadTimer();
        QVERIFY(!frame->isModified());
        QTextCursor cursor = frame->PadEditor->textCursor();
        cursor.setPosition(5);
        frame->PadEditor->setTextCursor(cursor);

        replaceByRename(pad->fn, "first line\nfrom the laptop");
        QTRY_COMPARE_WITH_TIMEOUT(frame->PadEditor->toPlainText(), QString("first line\nfrom the laptop"), 10000);
        QCOMPARE(frame->PadEditor->textCursor().position(), 5);
        QVERIFY(!frame->isModified());
        QCOMPARE(notices.count(), 1);

        QTest::keyClicks(frame->PadEditor, "X");
        replaceByRename(pad->fn, "changed on the laptop");
        QTRY_COMPARE_WITH_TIMEOUT(treeNames(page.tvPads), (QStringList{"note_1", "note_1 (other copy)"}), 10000);
        QCOMPARE(frame->PadEditor->toPlainText(), QString("firstX line\nfrom the laptop"));
        QCOMPARE(DecodeEditorText(ReadBytes(pad->fn)), QString("firstX line\nfrom the laptop"));
        const TPadEntry* copy = page.store().FindPadByName("note_1 (other copy)");
        QCOMPARE(DecodeEditorText(ReadBytes(copy->fn)), QString("changed on the laptop"));
        QVERIFY(notices.last().at(0).toString().contains("note_1 (other copy)"));

        // An editor writing into the file itself changes no folder: the watch on the file sees it.
        QFile inPlace(pad->fn);
        QVERIFY(inPlace.open(QIODevice::ReadWrite | QIODevice::Truncate));
        inPlace.write(EncodeEditorText("edited in vi"));
        inPlace.close();
        QTRY_COMPARE_WITH_TIMEOUT(frame->PadEditor->toPlainText(), QString("edited in vi"), 10000);
    }

    // The draft pad's editor with unsaved text: the other version becomes the note "Draft pad (other copy)".
    void draftPadKeepsBoth()
    {
        m_env->resetDataFolder();
        PadsPage pads;
        DraftPadPage draft(&pads);
        draft.show();
        draft.LoadDraftPad();
        pads.LoadPads();
        pads.fileWatcher().setDebounceMs(50);
        QTest::keyClicks(draft.DraftPadEditor, "typed here");
        replaceByRename(draft.file().path(), "synced in");
        QTRY_VERIFY_WITH_TIMEOUT(pads.store().FindPadByName("Draft pad (other copy)"), 10000);
        QCOMPARE(draft.DraftPadEditor->toPlainText(), QString("typed here"));
        QCOMPARE(DecodeEditorText(ReadBytes(draft.file().path())), QString("typed here"));
    }
};

QTEST_MAIN(TestGuiNoteFileWatch)
#include "tst_gui_notefilewatch.moc"
