/*
 * Checks how NoteFileWatcher, PadStore and DraftPadFile react when other programs change note
 * files: writes in place, replacement by rename, deletion, undecodable, binary or oversized
 * content, a link, pipe or folder in a file's place, and sync tools' temporary and conflict files.
 * Each test resets the data folder, loads a PadStore, attaches a FakeEditor to a note or to the
 * draft pad, calls start(), and then calls checkNow() to run a look at once instead of waiting.
 * QSignalSpy records the notice and noteAdded signals. The helpers imitate other programs with
 * plain Qt file calls and POSIX calls.
 */
#include "common/textfiles.h"
#include "fakeeditor.h"
#include "notes/draftpadfile.h"
#include "notes/notefiles.h"
#include "notes/notefilewatch.h"
#include "notes/padstore.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An empty array is returned when the file cannot be opened, so a missing file and an empty one
// look the same here. fileText tells them apart by checking existence first.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The note file's text, or "<missing>".
QString fileText(const QString& path)
{
    // The "<missing>" marker lets the data rows name a deleted file as an expected text.
    return QFile::exists(path) ? DecodeEditorText(fileBytes(path)) : QStringLiteral("<missing>");
}

// Another program writing into the file it has open (the same file stays).
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ReadWrite with Truncate rewrites the existing file, so it keeps its identity on disk, unlike
    // replaceByRename, which puts a new file in its place.
    QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The same, keeping the file's time to the nanosecond (as tools that copy times do).
void writeInPlaceKeepingTime(const QString& path, const QByteArray& bytes)
{
    // The struct is zero-initialised before stat fills it.
    struct stat st
    {
    };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    writeInPlace(path, bytes);
    // The old access and modification times are restored to the nanosecond. With "milk\neggs" and
    // "milk\neggz" both 9 bytes long, neither size nor time shows the change, and the watcher must
    // still notice it.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A sync tool's way: a temporary file next to it, renamed over it.
void replaceByRename(const QString& path, const QByteArray& bytes)
{
    // The temporary file sits in the same folder, so rename replaces the directory entry in one
    // step. Its name follows a sync tool's temporary-file shape, which the watcher ignores (see
    // syncToolFiles).
    const QString temp = QFileInfo(path).absolutePath() + "/.syncthing." + QFileInfo(path).fileName() + ".tmp";
    writeInPlace(temp, bytes);
    QVERIFY(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0);
}

// Joins the first argument of every recorded signal, so one contains() check can look at all
// notices together.
QString joined(const QSignalSpy& spy)
{
    QStringList texts;
    for (const auto& args : spy) {
        texts.append(args.at(0).toString());
    }
    return texts.join(" | ");
}
} // namespace

class TestNoteFileWatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeClock> m_clock;

    QString notes() const { return m_env->dataFolder() + "ReradAzev/"; }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_clock = std::make_unique<FakeClock>();
    }
    void init() { m_dialogs->clear(); }

    void foreignChangeOfOpenNote_data()
    {
        QTest::addColumn<bool>("editedHere");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("editorAfter");
        QTest::addColumn<QString>("fileAfter");
        // The expected columns are compared after a single checkNow(), with the editor's text and
        // the note file's text or "<missing>".
        QTest::addColumn<QString>("otherCopy"); // text of "Shopping (other copy)", empty: no such note
        QTest::addColumn<QString>("notice");    // a word of the notice, empty: none

        const QString mine = "milk\neggs";
        const QString edited = "milk\neggs\nbread";
        // Not edited here: the new text shows; nothing is written.
        QTest::newRow("unedited, written in place") << false << "inPlace"
                                                    << "milk\nbutter"
                                                    << "milk\nbutter"
                                                    << ""
                                                    << "new text";
        QTest::newRow("unedited, same size and time") << false << "sameSize"
                                                      << "milk\neggz"
                                                      << "milk\neggz"
                                                      << ""
                                                      << "new text";
        QTest::newRow("unedited, replaced") << false << "rename"
                                            << "milk\nbutter"
                                            << "milk\nbutter"
                                            << ""
                                            << "new text";
        // A deleted file is not recreated: the editor keeps the text and the notice says
        // "deleted".
        QTest::newRow("unedited, deleted") << false << "delete" << mine << "<missing>"
                                           << ""
                                           << "deleted";
        // The text kept on screen after a deletion is saved nowhere else: a new file does not replace it.
        QTest::newRow("unedited, deleted then created") << false << "recreate" << mine << mine << "milk\nbutter"
                                                        << "other copy";
        // The store's own write must not be taken as a change by another program, so no notice is
        // sent and no copy is made.
        QTest::newRow("unedited, own save") << false << "ownSave" << mine << mine << ""
                                            << "";
        // Not valid UTF-8: read as the loader reads it, but it does not replace the user's text by itself.
        QTest::newRow("unedited, unknown encoding")
            << false << "latin1" << mine << mine << QString("milk\n\u00E9ggs") << "unknown encoding";
        // A last character cut short is no UTF-8 either: the loader reads the file as Windows-1252.
        QTest::newRow("unedited, last character cut short")
            << false << "cutShort" << mine << mine << QString("milk\neggs \u00C3") << "unknown encoding";
        // Binary content is neither shown nor turned into a note. The file is moved aside, which
        // the test checks below.
        QTest::newRow("unedited, binary") << false << "binary" << mine << mine << ""
                                          << "not text";
        // Edited here: both versions are kept, the user's in the note (saved at once).
        QTest::newRow("edited, written in place") << true << "inPlace" << edited << edited << "milk\nbutter"
                                                  << "other copy";
        QTest::newRow("edited, replaced") << true << "rename" << edited << edited << "milk\nbutter"
                                          << "other copy";
        // Even with edits here, a deletion makes no copy and does not write the file back at once.
        QTest::newRow("edited, deleted") << true << "delete" << edited << "<missing>"
                                         << ""
                                         << "deleted";
        QTest::newRow("edited, own save") << true << "ownSave" << edited << edited << ""
                                          << "";
        QTest::newRow("edited, binary") << true << "binary" << edited << edited << ""
                                        << "not text";
    }
    void foreignChangeOfOpenNote()
    {
        QFETCH(bool, editedHere);
        QFETCH(QString, other);
        QFETCH(QString, editorAfter);
        QFETCH(QString, fileAfter);
        QFETCH(QString, otherCopy);
        QFETCH(QString, notice);

        // Each row starts from a reset data folder and a new store, so copies and set-aside files
        // from earlier rows cannot collide with this one.
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        QSignalSpy added(&watcher, &NoteFileWatcher::noteAdded);
        // The watcher is started before the note exists, so the note is added while it is being
        // watched.
        watcher.start();
        TPadEntry& pad = store.AddPadWithText("Shopping", EncodeEditorText("milk\neggs"));
        FakeEditor editor;
        pad.editor = &editor;
        store.LoadNoteText(pad);
        // The editor must hold the file's text before the change, so every row starts from the
        // same known state.
        QCOMPARE(editor.content, QString("milk\neggs"));
        if (editedHere) {
            editor.type("\nbread");
            // NoteChanged tells the store that the note was edited here. This is what turns a
            // foreign change into two kept versions instead of a reload.
            store.NoteChanged(pad);
        }

        // The length of 9 is passed explicitly because the bytes hold NULs, which would cut a
        // plain C-string constructor short.
        const QByteArray binary("\x7F"
                                "ELF\0\0\0\x01\x02",
                                9);
        if (other == "inPlace") {
            writeInPlace(pad.fn, EncodeEditorText("milk\nbutter"));
        } else if (other == "sameSize") {
            writeInPlaceKeepingTime(pad.fn, EncodeEditorText("milk\neggz"));
        } else if (other == "rename") {
            replaceByRename(pad.fn, EncodeEditorText("milk\nbutter"));
        } else if (other == "delete") {
            QVERIFY(QFile::remove(pad.fn));
        } else if (other == "recreate") {
            QVERIFY(QFile::remove(pad.fn));
            // This look runs between removal and re-creation, so the watcher records the deletion
            // first. The new file then arrives in a place whose on-screen text exists nowhere else
            // on disk.
            watcher.checkNow();
            writeInPlace(pad.fn, EncodeEditorText("milk\nbutter"));
        } else if (other == "latin1") {
            // The CRLF endings and the byte \xE9 are not valid UTF-8, so the loader falls back to
            // another encoding, and the other copy holds the decoded text "milk\néggs".
            replaceByRename(pad.fn, "milk\r\n\xE9ggs\r\n");
        } else if (other == "cutShort") {
            replaceByRename(pad.fn, "milk\r\neggs \xC3");
        } else if (other == "binary") {
            replaceByRename(pad.fn, binary);
        } else if (other == "ownSave") {
            // The pending debounced save is stopped, so the only write is this explicit one, and
            // the next look must recognise it as the store's own.
            pad.saveSchedule.stop();
            QVERIFY(store.SavePadFile(pad));
        }
        // A single look handles every kind of change above. There is no real wait for file-system
        // events.
        watcher.checkNow();

        QCOMPARE(editor.content, editorAfter);
        QCOMPARE(fileText(pad.fn), fileAfter);
        const TPadEntry* copy = store.FindPadByName("Shopping (other copy)");
        // A copy exists exactly when the row names its text, and noteAdded fires once for it.
        QCOMPARE(copy != nullptr, !otherCopy.isEmpty());
        QCOMPARE(added.count(), otherCopy.isEmpty() ? 0 : 1);
        if (copy) {
            QCOMPARE(fileText(copy->fn), otherCopy);
            // The copy is added to the tree but not opened.
            QVERIFY(!copy->visible);
            QCOMPARE(store.tree(), (QStringList{"Shopping", "Shopping (other copy)"}));
            // The list names the new note: it is there at the next start.
            PadStore again;
            again.LoadPads();
            QVERIFY(again.FindPadByName("Shopping (other copy)"));
        }
        if (notice.isEmpty()) {
            QCOMPARE(notices.count(), 0);
        } else {
            QVERIFY2(joined(notices).contains(notice), qPrintable(joined(notices)));
        }
        // The count after the first look, compared after a second look to show that nothing is
        // said twice.
        const qsizetype said = notices.count();
        if (other == "binary") {
            // The other program's file is kept as it was, beside the note.
            const QStringList aside = QDir(notes()).entryList({"notepad_Shopping.txt_*.other-program"});
            QCOMPARE(aside.size(), 1);
            QCOMPARE(fileBytes(notes() + aside.first()), binary);
        }
        // A second look finds nothing more to do (a deletion is said once).
        watcher.checkNow();
        QCOMPARE(notices.count(), said);
        // The editor is detached before it goes out of scope. It is declared after the store, so
        // it is destroyed first, and the pad would otherwise point at it while the store is
        // destroyed.
        pad.editor = nullptr;
    }

    // The notices are whole sentences filled in one pass: a note's name holding "%2" or "%1" is shown as
    // it is, not filled with the other copy's name.
    void noticeKeepsPercentSignsOfTheName()
    {
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        watcher.start();
        const QString name = "Sale %2 off %1";
        TPadEntry& pad = store.AddPadWithText(name, EncodeEditorText("milk"));
        FakeEditor editor;
        pad.editor = &editor;
        store.LoadNoteText(pad);
        editor.type("\neggs");
        store.NoteChanged(pad);
        writeInPlace(pad.fn, EncodeEditorText("butter"));
        watcher.checkNow();
        // The expected sentence is built by concatenation, so the test itself substitutes no
        // placeholders and "%2" and "%1" must appear unchanged.
        QCOMPARE(joined(notices), "The note \"" + name +
                                      "\" was changed by another program while you edited it. Your text stays in the "
                                      "note; the other version is kept as the note \"" +
                                      name + " (other copy)\".");
        pad.editor = nullptr;
    }

    // A save that comes before the debounced look never writes over the other program's version; a second
    // collision gets a number.
    void saveLooksFirstAndCopiesAreNumbered()
    {
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        watcher.start();
        store.AddPadWithText("Plan", EncodeEditorText("a"));
        // An existing "Plan (other copy)" takes the plain copy name, so the next collision must be
        // numbered "(other copy 2)" and leave the older copy's text alone.
        store.AddPadWithText("Plan (other copy)", EncodeEditorText("older copy"));
        TPadEntry& pad = *store.FindPadByName("Plan");
        FakeEditor editor;
        pad.editor = &editor;
        store.LoadNoteText(pad);
        editor.type("\nmine");
        // There is no checkNow() between the foreign replacement and the save, so the save itself
        // has to detect the change before writing.
        replaceByRename(pad.fn, EncodeEditorText("theirs"));
        QVERIFY(store.SavePadFile(pad));
        QCOMPARE(fileText(pad.fn), QString("a\nmine"));
        const TPadEntry* copy = store.FindPadByName("Plan (other copy 2)");
        QVERIFY(copy);
        QCOMPARE(fileText(copy->fn), QString("theirs"));
        QCOMPARE(fileText(store.FindPadByName("Plan (other copy)")->fn), QString("older copy"));
        pad.editor = nullptr;
    }

    // After a rename here the note's file has a new name and the same bytes: no change of another program.
    void renameHereIsNoForeignChange()
    {
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        watcher.start();
        TPadEntry& pad = store.AddPadWithText("Old", EncodeEditorText("text"));
        FakeEditor editor;
        pad.editor = &editor;
        store.LoadNoteText(pad);
        // The rename happens here and gives the file a new name with the same bytes. The next look
        // must see this as the store's own doing.
        store.RenamePad(pad, "New");
        watcher.checkNow();
        QCOMPARE(notices.count(), 0);
        QCOMPARE(store.tree(), QStringList{"New"});
        pad.editor = nullptr;
    }

    void draftPad_data()
    {
        QTest::addColumn<bool>("editedHere");
        QTest::addColumn<QString>("editorAfter");
        QTest::addColumn<QString>("fileAfter");
        QTest::addColumn<bool>("copied");
        QTest::newRow("unedited reloads") << false << "from the laptop"
                                          << "from the laptop" << false;
        QTest::newRow("edited keeps both") << true << "draft typed here"
                                           << "draft typed here" << true;
    }
    void draftPad()
    {
        QFETCH(bool, editedHere);
        QFETCH(QString, editorAfter);
        QFETCH(QString, fileAfter);
        QFETCH(bool, copied);

        const QString folder = m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        // The draft pad has its own file and a RecycledTasks folder instead of a TPadEntry in the
        // store.
        DraftPadFile file(folder + "draftpad.txt", folder + "RecycledTasks");
        FakeEditor editor;
        QObject owner;
        watcher.watchDraftPad(file, editor, &owner);
        file.save("draft");
        // The editor is loaded from the saved file, so it starts equal to the file before the
        // watcher starts.
        editor.setText(file.load());
        watcher.start();
        if (editedHere) {
            editor.setText("draft typed here");
            // The draft pad has no NoteChanged. Setting the editor's modified flag is how this
            // test marks it as edited here.
            editor.modified = true;
        }
        replaceByRename(file.path(), EncodeEditorText("from the laptop"));
        watcher.checkNow();
        QCOMPARE(editor.content, editorAfter);
        QCOMPARE(fileText(file.path()), fileAfter);
        // For the draft pad, a kept foreign version becomes a store note named "Draft pad (other
        // copy)".
        const TPadEntry* copy = store.FindPadByName("Draft pad (other copy)");
        QCOMPARE(copy != nullptr, copied);
        if (copy) {
            QCOMPARE(fileText(copy->fn), QString("from the laptop"));
            // The editor's text has been saved over the file, so the editor is no longer marked
            // modified.
            QVERIFY(!editor.modified);
        }
    }

    // A file too large for a note is not read into an editor: moved aside, the note keeps its text.
    void hugeFileIsMovedAside()
    {
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        watcher.start();
        TPadEntry& pad = store.AddPadWithText("Log", EncodeEditorText("short"));
        FakeEditor editor;
        pad.editor = &editor;
        store.LoadNoteText(pad);
        {
            QFile f(pad.fn);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // One byte over kMaxNoteBytes is the smallest size that counts as too large.
            QVERIFY(f.resize(kMaxNoteBytes + 1)); // sparse: costs no disk
        }
        watcher.checkNow();
        QCOMPARE(editor.content, QString("short"));
        // The oversized file is moved aside and the note's own text is written back in its place.
        QCOMPARE(fileText(pad.fn), QString("short"));
        QVERIFY2(joined(notices).contains("too large"), qPrintable(joined(notices)));
        pad.editor = nullptr;
    }

    void syncToolFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("syncTool");
        QTest::addColumn<bool>("conflictCopy");
        // In every row a conflict copy is also a sync-tool file, but not every sync-tool file is a
        // conflict copy. Temporary and partial files are only ignored.
        QTest::newRow("syncthing temp") << ".syncthing.notepad_a.txt.tmp" << true << false;
        QTest::newRow("syncthing temp, windows") << "~syncthing~notepad_a.txt.tmp" << true << false;
        QTest::newRow("syncthing conflict") << "notepad_a.sync-conflict-20261213-101010-ABCDEFG.txt" << true << true;
        QTest::newRow("nextcloud conflict") << "notepad_a (conflicted copy 2026-12-13 101010).txt" << true << true;
        QTest::newRow("nextcloud conflict, short") << "notepad_a (conflict 2026-12-13 101010).txt" << true << true;
        QTest::newRow("nextcloud partial") << "notepad_a.txt.~1f2e" << true << false;
        QTest::newRow("dropbox conflict") << "notepad_a (Anna's conflicted copy 2026-12-13).txt" << true << true;
        QTest::newRow("a note") << "notepad_a.txt" << false << false;
        // Note names that contain words like "conflict" or "conflicted copy" are not matched. Only
        // the tools' exact name shapes count.
        QTest::newRow("a note about conflicts") << "notepad_Team (conflict notes).txt" << false << false;
        QTest::newRow("a note named like a copy") << "notepad_conflicted copy.txt" << false << false;
    }
    void syncToolFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, syncTool);
        QFETCH(bool, conflictCopy);
        QCOMPARE(IsSyncToolFile(name), syncTool);
        QCOMPARE(IsSyncConflictCopy(name), conflictCopy);
    }

    // A sync tool's conflict copy of a note in the notes folder is told of once, with where to open it:
    // one there at the start, and each that arrives later; not its temporary files, not again while it
    // stays, again when it comes back after it went.
    void conflictCopiesAreToldOnce()
    {
        m_env->resetDataFolder();
        PadStore store;
        store.LoadPads();
        store.AddPadWithText("a", EncodeEditorText("a"));
        const QString first = "notepad_a.sync-conflict-20261213-101010-ABCDEFG.txt";
        writeInPlace(notes() + first, EncodeEditorText("their a"));
        // Only files are copies: a link or a folder named like one is not.
        const QString link = "notepad_b.sync-conflict-20261213-101010-ABCDEFG.txt";
        // A link named like a conflict copy and pointing at a real copy must not be reported.
        QVERIFY(QFile::link(notes() + first, notes() + link));
        const QString folder = "notepad_c (conflicted copy 2026-12-13 101010).txt";
        // A folder named like a conflict copy must not be reported either.
        QVERIFY(QDir().mkpath(notes() + folder));
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        watcher.start();
        // At start, exactly one notice names the single real copy in quotes and points to "Deleted
        // notes..." to open it.
        QCOMPARE(notices.size(), 1);
        const QString said = notices.first().at(0).toString();
        QVERIFY2(said.contains('"' + first + '"') && said.contains("Deleted notes..."), qPrintable(said));
        QVERIFY2(!said.contains(link) && !said.contains(folder) && !said.contains("more"), qPrintable(said));

        // This look records the state after start, so the temporary file below arrives as a new
        // entry and must still be ignored.
        watcher.checkNow();
        writeInPlace(notes() + ".syncthing.notepad_a.txt.tmp", "partial");
        watcher.checkNow();
        QCOMPARE(notices.size(), 1);

        const QString second = "notepad_a (conflicted copy 2026-12-14 090000).txt";
        writeInPlace(notes() + second, EncodeEditorText("older a"));
        watcher.checkNow();
        QCOMPARE(notices.size(), 2);
        // The notice for a newly arrived copy names only that copy, not the one already reported.
        QVERIFY2(notices.last().at(0).toString().contains('"' + second + '"') &&
                     !notices.last().at(0).toString().contains(first),
                 qPrintable(notices.last().at(0).toString()));

        QVERIFY(QFile::remove(notes() + first));
        // This look sees the removal, so the copy that reappears afterwards counts as new and is
        // reported a third time.
        watcher.checkNow();
        writeInPlace(notes() + first, EncodeEditorText("their a again"));
        watcher.checkNow();
        QCOMPARE(notices.size(), 3);
    }

    void conflictCopiesNotice()
    {
        const QString many = ConflictCopiesNotice({"notepad_a.sync-conflict-1.txt", "b", "c", "d", "e"});
        // Of five names, the first three are quoted and the other two are counted as "and 2 more".
        QVERIFY2(many.contains("\"notepad_a.sync-conflict-1.txt\", \"b\", \"c\" and 2 more"), qPrintable(many));
        QVERIFY(!many.contains("\"d\""));
    }

    // Another program puts a link (to a file outside the data folder, or to nothing) or a named pipe in
    // the place of an open note's or the draft pad's file. Nothing is read or written through it: the
    // entry itself is set aside, the outside file keeps its bytes, no other-copy note is made of it,
    // and the editor's text is saved as a regular file.
    void foreignEntryInPlaceOfFile_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("editedHere");
        QTest::addColumn<QString>("entry"); // "link", "dangling", "fifo", "folder"
        QTest::addColumn<QString>("notice");
        QTest::newRow("note, unedited, link") << false << false << "link"
                                              << "a link to another file";
        QTest::newRow("note, edited, link") << false << true << "link"
                                            << "a link to another file";
        QTest::newRow("note, edited, link to nothing") << false << true << "dangling"
                                                       << "a link to another file";
        QTest::newRow("note, edited, named pipe") << false << true << "fifo"
                                                  << "not a file";
        QTest::newRow("draft pad, unedited, link") << true << false << "link"
                                                   << "a link to another file";
        QTest::newRow("draft pad, edited, named pipe") << true << true << "fifo"
                                                       << "not a file";
        QTest::newRow("note, edited, folder") << false << true << "folder"
                                              << "a folder";
        QTest::newRow("note, unedited, folder") << false << false << "folder"
                                                << "a folder";
        QTest::newRow("draft pad, edited, folder") << true << true << "folder"
                                                   << "a folder";
    }
    void foreignEntryInPlaceOfFile()
    {
        QFETCH(bool, draft);
        QFETCH(bool, editedHere);
        QFETCH(QString, entry);
        QFETCH(QString, notice);

        const QString folder = m_env->resetDataFolder();
        // A folder outside the data folder, whose file must keep its bytes whatever happens
        // through the link.
        QTemporaryDir outsideFolder;
        const QString outside = outsideFolder.filePath("secret.txt");
        const QByteArray secret("ssh-rsa AAAA outside\n");
        writeInPlace(outside, secret);

        PadStore store;
        store.LoadPads();
        NoteFileWatcher watcher(store);
        QSignalSpy notices(&watcher, &NoteFileWatcher::notice);
        DraftPadFile draftFile(folder + "draftpad.txt", folder + "RecycledTasks");
        FakeEditor editor;
        QObject owner;
        TPadEntry* pad = nullptr;
        QString path;
        if (draft) {
            watcher.watchDraftPad(draftFile, editor, &owner);
            draftFile.save("mine");
            editor.setText(draftFile.load());
            path = draftFile.path();
        } else {
            pad = &store.AddPadWithText("Shopping", EncodeEditorText("mine"));
            pad->editor = &editor;
            store.LoadNoteText(*pad);
            path = pad->fn;
        }
        watcher.start();
        if (editedHere) {
            editor.type(" and more");
            editor.modified = true;
            if (pad) {
                store.NoteChanged(*pad);
            }
        }
        // The editor's text is captured before the entry is replaced, and it is what the file must
        // hold afterwards.
        const QString expected = editor.content;
        QVERIFY(QFile::remove(path));
        const QByteArray encoded = QFile::encodeName(path);
        if (entry == "fifo") {
            // Opening a named pipe for reading waits for a writer, so the watcher must not open
            // it.
            QVERIFY(::mkfifo(encoded.constData(), 0600) == 0);
        } else if (entry == "folder") {
            // Set aside whole: nothing in it is read, moved or deleted.
            QVERIFY(QDir().mkpath(path));
            // The file inside the folder is checked after the set-aside, to show that the folder's
            // contents were moved with it untouched.
            writeInPlace(path + "/inside.txt", secret);
        } else {
            // For "dangling", the link points to a file in the outside folder that is never
            // created. The check below shows that no write through the link created it.
            const QString to = entry == "link" ? outside : outsideFolder.filePath("nothing.txt");
            QVERIFY(::symlink(QFile::encodeName(to).constData(), encoded.constData()) == 0);
        }

        watcher.checkNow();
        if (pad) {
            // The save that follows an edit goes through the same look first.
            store.SavePadFile(*pad);
        }

        QCOMPARE(editor.content, expected);
        QCOMPARE(EntryKindOf(path), EntryKind::Regular);
        QCOMPARE(fileText(path), expected);
        QCOMPARE(fileBytes(outside), secret);
        QVERIFY(!QFileInfo::exists(outsideFolder.filePath("nothing.txt")));
        QVERIFY(!store.FindPadByName("Shopping (other copy)") && !store.FindPadByName("Draft pad (other copy)"));
        // Dirs and System are included in the filter so that a set-aside folder, link or pipe is
        // listed, not only regular files.
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QFileInfo(path).fileName() + "_*.other-program"},
                                                 QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(path).absolutePath() + u'/' + aside.first();
        // The set-aside entry keeps its kind: a pipe, a folder or a link, not a copy of what it
        // pointed at.
        QCOMPARE(EntryKindOf(kept), entry == "fifo"     ? EntryKind::Other
                                    : entry == "folder" ? EntryKind::Folder
                                                        : EntryKind::Link);
        if (entry == "folder") {
            QCOMPARE(fileBytes(kept + "/inside.txt"), secret);
        }
        // Exactly one notice is sent, even for a note whose save runs through the same check
        // again.
        QCOMPARE(notices.count(), 1);
        QVERIFY2(joined(notices).contains(notice), qPrintable(joined(notices)));
        if (pad) {
            pad->editor = nullptr;
        }
    }

    // A link already in a note's or the draft pad's place when it is opened is set aside unread: the
    // editor starts empty and says so, and its first save writes a file of its own.
    void linkFoundWhenOpening_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::newRow("note") << false;
        QTest::newRow("draft pad") << true;
    }
    void linkFoundWhenOpening()
    {
        QFETCH(bool, draft);
        const QString folder = m_env->resetDataFolder();
        QTemporaryDir outsideFolder;
        const QString outside = outsideFolder.filePath("secret.txt");
        writeInPlace(outside, EncodeEditorText("outside text"));
        const QByteArray before = fileBytes(outside);

        PadStore store;
        store.LoadPads();
        FakeEditor editor;
        DraftPadFile draftFile(folder + "draftpad.txt", folder + "RecycledTasks");
        TPadEntry& pad = store.AddPadWithText("Shopping", EncodeEditorText("mine"));
        const QString path = draft ? draftFile.path() : pad.fn;
        // The note's file is removed and replaced with a link before the note is opened.
        QFile::remove(path);
        QVERIFY(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()) == 0);

        QString said;
        if (draft) {
            // The draft pad reports its message through the out-parameter of load(). For a note,
            // the message goes through the scripted dialogs instead.
            editor.setText(draftFile.load(&said));
            editor.type("typed");
            draftFile.save(editor.content);
        } else {
            pad.editor = &editor;
            store.LoadNoteText(pad);
            // The note counts as loaded even though nothing was read, so its later save goes
            // ahead.
            QVERIFY(pad.loaded);
            said = m_dialogs->texts().join(" | ");
            editor.type("typed");
            QVERIFY(store.SavePadFile(pad));
            pad.editor = nullptr;
        }
        QVERIFY2(said.contains("a link to another file"), qPrintable(said));
        QCOMPARE(fileText(path), QString("typed"));
        QCOMPARE(EntryKindOf(path), EntryKind::Regular);
        // The outside file keeps its bytes, because the first save wrote a new regular file in the
        // link's place.
        QCOMPARE(fileBytes(outside), before);
    }

    // A list that has to be rebuilt from the folder's files takes no conflict copy for a note, and leaves it.
    void conflictCopyIsNoNoteAtStart()
    {
        m_env->resetDataFolder();
        QDir().mkpath(notes());
        const QString conflict = notes() + "notepad_a.sync-conflict-20261213-101010-ABCDEFG.txt";
        writeInPlace(conflict, EncodeEditorText("their a"));
        writeInPlace(notes() + "notepad_a.txt", EncodeEditorText("a"));
        // An empty list file leaves the store to rebuild the note list from the files in the notes
        // folder.
        writeInPlace(m_env->dataFolder() + "ReradAzev.ini", QByteArray());
        PadStore store;
        store.LoadPads();
        // Only the real note file becomes a note. The conflict copy beside it stays on disk and is
        // not taken into the list.
        QCOMPARE(store.tree(), QStringList{"a"});
        QVERIFY(QFile::exists(conflict));
    }
};

QTEST_GUILESS_MAIN(TestNoteFileWatch)
#include "tst_notefilewatch.moc"
