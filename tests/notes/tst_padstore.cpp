#include "common/apperror.h"
#include "common/clock.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "fakeeditor.h"
#include "notes/notefiles.h"
#include "notes/padstore.h"
#include "support/fakeclock.h"
#include "support/foreignentry.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray crlf(const QStringList& lines)
{
    return EncodeLines(lines);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Thrown from a step hook: the operation stops there as if the process had been killed.
struct Killed
{
};

// Names and note texts of a store, sorted by name.
QStringList namesAndTexts(const PadStore& store)
{
    QStringList result;
    for (const QString& name : store.tree()) {
        const TPadEntry* pad = store.FindPadByName(name);
        result.append(name + "=" + (pad ? DecodeEditorText(fileBytes(pad->fn)) : QString("<no note>")));
    }
    result.sort();
    return result;
}
} // namespace

class TestPadStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeClock> m_clock;

    std::unique_ptr<PadStore> freshStore()
    {
        m_env->resetDataFolder();
        auto store = std::make_unique<PadStore>();
        return store;
    }
    QString notes() const { return m_env->dataFolder() + "ReradAzev/"; }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_clock = std::make_unique<FakeClock>();
    }
    void init() { m_dialogs->clear(); }

    // A file the program wrote reads back and writes again to the same bytes: named, "$" and negative
    // system colours, font styles, negative positions.
    void padsFileRoundTripIsByteExact()
    {
        auto store = freshStore();
        const QString folder = notes();
        const QStringList lines{"[pads Count]",
                                "2",
                                "[pads list]",
                                "Shopping",
                                "note_1",
                                "[note_1]",
                                "name=note_1",
                                "filename=" + folder + "notepad_note_1.txt",
                                "color=-16777211",
                                "x=10",
                                "y=-4",
                                "width=561",
                                "height=300",
                                "font=Courier New,10,,0,clWindowText,1",
                                "state=1",
                                "visible=1",
                                "[Shopping]",
                                "name=Shopping",
                                "filename=" + folder + "notepad_Shopping.txt",
                                "color=12639424",
                                "x=0",
                                "y=0",
                                "width=400",
                                "height=200",
                                "font=DejaVu Sans,12,BIUS,1,$00123456,0",
                                "state=0",
                                "visible=0"};
        // Loading creates the notes in tree order, so that is the order of their blocks.
        const QStringList fileLines = QStringList(lines.mid(0, 5)) + lines.mid(16) + lines.mid(5, 11);
        WriteBytesToNewFile(store->paths().padsFile, crlf(fileLines));

        store->LoadPads();
        QCOMPARE(store->tree(), (QStringList{"Shopping", "note_1"}));
        QVERIFY(m_dialogs->shown().isEmpty());
        const TPadEntry* shopping = store->FindPadByName("Shopping");
        QVERIFY(shopping);
        QCOMPARE(shopping->color, 12639424);
        QVERIFY(shopping->font.bold && shopping->font.italic && shopping->font.underline && shopping->font.strikeOut);
        QCOMPARE(shopping->font.color, 0x00123456);
        QCOMPARE(store->FindPadByName("note_1")->_y, -4);
        // A missing note file is created when the note is opened, not at load.
        QVERIFY(!QFile::exists(folder + "notepad_note_1.txt"));
        FakeEditor editor;
        store->FindPadByName("note_1")->editor = &editor;
        store->LoadNoteText(*store->FindPadByName("note_1"));
        QVERIFY(QFile::exists(folder + "notepad_note_1.txt"));
        store->FindPadByName("note_1")->editor = nullptr;

        store->SavePads();
        QCOMPARE(fileBytes(store->paths().padsFile), crlf(fileLines));
        QCOMPARE(fileBytes(store->paths().padsFile + ".VALIDBAK"), crlf(fileLines));
    }

    // Notes are looked for in the current data folder's "ReradAzev" whatever folder the file names;
    // a note file left directly in the data folder by older versions is moved there.
    void noteFilesAreFoundInTheCurrentDataFolder()
    {
        auto store = freshStore();
        SaveLines({"old layout"}, m_env->dataFolder() + "notepad_a.txt");
        SaveLines({"[pads list]", "a", "b", "[a]", "filename=C:\\Users\\x\\ReradAzev\\notepad_a.txt", "[b]",
                   "filename=/elsewhere/ReradAzev/notepad_b.txt"},
                  store->paths().padsFile);
        store->LoadPads();
        QCOMPARE(store->FindPadByName("a")->fn, notes() + "notepad_a.txt");
        QCOMPARE(LoadLines(notes() + "notepad_a.txt"), QStringList{"old layout"});
        QVERIFY(!QFile::exists(m_env->dataFolder() + "notepad_a.txt"));
        QCOMPARE(store->FindPadByName("b")->fn, notes() + "notepad_b.txt");
    }

    void unreadableValuesSkipOnlyTheirLine()
    {
        auto store = freshStore();
        SaveLines({"[pads list]", "n", "[n]", "x=12", "y=abc", "color=clNoSuchColour", "width=99",
                   "font=Mono,11,B,0,notacolour,1", "state=1"},
                  store->paths().padsFile);
        store->LoadPads();
        const TPadEntry* pad = store->FindPadByName("n");
        QVERIFY(pad);
        QCOMPARE(pad->_x, 12);
        QCOMPARE(pad->_y, 0);
        QCOMPARE(pad->_w, 99);
        QCOMPARE(pad->color, ColorValues::clWindow);
        QCOMPARE(pad->font, PadFont{});
        QCOMPARE(m_dialogs->shown().size(), 1);
        const QString text = m_dialogs->lastText();
        QVERIFY(text.contains("y=abc") && text.contains("color=clNoSuchColour") && text.contains("notacolour"));
    }

    void legacySettingsFileIsReadWithoutPadsFile()
    {
        auto store = freshStore();
        SaveLines({"[other]", "x", "[edPadsList.Lines]", " [pads list]", " Ideas", " [Ideas]", " x=5"},
                  store->paths().legacyFile);
        store->LoadPads();
        QCOMPARE(store->tree(), QStringList{"Ideas"});
        QCOMPARE(store->FindPadByName("Ideas")->_x, 5);
    }

    void fontText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("default") << "Courier New,10,,0,clWindowText,1"
                                 << "Courier New,10,,0,clWindowText,1";
        QTest::newRow("styles any case") << "Mono, 9 ,sib,2,clRed,0"
                                         << "Mono,9,BIS,2,clRed,0";
        QTest::newRow("hex colour") << "Mono,9,,0,$00A0B0C0,1"
                                    << "Mono,9,,0,$00A0B0C0,1";
        QTest::newRow("decimal colour gets its name") << "Mono,9,,0,255,1"
                                                      << "Mono,9,,0,clRed,1";
        QTest::newRow("bad numbers keep defaults") << "Mono,big,,x,clBlack,y"
                                                   << "Mono,10,,0,clBlack,1";
        QTest::newRow("only a face") << "Mono"
                                     << "Mono,10,,0,clWindowText,1";
    }
    void fontText()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        PadFont font;
        QVERIFY(ParseFontText(text, font));
        QCOMPARE(FontToText(font), written);
    }

    void newPadName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QStringList{} << QString() << "note_1";
        QTest::newRow("ignores case") << QStringList{"note_1", "NOTE_2"} << QString() << "note_3";
        QTest::newRow("fills a gap") << QStringList{"note_2"} << QString() << "note_1";
        QTest::newRow("deleted frees its number") << QStringList{"note_1", "note_2"} << "note_1"
                                                  << "note_1";
    }
    void newPadName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, deleted);
        QFETCH(QString, expected);
        auto store = freshStore();
        for (const QString& name : names) {
            store->CreatePad(name);
        }
        if (!deleted.isEmpty()) {
            store->ForgetPad(*store->FindPadByName(deleted));
        }
        QCOMPARE(store->NewPadName(), expected);
    }

    void addedNotesGetUniqueFiles()
    {
        auto store = freshStore();
        SaveLines({"taken"}, notes() + "notepad_note_1.txt");
        TPadEntry& first = store->AddPad();
        QCOMPARE(first.Name, QString("note_1"));
        QCOMPARE(first.fn, notes() + "notepad_note_1_00001.txt");
        TPadEntry& second = store->AddPad();
        QCOMPARE(second.fn, notes() + "notepad_note_2.txt");
        QCOMPARE(store->tree(), (QStringList{"note_1", "note_2"}));
        QCOMPARE(store->NewNoteFilePath("a/b"), notes() + "notepad_a_b.txt");
    }

    void noteFileRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reread");
        QTest::newRow("empty") << "" << QByteArray("\xEF\xBB\xBF") << "";
        QTest::newRow("lines") << QString::fromUtf8("a\nü€")
                               << QByteArray("\xEF\xBB\xBF"
                                             "a\r\n\xC3\xBC\xE2\x82\xAC\r\n")
                               << QString::fromUtf8("a\nü€");
        QTest::newRow("last empty line dropped") << "a\n"
                                                 << QByteArray("\xEF\xBB\xBF"
                                                               "a\r\n")
                                                 << "a";
        QTest::newRow("inner empty lines kept") << "\n\nb"
                                                << QByteArray("\xEF\xBB\xBF"
                                                              "\r\n\r\nb\r\n")
                                                << "\n\nb";
    }
    void noteFileRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reread);
        QCOMPARE(EncodeEditorText(text), bytes);
        QCOMPARE(EncodeEditorText(text), EncodeLines(text.split(u'\n')));
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        editor.content = text;
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(fileBytes(pad.fn), bytes);
        store->SaveCloseAndUnload(pad);
        QCOMPARE(editor.content, QString());
        store->LoadNoteText(pad);
        QCOMPARE(editor.content, reread);
    }

    // A note file another program wrote keeps its line ends, its byte order mark (or none) and its last
    // line break (or none) when it is edited here; a new or empty file gets the program's own shape.
    void noteFileKeepsItsShape_data()
    {
        QTest::addColumn<QByteArray>("before"); // "-": no file
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("LF, no mark") << QByteArray("one\ntwo\n") << "one\ntwo\nthree"
                                     << QByteArray("one\ntwo\nthree\n");
        QTest::newRow("LF, no last break") << QByteArray("one\ntwo") << "one\n2" << QByteArray("one\n2");
        QTest::newRow("CR LF, no mark") << QByteArray("a\r\nb\r\n") << "a\nc" << QByteArray("a\r\nc\r\n");
        QTest::newRow("mark and LF") << QByteArray("\xEF\xBB\xBF"
                                                   "a\nb\n")
                                     << "a\nc"
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "a\nc\n");
        QTest::newRow("one line, no mark") << QByteArray("abc") << "abc\ndef" << QByteArray("abc\ndef");
        QTest::newRow("own shape") << QByteArray("\xEF\xBB\xBF"
                                                 "a\r\n")
                                   << "a\nb"
                                   << QByteArray("\xEF\xBB\xBF"
                                                 "a\r\nb\r\n");
        QTest::newRow("own empty text") << QByteArray("\xEF\xBB\xBF") << "x"
                                        << QByteArray("\xEF\xBB\xBF"
                                                      "x\r\n");
        QTest::newRow("empty file") << QByteArray() << "x\ny"
                                    << QByteArray("\xEF\xBB\xBF"
                                                  "x\r\ny\r\n");
        QTest::newRow("no file") << QByteArray("-") << "x"
                                 << QByteArray("\xEF\xBB\xBF"
                                               "x\r\n");
    }
    void noteFileKeepsItsShape()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        QFile::remove(pad.fn);
        if (before != "-") {
            QVERIFY(QDir().mkpath(QFileInfo(pad.fn).path()));
            QFile file(pad.fn);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(before), before.size());
        }
        QCOMPARE(ShapeOfText(after), ShapeOfFile(before == "-" ? QString() : pad.fn));
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        editor.content = text;
        editor.modified = true;
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(fileBytes(pad.fn), after);
        // The next save keeps it.
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(fileBytes(pad.fn), after);
    }

    // An editor that never held the file's text must not wipe it; one the user emptied must.
    void onlyALoadedEditorWritesItsFile()
    {
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        SaveLines({"keep me"}, pad.fn);
        FakeEditor editor;
        pad.editor = &editor;
        editor.modified = true;
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(LoadLines(pad.fn), QStringList{"keep me"});
        QVERIFY(!editor.modified);

        store->LoadNoteText(pad);
        QCOMPARE(editor.content, QString("keep me"));
        editor.content.clear();
        editor.modified = true;
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(fileBytes(pad.fn), QByteArray("\xEF\xBB\xBF"));
    }

    // A file too large for an editor is not opened: the note stays unloaded, says why, and its file is
    // never written over.
    void oversizedNoteFileIsLeftAlone()
    {
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        QDir().mkpath(QFileInfo(pad.fn).path());
        {
            QFile big(pad.fn);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(kMaxNoteBytes + 1)); // sparse: costs no disk
        }
        const QFileInfo before(pad.fn);
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        QVERIFY(!pad.loaded);
        QVERIFY(editor.content.isEmpty());
        QVERIFY2(m_dialogs->lastText().startsWith("Cannot read " + pad.fn + "\n" + pad.fn + " holds 17 MB"),
                 qPrintable(m_dialogs->lastText()));

        editor.type("typed anyway");
        store->SaveModifiedNotes();
        const QFileInfo after(pad.fn);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
        QFile::remove(pad.fn);
    }

    void failedSaveKeepsTextAndSaysWhy()
    {
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        // A file where the notes folder should be: no note file can be written.
        QVERIFY(QDir(notes()).removeRecursively());
        WriteBytesToNewFile(ExcludeTrailingSlash(notes()), "not a folder");
        editor.type("precious");
        QVERIFY(!store->SavePadFile(pad));
        QVERIFY(editor.modified);
        QVERIFY(m_dialogs->lastText().startsWith("Cannot save to " + pad.fn + "\n"));
        QVERIFY(m_dialogs->lastText().size() > QString("Cannot save to " + pad.fn + "\n").size());

        QVERIFY(!store->SaveCloseAndUnload(pad));
        QCOMPARE(editor.content, QString("precious"));
        QVERIFY(editor.modified);

        TPadEntry& unassigned = store->CreatePad("x");
        QVERIFY(!store->SavePadFile(unassigned));
        QCOMPARE(m_dialogs->lastText(), QString("Cannot save. File not Assigned to memo."));
    }

    // A folder another program made in the place of a note's file is set aside whole (nothing in it
    // touched), said once, and the note's text is saved as a file of its own: no failed save each time.
    void folderInPlaceOfANoteFileIsSetAside()
    {
        auto store = freshStore();
        TPadEntry& pad = store->AddPadWithText("Shopping", EncodeEditorText("milk"));
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        QVERIFY(QFile::remove(pad.fn));
        WriteBytesToNewFile(pad.fn + "/theirs.txt", "theirs");
        m_dialogs->clear();
        editor.type(" and eggs");
        QVERIFY(store->SavePadFile(pad));
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY2(m_dialogs->lastText().contains("a folder"), qPrintable(m_dialogs->lastText()));
        QCOMPARE(EntryKindOf(pad.fn), EntryKind::Regular);
        QCOMPARE(DecodeEditorText(fileBytes(pad.fn)), QString("milk and eggs"));
        const QStringList aside =
            QDir(notes()).entryList({QFileInfo(pad.fn).fileName() + "_*.other-program"}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(notes() + aside.first() + "/theirs.txt"), QByteArray("theirs"));
        pad.editor = nullptr;
    }

    void backupCopyBeforeEverySaveOncePerSecond()
    {
        auto store = freshStore();
        store->insaneBackup = true;
        TPadEntry& pad = store->AddPad();
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        editor.type("one");
        QVERIFY(store->SavePadFile(pad));
        editor.type(" two");
        QVERIFY(store->SavePadFile(pad));
        editor.type(" three");
        QVERIFY(store->SavePadFile(pad)); // same second: no second copy, no message
        m_clock->advanceMs(1000);
        editor.type(" four");
        QVERIFY(store->SavePadFile(pad));
        QVERIFY(m_dialogs->shown().isEmpty());

        const QDir backup(store->paths().backupFolder);
        const QStringList copies = backup.entryList(QDir::Files, QDir::Name);
        const QString stamp = m_clock->now().addMSecs(-1000).toString("yyyyMMdd_hhmmss");
        const QString later = m_clock->now().toString("yyyyMMdd_hhmmss");
        QCOMPARE(copies, (QStringList{"notepad_note_1.txt." + stamp + ".txt", "notepad_note_1.txt." + later + ".txt"}));
        QCOMPARE(LoadLines(backup.filePath(copies.at(0))), QStringList{}); // the file as created empty
        QCOMPARE(LoadLines(backup.filePath(copies.at(1))), QStringList{"one two three"});
        QCOMPARE(LoadLines(pad.fn), QStringList{"one two three four"});
    }

    // Saving the pads list saves a modified note; a closed one is unloaded and reads its text back
    // when opened, an open one keeps its text on screen.
    void savePadsSavesModifiedNotes()
    {
        auto store = freshStore();
        TPadEntry& open = store->AddPad();
        TPadEntry& closed = store->AddPad();
        FakeEditor openEditor;
        FakeEditor closedEditor;
        open.editor = &openEditor;
        closed.editor = &closedEditor;
        open.visible = true;
        store->LoadNoteText(open);
        store->LoadNoteText(closed);
        openEditor.type("open text");
        closedEditor.type("closed text");
        store->NoteChanged(open);

        store->SavePads();
        QCOMPARE(LoadLines(open.fn), QStringList{"open text"});
        QCOMPARE(LoadLines(closed.fn), QStringList{"closed text"});
        QVERIFY(!openEditor.modified && !closedEditor.modified);
        QVERIFY(!open.saveSchedule.isPending());
        QCOMPARE(openEditor.content, QString("open text"));
        QCOMPARE(closedEditor.content, QString());
        store->LoadNoteText(closed);
        QCOMPARE(closedEditor.content, QString("closed text"));
    }

    void movedNodeIsSavedAtItsNewPlace()
    {
        auto store = freshStore();
        store->AddPad();
        store->AddPad();
        store->AddPad();
        QVERIFY(store->MoveTreeNode(2, -1));
        QVERIFY(!store->MoveTreeNode(0, -1));
        QVERIFY(!store->MoveTreeNode(2, 1));
        store->SavePads();
        const QStringList lines = LoadLines(store->paths().padsFile);
        QCOMPARE(lines.mid(0, 6), (QStringList{"[pads Count]", "3", "[pads list]", "note_1", "note_3", "note_2"}));
        QCOMPARE(lines.at(6), QString("[note_1]"));
        QCOMPARE(lines.at(17), QString("[note_2]"));

        PadStore reloaded;
        reloaded.LoadPads();
        QCOMPARE(reloaded.tree(), (QStringList{"note_1", "note_3", "note_2"}));
    }

    void renameMovesTheFile()
    {
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        SaveLines({"list"}, pad.fn);
        QStringList renames;
        store->onRenamed = [&renames](const QString& from, const QString& to) { renames << from + ">" + to; };
        QCOMPARE(store->CheckNewName(PadStore::CleanPadName("  [Shop[ping ")), PadStore::NameCheck::Ok);
        store->RenamePad(pad, PadStore::CleanPadName("  [Shop[ping "));
        QCOMPARE(pad.Name, QString("Shopping"));
        QCOMPARE(pad.fn, notes() + "notepad_Shopping.txt");
        QCOMPARE(LoadLines(pad.fn), QStringList{"list"});
        QVERIFY(!QFile::exists(notes() + "notepad_note_1.txt"));
        QCOMPARE(store->tree(), QStringList{"Shopping"});
        QCOMPARE(renames, QStringList{"note_1>Shopping"});
        QVERIFY(LoadLines(store->paths().padsFile).contains("[Shopping]"));

        QCOMPARE(store->CheckNewName(PadStore::CleanPadName(" [ ")), PadStore::NameCheck::Empty);
        QCOMPARE(store->CheckNewName("Shopping"), PadStore::NameCheck::Taken);
        QCOMPARE(store->CheckNewName("SHOPPING"), PadStore::NameCheck::Ok);
    }

    // Deleting retires the file; "Get Deleted Pads" lists it neither while listed nor once retired;
    // an orphaned file comes back as a closed note, under a new name when its name is taken.
    void deleteListAndRecover()
    {
        auto store = freshStore();
        TPadEntry& keep = store->AddPad();
        TPadEntry& gone = store->AddPad();
        SaveLines({"k"}, keep.fn);
        SaveLines({"g"}, gone.fn);
        const QString goneFile = gone.fn;
        store->SavePads();
        QCOMPARE(store->GetDeletedPads(), QStringList{});

        m_clock->set(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
        store->DeletePad(1);
        QVERIFY(gone.Name.isEmpty());
        QCOMPARE(store->tree(), QStringList{"note_1"});
        QVERIFY(!QFile::exists(goneFile));
        QVERIFY(QFile::exists(goneFile + "_20240506_070809_010.del"));
        const QString retired = "notepad_note_2.txt_20240506_070809_010.del";
        QCOMPARE(store->GetDeletedPads(), QStringList{retired});

        SaveLines({"orphan"}, notes() + "notepad_orphan.txt");
        SaveLines({"twin"}, notes() + "notepad_twin.txt");
        store->CreatePad("notepad_twin.txt");
        store->SavePads();
        QCOMPARE(store->GetDeletedPads(), (QStringList{retired, "notepad_orphan.txt", "notepad_twin.txt"}));

        const QList<TPadEntry*> back = store->RecoverDeletedPads({"notepad_orphan.txt", "", "notepad_twin.txt"});
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0)->Name, QString("notepad_orphan.txt"));
        QCOMPARE(back.at(0)->fn, notes() + "notepad_orphan.txt");
        QVERIFY(!back.at(0)->visible);
        QCOMPARE(back.at(1)->Name, QString("notepad_twin.txt (2)"));
        QCOMPARE(store->tree().last(), QString("notepad_twin.txt (2)"));
        QCOMPARE(store->GetDeletedPads(), QStringList{retired});

        // A retired file comes back under its note file name.
        const QList<TPadEntry*> undeleted = store->RecoverDeletedPads({retired});
        QCOMPARE(undeleted.size(), 1);
        QCOMPARE(undeleted.at(0)->fn, goneFile);
        QCOMPARE(LoadLines(goneFile), QStringList{"g"});
        QCOMPARE(store->GetDeletedPads(), QStringList{});
    }

    // Names that once lost the note's file at the next start: a value is everything after the first
    // "=", and a block header is found by the note it names.
    void awkwardNamesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("equals") << "a=b";
        QTest::newRow("equals twice") << "x = y = z";
        QTest::newRow("closing bracket") << "]";
        QTest::newRow("brackets") << "[x]";
        QTest::newRow("ampersand") << "&";
        QTest::newRow("cyrillic") << "Привет";
        QTest::newRow("200 characters") << QString(200, u'n');
    }
    void awkwardNamesRoundTrip()
    {
        QFETCH(QString, name);
        auto store = freshStore();
        TPadEntry& pad = store->AddPad();
        store->AddPad();
        const QString clean = PadStore::CleanPadName(name);
        QCOMPARE(store->CheckNewName(clean), PadStore::NameCheck::Ok);
        store->RenamePad(pad, clean);
        SaveLines({"text of " + clean}, pad.fn);
        const QString file = pad.fn;

        PadStore again;
        again.LoadPads();
        QVERIFY2(m_dialogs->shown().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
        QCOMPARE(again.tree(), (QStringList{clean, "note_2"}));
        QVERIFY(again.FindPadByName(clean));
        QCOMPARE(again.FindPadByName(clean)->fn, file);
        QCOMPARE(LoadLines(file), QStringList{"text of " + clean});
    }

    void sectionNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pads list") << "pads list";
        QTest::newRow("pads Count") << "pads Count";
        QTest::newRow("other case") << "PADS LIST";
    }
    void sectionNamesAreRefused()
    {
        QFETCH(QString, name);
        auto store = freshStore();
        QCOMPARE(store->CheckNewName(name), PadStore::NameCheck::Reserved);
        QVERIFY(PadStore::NameCheckText(PadStore::NameCheck::Reserved, name).contains(name));
    }

    // A list written before such names were refused loads every note with its own file.
    void existingSectionNamedNotesKeepTheirFiles()
    {
        auto store = freshStore();
        const QString folder = notes();
        QStringList lines{"[pads Count]", "3", "[pads list]", "pads Count", "pads list", "a=b"};
        for (const QString& name : {QString("pads Count"), QString("pads list"), QString("a=b")}) {
            const QString file = folder + "notepad_" + name + ".txt";
            SaveLines({"text of " + name}, file);
            lines << "[" + name + "]"
                  << "name=" + name << "filename=" + file << "state=0";
        }
        WriteBytesToNewFile(store->paths().padsFile, crlf(lines));
        store->LoadPads();
        QCOMPARE(store->tree(), (QStringList{"pads Count", "pads list", "a=b"}));
        for (const QString& name : store->tree()) {
            QCOMPARE(store->FindPadByName(name)->fn, folder + "notepad_" + name + ".txt");
            QCOMPARE(store->FindPadByName(name)->State, 0);
        }
        QVERIFY(QDir(folder).entryList({"*_00001.txt"}).isEmpty());
    }

    // A hand-edited block whose "name=" line disagrees with the list: the list's name holds, the
    // block's file and look stay with the note, and the next load reads the same (found by fuzzing).
    void blockNameDisagreeingWithTheList()
    {
        auto store = freshStore();
        const QString file = notes() + "notepad_kept.txt";
        SaveLines({"kept text"}, file);
        WriteBytesToNewFile(store->paths().padsFile, crlf({"[pads Count]", "1", "[pads list]", "Ideas", "[Ideas]",
                                                           "name=Other", "filename=" + file, "x=40"}));
        store->LoadPads();
        QCOMPARE(store->tree(), QStringList{"Ideas"});
        QVERIFY(store->FindPadByName("Ideas"));
        QCOMPARE(store->FindPadByName("Ideas")->fn, file);
        QCOMPARE(store->FindPadByName("Ideas")->_x, 40);
        QVERIFY(m_dialogs->lastText().contains("name=Other"));

        const QStringList written = store->PadsFileLines();
        WriteBytesToNewFile(store->paths().padsFile, crlf(written));
        PadStore again;
        again.LoadPads();
        QCOMPARE(again.PadsFileLines(), written);
    }

    // A listed name with blanks before a "[" loses the "[" (it could not be written back into the
    // list) and keeps its block and file (found by fuzzing).
    void listedNameStartingWithBracket()
    {
        auto store = freshStore();
        const QString file = notes() + "notepad_kept.txt";
        SaveLines({"kept text"}, file);
        WriteBytesToNewFile(store->paths().padsFile, crlf({"[pads Count]", "1", "[pads list]", "\v[Ideas]", "[Ideas]",
                                                           "name=[Ideas]", "filename=" + file}));
        store->LoadPads();
        QCOMPARE(store->tree(), QStringList{"Ideas]"});
        QCOMPARE(store->FindPadByName("Ideas]")->fn, file);

        const QStringList written = store->PadsFileLines();
        WriteBytesToNewFile(store->paths().padsFile, crlf(written));
        PadStore again;
        again.LoadPads();
        QCOMPARE(again.PadsFileLines(), written);
        QCOMPARE(again.FindPadByName("Ideas]")->fn, file);
    }

    // A name listed twice keeps both blocks and both files, load after load (found by fuzzing).
    void nameListedTwiceKeepsTwoFiles()
    {
        auto store = freshStore();
        WriteBytesToNewFile(store->paths().padsFile, crlf({"[pads Count]", "2", "[pads list]", "a=b", "a=b"}));
        store->LoadPads();
        QStringList written = store->PadsFileLines();
        for (int round = 0; round < 2; ++round) {
            WriteBytesToNewFile(store->paths().padsFile, crlf(written));
            PadStore again;
            again.LoadPads();
            QCOMPARE(again.PadsFileLines(), written);
        }
        QCOMPARE(written.filter("filename=").removeDuplicates(), 0);
    }

    // A file that belongs to a note is never given to a second one.
    void aNoteFileHasOneOwner()
    {
        auto store = freshStore();
        TPadEntry& live = store->AddPad();
        SaveLines({"live"}, live.fn);
        SaveLines({"orphan"}, notes() + "notepad_orphan.txt");
        store->SavePads();

        // Recovering twice (the same lines) and recovering the file of a live note.
        QCOMPARE(store->RecoverDeletedPads({"notepad_orphan.txt"}).size(), 1);
        m_dialogs->clear();
        QVERIFY(store->RecoverDeletedPads({"notepad_orphan.txt", "notepad_note_1.txt"}).isEmpty());
        QVERIFY(m_dialogs->lastText().contains("notepad_orphan.txt"));
        QVERIFY(m_dialogs->lastText().contains("notepad_note_1.txt"));
        QCOMPARE(store->tree(), (QStringList{"note_1", "notepad_orphan.txt"}));

        // A rename never picks a file that another note owns, even before that file exists on disk.
        QFile::remove(live.fn);
        QVERIFY(store->NewNoteFilePath("note_1") != live.fn);

        // A hand-edited list naming one file for two notes: the second gets a file of its own.
        auto twin = freshStore();
        const QString shared = notes() + "notepad_shared.txt";
        SaveLines({"shared"}, shared);
        WriteBytesToNewFile(twin->paths().padsFile,
                            crlf({"[pads Count]", "2", "[pads list]", "one", "two", "[one]", "name=one",
                                  "filename=" + shared, "[two]", "name=two", "filename=" + shared}));
        twin->LoadPads();
        QCOMPARE(twin->FindPadByName("one")->fn, shared);
        QVERIFY(twin->FindPadByName("two")->fn != shared);
        QVERIFY(!twin->FindPadByName("two")->fn.isEmpty());
    }

    // A file name in the list that would name something outside the notes folder (the folder itself, the
    // one above, a name cut short by a NUL) is refused and named; the note gets a file of its own there.
    void unsafeFileNameFromTheList_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << "..";
        QTest::newRow("the folder itself") << ".";
        QTest::newRow("parent folder after a path") << "/tmp/notes/..";
        QTest::newRow("parent folder, Windows path") << "C:\\notes\\..";
        QTest::newRow("NUL cuts the name short") << QString("..") + QChar(0) + "x.txt";
    }
    void unsafeFileNameFromTheList()
    {
        QFETCH(QString, fileName);
        auto store = freshStore();
        QDir().mkpath(notes());
        const QByteArray listBytes = crlf(
            {"[pads Count]", "1", "[pads list]", "Shopping", "[Shopping]", "name=Shopping", "filename=" + fileName});
        WriteBytesToNewFile(store->paths().padsFile, listBytes);
        store->LoadPads();
        TPadEntry* pad = store->FindPadByName("Shopping");
        QVERIFY(pad);
        QVERIFY2(m_dialogs->texts().join(" ").contains("not a file name in the notes folder"),
                 qPrintable(m_dialogs->texts().join(" | ")));

        FakeEditor editor;
        pad->editor = &editor;
        store->LoadNoteText(*pad);
        QVERIFY(pad->loaded);
        editor.type("milk");
        QVERIFY(store->SavePadFile(*pad));
        const QFileInfo file(pad->fn);
        QCOMPARE(file.absolutePath() + u'/', notes());
        QVERIFY(file.fileName().startsWith("notepad_"));
        QCOMPARE(DecodeEditorText(fileBytes(pad->fn)), QString("milk"));
        pad->editor = nullptr;
    }

    // A link in the place of the notes folder: nothing is read from where it points or written there.
    // The link is set aside (said once), a real private folder takes its place, and notes opened and
    // saved from then on live there.
    void linkInPlaceOfTheNotesFolder()
    {
        auto store = freshStore();
        QTemporaryDir elsewhere;
        const QString outsideNote = elsewhere.filePath("notepad_Shopping.txt");
        SaveLines({"outside"}, outsideNote);
        const QByteArray outsideBytes = fileBytes(outsideNote);
        QVERIFY(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                          QFile::encodeName(ExcludeTrailingSlash(notes())).constData()) == 0);
        WriteBytesToNewFile(store->paths().padsFile, crlf({"[pads Count]", "1", "[pads list]", "Shopping", "[Shopping]",
                                                           "name=Shopping", "filename=notepad_Shopping.txt"}));
        store->LoadPads();
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY2(m_dialogs->lastText().contains("was a link to another place"), qPrintable(m_dialogs->lastText()));
        const QStringList aside = QDir(m_env->dataFolder()).entryList({"ReradAzev_*.other-program"}, QDir::AllEntries);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFileInfo(m_env->dataFolder() + aside.first()).isSymLink());

        TPadEntry* pad = store->FindPadByName("Shopping");
        FakeEditor editor;
        pad->editor = &editor;
        store->LoadNoteText(*pad);
        QCOMPARE(editor.content, QString());
        editor.type("mine");
        QVERIFY(store->SavePadFile(*pad));
        pad->editor = nullptr;
        QVERIFY(!QFileInfo(ExcludeTrailingSlash(notes())).isSymLink());
        struct stat st = {};
        QVERIFY(::stat(QFile::encodeName(notes()).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(DecodeEditorText(fileBytes(pad->fn)), QString("mine"));
        QCOMPARE(fileBytes(outsideNote), outsideBytes);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notepad_Shopping.txt"});
    }

    // Another program puts a link (to a list of its own elsewhere), a named pipe or a folder in the place
    // of the notes list or its safety copy. Nothing is read from it, written through it, or waited on:
    // it is set aside by name and said once, the notes load from what is the program's own, and the next
    // write puts a regular file in its place.
    void foreignEntryInPlaceOfTheList_data()
    {
        QTest::addColumn<QString>("which"); // "list", "safety copy"
        QTest::addColumn<QString>("entry"); // "link", "fifo", "folder"
        QTest::addColumn<QString>("notice");
        for (const char* which : {"list", "safety copy"}) {
            QTest::addRow("%s, link", which) << which << "link"
                                             << "a link to another file";
            QTest::addRow("%s, named pipe", which) << which << "fifo"
                                                   << "something that is not a file";
            QTest::addRow("%s, folder", which) << which << "folder"
                                               << "a folder";
        }
    }
    void foreignEntryInPlaceOfTheList()
    {
        QFETCH(QString, which);
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        auto store = freshStore();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("theirs.ini");
        const QByteArray theirs = crlf(
            {"[pads Count]", "1", "[pads list]", "Theirs", "[Theirs]", "name=Theirs", "filename=notepad_Theirs.txt"});
        WriteBytesToNewFile(outside, theirs);
        store->AddPadWithText("Mine", EncodeEditorText("mine"));
        store->SavePads();
        const QString list = store->paths().padsFile;
        store->LoadPads(); // keeps the safety copy of a list that loaded cleanly
        const QString validBak = list + ".VALIDBAK";
        QVERIFY(QFileInfo(validBak).isFile());
        const QString path = which == "list" ? list : validBak;
        QVERIFY(QFile::remove(path));
        QVERIFY(PlaceForeignEntry(path, entry, entry == "link" ? outside : QStringLiteral("inside")));
        m_dialogs->clear();

        auto again = std::make_unique<PadStore>();
        again->LoadPads();
        QVERIFY(again->FindPadByName("Mine"));
        QVERIFY(!again->FindPadByName("Theirs"));
        const QString said = m_dialogs->texts().join(" | ");
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY2(said.contains(notice) && said.contains(".other-program"), qPrintable(said));
        const QStringList aside = QDir(m_env->dataFolder())
                                      .entryList({QFileInfo(path).fileName() + "_*.other-program"},
                                                 QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        const QString kept = m_env->dataFolder() + aside.first();
        QCOMPARE(EntryKindOf(kept), entry == "link"     ? EntryKind::Link
                                    : entry == "folder" ? EntryKind::Folder
                                                        : EntryKind::Other);
        if (entry == "folder") {
            QCOMPARE(fileBytes(kept + "/inside.txt"), QByteArray("inside"));
        }

        again->SavePads();
        again->LoadPads(); // writes the safety copy again
        QCOMPARE(EntryKindOf(list), EntryKind::Regular);
        QCOMPARE(EntryKindOf(validBak), EntryKind::Regular);
        QCOMPARE(fileBytes(outside), theirs);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"theirs.ini"});
    }

    // The copy kept before a save is made only of a regular file no larger than a note, and never
    // written through a link: a note file another program made giant is not copied (said in the log),
    // and the note's text is saved all the same.
    void backupCopyIsCappedAndNeverThroughALink()
    {
        auto store = freshStore();
        store->insaneBackup = true;
        TPadEntry& pad = store->AddPadWithText("Big", EncodeEditorText("first"));
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad);
        {
            QFile f(pad.fn);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(kMaxNoteBytes + 1));
        }
        editor.type(" and more");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No backup copy of .*notepad_Big\\.txt was kept"));
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(DecodeEditorText(fileBytes(pad.fn)), editor.content);
        const QString backups = store->paths().backupFolder;
        QCOMPARE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{});

        // A link already standing at the copy's name is left as it is, its target unchanged.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("theirs.txt");
        WriteBytesToNewFile(outside, "theirs");
        const QString backupName = IncludeTrailingSlash(backups) + QFileInfo(pad.fn).fileName() + u'.' +
                                   appClock().now().toString("yyyyMMdd_hhmmss") + ".txt";
        QVERIFY(QFile::link(outside, backupName));
        editor.type(" again");
        QVERIFY(store->SavePadFile(pad));
        QCOMPARE(fileBytes(outside), QByteArray("theirs"));
        QVERIFY(QFileInfo(backupName).isSymLink());
        pad.editor = nullptr;
    }

    // The folders the notes make in the data folder are private to the user, whatever the umask.
    void notesFoldersArePrivate()
    {
        auto store = freshStore();
        store->insaneBackup = true;
        TPadEntry& pad = store->AddPad();
        FakeEditor editor;
        pad.editor = &editor;
        store->LoadNoteText(pad); // makes the notes folder and an empty file
        editor.type("one");
        QVERIFY(store->SavePadFile(pad));
        editor.type(" two");
        QVERIFY(store->SavePadFile(pad)); // keeps a backup copy first
        pad.editor = nullptr;
        for (const QString& folder : {notes(), store->paths().backupFolder}) {
            struct stat st = {};
            QVERIFY2(::stat(QFile::encodeName(folder).constData(), &st) == 0, qPrintable(folder));
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
        }
    }

    // Deleted notes are nameless: no lookup finds them, so nothing can act on the wrong note.
    void lookupsIgnoreDeletedNotes()
    {
        auto store = freshStore();
        store->AddPad();
        store->AddPad();
        store->SavePads();
        store->DeletePad(0);
        QVERIFY(!store->FindPadByName(""));
        QVERIFY(!store->FindPadByName("note_1"));
        QCOMPARE(store->CheckNewName("note_1"), PadStore::NameCheck::Ok);
        QCOMPARE(store->NewPadName(), QString("note_1"));
        QCOMPARE(store->FindPadByName("note_2")->Name, QString("note_2"));
    }

    // ".VALIDBAK" keeps the last list that loaded cleanly and stands in when the list is damaged.
    void validBakStandsInForADamagedList_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("unreadable") << "unreadable";
    }
    void validBakStandsInForADamagedList()
    {
        QFETCH(QString, damage);
        auto store = freshStore();
        store->AddPad();
        store->AddPad();
        store->SavePads();
        store->LoadPads(); // a clean load: this list becomes the safety copy
        const QString padsFile = store->paths().padsFile;
        QCOMPARE(fileBytes(padsFile + ".VALIDBAK"), fileBytes(padsFile));
        const QString firstFile = store->FindPadByName("note_1")->fn;
        store->AddPad(); // a later save leaves the safety copy alone
        store->SavePads();
        QVERIFY(fileBytes(padsFile + ".VALIDBAK") != fileBytes(padsFile));

        QFile::remove(padsFile);
        if (damage == "empty") {
            WriteBytesToNewFile(padsFile, {});
        } else if (damage == "garbage") {
            WriteBytesToNewFile(padsFile, "\x01\x02junk\r\n");
        } else if (damage == "unreadable") {
            QDir().mkpath(padsFile); // exists, but cannot be read as a file
        }
        m_dialogs->clear();
        store->LoadPads();
        QCOMPARE(store->tree(), (QStringList{"note_1", "note_2"}));
        QCOMPARE(store->FindPadByName("note_1")->fn, firstFile);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(m_dialogs->lastText().startsWith(padsFile + " "));
        QVERIFY(m_dialogs->lastText().contains(".VALIDBAK"));
    }

    // A list read with any line break (and no break after its last line) gives every note its own
    // settings, shared values and all.
    void listLoadsWithAnyLineBreak_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void listLoadsWithAnyLineBreak()
    {
        QFETCH(QByteArray, lineBreak);
        auto store = freshStore();
        const QByteArray folder = notes().toUtf8();
        QList<QByteArray> lines{"[pads Count]", "2", "[pads list]", "Beta", "Alpha"};
        for (const QByteArray& name : {QByteArray("Alpha"), QByteArray("Beta")}) {
            lines << "[" + name + "]"
                  << "name=" + name << "filename=" + folder + "notepad_" + name + ".txt"
                  << "x=20"
                  << "y=20"
                  << "visible=" + QByteArray(name == "Beta" ? "1" : "0");
        }
        WriteBytesToNewFile(store->paths().padsFile, lines.join(lineBreak));
        store->LoadPads();
        QVERIFY(store->loadedCleanly());
        QCOMPARE(store->tree(), (QStringList{"Beta", "Alpha"}));
        const TPadEntry* alpha = store->FindPadByName("Alpha");
        const TPadEntry* beta = store->FindPadByName("Beta");
        QVERIFY(alpha && beta);
        QCOMPARE(alpha->fn, notes() + "notepad_Alpha.txt");
        QCOMPARE(beta->fn, notes() + "notepad_Beta.txt");
        QCOMPARE(alpha->_x, 20);
        QCOMPARE(beta->_y, 20);
        QVERIFY(!alpha->visible);
        QVERIFY(beta->visible);
    }

    // A list's names read back as its encoding says: UTF-8 with or without a byte order mark, a list
    // that is not UTF-8 as Windows-1252, UTF-16, and a byte order mark inside a line stays text.
    void listLoadsInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("encoding");
        const QString cafe = QStringLiteral("Caf\u00E9 \u0441\u0447\u0451\u0442");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") << cafe.toUtf8() << cafe << "utf8";
        QTest::newRow("UTF-8") << QByteArray() << cafe.toUtf8() << cafe << "utf8";
        QTest::newRow("Windows-1252") << QByteArray() << QByteArray("Caf\xE9 \x80")
                                      << QStringLiteral("Caf\u00E9 \u20AC") << "utf8";
        QTest::newRow("mark inside a line") << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBFmarked")
                                            << QStringLiteral("\uFEFFmarked") << "utf8";
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") << cafe.toUtf8() << cafe << "utf16";
    }
    void listLoadsInEveryEncoding()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);
        QFETCH(QString, encoding);
        auto store = freshStore();
        const QByteArray folder = notes().toUtf8();
        const QList<QByteArray> lines{"[pads Count]", "2",
                                      "[pads list]",  name,
                                      "Plain",        "[" + name + "]",
                                      "name=" + name, "filename=" + folder + "one.txt",
                                      "x=31",         "[Plain]",
                                      "name=Plain",   "filename=" + folder + "two.txt",
                                      "x=32"};
        QByteArray bytes = lines.join("\r\n");
        if (encoding == "utf16") {
            const QString text = QString::fromUtf8(bytes);
            bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        WriteBytesToNewFile(store->paths().padsFile, start + bytes);
        store->LoadPads();
        QVERIFY(store->loadedCleanly());
        QCOMPARE(store->tree(), (QStringList{expected, "Plain"}));
        const TPadEntry* pad = store->FindPadByName(expected);
        QVERIFY(pad);
        QCOMPARE(pad->fn, notes() + "one.txt");
        QCOMPARE(pad->_x, 31);
        QCOMPARE(store->FindPadByName("Plain")->_x, 32);
    }

    // A clean load renews a safety copy that differs from the list, also when only its bytes differ.
    void cleanLoadRenewsADifferentSafetyCopy()
    {
        auto store = freshStore();
        store->AddPad();
        store->AddPad();
        store->SavePads();
        const QString padsFile = store->paths().padsFile;
        QByteArray other = fileBytes(padsFile);
        other[other.size() - 3] = other.at(other.size() - 3) == '0' ? '1' : '0'; // the same length
        WriteBytesToNewFile(padsFile + ".VALIDBAK", other);
        store->LoadPads();
        QVERIFY(store->loadedCleanly());
        QCOMPARE(fileBytes(padsFile + ".VALIDBAK"), fileBytes(padsFile));
    }

    // The close writes the list when only the look of a note or the tree order changed.
    void closeSavesWhatOnlyTheListHolds_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("line");
        QTest::newRow("font") << "font"
                              << "font=Mono,12,B,0,clWindowText,1";
        QTest::newRow("colour") << "color"
                                << "color=255";
        QTest::newRow("place") << "x"
                               << "x=77";
        QTest::newRow("state") << "state"
                               << "state=0";
        QTest::newRow("open") << "visible"
                              << "visible=1";
        QTest::newRow("tree order") << "move"
                                    << "note_1";
    }
    void closeSavesWhatOnlyTheListHolds()
    {
        QFETCH(QString, change);
        QFETCH(QString, line);
        auto store = freshStore();
        store->AddPad();
        store->AddPad();
        store->SavePads();
        store->LoadPads();
        QVERIFY(!store->SavePadsIfChanged());
        TPadEntry& pad = *store->FindPadByName("note_1");
        if (change == "font") {
            pad.font.name = "Mono";
            pad.font.size = 12;
            pad.font.bold = true;
        } else if (change == "color") {
            pad.color = 255;
        } else if (change == "x") {
            pad._x = 77;
        } else if (change == "state") {
            pad.State = 0;
        } else if (change == "visible") {
            pad.visible = true;
        } else {
            QVERIFY(store->MoveTreeNode(0, 1));
        }
        QVERIFY(store->SavePadsIfChanged());
        const QStringList written = LoadLines(store->paths().padsFile);
        if (change == "move") {
            QCOMPARE(written.mid(3, 2), (QStringList{"note_2", "note_1"}));
        } else {
            QVERIFY(written.contains(line));
        }
        QVERIFY(!store->SavePadsIfChanged());
    }

    // A list that cannot be read, without a good safety copy, is kept aside and never written over; the
    // notes whose files lie in the folder come back under their names.
    void unreadableListIsKeptAndNotesComeBack_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("two bytes") << QByteArray("\xef\xbb");
        QByteArray random(64 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(19);
        for (char& c : random) {
            c = char(generator.bounded(256));
        }
        QTest::newRow("64 KB of random bytes") << random;
        QTest::newRow("a 3 MB line") << QByteArray(3 * 1024 * 1024, 'x');
        QByteArray sections;
        for (int i = 0; i < 300000; ++i) {
            sections += "[s" + QByteArray::number(i) + "]\r\n";
        }
        QTest::newRow("300,000 sections") << sections;
    }
    void unreadableListIsKeptAndNotesComeBack()
    {
        QFETCH(QByteArray, damage);
        auto store = freshStore();
        const QString padsFile = store->paths().padsFile;
        store->RenamePad(store->AddPad(), "alpha");
        store->RenamePad(store->AddPad(), "beta");
        SaveLines({"alpha text"}, store->FindPadByName("alpha")->fn);
        SaveLines({"beta text"}, store->FindPadByName("beta")->fn);
        store->SavePads();
        QFile::remove(padsFile + ".VALIDBAK");
        WriteBytesToNewFile(padsFile, damage);

        m_dialogs->clear();
        store->LoadPads();
        QVERIFY(!store->loadedCleanly());
        QCOMPARE(namesAndTexts(*store), (QStringList{"alpha=alpha text", "beta=beta text"}));
        QCOMPARE(m_dialogs->shown().size(), 1);
        const QString text = m_dialogs->lastText();
        QVERIFY2(text.contains(padsFile) && text.contains("alpha, beta"), qPrintable(text));
        const QStringList kept = QDir(m_env->dataFolder()).entryList({"ReradAzev.ini.unreadable-*"});
        QCOMPARE(kept.size(), 1);
        QVERIFY(text.contains(kept.first()));
        QVERIFY(fileBytes(m_env->dataFolder() + kept.first()) == damage);

        // The close writes the list again; the next start finds both notes and copies nothing more.
        QVERIFY(store->SavePadsIfChanged());
        PadStore next;
        next.LoadPads();
        QVERIFY(next.loadedCleanly());
        QCOMPARE(namesAndTexts(next), (QStringList{"alpha=alpha text", "beta=beta text"}));
        QCOMPARE(QDir(m_env->dataFolder()).entryList({"ReradAzev.ini.unreadable-*"}).size(), 1);
    }

    // A list cut short loads what is whole, finds each note's file by its name, leaves the safety copy
    // as the last clean load made it, and says so.
    void truncatedListLoadsWhatIsWhole_data()
    {
        QTest::addColumn<QString>("cutAfter");
        QTest::newRow("after the names") << "gamma";
        QTest::newRow("inside a block, before its file") << "name=beta";
        QTest::newRow("inside the names") << "alpha";
    }
    void truncatedListLoadsWhatIsWhole()
    {
        QFETCH(QString, cutAfter);
        auto store = freshStore();
        const QString padsFile = store->paths().padsFile;
        store->RenamePad(store->AddPad(), "alpha");
        store->SavePads();
        store->LoadPads(); // clean: the safety copy holds "alpha" alone
        const QByteArray safety = fileBytes(padsFile + ".VALIDBAK");
        store->RenamePad(store->AddPad(), "beta");
        store->RenamePad(store->AddPad(), "gamma");
        for (const QString& name : QStringList{"alpha", "beta", "gamma"}) {
            SaveLines({name + " text"}, store->FindPadByName(name)->fn);
        }
        store->FindPadByName("alpha")->color = 255;
        store->SavePads();
        QStringList lines = LoadLines(padsFile);
        WriteBytesToNewFile(padsFile, EncodeLines(lines.mid(0, lines.indexOf(cutAfter) + 1)));

        m_dialogs->clear();
        store->LoadPads();
        QVERIFY(!store->loadedCleanly());
        QCOMPARE(namesAndTexts(*store), (QStringList{"alpha=alpha text", "beta=beta text", "gamma=gamma text"}));
        QCOMPARE(QDir(notes()).entryList(QDir::Files).size(), 3);
        QCOMPARE(fileBytes(padsFile + ".VALIDBAK"), safety);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY2(m_dialogs->lastText().contains("incomplete"), qPrintable(m_dialogs->lastText()));
        // What the damaged list still held whole is kept.
        if (cutAfter == "name=beta") {
            QCOMPARE(store->FindPadByName("alpha")->color, 255);
        }
    }

    // Renaming and deleting move the note's file and rewrite the list: a kill between the steps
    // leaves the text under the old or the new name, and no second name behind.
    void killBetweenStepsKeepsTheText_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rename, file has both names") << "rename"
                                                     << "second name" << QStringList{"memo=memo text"};
        QTest::newRow("rename, list written") << "rename"
                                              << "list written" << QStringList{"memo2=memo text"};
        QTest::newRow("rename, not killed") << "rename"
                                            << "" << QStringList{"memo2=memo text"};
        QTest::newRow("delete, list written") << "delete"
                                              << "list written" << QStringList{};
        QTest::newRow("delete, not killed") << "delete"
                                            << "" << QStringList{};
    }
    void killBetweenStepsKeepsTheText()
    {
        QFETCH(QString, operation);
        QFETCH(QString, killAt);
        QFETCH(QStringList, expected);
        auto store = freshStore();
        TPadEntry& memo = store->AddPad();
        store->RenamePad(memo, "memo");
        SaveLines({"memo text"}, memo.fn);
        store->SavePads();
        store->onStep = [killAt](const char* step) {
            if (killAt == QLatin1String(step)) {
                throw Killed{};
            }
        };
        try {
            if (operation == "rename") {
                store->RenamePad(memo, "memo2");
            } else {
                store->DeletePad(0);
            }
        } catch (const Killed&) {
        }
        store.reset();

        PadStore next;
        next.LoadPads();
        QCOMPARE(namesAndTexts(next), expected);
        const QStringList left = next.GetDeletedPads();
        if (operation == "rename") {
            QCOMPARE(left, QStringList{});
            QCOMPARE(QDir(notes()).entryList(QDir::Files).size(), 1);
        } else {
            // The deleted note's text stays recoverable, under its own name or retired.
            QCOMPARE(left.size(), 1);
            QCOMPARE(LoadLines(notes() + left.first()), QStringList{"memo text"});
        }
    }

    // On a full disk a rename or delete changes nothing: the note keeps its name, file and text, in
    // memory and at the next start.
    void fullDiskRenameOrDeleteChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void fullDiskRenameOrDeleteChangesNothing()
    {
        QFETCH(QString, operation);
        FullDisk disk(256);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        SetAppSettingsFolder(disk.path() + "data/");
        {
            PadStore store;
            store.LoadPads();
            TPadEntry& memo = store.AddPad();
            store.RenamePad(memo, "memo");
            SaveLines({"memo text"}, memo.fn);
            store.SavePads();
            const QString file = memo.fn;
            const QByteArray list = fileBytes(store.paths().padsFile);
            disk.fill();
            try {
                if (operation == "rename") {
                    store.RenamePad(memo, "memo2");
                } else {
                    store.DeletePad(0);
                }
                QFAIL("no error raised");
            } catch (const AppError& e) {
                QVERIFY2(e.message().contains("No space left"), qPrintable(e.message()));
            }
            if (operation == "rename") {
                QCOMPARE(memo.Name, QString("memo"));
                QCOMPARE(memo.fn, file);
                QCOMPARE(store.tree(), QStringList{"memo"});
            }
            QCOMPARE(QDir(disk.path() + "data/ReradAzev/").entryList(QDir::Files), QStringList{"notepad_memo.txt"});
            QCOMPARE(fileBytes(store.paths().padsFile), list);
            disk.release();
            PadStore next;
            next.LoadPads();
            QCOMPARE(namesAndTexts(next), QStringList{"memo=memo text"});
        }
        m_env->resetDataFolder();
    }

    // With background writes (the notes page) a rename or delete whose list write fails on a full disk is
    // reported, and the file is neither unnamed nor retired: once the list can be written the note has
    // its new name with its text, or the deleted note's text is offered among the deleted notes.
    void fullDiskInBackgroundKeepsTheText_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("rename") << "rename" << QStringList{"memo2=memo text"} << QStringList{};
        QTest::newRow("delete") << "delete" << QStringList{} << QStringList{"notepad_memo.txt"};
    }
    void fullDiskInBackgroundKeepsTheText()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, deleted);
        FullDisk disk(256);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        SetAppSettingsFolder(disk.path() + "data/");
        {
            QStringList reports;
            PadStore store;
            store.LoadPads();
            store.writeInBackground([&reports](const QString& message) { reports.append(message); });
            TPadEntry& memo = store.AddPad();
            SaveLines({"memo text"}, memo.fn);
            store.RenamePad(memo, "memo");
            store.waitForWrites();
            const QByteArray list = fileBytes(store.paths().padsFile);
            disk.fill();
            if (operation == "rename") {
                store.RenamePad(memo, "memo2");
            } else {
                store.DeletePad(0);
            }
            store.waitForWrites();
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports.first().contains("No space left"), qPrintable(reports.first()));
            QCOMPARE(fileBytes(store.paths().padsFile), list);
            QCOMPARE(LoadLines(disk.path() + "data/ReradAzev/notepad_memo.txt"), QStringList{"memo text"});
            disk.release();
            QVERIFY(store.SavePadsIfChanged());
        }
        PadStore next;
        next.LoadPads();
        QCOMPARE(namesAndTexts(next), expected);
        QCOMPARE(next.GetDeletedPads(), deleted);
        // No second name of the renamed note's file is left behind.
        QCOMPARE(QDir(disk.path() + "data/ReradAzev/").entryList(QDir::Files).size(), 1);
        m_env->resetDataFolder();
    }

    // Only the files "Get Deleted Pads" offers can be recovered, each once: a line typed twice or a
    // name that never existed makes no empty note.
    void recoverTakesOnlyOfferedFiles()
    {
        auto store = freshStore();
        TPadEntry& keep = store->AddPad();
        TPadEntry& gone = store->AddPad();
        SaveLines({"g"}, gone.fn);
        store->SavePads();
        m_clock->set(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
        store->DeletePad(1);
        const QString retired = "notepad_note_2.txt_20240506_070809_010.del";
        QCOMPARE(store->GetDeletedPads(), QStringList{retired});
        m_dialogs->clear();
        const QList<TPadEntry*> back = store->RecoverDeletedPads(
            {retired, retired, "notepad_never.txt", "notepad_never.txt_20240506_070809_010.del", keep.fn});
        QCOMPARE(back.size(), 1);
        QCOMPARE(LoadLines(back.first()->fn), QStringList{"g"});
        QCOMPARE(store->tree().size(), 2);
        QCOMPARE(m_dialogs->shown().size(), 1);
        const QString text = m_dialogs->lastText();
        QVERIFY2(text.contains("notepad_never.txt") && text.contains("notepad_note_1.txt"), qPrintable(text));
        QVERIFY(!QFile::exists(notes() + "notepad_never.txt"));
    }

    void failedPadsFileWriteRaises()
    {
        auto store = freshStore();
        QDir().mkpath(store->paths().padsFile);
        try {
            store->SavePads();
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QVERIFY(e.message().startsWith("Could not write file: " + store->paths().padsFile));
        }
    }
};

QTEST_GUILESS_MAIN(TestPadStore)
#include "tst_padstore.moc"
