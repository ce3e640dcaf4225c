/*
 * Tests how notes are imported from a folder and exported back to one. initTestCase writes one
 * fixture folder of awkward source files and builds a single import plan from it, and the
 * data-driven plan tests all read that plan. The apply, export and round-trip tests each start
 * from a reset data folder through freshStore, call PlanFolderImport then ApplyFolderImport, or
 * NotesForExport then ExportNotesToFolder, and check the bytes on disk. The scripted dialogs are
 * cleared before every test, so each test sees only the dialogs it caused.
 */
#include "common/textfiles.h"
#include "notes/notefiles.h"
#include "notes/notesfolder.h"
#include "notes/padstore.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The notes of a store with the bytes of their files, in tree order.
QList<QPair<QString, QByteArray>> notesOf(const PadStore& store)
{
    // A name in the tree with no pad records "<no note>", so the list comparison fails with a
    // readable difference instead of dereferencing null.
    QList<QPair<QString, QByteArray>> result;
    for (const QString& name : store.tree()) {
        const TPadEntry* pad = store.FindPadByName(name);
        result.append({name, pad ? TestFileBytes(pad->fn) : QByteArray("<no note>")});
    }
    return result;
}

// The explicit length keeps the embedded NUL bytes, which would otherwise end the C string literal
// early.
const QByteArray kUtf16("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0\n\0", 14);
const QByteArray kWindows1252("Caf\xE9 au lait\r\n");
} // namespace

class TestNotesFolder : public QObject
{
    Q_OBJECT

private:
    // Owns the test environment whose data folder freshStore resets.
    std::unique_ptr<TestEnv> m_env;
    // Records every dialog shown; init clears it, and applyAddsNotesWithTheirBytes expects it to
    // stay empty.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Holds the fixture files under "in/" for the whole test case, so m_plan's paths stay valid.
    QTemporaryDir m_fixture;
    // Built once in initTestCase with "Existing" as an already taken name; the plan tests only
    // read it.
    FolderImportPlan m_plan;

    // The trailing "/" lets file names be appended directly.
    QString source() const { return m_fixture.path() + "/in/"; }

    // Resets the data folder before loading, so the returned store sees none of the notes an
    // earlier test saved.
    std::unique_ptr<PadStore> freshStore()
    {
        m_env->resetDataFolder();
        auto store = std::make_unique<PadStore>();
        store->LoadPads();
        return store;
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        const QString in = source();
        WriteTestFile(in + "Plain.txt", "plain text\n");
        WriteTestFile(in + "Plain.md", "# plain heading\n");
        WriteTestFile(in + "Work/Projects/Plan.md", "nested\n");
        // The escaped quotes check that the title value is unquoted and unescaped, giving the note
        // name Front "Title".
        WriteTestFile(in + "titled.md", "---\ntitle: \"Front \\\"Title\\\"\"\ntags: [a]\n---\nbody\n");
        // There is no closing "---", so the block is not front matter and the name falls back to
        // the file name.
        WriteTestFile(in + "unclosed.md", "---\ntitle: Not front matter\nbody\n");
        WriteTestFile(in + "utf16.txt", kUtf16);
        WriteTestFile(in + "cp1252.txt", kWindows1252);
        WriteTestFile(in + "binary.md", QByteArray("abc\0def", 7));
        // The literal is split because a hex escape takes every following hex digit, and "a" is
        // one.
        WriteTestFile(in + "utf16 nul.txt", QByteArray("\xFF\xFE"
                                                       "a\0\0\0b\0",
                                                       8));
        {
            // The inner block closes the file when QFile is destroyed, before the plan reads it.
            QFile big(in + "big.txt");
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(kMaxNoteBytes + 1)); // sparse: no 16 MB written
        }
        QVERIFY(QFile::link(in + "Plain.txt", in + "link.md"));
        QVERIFY(QFile::link(in + "Work", in + "linked folder"));
        // A newline is allowed in a file name on Unix file systems, so the plan must reject it
        // itself.
        WriteTestFile(in + "line\nbreak.md", "x");
        WriteTestFile(in + u8("a=b [x] \"q\" 'z' \xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC.md"), "tricky\n");
        WriteTestFile(in + "existing.md", "from the folder\n");
        // The name clashes with a list section's name and must be numbered.
        WriteTestFile(in + "pads list.txt", "reserved\n");
        // Dropping "[" leaves nothing of the name.
        WriteTestFile(in + "[.md", "only a bracket\n");
        // Not a note type, so it is only counted in otherFiles.
        WriteTestFile(in + "image.png", "\x89PNG");
        WriteTestFile(in + ".hidden.md", "hidden\n");
        WriteTestFile(in + ".obsidian/workspace.md", "hidden folder\n");

        // "Existing" differs in case from existing.md, which tests that clashes ignore case.
        m_plan = PlanFolderImport(in, {"Existing"});
    }
    void init() { m_dialogs->clear(); }

    void planTakesOrSkipsEachFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");   // the note's name; empty when skipped
        QTest::addColumn<QString>("reason"); // part of the reason when skipped
        // Plain.md and Plain.txt both map to "Plain"; the Markdown file keeps it and the text file
        // becomes "Plain (2)".
        QTest::newRow("plain text") << "Plain.txt"
                                    << "Plain (2)" << QString();
        QTest::newRow("Markdown, first of a clash") << "Plain.md"
                                                    << "Plain" << QString();
        QTest::newRow("nested folders") << "Work/Projects/Plan.md"
                                        << "Work/Projects/Plan" << QString();
        QTest::newRow("front matter title") << "titled.md"
                                            << "Front \"Title\"" << QString();
        QTest::newRow("unclosed front matter") << "unclosed.md"
                                               << "unclosed" << QString();
        QTest::newRow("UTF-16 with mark") << "utf16.txt"
                                          << "utf16" << QString();
        QTest::newRow("Windows-1252") << "cp1252.txt"
                                      << "cp1252" << QString();
        // Only the "[" is removed; "]", quotes, "=" and non-Latin letters stay in the name.
        QTest::newRow("tricky characters")
            << u8("a=b [x] \"q\" 'z' \xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC.md")
            << u8("a=b x] \"q\" 'z' \xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC") << QString();
        QTest::newRow("clash with a note, other case") << "existing.md"
                                                       << "existing (2)" << QString();
        QTest::newRow("a list section's name") << "pads list.txt"
                                               << "pads list (2)" << QString();
        QTest::newRow("binary") << "binary.md" << QString() << "NUL";
        QTest::newRow("UTF-16 holding NUL") << "utf16 nul.txt" << QString() << "NUL";
        QTest::newRow("over 16 MB") << "big.txt" << QString() << "16 MB";
        QTest::newRow("link to a file") << "link.md" << QString() << "link";
        QTest::newRow("link to a folder") << "linked folder" << QString() << "link";
        QTest::newRow("line break in the name") << "line\nbreak.md" << QString() << "line break";
        QTest::newRow("nothing left of the name") << "[.md" << QString() << "blank";
    }
    void planTakesOrSkipsEachFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(m_plan.error.isEmpty());
        const auto taken = std::find_if(m_plan.files.cbegin(), m_plan.files.cend(),
                                        [&](const FolderImportFile& f) { return f.relative == file; });
        const auto skipped = std::find_if(m_plan.skipped.cbegin(), m_plan.skipped.cend(),
                                          [&](const FolderFileProblem& p) { return p.file == file; });
        // A file must be in exactly one of the two lists; the failure message for a taken file
        // shows the skip reason if it was skipped.
        if (name.isEmpty()) {
            QVERIFY2(taken == m_plan.files.cend(), qPrintable(file));
            QVERIFY2(skipped != m_plan.skipped.cend(), qPrintable(file));
            QVERIFY2(skipped->reason.contains(reason), qPrintable(skipped->reason));
        } else {
            QVERIFY2(skipped == m_plan.skipped.cend(),
                     qPrintable(file + ": " + (skipped == m_plan.skipped.cend() ? QString() : skipped->reason)));
            QVERIFY2(taken != m_plan.files.cend(), qPrintable(file));
            QCOMPARE(taken->name, name);
        }
    }

    // Hidden entries and other file types are passed over, not reported one by one; a clash is counted.
    void planLeavesOtherFilesAlone()
    {
        for (const FolderImportFile& f : m_plan.files) {
            // u'.' + "hidden" builds ".hidden"; neither hidden file nor anything under .obsidian
            // may be planned.
            QVERIFY2(!f.relative.contains(u'.' + QString("hidden")) && !f.relative.startsWith(".obsidian"),
                     qPrintable(f.relative));
        }
        // Only image.png counts as another file; hidden entries are not counted.
        QCOMPARE(m_plan.otherFiles, 1);
        // Three names were numbered: "Plain (2)", "existing (2)" and "pads list (2)".
        QCOMPARE(m_plan.renamedCount(), 3);
        // A folder that does not exist gives a plan with an error set.
        QCOMPARE(PlanFolderImport(m_fixture.path() + "/missing", {}).error.isEmpty(), false);
    }

    // The notes hold the files' bytes exactly, the list names them after a reload, and a note of the
    // same name is never written over.
    void applyAddsNotesWithTheirBytes()
    {
        auto store = freshStore();
        // The note is saved before planning, so the apply step must find it and number the
        // clashing file instead of writing over it.
        TPadEntry& existing = store->AddPadWithText("Existing", "keep me\n");
        store->SavePads();
        const FolderImportPlan plan = PlanFolderImport(source(), {"Existing"});
        const FolderImportResult result = ApplyFolderImport(plan, *store);
        QVERIFY(result.failed.isEmpty());
        QVERIFY(result.listError.isEmpty());
        QCOMPARE(result.added.size(), plan.files.size());
        QCOMPARE(TestFileBytes(existing.fn), QByteArray("keep me\n"));

        // A second store loaded from disk checks that the list itself was saved, not just the
        // files.
        PadStore reloaded;
        reloaded.LoadPads();
        QVERIFY2(m_dialogs->shown().isEmpty(), qPrintable(m_dialogs->lastText()));
        // The extra entry is the "Existing" note added above.
        QCOMPARE(reloaded.tree().size(), plan.files.size() + 1);
        for (const FolderImportFile& f : plan.files) {
            const TPadEntry* pad = reloaded.FindPadByName(f.name);
            QVERIFY2(pad, qPrintable(f.name));
            QCOMPARE(TestFileBytes(pad->fn), TestFileBytes(f.path));
        }
        // The stored bytes are untouched, so the encoding is only decoded on read; the literal is
        // split because "e" would continue the hex escape.
        QCOMPARE(DecodeEditorText(TestFileBytes(reloaded.FindPadByName("utf16")->fn)), u8("Gr\xC3\xBC\xC3\x9F"
                                                                                          "e"));
        QCOMPARE(DecodeEditorText(TestFileBytes(reloaded.FindPadByName("cp1252")->fn)), u8("Caf\xC3\xA9 au lait"));
    }

    // A name a note took after the plan was made gets the next number, and a file gone meanwhile is
    // reported without stopping the rest.
    void applyRechecksWhatChanged()
    {
        QTemporaryDir dir;
        WriteTestFile(dir.path() + "/a.txt", "a\n");
        WriteTestFile(dir.path() + "/b.txt", "b\n");
        auto store = freshStore();
        const FolderImportPlan plan = PlanFolderImport(dir.path(), {});
        QCOMPARE(plan.files.size(), 2);
        // "A" is taken after the plan was made, and matches the planned "a" regardless of case, so
        // apply must number it "a (2)".
        store->AddPadWithText("A", "mine\n");
        // Removing b.txt after planning makes the second file fail while the first is still added.
        QVERIFY(QFile::remove(dir.path() + "/b.txt"));
        const FolderImportResult result = ApplyFolderImport(plan, *store);
        QCOMPARE(result.added, QStringList{"a (2)"});
        QCOMPARE(result.failed.size(), 1);
        QCOMPARE(result.failed.first().file, QString("b.txt"));
        QCOMPARE(TestFileBytes(store->FindPadByName("A")->fn), QByteArray("mine\n"));
    }

    void safeExportFileNames_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("file");
        // Device names get a "_" prefix; the check ignores case and looks only at the part before
        // the dot, so "CONTACTS" is left alone.
        QTest::newRow("device") << "CON"
                                << "_CON";
        QTest::newRow("device, other case, with a dot") << "com1.notes"
                                                        << "_com1.notes";
        QTest::newRow("device-like word") << "CONTACTS"
                                          << "CONTACTS";
        // Each of the nine refused characters becomes one "_", so ":" right after ">" gives "__".
        QTest::newRow("refused characters") << "a<b>:c\"d\\e|f?g*"
                                            << "a_b__c_d_e_f_g_";
        QTest::newRow("leading dot") << ".profile"
                                     << "_profile";
        // A trailing dot and a trailing space are each replaced, giving two underscores.
        QTest::newRow("trailing dot and space") << "end. "
                                                << "end__";
        QTest::newRow("control character") << "tab\there"
                                           << "tab_here";
        QTest::newRow("empty") << ""
                               << "_";
        QTest::newRow("non-Latin stays") << u8("\xE6\x97\xA5\xE6\x9C\xAC = [x]")
                                         << u8("\xE6\x97\xA5\xE6\x9C\xAC = [x]");
    }
    void safeExportFileNames()
    {
        QFETCH(QString, part);
        QFETCH(QString, file);
        QCOMPARE(SafeExportFileName(part), file);
        // 300 characters of three UTF-8 bytes each make 900 bytes, which must be cut to at most
        // 200.
        QVERIFY(SafeExportFileName(QString(300, QChar(0x65E5))).toUtf8().size() <= 200);
    }

    // Names Windows refuses get safe files, Markdown gets ".md", a name with "/" a folder, and a file in
    // the target is never written over.
    void exportWritesNewSafeFiles()
    {
        QTemporaryDir out;
        QTemporaryDir elsewhere;
        // Taken.txt already exists, so the note "Taken" must go to "Taken (2).txt".
        WriteTestFile(out.path() + "/Taken.txt", "already here");
        // A plain file named Blocked stands where the folder for "Blocked/Plan" would go.
        WriteTestFile(out.path() + "/Blocked", "a file where a folder would go");
        // A link to a folder elsewhere; nothing may be written through it.
        QVERIFY(QFile::link(elsewhere.path(), out.path() + "/Linked"));
        const QList<ExportedNote> notes{{"Taken", "new text"},
                                        {"CON", "device"},
                                        {"a?b", "refused"},
                                        {"a*b", "refused too"},
                                        {"Readme.md", "plain"},
                                        {"Heading", "# Title\n"},
                                        {"Work/Plan", "nested"},
                                        {"Blocked/Plan", "no folder"},
                                        {"Linked/Plan", "never through a link"}};
        const FolderExportResult result = ExportNotesToFolder(notes, out.path());
        QVERIFY(result.failed.isEmpty());
        // "a?b" and "a*b" both become "a_b", so the second is numbered; with Taken that makes two
        // renames. Where a folder cannot be used, "/" becomes "_". "Readme.md" is kept as given
        // and "Heading" gets ".md" from its Markdown content.
        QCOMPARE(result.written, (QStringList{"Taken (2).txt", "_CON.txt", "a_b.txt", "a_b (2).txt", "Readme.md",
                                              "Heading.md", "Work/Plan.txt", "Blocked_Plan.txt", "Linked_Plan.txt"}));
        QCOMPARE(result.renamed, 2);
        QCOMPARE(TestFileBytes(out.path() + "/Taken.txt"), QByteArray("already here"));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // written lists files in the order of notes, so index i pairs each note with its file.
        for (qsizetype i = 0; i < notes.size(); ++i) {
            QCOMPARE(TestFileBytes(out.path() + u'/' + result.written.at(i)), notes.at(i).bytes);
        }
        // No temporary file is left behind.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks).size(), 10);
    }

    // Export, then import into an empty data folder: the same names and the same bytes (for names that
    // are file names everywhere: a name with a character Windows refuses comes back with "_").
    void roundTripIsExact()
    {
        auto store = freshStore();
        // The names avoid "[" and characters Windows refuses, so they come back unchanged; the
        // empty note checks that zero bytes survive.
        const QList<QPair<QString, QByteArray>> notes{
            {"Shopping", "\xEF\xBB\xBFmilk\r\nbread\r\n"},
            {"Plain LF", "no mark\nno final break"},
            {"utf16", kUtf16},
            {"cp1252", kWindows1252},
            {"Markdown", "# Heading\n\n[link](https://example.org)\n"},
            {"Work/Projects/Plan", "nested\n"},
            {u8("a=b x] 'z' \xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC"), "tricky"},
            {"Empty", ""}};
        for (const auto& note : notes) {
            store->AddPadWithText(note.first, note.second);
        }
        store->SavePads();
        QList<FolderFileProblem> unreadable;
        // Notes whose files cannot be read are collected here instead of being exported.
        const QList<ExportedNote> exported = NotesForExport(*store, &unreadable);
        QVERIFY(unreadable.isEmpty());
        QTemporaryDir out;
        const FolderExportResult written = ExportNotesToFolder(exported, out.path());
        QVERIFY(written.failed.isEmpty());

        // The import goes into a reset data folder, so no name clashes and nothing is numbered.
        auto fresh = freshStore();
        const FolderImportPlan plan = PlanFolderImport(out.path(), {});
        QVERIFY(plan.skipped.isEmpty());
        const FolderImportResult result = ApplyFolderImport(plan, *fresh);
        QVERIFY(result.failed.isEmpty());
        PadStore reloaded;
        reloaded.LoadPads();
        // Both lists are sorted because the tree order need not match insertion order.
        auto sorted = [](QList<QPair<QString, QByteArray>> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        QCOMPARE(sorted(notesOf(reloaded)), sorted(notes));
    }

    void frontMatterTitles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "---\ntitle: Plan\n---\n"
                               << "Plan";
        // Two single quotes inside a single-quoted value stand for one quote.
        QTest::newRow("CR LF, single quotes") << "---\r\ntitle: 'It''s'\r\n---\r\n"
                                              << "It's";
        // A " #" comment is stripped from the value.
        QTest::newRow("comment") << "---\ntitle: Plan # draft\n---\n"
                                 << "Plan";
        // Only a top-level title key counts.
        QTest::newRow("nested key is not the title") << "---\nmeta:\n  title: No\n---\n" << QString();
        // A block value is not taken as a title.
        QTest::newRow("block value") << "---\ntitle: |\n  Two\n---\n" << QString();
        // Front matter must start on the first line.
        QTest::newRow("not at the top") << "\n---\ntitle: No\n---\n" << QString();
        QTest::newRow("never closed") << "---\ntitle: No\n" << QString();
    }
    void frontMatterTitles()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(FrontMatterTitle(text), title);
    }
};

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_GUILESS_MAIN(TestNotesFolder)
#include "tst_notesfolder.moc"
