/*
 * Drives the notes page and the draft pad through their widgets and slots, then checks both what
 * is shown and the bytes left in the notes folder and the pads list. Most tests start from
 * freshPage(), which replaces the shared page with one loaded on a reset data folder; a few build
 * their own page. The scripted dialogs answer questions, text inputs and colour choices in the
 * order they were queued, fall back to No when nothing is queued, and record every message shown.
 * The fake clock lets save countdowns come due without waiting. waitForWrites() comes before any
 * read of the pads list, because that file is written on a background thread.
 */
#include "common/paths.h"
#include "common/textfiles.h"
#include "notes/notefiles.h"
#include "notes/padstore.h"
#include "notes/panelgeometry.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/editortoolbar.h"
#include "notes/ui/framepad.h"
#include "notes/ui/notepanel.h"
#include "notes/ui/padspage.h"
#include "support/fakeclock.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

class TestGuiNotes : public QObject
{
    Q_OBJECT

private:
    // Test environment that owns the data folder; resetDataFolder() empties it between tests.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeClock> m_clock;
    // The page shared by the tests that use freshPage(); it is replaced, not reused, so no state
    // carries from one test to the next.
    std::unique_ptr<PadsPage> m_page;

    // A notes page on a fresh data folder, shown and loaded as at the first show.
    PadsPage* freshPage()
    {
        // The previous page goes before the folder is reset, so the new page never shares its data
        // folder with an older one.
        m_page.reset();
        m_env->resetDataFolder();
        m_page = std::make_unique<PadsPage>();
        m_page->resize(1000, 700);
        m_page->show();
        m_page->LoadPads();
        return m_page.get();
    }
    // Folder holding the note files, inside the data folder.
    QString notes() const { return m_env->dataFolder() + "ReradAzev/"; }
    // Null when no note has that name, which the tests use to check deletes and renames.
    TPadEntry* pad(const QString& name) const { return m_page->store().FindPadByName(name); }
    QTreeWidgetItem* node(int i) const { return m_page->tvPads->topLevelItem(i); }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_clock = std::make_unique<FakeClock>();
    }
    // Clears queued answers and recorded messages, so a test that leaves an answer unused cannot
    // feed the next one.
    void init() { m_dialogs->clear(); }
    // The page is destroyed while the application object still exists.
    void cleanupTestCase() { m_page.reset(); }

    void addTwiceOpensTwoMaximizedNotes()
    {
        PadsPage* page = freshPage();
        QTest::mouseClick(page->bAddPad, Qt::LeftButton);
        QTest::mouseClick(page->bAddPad, Qt::LeftButton);
        QCOMPARE(page->store().tree(), (QStringList{"note_1", "note_2"}));
        for (const QString name : {"note_1", "note_2"}) {
            QVERIFY(QFile::exists(notes() + "notepad_" + name + ".txt"));
            // State 1 is the maximized state; a new note opens maximized and fills the scroll
            // box's viewport.
            QCOMPARE(pad(name)->State, 1);
            QVERIFY(page->panelOf(pad(name))->isVisible());
            QCOMPARE(page->panelOf(pad(name))->geometry(), page->ScrollBoxPads->viewport()->rect());
        }
        QCOMPARE(page->selectedPad, pad("note_2"));
        QVERIFY(page->panelOf(pad("note_2"))->isActiveCaption());
        QVERIFY(!page->panelOf(pad("note_1"))->isActiveCaption());
        // Tree image 1 marks an open note and 0 a closed one, as the later tests rely on.
        QCOMPARE(PadsPage::itemImage(node(0)), 1);
        QCOMPARE(page->tvPads->currentItem(), node(1));
        QCOMPARE(page->frameOf(pad("note_2"))->bRestore->text(), QString("Restore"));
        // Each note gets its own section in the pads list, named in brackets.
        page->store().waitForWrites();
        QVERIFY(LoadLines(page->store().paths().padsFile).contains("[note_2]"));
    }

    // Closing saves what was typed and lets the note's panel go (a session that opens thousands of notes
    // keeps no panel for each); selecting a closed note does not open it, Enter does, with a new panel.
    void closeSavesAndReopens()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        QPointer<TFramePad> frame = page->frameOf(pad("note_1"));
        QTest::keyClicks(frame->PadEditor, "hello");
        // Typing starts the save countdown and enables Save; the close below must still write the
        // text.
        QVERIFY(frame->Timer_KickSavePad->isActive());
        QVERIFY(frame->ToolBar1x->bSave->isEnabled());

        QPointer<NotePanel> panel = page->panelOf(pad("note_1"));
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        // The page drops both its panel and the entry's editor pointer at once; the widgets
        // themselves are deleted later.
        QVERIFY(!page->panelOf(pad("note_1")));
        QVERIFY(!pad("note_1")->editor);
        QVERIFY(!panel->isVisible());
        QCOMPARE(LoadLines(pad("note_1")->fn), QStringList{"hello"});
        QVERIFY(!frame->Timer_KickSavePad->isActive());
        QCOMPARE(PadsPage::itemImage(node(0)), 0);
        // Gone once the click is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(!panel);
        QVERIFY(!frame);

        // Clearing the current item first makes the next call a real change, even if node 0 was
        // already current.
        page->tvPads->setCurrentItem(nullptr);
        page->tvPads->setCurrentItem(node(0));
        QVERIFY(!pad("note_1")->visible);
        QCOMPARE(page->selectedPad, nullptr);
        page->tvPads->setFocus();
        QTest::keyClick(page->tvPads, Qt::Key_Return);
        QVERIFY(page->panelOf(pad("note_1"))->isVisible());
        QCOMPARE(page->frameOf(pad("note_1"))->PadEditor->toPlainText(), QString("hello"));
        QCOMPARE(PadsPage::itemImage(node(0)), 1);
    }

    void autosaveAfterTheCountdown()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        TFramePad* frame = page->frameOf(pad("note_1"));
        QTest::keyClicks(frame->PadEditor, "x");
        QVERIFY(frame->Timer_KickSavePad->isActive());
        // The countdown is at most five seconds; the fake clock below makes the entry's save
        // schedule due without waiting.
        QVERIFY(frame->Timer_KickSavePad->remainingTime() <= 5000);
        m_clock->advanceMs(5000);
        QVERIFY(pad("note_1")->saveSchedule.isDue());
        // The timer slot is called directly, so the save happens at a known point in the test.
        frame->Timer_KickSavePadTimer();
        QCOMPARE(LoadLines(pad("note_1")->fn), QStringList{"x"});
        QVERIFY(!frame->ToolBar1x->bSave->isEnabled());
        QVERIFY(!frame->Timer_KickSavePad->isActive());
    }

    void renameByDialogAndInPlace()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->bAddPadClick();
        page->tvPads->setCurrentItem(node(0));
        // The three queued inputs are used in order by a single rename: a taken name and a blank
        // one are each refused, and the padded name is used after trimming.
        m_dialogs->queueInput("note_2"); // taken: asked again
        m_dialogs->queueInput("  ");     // empty: refused, asked again
        m_dialogs->queueInput(" Shopping ");
        page->bRenamePadClick();
        // The note's file name follows its new name: "notepad_" + name + ".txt".
        QCOMPARE(pad("Shopping")->fn, notes() + "notepad_Shopping.txt");
        // The old name goes once the list naming the new one is written (on the writer thread).
        page->store().waitForWrites();
        QVERIFY(QFile::exists(notes() + "notepad_Shopping.txt"));
        QVERIFY(!QFile::exists(notes() + "notepad_note_1.txt"));
        QCOMPARE(node(0)->text(0), QString("Shopping"));
        QCOMPARE(page->panelOf(pad("Shopping"))->caption(), QString("Shopping"));

        // Editing the tree node's text renames in place; a refused name puts the old text back.
        node(0)->setText(0, "note_2");
        QCOMPARE(m_dialogs->lastText(), QString("There is another note with this name: note_2"));
        QCOMPARE(node(0)->text(0), QString("Shopping"));
        node(0)->setText(0, " [ ");
        QCOMPARE(node(0)->text(0), QString("Shopping"));
        QVERIFY(pad("Shopping"));
        // A name that differs from an existing one only in case is accepted as a separate note.
        node(0)->setText(0, "NOTE_2");
        QVERIFY(pad("NOTE_2"));
        QCOMPARE(page->store().tree(), (QStringList{"NOTE_2", "note_2"}));
    }

    // OK with the name as it is renames nothing and closes the dialog (it used to open again and again).
    void renameToTheSameNameClosesTheDialog()
    {
        // A note with its list already written, so the bytes of the list can be compared after the
        // rename.
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->tvPads->setCurrentItem(node(0));
        page->store().waitForWrites();
        const QByteArray list = ReadBytes(page->store().paths().padsFile);
        m_dialogs->clear();
        m_dialogs->queueInput(" note_1 ");
        page->bRenamePadClick();
        // The unchanged name ends the dialog after one showing, and the list is written byte for
        // byte as before.
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(node(0)->text(0), QString("note_1"));
        QVERIFY(QFile::exists(notes() + "notepad_note_1.txt"));
        page->store().waitForWrites();
        QCOMPARE(ReadBytes(page->store().paths().padsFile), list);
    }

    void deleteAsksAndRetiresTheFile()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        const QString file = pad("note_1")->fn;
        QTest::keyClicks(page->editorOf(pad("note_1")), "last words");
        page->tvPads->setCurrentItem(node(0));
        // With no answer queued the question is answered No, and the note stays.
        page->bDeletePadClick(); // answered No
        QCOMPARE(m_dialogs->lastText(), QString("Are you sure you want to delete note \"note_1\"?"));
        QVERIFY(pad("note_1"));

        m_dialogs->queueAnswer(true);
        page->tvPads->setFocus();
        QTest::keyClick(page->tvPads, Qt::Key_Delete);
        QVERIFY(!pad("note_1"));
        QCOMPARE(page->tvPads->topLevelItemCount(), 0);
        page->store().waitForWrites();
        QVERIFY(!QFile::exists(file));
        // The deleted note's file is not removed but kept under a name ending in .del, holding the
        // text typed just before the delete.
        const QStringList retired = QDir(notes()).entryList({"*.del"}, QDir::Files);
        QCOMPARE(retired.size(), 1);
        QCOMPARE(LoadLines(notes() + retired.first()), QStringList{"last words"});
        // Deleting note_1 frees its name, so the next new note takes it again.
        QCOMPARE(page->store().NewPadName(), QString("note_1"));
    }

    // Answering "No" leaves a closed note closed and its file as it was: the shown panel takes no text.
    void deleteAnsweredNoLeavesTheNoteAlone()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        QTest::keyClicks(page->editorOf(pad("note_1")), "kept");
        // Closing saves "kept" first, so the bytes read next include the typed text.
        page->ClosePad(pad("note_1"));
        const QByteArray before = ReadBytes(pad("note_1")->fn);
        page->tvPads->setCurrentItem(node(0));
        // The closed note still has a hidden panel on the page; the delete question must not show
        // it.
        QWidget* panel = page->findChild<NotePanel*>();

        page->bDeletePadClick(); // answered No
        QVERIFY(!panel->isVisible());
        QVERIFY(!pad("note_1")->visible);
        QCOMPARE(PadsPage::itemImage(node(0)), 0);
        QPlainTextEdit* editor = page->editorOf(pad("note_1"));
        // The closed note's editor is read-only, so typing into it and saving leaves the file's
        // bytes unchanged.
        QVERIFY(editor->isReadOnly());
        QTest::keyClicks(editor, "pasted over");
        page->frameOf(pad("note_1"))->Timer_KickSavePadTimer();
        QCOMPARE(ReadBytes(pad("note_1")->fn), before);
    }

    // After a delete the next Delete acts on the node the user sees selected, never on the deleted note.
    void deleteAfterDeleteHitsTheSelectedNote()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->bAddPadClick();
        page->bAddPadClick();
        const QString second = pad("note_2")->fn;
        page->tvPads->setCurrentItem(node(0));
        m_dialogs->queueAnswer(true);
        page->bDeletePadClick();
        // Node 0 is now note_2, the node the next Delete must act on.
        QCOMPARE(page->store().tree(), (QStringList{"note_2", "note_3"}));

        page->tvPads->setCurrentItem(node(0));
        m_dialogs->queueAnswer(true);
        page->tvPads->setFocus();
        QTest::keyClick(page->tvPads, Qt::Key_Delete);
        // The question names note_2, the note that was selected after the first delete.
        QCOMPARE(m_dialogs->shown().at(m_dialogs->shown().size() - 1).text,
                 QString("Are you sure you want to delete note \"note_2\"?"));
        QCOMPARE(page->store().tree(), QStringList{"note_3"});
        QVERIFY(!pad("note_2"));
        QVERIFY(pad("note_3"));
        page->store().waitForWrites();
        QVERIFY(!QFile::exists(second));
        QCOMPARE(LoadLines(page->store().paths().padsFile).mid(2, 2), (QStringList{"[pads list]", "note_3"}));
    }

    // A full disk: every save path keeps the old file, says which file and why at once, and keeps the
    // text in its editor, still modified.
    void fullDiskKeepsFilesAndText_data()
    {
        // action names the save path below; typeNote and typeDraft say which editors get "abc";
        // failedFiles lists, in order, the files whose failure must each raise one message.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("typeNote");
        QTest::addColumn<bool>("typeDraft");
        QTest::addColumn<QStringList>("failedFiles");
        QTest::newRow("note autosave") << "note save" << true << false << QStringList{"note"};
        QTest::newRow("note close") << "note close" << true << false << QStringList{"note"};
        // Adding a note writes only the pads list, so that is the only file that fails.
        QTest::newRow("notes list") << "add note" << false << false << QStringList{"list"};
        QTest::newRow("draft autosave") << "draft save" << false << true << QStringList{"draft"};
        QTest::newRow("draft copy at close") << "draft close copy" << false << true << QStringList{"draft"};
        QTest::newRow("close saves editors") << "close" << true << true << QStringList{"note", "draft"};
    }
    void fullDiskKeepsFilesAndText()
    {
        QFETCH(QString, action);
        QFETCH(bool, typeNote);
        QFETCH(bool, typeDraft);
        QFETCH(QStringList, failedFiles);
        // Creates a small volume that can be filled on demand; the test cannot run without it.
        FullDisk disk(512);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        // The shared page goes first, so nothing writes to the old settings folder after the
        // switch.
        m_page.reset();
        // Settings and notes now live on the small volume, so filling it hits every file below.
        SetAppSettingsFolder(disk.path() + "data/");
        {
            PadsPage page;
            DraftPadPage draft(&page);
            page.resize(1000, 700);
            page.show();
            page.LoadPads();
            page.bAddPadClick();
            TPadEntry* note = page.store().FindPadByName("note_1");
            QPlainTextEdit* noteEditor = page.editorOf(note);
            // Known contents, so the saved text must end with the last stored character followed
            // by "abc": "nabc" for the note, "dabc" for the draft.
            noteEditor->setPlainText(QString(3 * 1024, u'n'));
            page.frameOf(note)->Timer_KickSavePadTimer();
            SaveLines({QString(12900, u'd')}, draft.file().path());
            draft.LoadDraftPad();
            // The baseline bytes are read only after the background list write has finished.
            page.store().waitForWrites();
            const QHash<QString, QString> paths{
                {"note", note->fn}, {"draft", draft.file().path()}, {"list", page.store().paths().padsFile}};
            QHash<QString, QByteArray> before;
            for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
                before.insert(it.key(), ReadBytes(it.value()));
            }
            // Only the messages raised by the full disk are counted below.
            m_dialogs->clear();

            // From here on every write on the volume fails with no space left.
            disk.fill();
            if (typeNote) {
                noteEditor->moveCursor(QTextCursor::End);
                QTest::keyClicks(noteEditor, "abc");
            }
            if (typeDraft) {
                draft.DraftPadEditor->moveCursor(QTextCursor::End);
                QTest::keyClicks(draft.DraftPadEditor, "abc");
            }
            if (action == "note save") {
                page.frameOf(note)->Timer_KickSavePadTimer();
            } else if (action == "note close") {
                page.ClosePad(note);
            } else if (action == "add note") {
                page.bAddPadClick();
            } else if (action == "draft save") {
                draft.timerKickSaveDraftPadTimer();
            } else if (action == "draft close copy") {
                draft.BackupDraftPadOnClose(true);
            } else {
                // The closing path: the draft page saves each modified editor, then the page
                // writes the pads list if it changed.
                draft.SaveModifiedEditors();
                page.SavePadsIfChanged();
            }
            // The pads list is written in the background: its failure arrives through the event queue.
            page.store().waitForWrites();
            QCoreApplication::processEvents();

            // Each of the three files is byte for byte as it was before the disk filled.
            for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
                QCOMPARE(ReadBytes(it.value()), before.value(it.key()));
            }
            // One message per failed file, naming it and the reason.
            QVERIFY2(m_dialogs->shown().size() == failedFiles.size(), qPrintable(m_dialogs->texts().join("\n---\n")));
            // Messages arrive in failedFiles order: in the close row, the note's message comes
            // before the draft's.
            for (int i = 0; i < failedFiles.size(); ++i) {
                const QString text = m_dialogs->shown().at(i).text;
                QVERIFY2(text.contains(paths.value(failedFiles.at(i))) && text.contains("No space left"),
                         qPrintable(text));
            }
            // The typed text stays in the editor and is still marked modified, so a later save
            // writes it.
            if (typeNote) {
                QVERIFY(noteEditor->toPlainText().endsWith("nabc"));
                QVERIFY(noteEditor->document()->isModified());
            }
            if (typeDraft) {
                QVERIFY(draft.DraftPadEditor->toPlainText().endsWith("dabc"));
                QVERIFY(draft.DraftPadEditor->document()->isModified());
            }

            // Once there is room again the same text is saved.
            disk.release();
            // The same two calls as the close path, now with room, write the text kept in the
            // editors.
            draft.SaveModifiedEditors();
            page.SavePadsIfChanged();
            if (typeNote) {
                QVERIFY(DecodeEditorText(ReadBytes(note->fn)).endsWith("nabc"));
            }
            if (typeDraft) {
                QVERIFY(DecodeEditorText(ReadBytes(draft.file().path())).endsWith("dabc"));
            }
        }
        // Returns later tests to a fresh data folder on the normal disk.
        m_env->resetDataFolder();
    }

    // The indexed lookups and the in-place tree updates write the same files as a plain list would:
    // add, rename, move and delete at 10,000 notes, checked against the pads list built line by line.
    void notesOperationsAtTenThousandNotesGiveTheSameFiles()
    {
        // Builds the list and note files directly, without the page, then loads them.
        constexpr int count = 10000;
        m_page.reset();
        const QString folder = m_env->resetDataFolder();
        const QString notesFolder = folder + "ReradAzev/";
        QDir().mkpath(notesFolder);
        // One expected list block per note: its name and file path, in the order the blocks are
        // written.
        struct Expected
        {
            QString name;
            QString fn;
        };
        QList<Expected> entries;
        QStringList tree;
        for (int i = 1; i <= count; ++i) {
            const QString name = QString("note_%1").arg(i);
            entries.append({name, notesFolder + "notepad_" + name + ".txt"});
            tree.append(name);
            QFile file(entries.last().fn);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each note file begins with the UTF-8 byte order mark and ends in CRLF; LoadLines
            // returns only the text line.
            file.write("\xEF\xBB\xBFtext of " + name.toUtf8() + "\r\n");
        }
        // A note's block: its bracketed section, name= and filename= lines, then the tail split at
        // '|' into one line per field.
        const auto block = [](const Expected& e, const QString& tail) {
            return QStringList{"[" + e.name + "]", "name=" + e.name, "filename=" + e.fn} + tail.split('|');
        };
        const QString closedTail = "color=-16777211|x=0|y=0|width=561|height=300|font=Courier New,10,,0,clWindowText,"
                                   "1|state=0|visible=0";
        // Whole list: "[pads Count]", the count, "[pads list]", the names in tree order, then the
        // blocks in entry order; a block without its own tail gets closedTail.
        const auto listLines = [&](const QStringList& order, const QList<Expected>& list, const QStringList& tails) {
            QStringList lines{"[pads Count]", QString::number(order.size()), "[pads list]"};
            lines += order;
            for (int i = 0; i < list.size(); ++i) {
                lines += block(list.at(i), tails.value(i, closedTail));
            }
            return lines;
        };
        // Written before the page exists, so the first load reads 10,000 closed notes.
        SaveLines(listLines(tree, entries, {}), folder + "ReradAzev.ini");

        m_page = std::make_unique<PadsPage>();
        m_page->resize(1000, 700);
        m_page->show();
        m_page->LoadPads();
        PadsPage* page = m_page.get();
        QCOMPARE(page->tvPads->topLevelItemCount(), count);

        // Add: note_10001, open and maximized.
        page->bAddPad->click();
        TPadEntry* added = pad("note_10001");
        QVERIFY(added);
        entries.append({"note_10001", notesFolder + "notepad_note_10001.txt"});
        tree.append("note_10001");
        // The added note is open and maximized; its tail records the geometry its entry holds.
        const QString addedTail = QString("color=-16777211|x=%1|y=%2|width=%3|height=%4|font=Courier New,10,,0,"
                                          "clWindowText,1|state=1|visible=1")
                                      .arg(added->_x)
                                      .arg(added->_y)
                                      .arg(added->_w)
                                      .arg(added->_h);
        // Rename note_5000 through the dialog.
        page->tvPads->setCurrentItem(node(4999));
        m_dialogs->queueInput("Renamed");
        page->bRenamePadClick();
        // note_i sits at index i - 1, so index 4999 is note_5000; its block keeps its place with
        // the new name and file.
        entries[4999] = {"Renamed", notesFolder + "notepad_Renamed.txt"};
        tree[4999] = "Renamed";
        // Move note_1 down twice, note_10000 up once.
        page->tvPads->setCurrentItem(node(0));
        page->bPadMoveDown->click();
        page->bPadMoveDown->click();
        // Two moves down put note_1 at index 2; entries keep creation order, so only the tree
        // changes.
        tree.move(0, 2);
        page->tvPads->setCurrentItem(node(9999));
        page->bPadMoveUp->click();
        // After the add the tree has 10,001 names; node 9999 is note_10000, which swaps with
        // note_9999 above it.
        tree.swapItemsAt(9999, 9998);
        // Delete note_9999 (answered Yes).
        const qsizetype deletedAt = tree.indexOf("note_9999");
        page->tvPads->setCurrentItem(node(int(deletedAt)));
        m_dialogs->queueAnswer(true);
        page->bDeletePad->click();
        tree.removeAt(deletedAt);
        entries.removeAt(9998);

        page->store().waitForWrites();
        QStringList tails;
        for (int i = 0; i < entries.size(); ++i) {
            // Only the added note is open; every other block keeps the closed tail.
            tails.append(entries.at(i).name == "note_10001" ? addedTail : closedTail);
        }
        // The whole list must match the one built line by line from the mirrored tree and entries.
        QCOMPARE(ReadBytes(folder + "ReradAzev.ini"), EncodeLines(listLines(tree, entries, tails)));
        QStringList shown;
        for (int i = 0; i < page->tvPads->topLevelItemCount(); ++i) {
            shown.append(node(i)->text(0));
        }
        QCOMPARE(shown, tree);
        QCOMPARE(LoadLines(notesFolder + "notepad_Renamed.txt"), QStringList{"text of note_5000"});
        QVERIFY(!QFile::exists(notesFolder + "notepad_note_5000.txt"));
        QVERIFY(!QFile::exists(notesFolder + "notepad_note_9999.txt"));
        // The deleted note's file is retired under its own name followed by a suffix and .del.
        QCOMPARE(QDir(notesFolder).entryList({"notepad_note_9999.txt_*.del"}).size(), 1);
        QVERIFY(QFile::exists(notesFolder + "notepad_note_10001.txt"));
        // The lowest free number is reused: note_5000 was renamed, so its name is free.
        QCOMPARE(page->store().NewPadName(), QString("note_5000"));
    }

    void panelKeeps100PixelsInside()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        TPadEntry* note = pad("note_1");
        // The new note is maximized, so this call restores it, to the default 561×300 at the
        // origin.
        page->MaximizeOrRestorePad(note);
        QCOMPARE(note->State, 0);
        NotePanel* panel = page->panelOf(note);
        QCOMPARE(panel->geometry(), QRect(0, 0, 561, 300));
        const QSize area = page->ScrollBoxPads->viewport()->size();
        // Moved past the right edge and nearly to the bottom, then resized.
        panel->move(area.width() + 50, area.height() - 20);
        panel->resize(400, 250);
        // Clamped so that 100 pixels stay inside on each axis: x becomes width − 100 rather than
        // width + 50, y becomes height − 100 rather than height − 20.
        QCOMPARE(panel->pos(), QPoint(area.width() - 100, area.height() - 100));
        // The note's entry follows the panel's geometry.
        QCOMPARE(QRect(note->_x, note->_y, note->_w, note->_h), panel->geometry());

        // Maximize all and back restores the recorded geometry.
        page->cbMaximizePads->click();
        QCOMPARE(note->State, 1);
        QCOMPARE(panel->geometry(), page->ScrollBoxPads->viewport()->rect());
        // Restoring all returns the panel to the clamped place and size recorded before.
        page->cbMaximizePads->click();
        QCOMPARE(note->State, 0);
        QCOMPARE(panel->geometry(), QRect(area.width() - 100, area.height() - 100, 400, 250));
    }

    void moveUpDownAndReload()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->bAddPadClick();
        page->bAddPadClick();
        page->tvPads->setCurrentItem(node(2));
        // The selection moves with the node, so repeated clicks keep moving note_3.
        page->bPadMoveUpClick();
        QCOMPARE(page->tvPads->currentItem()->text(0), QString("note_3"));
        page->bPadMoveUpClick();
        // A move up at the top changes nothing.
        page->bPadMoveUpClick(); // already at the top
        QCOMPARE(page->store().tree(), (QStringList{"note_3", "note_1", "note_2"}));
        page->bClosePadsClick();
        QVERIFY(!pad("note_1")->visible && !pad("note_2")->visible && !pad("note_3")->visible);
        // Saving and loading again keeps both the new order and the closed state.
        page->SavePads();
        page->LoadPads();
        QCOMPARE(node(0)->text(0), QString("note_3"));
        QCOMPARE(PadsPage::itemImage(node(0)), 0);
    }

    // Open notes come back open with their text; a closed note gets no panel until it is opened.
    void loadRestoresOpenNotes()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->bAddPadClick();
        QTest::keyClicks(page->editorOf(pad("note_2")), "kept");
        page->ClosePad(pad("note_1"));
        page->SavePads();
        page->LoadPads();
        // Note_1 was closed before the save, so loading builds no panel for it.
        QVERIFY(!page->panelOf(pad("note_1")));
        QVERIFY(page->panelOf(pad("note_2"))->isVisible());
        QCOMPARE(page->editorOf(pad("note_2"))->toPlainText(), QString("kept"));
    }

    // A note's text colour is chosen from its menu and kept with its font across a reload; left at the
    // desktop's colour, the text follows the background (white on navy).
    void noteTextColourIsChosenAndKept()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        TFramePad* frame = page->frameOf(pad("note_1"));
        const auto shown = [&](QPalette::ColorRole role) { return frame->PadEditor->palette().color(role); };
        // Queued colours answer the colour dialogs in order: navy for the background first, then
        // yellow for the text.
        m_dialogs->queueColor(QColor(0x00, 0x00, 0x80));
        frame->PopupMenu1->findChild<QAction*>("pi_Color")->trigger();
        QCOMPARE(shown(QPalette::Base), QColor(0x00, 0x00, 0x80));
        // With no text colour chosen, white is used against the dark background.
        QCOMPARE(shown(QPalette::Text), QColor(Qt::white));

        const QColor yellow(0xFF, 0xFF, 0x60);
        m_dialogs->queueColor(yellow);
        frame->PopupMenu1->findChild<QAction*>("pi_TextColor")->trigger();
        QCOMPARE(shown(QPalette::Text), yellow);
        page->SavePads();
        page->store().waitForWrites();
        // Exactly one line of the saved list carries the encoding of the chosen text colour.
        QVERIFY(LoadLines(page->store().paths().padsFile).filter("$0060FFFF").size() == 1);
        page->LoadPads();
        // The frame is looked up again after the reload rather than reusing the old pointer.
        frame = page->frameOf(pad("note_1"));
        QCOMPARE(shown(QPalette::Text), yellow);
    }

    // The notes page lists deleted notes by the names they had; Restore brings them back under those
    // names, with their text, and says so.
    void deletedNotesComeBackByName()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->RenamePad(pad("note_1"), "Books to read");
        QTest::keyClicks(page->editorOf(pad("Books to read")), "Dune");
        page->tvPads->setCurrentItem(node(0));
        m_dialogs->queueAnswer(true);
        page->bDeletePadClick();
        QVERIFY(!pad("Books to read"));
        // A loose note file whose name carries a numeric suffix; the dialog lists it as "Recipes".
        SaveLines({"older"}, notes() + "notepad_Recipes_00001.txt");

        QDialog* dialog = page->showDeletedNotes();
        QVERIFY(dialog->isVisible());
        // The dialog is shown without being modal.
        QVERIFY(!QApplication::activeModalWidget());
        auto* list = dialog->findChild<QListWidget*>("lbDeletedNotes");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->item(i)->text();
        }
        // Sorted because the order in which the dialog lists names is not what is tested.
        shown.sort();
        QCOMPARE(shown, (QStringList{"Books to read", "Recipes"}));

        list->clearSelection();
        list->findItems("Books to read", Qt::MatchExactly).first()->setSelected(true);
        m_dialogs->clear();
        dialog->findChild<QPushButton*>("bRestoreDeletedNotes")->click();
        QCOMPARE(m_dialogs->texts().size(), 1);
        // Exactly one message is shown, and it names the restored note.
        QVERIFY(m_dialogs->texts().first().startsWith("Restored the note \"Books to read\"."));
        QVERIFY(pad("Books to read"));
        QCOMPARE(page->tvPads->currentItem()->text(0), QString("Books to read"));
        page->ActivatePad(pad("Books to read"), false);
        QCOMPARE(page->editorOf(pad("Books to read"))->toPlainText(), QString("Dune"));
        // The restored note leaves the list; only "Recipes" remains.
        QCOMPARE(list->count(), 1);
        dialog->close();
    }

    // Notes opened side by side cascade instead of hiding each other exactly, each inside the area;
    // a panel whose place is free keeps it.
    void restoredPanelsCascadeInsideTheArea()
    {
        PadsPage* page = freshPage();
        for (int i = 0; i < 3; ++i) {
            page->bAddPadClick();
        }
        const QRect area = page->ScrollBoxPads->viewport()->rect();
        QList<QPoint> corners;
        for (const QString name : {"note_1", "note_2", "note_3"}) {
            // Each note starts maximized, so this restores it to a panel inside the area.
            page->MaximizeOrRestorePad(pad(name));
            const QRect panel = page->panelOf(pad(name))->geometry();
            QVERIFY2(area.contains(panel), qPrintable(name));
            QVERIFY(!corners.contains(panel.topLeft()));
            QCOMPARE(QPoint(pad(name)->_x, pad(name)->_y), panel.topLeft());
            corners << panel.topLeft();
        }
        // Each panel whose place is taken moves one step of 24 pixels down and right.
        QCOMPARE(corners, (QList<QPoint>{{0, 0}, {24, 24}, {48, 48}}));

        // Closed and opened again, they come back where they were.
        page->bClosePadsClick();
        for (const QString name : {"note_1", "note_2", "note_3"}) {
            page->ActivatePad(pad(name), false);
        }
        QCOMPARE(page->panelOf(pad("note_3"))->pos(), QPoint(48, 48));
    }

    // The cascade wraps at the area's edge: a new column at the top, one step further right.
    void cascadeWrapsAtTheEdge_data()
    {
        QTest::addColumn<QList<QPoint>>("taken");
        QTest::addColumn<QPoint>("expected");
        // (0, 0) is free, so the panel keeps it even though (5, 5) is taken.
        QTest::newRow("free place kept") << QList<QPoint>{{5, 5}} << QPoint(0, 0);
        QTest::newRow("one step") << QList<QPoint>{{0, 0}} << QPoint(24, 24);
        // The next step, (72, 72), is past the limit of (50, 50), so the cascade starts a column
        // at the top, one step right: (24, 0).
        QTest::newRow("past the bottom: next column") << QList<QPoint>{{0, 0}, {24, 24}, {48, 48}} << QPoint(24, 0);
        // The column at 24 fills (24, 0) and (48, 24), then one at 48 fills (48, 0); with no place
        // left the panel takes (0, 0).
        QTest::newRow("area full: first place")
            << QList<QPoint>{{0, 0}, {24, 24}, {48, 48}, {24, 0}, {48, 24}, {48, 0}} << QPoint(0, 0);
    }
    void cascadeWrapsAtTheEdge()
    {
        QFETCH(QList<QPoint>, taken);
        QFETCH(QPoint, expected);
        // A 100×60 panel in a 150×110 area: corners up to (50, 50).
        QCOMPARE(CascadePanel(QRect(0, 0, 100, 60), taken, QSize(150, 110)), expected);
    }

    void recoverDeletedPads()
    {
        PadsPage* page = freshPage();
        page->bAddPadClick();
        // A note file on disk that is not in the pads list.
        SaveLines({"lost"}, notes() + "notepad_lost.txt");
        QPlainTextEdit box;
        // The file name is listed in the box, and recovery adds a closed note named after that
        // file.
        page->bGetDeletedPadsClick(&box);
        QCOMPARE(box.toPlainText(), QString("notepad_lost.txt"));
        page->bRecoverDeletedPadsClick(&box);
        QCOMPARE(node(1)->text(0), QString("notepad_lost.txt"));
        QCOMPARE(PadsPage::itemImage(node(1)), 0);
        page->ActivatePad(pad("notepad_lost.txt"), false);
        QCOMPARE(page->editorOf(pad("notepad_lost.txt"))->toPlainText(), QString("lost"));
    }

    void moveThreeLinesToPad()
    {
        // Note_1 holds text and is closed; the move must open it and append to that text.
        PadsPage* page = freshPage();
        page->bAddPadClick();
        page->bAddPadClick();
        QTest::keyClicks(page->editorOf(pad("note_1")), "existing");
        page->ClosePad(pad("note_1"));
        DraftPadPage draft(page);
        draft.LoadDraftPad();
        draft.DraftPadEditor->setPlainText("keep\none\ntwo\nthree\nrest");
        draft.timerKickSaveDraftPadTimer();

        // The popup is built each time it opens, so the enabled state and the per-note items
        // reflect the selection at that moment.
        draft.popupSyneditPopup();
        QVERIFY(!draft.piMoveTextToPad->isEnabled()); // nothing selected

        // Selects from the start of block 1 to the start of block 4: the lines "one", "two" and
        // "three".
        QTextCursor cursor(draft.DraftPadEditor->document()->findBlockByNumber(1));
        cursor.setPosition(draft.DraftPadEditor->document()->findBlockByNumber(4).position(), QTextCursor::KeepAnchor);
        draft.DraftPadEditor->setTextCursor(cursor);
        draft.popupSyneditPopup();
        QVERIFY(draft.piMoveTextToPad->isEnabled());
        // One item per note in tree order, including the closed note_1.
        const QList<QAction*> items = draft.piMoveTextToPad->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), QString("note_1"));
        QCOMPARE(items.at(1)->text(), QString("note_2"));

        QWidget* focused = QApplication::focusWidget();
        items.at(0)->trigger();
        // Moving the text leaves keyboard focus where it was.
        QCOMPARE(QApplication::focusWidget(), focused);
        const QStringList noteLines = page->editorOf(pad("note_1"))->toPlainText().split('\n');
        // Seven lines: the old text, a blank line, 32 dashes, a "from draftpad: " header, then the
        // three moved lines.
        QCOMPARE(noteLines.size(), 7);
        QCOMPARE(noteLines.at(0), QString("existing"));
        QCOMPARE(noteLines.at(1), QString());
        QCOMPARE(noteLines.at(2), QString(32, '-'));
        QVERIFY(noteLines.at(3).startsWith("from draftpad: "));
        QCOMPARE(noteLines.mid(4), (QStringList{"one", "two", "three"}));
        QVERIFY(pad("note_1")->visible);
        // The moved lines leave the draft, and its neighbours close up.
        QCOMPARE(draft.DraftPadEditor->toPlainText(), QString("keep\nrest"));

        // Both editors save themselves.
        QVERIFY(draft.timerKickSaveDraftPad->isActive());
        QVERIFY(page->frameOf(pad("note_1"))->Timer_KickSavePad->isActive());
        draft.SaveModifiedEditors();
        QCOMPARE(LoadLines(pad("note_1")->fn).size(), 7);
        QCOMPARE(LoadLines(draft.file().path()), (QStringList{"keep", "rest"}));

        // A name with no note shows a message and moves nothing.
        draft.MoveSelectionToPad("gone");
        QCOMPARE(m_dialogs->lastText(), QString("Could not find pad : gone"));
    }

    void draftSaveFailureKeepsText()
    {
        freshPage();
        DraftPadPage draft(m_page.get());
        draft.LoadDraftPad();
        // The write is held back (as when another program's version cannot be kept aside); a folder in
        // the file's place no longer makes a save fail: it is set aside.
        draft.file().beforeSave = [] { return false; };
        QTest::keyClicks(draft.DraftPadEditor, "abc");
        draft.timerKickSaveDraftPadTimer();
        QVERIFY(m_dialogs->lastText().startsWith("Cannot save to " + draft.file().path() + "\n"));
        QVERIFY(draft.DraftPadEditor->document()->isModified());
        QCOMPARE(draft.DraftPadEditor->toPlainText(), QString("abc"));
        // Save stays enabled because the text is still unsaved.
        QVERIFY(draft.ToolBarDraftPadActions->bSave->isEnabled());
    }

    void backupFolderAtStartAndClose()
    {
        freshPage();
        DraftPadPage draft(m_page.get());
        QStringList alerts;
        draft.showAlert = [&alerts](const QString& text) { alerts << text; };
        const QString folder = draft.file().backupFolder();
        QDir().mkpath(folder);
        // With these arguments the folder is kept; with the next call it is removed and one alert
        // is shown.
        draft.ClearBackupFolder(false, true);
        QVERIFY(QFileInfo::exists(folder));
        draft.ClearBackupFolder(false, false);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(alerts, QStringList{"Clearing backup folder"});

        draft.LoadDraftPad();
        draft.DraftPadEditor->setPlainText("first");
        // With false nothing is written and the backup folder is not created again; with true the
        // draft is written and marked unmodified.
        draft.BackupDraftPadOnClose(false);
        QVERIFY(!QFileInfo::exists(folder));
        draft.BackupDraftPadOnClose(true);
        QCOMPARE(LoadLines(draft.file().path()), QStringList{"first"});
        QVERIFY(!draft.DraftPadEditor->document()->isModified());

        // A failed write at close is reported and leaves the text modified for the saves that follow.
        draft.file().beforeSave = [] { return false; };
        draft.DraftPadEditor->setPlainText("second");
        // Marked modified so the close really tries to write.
        draft.DraftPadEditor->document()->setModified(true);
        draft.BackupDraftPadOnClose(true);
        QVERIFY2(m_dialogs->lastText().startsWith("Cannot save to " + draft.file().path()),
                 qPrintable(m_dialogs->lastText()));
        QVERIFY(draft.DraftPadEditor->document()->isModified());
    }
};

QTEST_MAIN(TestGuiNotes)
#include "tst_gui_notes.moc"
