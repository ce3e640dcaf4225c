// What an import says on the error stream: a few problems by name and a count of the rest, however
// many rows a file holds that cannot be taken.

#include "clirun.h"
#include "common/textfiles.h"
#include "support/testenv.h"

#include <QTest>

namespace {
// A calendar file of to-dos, each given as its UID, SUMMARY and the rest of its lines.
struct Todo
{
    // Written after "UID:"; reimportNamesWhatChanged relies on the second file reusing these
    // values so that its tasks count as the ones imported before.
    QByteArray uid;
    QByteArray summary;
    // Whole content lines, each already ending in CRLF, placed between SUMMARY and END:VTODO; an
    // empty value gives a to-do with only the UID, the two stamps and the summary.
    QByteArray more;
};

QByteArray calendar(const QList<Todo>& todos)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Groupware 9//EN\r\n";
    for (const Todo& t : todos) {
        ics += "BEGIN:VTODO\r\nUID:" + t.uid +
               "\r\nDTSTAMP:20240101T080000Z\r\nCREATED:20240101T080000Z\r\nSUMMARY:" + t.summary + "\r\n" + t.more +
               "END:VTODO\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

// UIDs run many-0 to many-(count-1) and summaries Task 0 upwards, so manyTodos(60, "Home") and
// manyTodos(60, "Work") give 60 pairs that match by UID and differ only in category.
QList<Todo> manyTodos(int count, const QByteArray& category)
{
    QList<Todo> todos;
    for (int i = 0; i < count; ++i) {
        todos.append(
            {"many-" + QByteArray::number(i), "Task " + QByteArray::number(i), "CATEGORIES:" + category + "\r\n"});
    }
    return todos;
}

// Listed first in every calendar the tests build from it, so it is the task that `done 1` acts on
// after the first import.
const Todo kSeries{"bins", "Bins out", "DUE;VALUE=DATE:20240115\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"};
const Todo kPlants{"plants", "Water the plants", "CATEGORIES:Home\r\n"};
const Todo kTaxes{"taxes", "File the taxes", "DUE;VALUE=DATE:20240430\r\n"};
} // namespace

class TestCliImport : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase; each test calls resetDataFolder, so rows do not see each other's
    // tasks.
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void manyBadRowsAreCounted_data()
    {
        // "lines" is the exact number of newlines expected on stderr; "counted" is a summary line
        // that is checked only when it is not empty.
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("counted");
        // One task is taken; every other has its UID again (a problem) and an hourly rule (a note).
        QTest::newRow("a few") << 3 << 5 << QString();
        // 2999 rows fail, and "2994 more" leaves 2999 − 2994 = 5 rows named; stderr is still
        // expected to hold only 12 lines.
        QTest::newRow("thousands") << 3000 << 12 << QStringLiteral("2994 more rows skipped (2999 in all)");
    }
    void manyBadRowsAreCounted()
    {
        QFETCH(int, tasks);
        QFETCH(int, lines);
        QFETCH(QString, counted);
        const QString data = m_env->resetDataFolder();
        // Every VTODO below reuses UID "same" and carries FREQ=HOURLY, so only the first can be
        // taken.
        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < tasks; ++i) {
            ics += "BEGIN:VTODO\r\nUID:same\r\nSUMMARY:Task " + QByteArray::number(i) +
                   "\r\nRRULE:FREQ=HOURLY\r\nEND:VTODO\r\n";
        }
        ics += "END:VCALENDAR\r\n";
        WriteBytesToNewFile(data + "in.ics", ics);
        // With --dry-run the test checks only the printed counts and the status; exit status 3 is
        // expected when some rows fail.
        const CliRun run = RunCli(data, {"import", "--dry-run", data + "in.ics"});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.out.contains(QStringLiteral("1 task to import, %1 rows with errors").arg(tasks - 1)),
                 qPrintable(run.out));
        // Counting newlines pins the length of stderr, so it must not grow with the number of
        // failing rows.
        QVERIFY2(run.err.count(u'\n') == lines, qPrintable(run.err));
        if (!counted.isEmpty()) {
            QVERIFY2(run.err.contains(counted), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("2995 more notes")), qPrintable(run.err));
        }
    }

    // Counts read as words: one task, one new category.
    void countsInWords()
    {
        // The single task carries a category that is new to the fresh folder, which gives both
        // singular counts checked below.
        const QString data = m_env->resetDataFolder();
        WriteBytesToNewFile(data + "one.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:one\r\n"
                                              "SUMMARY:Alone\r\nCATEGORIES:Garden\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        const CliRun run = RunCli(data, {"import", data + "one.ics"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("Imported 1 task (1 new category)")), qPrintable(run.out));
    }

    // A file imported again names each task it updated with the fields that changed, the first 50 of them; a
    // series completed here since (its first task, twice) is left where it moved on to.
    void reimportNamesWhatChanged_data()
    {
        // The "updated" lines must follow the "summary" line directly and end the output.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("updated");
        const QByteArray three = calendar({kSeries, kPlants, kTaxes});
        // The same bytes imported twice should change nothing, even though task 1 was marked done
        // twice in between.
        QTest::newRow("the same file") << three << three << QStringLiteral("Imported 0 tasks, 3 unchanged")
                                       << QStringList();
        // Bins: new date and weekday, giving (due, repeat); plants: the iCalendar "\n" escape
        // turns the summary into two lines, printed joined by a space, plus Home→Garden, the 1 new
        // category; taxes: the date-only DUE becomes a date-time, giving (due).
        QTest::newRow("a rule, a name and a date changed")
            << three
            << calendar({{"bins", "Bins out", "DUE;VALUE=DATE:20240116\r\nRRULE:FREQ=WEEKLY;BYDAY=TU\r\n"},
                         {"plants", "Water the plants\\nand the herbs", "CATEGORIES:Garden\r\n"},
                         {"taxes", "File the taxes", "DUE:20240430T170000\r\n"}})
            << QStringLiteral("Imported 0 tasks, updated 3 imported before (1 new category)")
            << QStringList{"updated: \"Bins out\" (due, repeat)",
                           "updated: \"Water the plants and the herbs\" (category, description)",
                           "updated: \"File the taxes\" (due)"};
        QStringList fifty;
        for (int i = 0; i < 50; ++i) {
            fifty << QStringLiteral("updated: \"Task %1\" (category)").arg(i);
        }
        // 60 updates − 50 named = 10 counted in this last line.
        fifty << QStringLiteral("\u2026 and 10 more updated");
        // kSeries is the same in both files, which gives "1 unchanged"; Work is the one new
        // category.
        QTest::newRow("sixty changed")
            << calendar(QList<Todo>{kSeries} + manyTodos(60, "Home"))
            << calendar(QList<Todo>{kSeries} + manyTodos(60, "Work"))
            << QStringLiteral("Imported 0 tasks, updated 60 imported before, 1 unchanged (1 new category)") << fifty;
    }
    void reimportNamesWhatChanged()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, summary);
        QFETCH(QStringList, updated);
        const QString data = m_env->resetDataFolder();
        WriteBytesToNewFile(data + "first.ics", first);
        WriteBytesToNewFile(data + "second.ics", second);
        // Task 1 (kSeries) is marked done twice before the second import, so the reimport meets a
        // series that has already moved on.
        QCOMPARE(RunCli(data, {"import", data + "first.ics"}).status, 0);
        QCOMPARE(RunCli(data, {"done", "1"}).status, 0);
        QCOMPARE(RunCli(data, {"done", "1"}).status, 0);
        const CliRun run = RunCli(data, {"import", data + "second.ics"});
        QCOMPARE(run.status, 0);
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        const qsizetype at = lines.indexOf(summary);
        QVERIFY2(at >= 0, qPrintable(run.out));
        // Comparing everything after the summary line also checks that nothing else is printed
        // after the updated list.
        QCOMPARE(lines.mid(at + 1), updated);
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cliimport.moc"
