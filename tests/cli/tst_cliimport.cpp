// What an import says on the error stream: a few problems by name and a count of the rest, however
// many rows a file holds that cannot be taken.

#include "clirun.h"
#include "common/textfiles.h"
#include "support/testenv.h"

#include <QTest>

class TestCliImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void manyBadRowsAreCounted_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("counted");
        // One task is taken; every other has its UID again (a problem) and an hourly rule (a note).
        QTest::newRow("a few") << 3 << 5 << QString();
        QTest::newRow("thousands") << 3000 << 12 << QStringLiteral("2994 more rows skipped (2999 in all)");
    }
    void manyBadRowsAreCounted()
    {
        QFETCH(int, tasks);
        QFETCH(int, lines);
        QFETCH(QString, counted);
        const QString data = m_env->resetDataFolder();
        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < tasks; ++i) {
            ics += "BEGIN:VTODO\r\nUID:same\r\nSUMMARY:Task " + QByteArray::number(i) +
                   "\r\nRRULE:FREQ=HOURLY\r\nEND:VTODO\r\n";
        }
        ics += "END:VCALENDAR\r\n";
        WriteBytesToNewFile(data + "in.ics", ics);
        const CliRun run = RunCli(data, {"import", "--dry-run", data + "in.ics"});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.out.contains(QStringLiteral("1 task to import, %1 rows with errors").arg(tasks - 1)),
                 qPrintable(run.out));
        QVERIFY2(run.err.count(u'\n') == lines, qPrintable(run.err));
        if (!counted.isEmpty()) {
            QVERIFY2(run.err.contains(counted), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("2995 more notes")), qPrintable(run.err));
        }
    }

    // Counts read as words: one task, one new category.
    void countsInWords()
    {
        const QString data = m_env->resetDataFolder();
        WriteBytesToNewFile(data + "one.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:one\r\n"
                                              "SUMMARY:Alone\r\nCATEGORIES:Garden\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        const CliRun run = RunCli(data, {"import", data + "one.ics"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("Imported 1 task (1 new category)")), qPrintable(run.out));
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cliimport.moc"
