/*
 * Drives the notes-folder import and export through a shown PadsPage, with ScriptedDialogs
 * standing in for message boxes so that the last shown text can be checked. Each test builds a
 * fresh page over a reset data folder. The import test finds the preview dialog among the
 * top-level widgets, reads its table and summary by object name, clicks Cancel and then Import,
 * and checks the tree and the note files. The export test types into an open note's editor and
 * checks that the exported file holds that text.
 */
#include "notes/notesfolder.h"
#include "notes/padstore.h"
#include "notes/ui/notesfolderwindows.h"
#include "notes/ui/padspage.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Looks up the preview by its object name among visible top-level widgets. It returns nullptr when
// there is none, which the import test uses to show that the preview closed after Import.
QDialog* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "dlgImportNotesFolder" && w->isVisible()) {
            return qobject_cast<QDialog*>(w);
        }
    }
    return nullptr;
}
} // namespace

class TestGuiNotesFolder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PadsPage> m_page;
    // The input folder is filled once in initTestCase and read by both imports in
    // previewThenImport, so its three files stay the same for every run.
    QTemporaryDir m_in;

    PadsPage* freshPage()
    {
        // The old page is destroyed before its data folder is reset, so no page is left holding
        // notes whose files are gone.
        m_page.reset();
        m_env->resetDataFolder();
        m_page = std::make_unique<PadsPage>();
        m_page->resize(900, 600);
        m_page->show();
        m_page->LoadPads();
        return m_page.get();
    }
    QStringList treeNames() const
    {
        QStringList names;
        for (int i = 0; i < m_page->tvPads->topLevelItemCount(); ++i) {
            names.append(m_page->tvPads->topLevelItem(i)->text(0));
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        WriteTestFile(m_in.path() + "/a.md", "# A\n");
        WriteTestFile(m_in.path() + "/b.txt", "from the folder\n");
        // The explicit length of 3 keeps the NUL in the middle of the bytes, which is what the
        // preview reports as "not text" and skips.
        WriteTestFile(m_in.path() + "/bin.txt", QByteArray("x\0y", 3));
    }
    void init() { m_dialogs->clear(); }
    // The page is destroyed here, while the application and the test environment still exist.
    void cleanupTestCase() { m_page.reset(); }

    // The preview names each file's note, the clash and the skipped file; Cancel adds nothing, Import
    // adds the notes to the tree and keeps the note that was there.
    void previewThenImport()
    {
        PadsPage* page = freshPage();
        // An existing note "B" makes b.txt clash, so the preview names its note "b (2)" and Import
        // must leave this note's text as "mine\n".
        page->store().AddPadWithText("B", "mine\n");
        page->store().SavePads();
        page->notesAdded({"B"});

        QVERIFY(ShowImportNotesFolder(*page, m_in.path()));
        QDialog* preview = openPreview();
        QVERIFY(preview);
        auto* table = preview->findChild<QTableWidget*>("tvNotesFolderFiles");
        QVERIFY(table);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            rows.append(table->item(r, 0)->text() + " | " + table->item(r, 1)->text() + " | " +
                        table->item(r, 2)->text());
        }
        QCOMPARE(rows, (QStringList{"a.md | a | UTF-8", "b.txt | b (2) | \"b\" is taken; UTF-8",
                                    "bin.txt |  | skipped: not text (it holds NUL bytes)"}));
        QVERIFY(preview->findChild<QLabel*>("lbNotesFolderSummary")->text().contains("1 file is skipped"));
        QTest::mouseClick(preview->findChild<QPushButton*>("bCancelNotesFolder"), Qt::LeftButton);
        // After Cancel the tree still holds only the note that was there, so nothing was added.
        QCOMPARE(treeNames(), QStringList{"B"});

        QVERIFY(ShowImportNotesFolder(*page, m_in.path()));
        preview = openPreview();
        QVERIFY(preview);
        QTest::mouseClick(preview->findChild<QPushButton*>("bImportNotesFolder"), Qt::LeftButton);
        QCOMPARE(treeNames(), (QStringList{"B", "a", "b (2)"}));
        // The last imported note becomes the current item.
        QCOMPARE(page->tvPads->currentItem()->text(0), QString("b (2)"));
        QCOMPARE(TestFileBytes(page->store().FindPadByName("B")->fn), QByteArray("mine\n"));
        QCOMPARE(TestFileBytes(page->store().FindPadByName("b (2)")->fn), QByteArray("from the folder\n"));
        QVERIFY2(m_dialogs->lastText().startsWith("Imported 2 notes."), qPrintable(m_dialogs->lastText()));
        QVERIFY(!openPreview());
    }

    // The export takes what is typed in an open note, not only what its file held.
    void exportSavesTypedTextFirst()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        TPadEntry* pad = page->store().FindPadByName("note_1");
        QVERIFY(pad);
        // The text is typed but not saved, so the exported file can only hold it if the export
        // saves open editors first.
        page->editorOf(pad)->insertPlainText("typed, not saved yet");
        QTemporaryDir out;
        const FolderExportResult result = ExportNotesToFolderOf(*page, out.path());
        QCOMPARE(result.written, QStringList{"note_1.txt"});
        QVERIFY(DecodeText(TestFileBytes(out.path() + "/note_1.txt")).contains("typed, not saved yet"));
        QVERIFY2(m_dialogs->lastText().startsWith("Exported 1 note to"), qPrintable(m_dialogs->lastText()));
    }
};

QTEST_MAIN(TestGuiNotesFolder)
#include "tst_gui_notesfolder.moc"
