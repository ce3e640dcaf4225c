/*
 * Runs the tasks command-line tool end to end against throwaway data folders and checks its exit
 * status, its output and error streams, and the task list left behind. Each test takes a fresh
 * folder from the shared TestEnv and fills it in one of three ways: through the tool itself,
 * straight through TaskDatabase, or as PadStore note files. It then calls the tool through RunCli
 * and inspects the CliRun it returns. m_data is the folder that cli and listedIds use by default,
 * so a test assigns it before calling them. Across the tests, status 0 means success, 1 a refused
 * request or an empty search, 2 a database or data error, and 3 an import that skipped rows with
 * errors.
 */
#include "cli/taskscli.h"
#include "clirun.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "search/searchresults.h"
#include "support/fakeclock.h"
#include "support/foreignentry.h"
#include "support/fulldisk.h"
#include "support/testenv.h"
#include "support/trickynotes.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <future>
#include <sys/stat.h>

class TestTasksCli : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase; its root() and resetDataFolder() give every test its folders.
    std::unique_ptr<TestEnv> m_env;
    // Default data folder for cli and listedIds; each test assigns it, usually with freshFolder(),
    // before its first call.
    QString m_data;

    // Runs the tool on one folder and returns its status, out and err together.
    CliRun cli(const QStringList& args, const QString& data = {})
    {
        // An empty data argument means m_data, so a caller targeting any other folder passes it
        // explicitly.
        return RunCli(data.isEmpty() ? m_data : data, args);
    }

    // The ids of every task in list order.
    QStringList listedIds(const QString& data = {})
    {
        QStringList ids;
        // Status both makes closed tasks appear too, and mid(1) drops the tsv header row. The
        // trailing newline leaves an empty last element, which the isEmpty check skips:
        // "id...\n3\t...\n" splits into three parts and yields just "3".
        const QStringList lines = cli({"list", "--status", "both", "--format", "tsv"}, data).out.split(u'\n');
        for (const QString& line : lines.mid(1)) {
            if (!line.isEmpty()) {
                // Section 0 is the text before the first tab, the id column.
                ids.append(line.section(u'\t', 0, 0));
            }
        }
        return ids;
    }

    // Callers append file names straight onto the returned path, as in m_data + "tasks.mdb".
    QString freshFolder() { return m_env->resetDataFolder(); }

    // The notes list of data with one note per name, each file holding its bytes as they are.
    static QList<NoteSource> writeNotes(const QString& data, const QList<QPair<QString, QByteArray>>& notes)
    {
        // These names are the ones later tests read back or edit by hand (the list file, the notes
        // folder), so they must match those tests.
        PadStore::Paths paths;
        paths.dataFolder = data;
        paths.padsFile = data + "ReradAzev.ini";
        paths.notesFolder = data + "ReradAzev/";
        paths.legacyFile = data + "Rizoz.ini";
        paths.backupFolder = data + "RecycledTasks";
        // The notes folder must exist before the store writes any note into it.
        QDir().mkpath(paths.notesFolder);
        PadStore store(paths);
        QList<NoteSource> sources;
        for (const auto& [name, bytes] : notes) {
            TPadEntry& pad = store.AddPad();
            // The bytes go in unchanged, so BOMs, CR LF endings and single-byte encodings reach
            // the search exactly as given.
            WriteBytesToNewFile(pad.fn, bytes);
            // After renaming, the tests expect the file at ReradAzev/notepad_<name>.txt; the
            // searches and the list edits below rely on that path.
            store.RenamePad(pad, name);
            // pad.fn is read after RenamePad, so the source records the path the pad holds once
            // renamed.
            sources.append(NoteSource{name, pad.fn, std::nullopt});
        }
        // The list is written once, after every pad has been added and renamed.
        store.SavePads();
        return sources;
    }

    // Every file below folder with its size.
    static QStringList filesIn(const QString& folder)
    {
        QStringList files;
        // Hidden is included so dot-files written into the folder also show up in a before/after
        // comparison.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Path plus size, so a file that grows or shrinks counts as a change, not only one
            // that appears or vanishes.
            files << it.filePath() + u' ' + QString::number(it.fileInfo().size());
        }
        // Sorted so the comparison does not depend on directory iteration order.
        files.sort();
        return files;
    }

    // Three tasks: 1 Work (completed), 2 Bob's, 3 >>general.
    void fillThree()
    {
        // A fresh folder per call, so the ids start again at 1, 2 and 3.
        m_data = freshFolder();
        // The two words are joined into the one description "Write report", which the category row
        // of the table expects.
        QCOMPARE(cli({"add", "--category", "Work", "Write", "report"}).status, 0);
        // The comma and brackets exercise CSV quoting and the search's literal matching.
        QCOMPARE(cli({"add", "--category", "Bob's", "Call Bob, about [x]"}).status, 0);
        // Without --category the task lands in >>general.
        QCOMPARE(cli({"add", QString::fromUtf8("Ünïcödé task")}).status, 0);
        // Closing task 1 gives the table a closed task for the "done closed" and "--status closed"
        // rows.
        QCOMPARE(cli({"done", "1"}).status, 0);
    }

private slots:
    // One environment for the whole run; only the data folders are reset per test.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");       // contained in the output
        QTest::addColumn<QString>("err");       // contained in the error stream
        QTest::addColumn<QStringList>("after"); // every id in list order afterwards (empty: not checked)

        // 201 characters, which the "add too long" row expects to be refused.
        const QString tooLong(201, u'x');
        // Task 3 comes first in the default open listing; the after column lists all three ids
        // because listedIds uses status both.
        QTest::newRow("list open by priority") << QStringList{"list", "--format", "tsv"} << 0 << "3\t>>general\t"
                                               << "" << QStringList{"3", "2", "1"};
        QTest::newRow("list category ignores case")
            << QStringList{"list", "--category", "work", "--status", "closed"} << 0 << "Write report"
            << "" << QStringList{};
        QTest::newRow("list keyword") << QStringList{"list", "--keyword", "BOB", "--format", "json"} << 0 << "\"id\": 2"
                                      << "" << QStringList{};
        // The "[all" spelling is filed under >>general, and the new id 4 goes to the top of the
        // order.
        QTest::newRow("add All is general")
            << QStringList{"add", "--category", "[all", "x"} << 0 << "Added task 4 to >>general"
            << "" << QStringList{"4", "3", "2", "1"};
        QTest::newRow("add too long") << QStringList{"add", tooLong} << 1 << ""
                                      << "Description is too long" << QStringList{"3", "2", "1"};
        // A 51-character category is refused the same way.
        QTest::newRow("add long category") << QStringList{"add", "--category", QString(51, u'c'), "x"} << 1 << ""
                                           << "Category is too long" << QStringList{};
        QTest::newRow("add blanks") << QStringList{"add", "  "} << 1 << ""
                                    << "empty" << QStringList{};
        QTest::newRow("done closed") << QStringList{"done", "1"} << 1 << ""
                                     << "already closed" << QStringList{};
        // A partly failing done still completes task 2 but exits 1 for the unknown id 99.
        QTest::newRow("done some unknown") << QStringList{"done", "2", "99"} << 1 << "Completed task 2"
                                           << "no task with id 99" << QStringList{};
        QTest::newRow("done no number") << QStringList{"done", "x"} << 1 << ""
                                        << "not a task id" << QStringList{};
        QTest::newRow("delete") << QStringList{"delete", "2"} << 0 << "Deleted task 2"
                                << "" << QStringList{"3", "1"};
        QTest::newRow("edit") << QStringList{"edit", "3", "new", "text"} << 0 << "Changed task 3"
                              << "" << QStringList{};
        // Task 3 is already first, so moving it up fails and the order stays 3, 2, 1.
        QTest::newRow("move at top") << QStringList{"move", "3", "up"} << 1 << ""
                                     << "already at the top" << QStringList{"3", "2", "1"};
        // Moving down swaps task 3 with the next one, giving 2, 3, 1.
        QTest::newRow("move down") << QStringList{"move", "3", "down"} << 0 << "Moved task 3 down"
                                   << "" << QStringList{"2", "3", "1"};
        // Matching ignores case, and the task takes the existing spelling "Work", not the typed
        // "WORK".
        QTest::newRow("category lends spelling") << QStringList{"category", "3", "WORK"} << 0 << "Task 3 is now in Work"
                                                 << "" << QStringList{};
        // The leading blank does not get "all" past the check.
        QTest::newRow("category All is refused") << QStringList{"category", "3", " all"} << 1 << ""
                                                 << "cannot be a category" << QStringList{};
        QTest::newRow("list date not readable") << QStringList{"list", "--from", "1.2.2025"} << 1 << ""
                                                << "--from needs a date written YYYY-MM-DD" << QStringList{};
        QTest::newRow("report period backwards")
            << QStringList{"report", "--from", "2025-02-01", "--to", "2025-01-31"} << 1 << ""
            << "ends before it starts" << QStringList{};
        // Names are padded to eleven columns, the longest name ">>general" (nine characters) plus
        // two spaces, so "Bob's" gets six spaces. The closed Work task still counts 1.
        QTest::newRow("categories") << QStringList{"categories"} << 0 << ">>general  1\nBob's      1\nWork       1\n"
                                    << "" << QStringList{};
        QTest::newRow("search") << QStringList{"search", "bob,"} << 0 << "task 2: Call Bob, about [x]"
                                << "" << QStringList{};
        QTest::newRow("search blank") << QStringList{"search", "  "} << 1 << ""
                                      << "nothing to search for" << QStringList{};
        // Nothing found exits 1; the empty strings leave both streams unchecked.
        QTest::newRow("search nothing found") << QStringList{"search", "zebra"} << 1 << ""
                                              << "" << QStringList{};
        // The description holds a comma, so it is quoted in the CSV.
        QTest::newRow("export csv") << QStringList{"export", "--format", "csv"} << 0
                                    << "2,Bob's,\"Call Bob, about [x]\","
                                    << "" << QStringList{};
        QTest::newRow("help") << QStringList{"import", "--help"} << 0 << "Usage: tasks-cli import"
                              << "" << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 1 << ""
                                         << "unknown command" << QStringList{};
        // The option is refused before anything is written, so the three ids are unchanged.
        QTest::newRow("option not taken") << QStringList{"add", "--status", "open", "x"} << 1 << ""
                                          << "add does not take --status" << QStringList{"3", "2", "1"};
        QTest::newRow("bad status") << QStringList{"list", "--status", "later"} << 1 << ""
                                    << "open, closed or both" << QStringList{};
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, after);
        // Every row starts from the same three tasks, so no row sees another's changes.
        fillThree();
        const CliRun run = cli(args);
        // QString::contains("") is always true, so an empty expected text checks nothing.
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(run.status, status);
        // An empty after list means the table did not ask for the order to be checked.
        if (!after.isEmpty()) {
            QCOMPARE(listedIds(), after);
        }
    }

    void unreadableDatabaseIsDataError()
    {
        m_data = freshFolder();
        // A file with the database's name that is not a database.
        WriteBytesToNewFile(m_data + "tasks.mdb", "junk\r\n");
        const CliRun run = cli({"list"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("tasks.mdb") || run.err.contains("not a database"), qPrintable(run.err));
        // The bytes are compared to show the tool left the file untouched instead of replacing or
        // rebuilding it.
        QCOMPARE(ReadBytes(m_data + "tasks.mdb"), QByteArray("junk\r\n"));
    }

    // Export, import into an empty table, export again: the same bytes, awkward texts included.
    void exportImportRoundTrip()
    {
        // FakeClock fixes "now", so the dates written below are the same on every run.
        FakeClock clock(QDateTime(QDate(2025, 3, 30), QTime(2, 30, 15)));
        m_data = freshFolder();
        {
            TaskDatabase db(m_data);
            db.createIfMissing();
            // The description mixes a real tab, a real line break and backslash sequences that
            // read like escapes; the export has to keep all of them apart for the bytes to match
            // after the round trip.
            db.insertTask({1, "Work", "tab\there, line\nbreak, back\\slash \\t", clock.now(), {}, {}, 1});
            db.insertTask({2, "Bob's", "done one", clock.now(), clock.now().addDays(1), {}, 7});
            // Id 5 leaves a gap in the ids, and this record fills the field the other two leave
            // empty and leaves empty the last field the others fill.
            db.insertTask({5, QString::fromUtf8("Études"), "deleted", clock.now(), {}, clock.now(), std::nullopt});
        }
        QCOMPARE(cli({"export", m_data + "out.tsv"}).status, 0);
        const QString second = freshFolder();
        // The import goes into a second, empty folder, so none of its ids clash.
        const CliRun imported = cli({"import", m_data + "out.tsv"}, second);
        QCOMPARE(imported.status, 0);
        // All three records are imported, including the one with the extra date set.
        QVERIFY2(imported.out.contains("Imported 3 tasks"), qPrintable(imported.out));
        QCOMPARE(cli({"export", second + "again.tsv"}, second).status, 0);
        // Equal bytes from the re-export show that every field survived export and import.
        QCOMPARE(ReadBytes(second + "again.tsv"), ReadBytes(m_data + "out.tsv"));
        // Three lines for three tasks, so the line break inside task 1 did not start a new line.
        QCOMPARE(LoadLines(m_data + "out.tsv").size(), 3);

        // The same ids cannot be imported twice: nothing is written.
        const CliRun again = cli({"import", m_data + "out.tsv"}, second);
        // The clash is a data error (status 2), reported for the first clashing id.
        QCOMPARE(again.status, 2);
        QVERIFY(again.err.contains("already holds a task with id 1"));
        // The list is still the first import's: task 5 does not appear because of its deletion
        // date, and the failed second import added nothing.
        QCOMPARE(listedIds(second), (QStringList{"2", "1"}));
    }

    void csvEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The doubled quotes inside the quoted field stand for one quote each, and the comma
        // inside it is part of the text.
        const QString text = QString::fromUtf8("Description,Category,extra\r\n\"Café, \"\"ünï\"\"\",Work,1\r\n"
                                               "second,,2\r\n");
        QTest::newRow("utf-8") << text.toUtf8();
        // The same text with the byte-order mark named by the row.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QStringEncoder utf16(QStringConverter::Utf16LE);
        // UTF-16 little-endian, with its own byte-order mark in front.
        QTest::newRow("utf-16") << QByteArray("\xFF\xFE") + QByteArray(utf16(text));
        QStringEncoder latin1(QStringConverter::Latin1);
        // é, ü and ï have the same single-byte codes in Latin-1 and windows-1252, so the Latin-1
        // encoder gives the windows-1252 bytes.
        QTest::newRow("windows-1252") << QByteArray(latin1(text));
    }
    void csvEncodings()
    {
        QFETCH(QByteArray, bytes);
        m_data = freshFolder();
        WriteBytesToNewFile(m_data + "in.csv", bytes);
        const CliRun run = cli({"import", m_data + "in.csv"});
        QCOMPARE(run.status, 0);
        // The unknown "extra" column is reported on the error stream but does not fail the import.
        QVERIFY2(run.err.contains("columns ignored: extra"), qPrintable(run.err));
        const QString listed = cli({"list", "--format", "tsv"}).out;
        // Whatever the encoding, the quoted field decodes to one description with its comma and
        // plain quotes.
        QVERIFY2(listed.contains(QString::fromUtf8("1\tWork\tCafé, \"ünï\"\t")), qPrintable(listed));
        // The empty Category field puts the second row in >>general.
        QVERIFY2(listed.contains("2\t>>general\tsecond\t"), qPrintable(listed));
    }

    void csvBadRowsAreSkipped()
    {
        m_data = freshFolder();
        WriteBytesToNewFile(m_data + "in.csv", "description,input_date,priority\n"
                                               "good,2024-01-02 10:00:00,\n"
                                               "too,many,fields,here\n"
                                               "bad date,yesterday,\n"
                                               "bad priority,,high\n"
                                               ",,\n"
                                               "\"multi\nline\",,5\n");
        // A dry run reports the bad rows with status 3 and writes no task.
        const CliRun dry = cli({"import", "--dry-run", m_data + "in.csv"});
        QCOMPARE(dry.status, 3);
        QVERIFY(listedIds().isEmpty());
        const CliRun run = cli({"import", m_data + "in.csv"});
        // The real run still exits 3 for the bad rows but imports the two good ones.
        QCOMPARE(run.status, 3);
        for (const char* expected : {"in.csv:3: 4 fields", "in.csv:4: a date", "in.csv:5: the priority",
                                     "in.csv:6: the description is empty"}) {
            QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        }
        QVERIFY(run.out.contains("2 tasks to import, 4 rows with errors"));
        // Two tasks were imported, so the ids are 2 and 1.
        QCOMPARE(listedIds(), (QStringList{"2", "1"}));
    }

    void taskwarriorImport()
    {
        m_data = freshFolder();
        // Four records: pending, completed with two annotations, deleted, and waiting without a
        // project.
        WriteBytesToNewFile(m_data + "tw.json", R"([
{"id":1,"description":"Buy milk","entry":"20240105T083000Z","modified":"20240105T083000Z","project":"Home","status":"pending","uuid":"a"},
{"id":0,"description":"File taxes","end":"20240301T120000Z","entry":"20240201T090000Z","project":"Admin","status":"completed","uuid":"b",
 "annotations":[{"entry":"20240202T090000Z","description":"form 12"},{"entry":"20240203T090000Z","description":"signed"}]},
{"id":0,"description":"Old idea","entry":"20230101T000000Z","status":"deleted","uuid":"c"},
{"id":2,"description":"No project","entry":"20240110T100000Z","status":"waiting","uuid":"d"}
])");
        const CliRun dry = cli({"import", m_data + "tw.json", "--dry-run"});
        QCOMPARE(dry.status, 0);
        // The deleted record is counted apart from the errors and is not imported.
        QVERIFY2(
            dry.out.contains("3 tasks to import, 0 rows with errors, 1 deleted task skipped (deleted in Taskwarrior)"),
            qPrintable(dry.out));
        // After the dry run there is either no database file yet or one with no tasks.
        QVERIFY(!QFileInfo::exists(m_data + "tasks.mdb") || listedIds().isEmpty());

        QCOMPARE(cli({"import", m_data + "tw.json"}).status, 0);
        const QString listed = cli({"list", "--status", "both", "--format", "tsv"}).out;
        // The entry time is UTC in the file; the list shows it in local time, so the expected text
        // is converted the same way.
        const QString entryLocal =
            QDateTime(QDate(2024, 1, 5), QTime(8, 30), QTimeZone::utc()).toLocalTime().toString("yyyy-MM-dd hh:mm:ss");
        // The empty field after the entry is the completion date, and the priority 1 follows it.
        QVERIFY2(listed.contains("1\tHome\tBuy milk\t" + entryLocal + "\t\t1"), qPrintable(listed));
        // The annotations are appended to the description, each after " / ", in file order.
        QVERIFY2(listed.contains("2\tAdmin\tFile taxes / form 12 / signed\t"), qPrintable(listed));
        // The source ids 1, 0, 0, 2 are not kept; the three imported tasks are numbered 1, 2 and 3
        // in file order, skipping the deleted one.
        QVERIFY2(listed.contains("3\t>>general\tNo project\t"), qPrintable(listed));
        QVERIFY(!listed.contains("Old idea"));
        // The completed task has its end date (the columns after the priority are the due fields).
        QVERIFY(!listed.section(u'\n', 2, 2).section(u'\t', 0, 5).contains("\t\t"));
    }

    // The ids are checked before anything is written.
    // CSV headers of other programs name the columns, in any letter case; a file with nothing to
    // import exits 1, also on a dry run.
    void csvHeaderNames_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("status");
        // The start of the tsv list afterwards, without its header (empty due, reminder and repeat last).
        QTest::addColumn<QString>("listed");
        QTest::newRow("title, project, created, done")
            << QByteArray("Title,Project,Created,Done\nCall Bob,Work,2024-01-02 10:00:00,2024-01-03 10:00:00\n")
            << false << 0 << "1\tWork\tCall Bob\t2024-01-02 10:00:00\t2024-01-03 10:00:00\t1\t\t\t\n";
        // Upper case, a name with blanks around it and "Completion Date" are all recognised; the
        // empty Entered field still gives a task.
        QTest::newRow("other spellings") << QByteArray("LIST,Entered, subject ,Completion Date\nHome,,Paint,\n")
                                         << false << 0 << "1\tHome\tPaint\t";
        QTest::newRow("task, category, date") << QByteArray("Category,Task,Date\nHome,Fix,2024-05-06 07:08:09\n")
                                              << false << 0 << "1\tHome\tFix\t2024-05-06 07:08:09\t\t1\t\t\t\n";
        // No column is taken as the description, so nothing can be imported and the status is 1.
        QTest::newRow("no description column") << QByteArray("Note\nx\n") << false << 1 << "";
        QTest::newRow("header only") << QByteArray("Summary\n") << false << 1 << "";
        QTest::newRow("header only, dry run") << QByteArray("Summary\n") << true << 1 << "";
        // The dry run succeeds, but the list below must stay empty.
        QTest::newRow("dry run writes nothing") << QByteArray("Name\nx\n") << true << 0 << "";
    }
    void csvHeaderNames()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, dryRun);
        QFETCH(int, status);
        QFETCH(QString, listed);
        m_data = freshFolder();
        WriteBytesToNewFile(m_data + "in.csv", csv);
        QStringList args{"import", m_data + "in.csv"};
        if (dryRun) {
            args << "--dry-run";
        }
        const CliRun run = cli(args);
        // QVERIFY2 instead of QCOMPARE, so a wrong status shows the tool's error text.
        QVERIFY2(run.status == status, qPrintable(run.err));
        // section(u'\n', 1) drops the header line and keeps the rest.
        const QString list = cli({"list", "--status", "both", "--format", "tsv"}).out.section(u'\n', 1);
        // An empty expected start means the list must be empty.
        QVERIFY2(listed.isEmpty() ? list.isEmpty() : list.startsWith(listed), qPrintable(list));
    }

    void importPastTheIdLimitWritesNothing()
    {
        m_data = freshFolder();
        {
            TaskDatabase db(m_data);
            db.createIfMissing();
            // The highest id is now 32760.
            db.insertTask({32760, "Work", "late", QDateTime::currentDateTime(), {}, {}, 1});
        }
        QString csv = "description\n";
        // Ten more tasks would need ids 32761 to 32770, three past the limit of 32767 reported
        // below, so the whole import is refused.
        for (int i = 0; i < 10; ++i) {
            csv += QStringLiteral("task %1\n").arg(i);
        }
        WriteBytesToNewFile(m_data + "in.csv", csv.toUtf8());
        const CliRun run = cli({"import", m_data + "in.csv"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("ids up to 32767"), qPrintable(run.err));
        // Only the task that was there before remains.
        QCOMPARE(listedIds(), QStringList{"32760"});
    }

    // An import that fills the disk is rolled back whole and says so; every failed write names the
    // database.
    void importOnAFullDiskWritesNothing()
    {
        FullDisk disk(512);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        const QString data = disk.path();
        // A first task fits on the small disk before the import is tried.
        QCOMPARE(cli({"add", "first"}, data).status, 0);
        QString csv = "description\n";
        // At roughly 55 to 57 bytes a line, 20000 lines make about a megabyte of CSV.
        for (int i = 0; i < 20000; ++i) {
            csv += QStringLiteral("a task long enough to fill the disk quickly: number %1\n").arg(i);
        }
        // The CSV lies in a normal folder; only the database sits on the small disk.
        m_data = freshFolder();
        WriteBytesToNewFile(m_data + "in.csv", csv.toUtf8());
        const CliRun run = cli({"import", m_data + "in.csv"}, data);
        QVERIFY2(run.status == 2, qPrintable(run.err));
        QVERIFY2(run.err.contains("Nothing was imported") && run.err.contains(data + "tasks.mdb") &&
                     run.err.contains("(database or disk is full)") && run.err.contains("Free some space"),
                 qPrintable(run.err));
        // The failed import was rolled back, so only task 1 is left.
        QCOMPARE(listedIds(data), QStringList{"1"});

        // Any other write names the database too.
        disk.fill();
        const CliRun add = cli({"add", "second"}, data);
        QCOMPARE(add.status, 2);
        QVERIFY2(add.err.contains(data + "tasks.mdb") && add.err.contains("(database or disk is full)") &&
                     add.err.contains("Free some space"),
                 qPrintable(add.err));
        // After release, the list shows the failed add wrote nothing.
        disk.release();
        QCOMPARE(listedIds(data), QStringList{"1"});
    }

    // The report is the statistics page's computation; list with the same period, category and status
    // gives exactly the tasks each of its numbers counts.
    void reportNumbersEqualListedTasks()
    {
        m_data = freshFolder();
        FakeClock clock(QDateTime(QDate(2026, 11, 20), QTime(15, 0)));
        {
            TaskDatabase db(m_data);
            db.createIfMissing();
            // One transaction for all 70 inserts, committed below.
            SqlTransaction writing(db.db());
            // Case variants, blank-padded variants, an empty category and "All" are mixed in; the
            // report has to merge them the way list does.
            const QStringList categories{"Café", "CAFÉ", " Work", "Work ", "", "All", "Bob's"};
            for (int i = 0; i < 70; ++i) {
                TaskRecord t;
                t.id = i + 1;
                t.category = categories.at(i % categories.size());
                t.description = QString("task %1").arg(i + 1);
                // Input dates are six days apart, so the 70 tasks span more than a year and cover
                // the whole period.
                t.inputDate = QDateTime(QDate(2025, 9, 1), QTime(0, 0)).addDays(i * 6);
                // Every third task (i = 0, 3, 6, ...) is completed i % 50 + 1 days after its
                // input; for i = 51 that is 2 days.
                if (i % 3 == 0) {
                    t.completionDate = t.inputDate.addDays(i % 50 + 1);
                }
                // For i = 4, 17, 30, 43, 56 and 69 the task gets a deletion date two days after
                // input.
                if (i % 13 == 4) {
                    t.deletionDate = t.inputDate.addDays(2);
                }
                db.insertTask(t);
            }
            writing.commit();
        }
        const QString from = "2025-11-15";
        const QString to = "2026-10-31";
        // Lists with the given filters, both statuses and tsv, and returns the line count minus
        // the header.
        const auto count = [&](QStringList args) {
            args << "--status"
                 << "both"
                 << "--format"
                 << "tsv";
            const CliRun run = cli(QStringList{"list"} + args);
            // QCOMPARE returns from the enclosing function, so it is wrapped in a void lambda;
            // count itself returns an int. A failure is still recorded.
            [&] { QCOMPARE(run.status, 0); }();
            return int(run.out.count(u'\n')) - 1;
        };
        // "café" in lower case must match both "Café" and "CAFÉ".
        for (const QString& category : {QString("All"), QString("café"), QString("(no category)")}) {
            const CliRun run = cli({"report", "--from", from, "--to", to, "--category", category, "--format", "json"});
            QCOMPARE(run.status, 0);
            const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
            QVERIFY(report.value("new_tasks").toInt() > 0);
            // The report's new-task count must equal the tasks list finds by input date in the
            // same period and category.
            QCOMPARE(count({"--category", category, "--from", from, "--to", to}), report.value("new_tasks").toInt());
            QCOMPARE(count({"--category", category, "--completed-from", from, "--completed-to", to}),
                     report.value("completed_tasks").toInt());
            for (const char* section : {"new_per_month", "completed_per_month"}) {
                const bool completed = QLatin1String(section) == QLatin1String("completed_per_month");
                for (const QJsonValue& row : report.value(section).toArray()) {
                    // The month is given as year and month, so "-01" makes it a date.
                    const QDate month = QDate::fromString(row["month"].toString() + "-01", Qt::ISODate);
                    // For the month holding the period's start, first is that start day, not the
                    // first of the month.
                    const QString first = std::max(month, QDate::fromString(from, Qt::ISODate)).toString(Qt::ISODate);
                    // Likewise the last month ends on the period's last day, not at the month's
                    // end.
                    const QString last = std::min(month.addMonths(1).addDays(-1), QDate::fromString(to, Qt::ISODate))
                                             .toString(Qt::ISODate);
                    QCOMPARE(count({"--category", category, completed ? "--completed-from" : "--from", first,
                                    completed ? "--completed-to" : "--to", last}),
                             row["tasks"].toInt());
                }
            }
            for (const QJsonValue& row : report.value("open_by_category").toArray()) {
                // Without --status, list shows only open tasks, which is what open_by_category
                // counts.
                const CliRun open = cli({"list", "--category", row["category"].toString(), "--format", "tsv"});
                QCOMPARE(int(open.out.count(u'\n')) - 1, row["tasks"].toInt());
            }
            for (const QJsonValue& row : report.value("summary").toArray()) {
                // Each summary row's total must equal the tasks list finds in that row's category
                // over the period.
                QCOMPARE(count({"--category", row["category"].toString(), "--from", from, "--to", to}),
                         row["total"].toInt());
            }
        }
        // Case and blank variants are one category; blank and "All" tasks have a visible name.
        const CliRun run = cli({"report", "--from", from, "--to", to, "--format", "json"});
        QStringList names;
        for (const QJsonValue& row : QJsonDocument::fromJson(run.out.toUtf8()).object().value("summary").toArray()) {
            // Names are case-folded so the comparison does not depend on which spelling the report
            // shows.
            names << row["category"].toString().toCaseFolded();
        }
        names.sort();
        // Four names from seven stored spellings: both café spellings, both blank-padded Work
        // spellings, and "" with "All" each count as one.
        QCOMPARE(names, (QStringList{"(no category)", "bob's", "café", "work"}));
        // A report with no options also succeeds.
        QCOMPARE(cli({"report"}).status, 0);
    }

    // A search prints each line that holds the text, exits 1 when nothing holds it, and writes nothing
    // in a folder holding only notes (no task table, no safety copy of the notes list).
    void searchOnlyReads()
    {
        m_data = freshFolder();
        // One note with a byte-order mark and CR LF line endings, one without the word, and one
        // with a single-byte é.
        writeNotes(m_data, {{"shopping", "\xEF\xBB\xBF"
                                         "eggs\r\nMILK and caf\xC3\xA9\r\n"},
                            {"plain", "nothing here"},
                            {"old", "milk\nin Windows-1252: caf\xE9\n"}});
        // Older versions kept note files directly in the data folder; the window moves them on load.
        QVERIFY(QFile::rename(m_data + "ReradAzev/notepad_old.txt", m_data + "notepad_old.txt"));
        // The snapshot of file names and sizes taken before any search.
        const QStringList before = filesIn(m_data);
        QVERIFY(!before.isEmpty());

        CliRun run = cli({"search", "Milk"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("note shopping:2: MILK and caf\u00e9\nnote old:1: milk\n"));
        // By default accents are ignored, so CAFE matches café in both notes.
        run = cli({"search", "CAFE"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("note shopping:2: MILK and caf\u00e9\nnote old:2: in Windows-1252: caf\u00e9\n"));
        // With --match-accents, "cafe" matches neither café, so the search exits 1 with nothing
        // printed.
        run = cli({"search", "--match-accents", "cafe"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        run = cli({"search", "bread"});
        QCOMPARE(run.status, 1);
        // Nothing found is not an error: the error stream stays empty.
        QCOMPARE(run.err, QString());
        // No file was added, removed or resized by any of the searches.
        QCOMPARE(filesIn(m_data), before);
    }

    // A note whose file is not where the list says is searched where the notes page finds it (the file
    // of its name), and a named pipe among the note files is passed over instead of waited on.
    void searchFindsNotesWhereTheWindowDoes()
    {
        m_data = freshFolder();
        writeNotes(m_data, {{"moved", "milk here"}, {"pipe", "none"}, {"plain", "more milk"}});
        const QString list = m_data + "ReradAzev.ini";
        QByteArray bytes = ReadBytes(list);
        QVERIFY(bytes.contains("notepad_moved.txt"));
        // The list now names a file that does not exist, so the search has to find the note by its
        // name's file.
        bytes.replace("notepad_moved.txt", "elsewhere.txt");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QString pipe = m_data + "ReradAzev/notepad_pipe.txt";
        QVERIFY(QFile::remove(pipe));
        // The pipe note becomes a FIFO; opening it to read would block with no writer.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        const CliRun run = cli({"search", "milk"});
        // Only the moved and plain notes match; the pipe is skipped.
        QCOMPARE(run.out, QString("note moved:1: milk here\nnote plain:1: more milk\n"));
        QCOMPARE(run.status, 0);
    }

    // A note too large to be one is not read but named once on the error stream, whether the list is
    // the program's own or has to be loaded; the search's answer and exit status are those of the rest.
    // A link or a pipe in the draft pad's place is not read through or waited on.
    void searchNamesNotesItCouldNotSearch_data()
    {
        QTest::addColumn<bool>("listAsWritten");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("own list") << true << false;
        QTest::newRow("list loaded") << false << false;
        // Permission rows are added only when not running as the superuser.
        if (::geteuid() != 0) {
            // Permissions do not hold the superuser back.
            QTest::newRow("own list, a file without read permission") << true << true;
            QTest::newRow("list loaded, a file without read permission") << false << true;
        }
    }
    void searchNamesNotesItCouldNotSearch()
    {
        QFETCH(bool, listAsWritten);
        QFETCH(bool, unreadable);
        m_data = freshFolder();
        const QList<NoteSource> notes =
            writeNotes(m_data, {{"big", "milk"}, {"small", "milk here"}, {"huge", "x"}, {"locked", "milk"}});
        // The first three notes are big, small and huge; all but small are made 2 GiB.
        for (const NoteSource& note : notes.mid(0, 3)) {
            if (note.name != "small") {
                QFile f(note.filePath);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // The qint64 keeps 2 * 1024^3 = 2147483648 from overflowing int.
                QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: costs no space
            }
        }
        if (unreadable) {
            // No permission bits are left, so the locked note cannot be opened.
            QVERIFY(QFile::setPermissions(notes.at(3).filePath, {}));
        }
        // With the list entry pointing elsewhere, the tool has to find the locked note by its name
        // instead.
        if (!listAsWritten) {
            const QString list = m_data + "ReradAzev.ini";
            QByteArray bytes = ReadBytes(list);
            bytes.replace("notepad_locked.txt", "elsewhere.txt");
            WriteBytesToNewFile(list, bytes);
        }
        QTemporaryDir outside;
        const QString secret = outside.filePath("secret.txt");
        WriteBytesToNewFile(secret, "milk outside");
        // The draft pad is a link to a file outside the data folder; its text must not reach the
        // output.
        QVERIFY(QFile::link(secret, m_data + "draftpad.txt"));

        const CliRun run = cli({"search", "milk"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("note small:1: milk here"), qPrintable(run.out));
        QVERIFY2(!run.out.contains("outside"), qPrintable(run.out));
        QStringList err{"not searched, too large: big, huge"};
        if (unreadable) {
            err << "not searched, could not be read: locked";
        }
        // The whole error stream is compared: one line per reason, with the notes named in list
        // order.
        QCOMPARE(run.err, err.join(u'\n') + u'\n');

        // Nothing found elsewhere: still the status of a search that found nothing.
        const CliRun none = cli({"search", "zebra"});
        QCOMPARE(none.status, 1);
        // The skipped notes are still reported before the empty result.
        QVERIFY(none.err.startsWith("not searched, too large: big, huge\n"));
    }

    // A link (to another program's list naming its own note) or a named pipe in place of the notes list
    // is neither read through nor waited on: the notes are found from the list's safety copy.
    void searchNeverReadsTheListThroughALink_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("link") << "link";
        QTest::newRow("named pipe") << "fifo";
    }
    void searchNeverReadsTheListThroughALink()
    {
        QFETCH(QString, entry);
        m_data = freshFolder();
        writeNotes(m_data, {{"mine", "milk here"}});
        const QString list = m_data + "ReradAzev.ini";
        // The safety copy that the search falls back to when the list itself cannot be used.
        QVERIFY(QFile::copy(list, list + ".VALIDBAK"));
        QTemporaryDir outside;
        WriteBytesToNewFile(outside.filePath("notepad_theirs.txt"), "milk outside");
        // A complete list in the same format, naming a note outside the data folder.
        WriteBytesToNewFile(outside.filePath("theirs.ini"),
                            "[pads Count]\r\n1\r\n[pads list]\r\ntheirs\r\n[theirs]\r\nname=theirs\r\nfilename=" +
                                QFile::encodeName(outside.filePath("notepad_theirs.txt")) + "\r\n");
        QVERIFY(QFile::remove(list));
        // The list is replaced by a link or a named pipe that leads to that other list.
        QVERIFY(PlaceForeignEntry(list, entry, outside.filePath("theirs.ini")));
        const CliRun run = cli({"search", "milk"});
        // Only the note from the safety copy is found; the note named by the other list is not
        // read.
        QCOMPARE(run.out, QString("note mine:1: milk here\n"));
        QCOMPARE(run.status, 0);
    }

    // A data folder that tasks-cli makes (and every folder above it that it makes) is the user's alone,
    // whatever the umask; one that was there keeps its permissions.
    void dataFolderItMakesIsPrivate()
    {
        // Umask 022 alone would give new folders 0755, so the 0700 checked below must come from
        // the tool.
        const mode_t mask = ::umask(022);
        // The old umask comes back on every exit, including an early return from a failing
        // QCOMPARE.
        auto restore = qScopeGuard([mask] { ::umask(mask); });
        const QString base = m_env->root() + "/made/";
        const QString data = base + "deeper/data/";
        QVERIFY(QDir().mkpath(m_env->root() + "/theirs"));
        const auto modeOf = [](const QString& path) {
            struct stat st = {};
            // & 07777 keeps the permission bits and drops the file-type bits; -1 means stat
            // failed.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        // The mode of a folder the tool did not make, recorded before the tool touches it.
        const int theirs = modeOf(m_env->root() + "/theirs");
        QCOMPARE(cli({"add", "first"}, data).status, 0);
        QCOMPARE(modeOf(data), 0700);
        QCOMPARE(modeOf(base + "deeper"), 0700);
        QCOMPARE(modeOf(base), 0700);
        // Adding into an existing folder must leave its mode as it was.
        QCOMPARE(cli({"add", "second"}, m_env->root() + "/theirs/").status, 0);
        QCOMPARE(modeOf(m_env->root() + "/theirs"), theirs);
    }

    // The window's search box and tasks-cli find the same notes on every tricky file, accents ignored
    // or not.
    void searchAgreesWithTheWindow_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        // One row per case from the shared tricky-note table.
        for (const TrickyNote& c : TrickyNotes()) {
            QTest::newRow(c.name) << c.needle << c.bytes << c.found;
        }
    }
    void searchAgreesWithTheWindow()
    {
        QFETCH(QString, needle);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        m_data = freshFolder();
        SearchPlaces places;
        // The window searches the same note file that the tool reads.
        places.notes = writeNotes(m_data, {{"tricky", bytes}});
        // Accents as written: the table's answer; accents ignored: the same answer in both.
        for (const bool ignoreAccents : {false, true}) {
            places.ignoreAccents = ignoreAccents;
            SearchResults window;
            window.search(needle, places);
            // The table's expected answer holds only with accents matched; with accents ignored
            // the window's own answer is the reference.
            if (!ignoreAccents) {
                QCOMPARE(window.results3Found, found);
            }
            const CliRun run =
                cli(ignoreAccents ? QStringList{"search", needle} : QStringList{"search", "--match-accents", needle});
            QCOMPARE(run.status, window.results3Found ? 0 : 1);
            QCOMPARE(run.out.startsWith("note tricky:"), window.results3Found);
        }
    }

    // While another connection holds a write transaction, an add waits for it instead of failing.
    void addWaitsForAnotherWriter()
    {
        m_data = freshFolder();
        QCOMPARE(cli({"add", "first"}).status, 0);
        SqlDatabase other;
        other.open(m_data + "tasks.mdb");
        // "begin immediate" takes the write lock at once, before any change is made.
        other.execute("begin immediate");
        other.execute("update tasks set description = 'held' where id = 1");
        // The add runs on another thread, so the test can release the lock while the add waits.
        auto adding = std::async(std::launch::async, [&] { return cli({"add", "second"}); });
        // 300 ms with the lock held, so the add must be waiting when the commit comes.
        QTest::qWait(300);
        other.execute("commit");
        const CliRun run = adding.get();
        QCOMPARE(run.status, 0);
        // The add succeeded after the commit and got id 2.
        QCOMPARE(listedIds(), (QStringList{"2", "1"}));
    }
};

// A main for the test class without a GUI application; the moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(TestTasksCli)
#include "tst_taskscli.moc"
