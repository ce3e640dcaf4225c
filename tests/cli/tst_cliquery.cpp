// tasks-cli search and list --query with the search box's query words: task words narrow the tasks,
// text words are found in the notes, the draft pad and the tasks, a word that cannot be read is said on
// stderr, and a query of task words alone reads no note.

#include "cli/taskscli.h"
#include "clirun.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "support/fakeclock.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <memory>

namespace {
// Friday 2027-01-15, 10:00.
const QDateTime kNow(QDate(2027, 1, 15), QTime(10, 0));
} // namespace

class TestCliQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    QString m_data;

    // Runs against the folder that the latest fill() reset.
    CliRun cli(const QStringList& args) { return RunCli(m_data, args); }

    // Tasks 1 "Write the report" (Work, due tomorrow), 2 "Buy milk" (Home), 3 "Report to landlord" (Home,
    // weekly), 4 "Old report" (Work, done today); notes "plan" and "other", and "giant", a file too large
    // for a note, which a search that reads the notes names on stderr; a draft pad.
    void fill()
    {
        // Each test row calls fill(), so every row starts from a fresh folder with the same four
        // tasks.
        m_data = m_env->resetDataFolder();
        const QList<QStringList> adds{
            {"--category", "Work", "--due", "tomorrow", "Write the report"},
            {"--category", "Home", "Buy milk"},
            {"--category", "Home", "--due", "2027-01-20", "--repeat", "weekly", "Report to landlord"},
            {"--category", "Work", "Old report"},
        };
        for (const QStringList& add : adds) {
            const CliRun run = cli(QStringList{"add"} + add);
            QVERIFY2(run.status == 0, qPrintable(run.err));
        }
        // Ids follow the order of adding, so task 4 is "Old report".
        QCOMPARE(cli({"done", "4"}).status, 0);

        PadStore::Paths paths;
        paths.dataFolder = m_data;
        paths.padsFile = m_data + "ReradAzev.ini";
        paths.notesFolder = m_data + "ReradAzev/";
        paths.legacyFile = m_data + "Rizoz.ini";
        paths.backupFolder = m_data + "RecycledTasks";
        // Created before AddPad so the pad files can be written inside it.
        QDir().mkpath(paths.notesFolder);
        PadStore store(paths);
        for (const auto& [name, bytes] : QList<QPair<QString, QByteArray>>{
                 {"plan", "the report on milk\nand more"}, {"other", "nothing here"}, {"giant", {}}}) {
            TPadEntry& pad = store.AddPad();
            WriteBytesToNewFile(pad.fn, bytes);
            // Renamed only after the bytes are written, so each name points to a file that already
            // has its text.
            store.RenamePad(pad, name);
            if (name == u"giant") {
                QFile f(pad.fn);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // The size is 64 × 1024 × 1024 = 67,108,864 bytes, and a search that reads notes
                // is expected to skip this file by name.
                QVERIFY(f.resize(qint64(64) * 1024 * 1024));
            }
        }
        store.SavePads();
        QFile draft(m_data + "draftpad.txt");
        QVERIFY(draft.open(QIODevice::WriteOnly));
        // The file is closed and flushed when draft goes out of scope at the end of fill().
        draft.write("milk for the report\n");
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>(kNow);
        // Fixes the locale for the whole run, so the CLI's output does not depend on the machine's
        // settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("notesRead");
        QTest::addColumn<QString>("problems");
        const QString note = QStringLiteral("note plan:1: the report on milk");
        const QString draft = QStringLiteral("draft pad:1: milk for the report");
        // Notes and the draft come before tasks, and the expected tasks are listed with higher ids
        // first (4 before 1).
        QTest::newRow("category and text")
            << "cat:Work report" << QStringList{note, draft, "task 4: Old report", "task 1: Write the report"} << true
            << QString();
        // Of the tasks outside Work, only 3 contains "report", matched without regard to case;
        // notes carry no category and still match.
        QTest::newRow("negated category")
            << "-cat:Work report" << QStringList{note, draft, "task 3: Report to landlord"} << true << QString();
        // -milk drops the note and the draft because they contain "milk"; tasks 1, 3 and 4 remain.
        QTest::newRow("negated text") << "report -milk"
                                      << QStringList{"task 4: Old report", "task 3: Report to landlord",
                                                     "task 1: Write the report"}
                                      << true << QString();
        // "task:" limits the search to tasks, so no note is read and giant is not named.
        QTest::newRow("tasks only") << "task: milk" << QStringList{"task 2: Buy milk"} << false << QString();
        QTest::newRow("notes only") << "note: milk" << QStringList{note, draft} << true << QString();
        QTest::newRow("done") << "status:done" << QStringList{"task 4: Old report"} << false << QString();
        QTest::newRow("completed today") << "completed:today" << QStringList{"task 4: Old report"} << false
                                         << QString();
        QTest::newRow("weekly") << "repeat:weekly" << QStringList{"task 3: Report to landlord"} << false << QString();
        QTest::newRow("due tomorrow") << "due:tomorrow" << QStringList{"task 1: Write the report"} << false
                                      << QString();
        // The range 2027-01-16..2027-01-31 includes tomorrow (task 1) and 2027-01-20 (task 3).
        QTest::newRow("due in a range") << "due:2027-01-16..2027-01-31"
                                        << QStringList{"task 3: Report to landlord", "task 1: Write the report"}
                                        << false << QString();
        // "fortnight" cannot be read as a date, so the whole word is searched as text; it matches
        // nothing (exit 1), and because it became text, the notes are read.
        QTest::newRow("word not read") << "due:fortnight" << QStringList{} << true
                                       << QStringLiteral("due:fortnight is not a date \u2014 searched as text");
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        QFETCH(bool, notesRead);
        QFETCH(QString, problems);
        fill();
        // "--" ends the options: a query may start with "-".
        const CliRun run = cli({"search", "--", query});
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), lines);
        // Status 1 means nothing was found.
        QCOMPARE(run.status, lines.isEmpty() ? 1 : 0);
        QCOMPARE(run.err.contains(QStringLiteral("not searched, too large: giant")), notesRead);
        QStringList said = run.err.split(u'\n', Qt::SkipEmptyParts);
        // The "not searched" lines are dropped so that only the lines naming unreadable query
        // words are compared with "problems".
        said.removeIf([](const QString& line) { return line.startsWith(u"not searched"); });
        QCOMPARE(said.join(u'\n'), problems);
    }

    void listQuery_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("problems");
        // "work" matches the Work category regardless of case; task 4 is done and is not listed,
        // as the next row's "over the default" expects.
        QTest::newRow("category") << QStringList{"--query", "cat:work"} << QList<int>{1} << QString();
        QTest::newRow("status word over the default")
            << QStringList{"--query", "status:done"} << QList<int>{4} << QString();
        QTest::newRow("with the other options")
            << QStringList{"--category", "Home", "--query", "report"} << QList<int>{3} << QString();
        QTest::newRow("negated category and text")
            << QStringList{"--query", "report -cat:Home"} << QList<int>{1} << QString();
        QTest::newRow("quoted phrase") << QStringList{"--query", "\"buy milk\""} << QList<int>{2} << QString();
        // repeat:none drops weekly task 3, and cat:home then leaves task 2.
        QTest::newRow("no repeat") << QStringList{"--query", "repeat:none cat:home"} << QList<int>{2} << QString();
        // Both words are searched as text and match no task; unlike search, list still exits 0
        // with an empty list.
        QTest::newRow("two problems")
            << QStringList{"--query", "prio:high status:later"} << QList<int>{}
            << QStringLiteral("prio:high is not a priority number \u2014 searched as text\n"
                              "status:later is not a status (open, done, both, overdue) \u2014 searched as text");
    }
    void listQuery()
    {
        QFETCH(QStringList, options);
        QFETCH(QList<int>, ids);
        QFETCH(QString, problems);
        fill();
        const CliRun run = cli(QStringList{"list", "--format", "json"} + options);
        QCOMPARE(run.status, 0);
        QList<int> listed;
        for (const QJsonValue& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            listed << v["id"].toInt();
        }
        // The ids are sorted so that the order of the list output is not part of the check.
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, ids);
        QCOMPARE(run.err.trimmed(), problems);
    }
};

QTEST_GUILESS_MAIN(TestCliQuery)
#include "tst_cliquery.moc"
