// tasks-cli with due dates, reminders and repeat rules: what add and edit store, the --due filters
// and the agenda on a fixed clock, the fields in list output while the table export stays as it was,
// and iCalendar and Taskwarrior files imported again updating their tasks instead of adding them.

#include "cli/taskscli.h"
#include "clirun.h"
#include "common/textfiles.h"
#include "support/fakeclock.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// Friday 2027-01-15, 10:00.
const QDateTime kNow(QDate(2027, 1, 15), QTime(10, 0));
} // namespace

class TestCliDue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    QString m_data;

    CliRun cli(const QStringList& args, const QString& data = {})
    {
        return RunCli(data.isEmpty() ? m_data : data, args);
    }

    // "description|due|remind|repeat" of every task, in list order.
    QStringList listed(const QStringList& options = {}, const QString& data = {})
    {
        const CliRun run = cli(QStringList{"list", "--status", "both", "--format", "json"} + options, data);
        [&] { QCOMPARE(run.status, 0); }();
        QStringList rows;
        for (const QJsonValue& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            rows << QStringList{v["description"].toString(), v["due"].toString(), v["remind"].toString(),
                                v["repeat"].toString()}
                        .join(u'|');
        }
        return rows;
    }

    // Tasks due at various points around the fixed clock; the open ones added last come first.
    void fillDue()
    {
        m_data = m_env->resetDataFolder();
        const QList<QStringList> adds{
            {"--due", "2027-01-10", "last week"},
            {"--due", "today 9:00", "this morning"},
            {"--due", "today 18:00", "this evening"},
            {"--due", "today", "all day today"},
            {"--due", "tomorrow", "tomorrow"},
            {"--due", "2027-01-21", "in six days"},
            {"--due", "2027-01-22 8:00", "in seven days"},
            {"--due", "2027-01-23", "in eight days"},
            {"no due date"},
            {"--due", "2027-01-01", "done long ago"},
        };
        for (const QStringList& add : adds) {
            const CliRun run = cli(QStringList{"add"} + add);
            QVERIFY2(run.status == 0, qPrintable(run.err));
        }
        QCOMPARE(cli({"done", "10"}).status, 0);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>(kNow);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void addStoresTheFields()
    {
        m_data = m_env->resetDataFolder();
        const CliRun run =
            cli({"add", "--due", "fri 17:00", "--remind", "9:00", "--repeat", "Every 2 Weeks", "Pay", "rent"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("Added task 1 to >>general, due 2027-01-22 17:00"), qPrintable(run.out));
        QCOMPARE(cli({"add", "--due", "+3d", "Water", "plants"}).status, 0);
        // The rule is listed as the iCalendar text it is stored as.
        QCOMPARE(listed(), (QStringList{"Water plants|2027-01-18||",
                                        "Pay rent|2027-01-22 17:00|2027-01-22 09:00|FREQ=WEEKLY;INTERVAL=2"}));
    }

    // The list reads the side table's rows by what it shows: each of the three fields alone is listed, and a task
    // with a uid alone (imported) reads as one without a row.
    void listShowsEachFieldAlone()
    {
        m_data = m_env->resetDataFolder();
        const QString file = m_data + QStringLiteral("/tw.json");
        QFile json(file);
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write("[{\"description\":\"imported\",\"entry\":\"20270105T083000Z\",\"status\":\"pending\","
                   "\"uuid\":\"u-1\"}]");
        json.close();
        QCOMPARE(cli({"import", file}).status, 0);
        QCOMPARE(cli({"add", "--remind", "2027-01-20 9:00", "reminder"}).status, 0);
        QCOMPARE(cli({"add", "--repeat", "weekly", "rule"}).status, 0);
        QCOMPARE(cli({"add", "--due", "2027-01-21", "due"}).status, 0);
        QCOMPARE(listed(),
                 (QStringList{"due|2027-01-21||", "rule|||FREQ=WEEKLY", "reminder||2027-01-20 09:00|", "imported|||"}));
        const CliRun table = cli({"list"});
        QCOMPARE(table.status, 0);
        QVERIFY2(table.out.contains(QStringLiteral("Due")) && table.out.contains(QStringLiteral("Repeat")),
                 qPrintable(table.out));
    }

    // The rule forms --repeat reads, listed as the RRULE text they are stored as.
    void repeatForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("day list") << "every mon,wed"
                                  << "FREQ=WEEKLY;BYDAY=MO,WE";
        QTest::newRow("last friday") << "last fri monthly"
                                     << "FREQ=MONTHLY;BYDAY=-1FR";
        QTest::newRow("raw rule") << "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=12"
                                  << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=12";
        QTest::newRow("monthly from the 31st") << "monthly"
                                               << "FREQ=MONTHLY;BYMONTHDAY=-1";
    }
    void repeatForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        m_data = m_env->resetDataFolder();
        const CliRun run = cli({"add", "--due", "2027-01-31", "--repeat", typed, "Gym"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(listed(), QStringList{"Gym|2027-01-31||" + stored});
        QCOMPARE(cli({"edit", "1", "--repeat", typed}).status, 0);
        QCOMPARE(listed(), QStringList{"Gym|2027-01-31||" + stored});
    }

    // Where a person reads a rule (the agenda, the list's table) it is said in words; tsv and json keep
    // the stored text for programs.
    void rulesReadInWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("words");
        QTest::newRow("day list") << "FREQ=WEEKLY;BYDAY=MO,WE"
                                  << "every Monday and Wednesday";
        QTest::newRow("nth weekday") << "FREQ=MONTHLY;BYDAY=-1FR"
                                     << "on the last Friday of every month";
        QTest::newRow("another program's rule") << "FREQ=LUNAR;X-PHASE=full"
                                                << "custom rule";
        QTest::newRow("none") << ""
                              << "";
    }
    void rulesReadInWords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, words);
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--due", "tomorrow", "Gym"}).status, 0);
        {
            TaskDatabase db(m_data);
            db.db().execute("update task_extras set repeat = ? where task_id = 1",
                            {stored.isEmpty() ? QVariant() : QVariant(stored)});
        }
        QCOMPARE(listed(), QStringList{"Gym|2027-01-16||" + stored});
        const QString tsv = cli({"list", "--format", "tsv"}).out;
        QVERIFY2(tsv.section(u'\n', 1, 1).endsWith(u'\t' + stored), qPrintable(tsv));
        const QString agendaJson = cli({"agenda", "--format", "json"}).out;
        QCOMPARE(QJsonDocument::fromJson(agendaJson.toUtf8())["next_7_days"][0]["repeat"].toString(), stored);

        const QString agenda = cli({"agenda"}).out;
        const QString table = cli({"list"}).out;
        if (stored.isEmpty()) {
            QVERIFY2(agenda.contains(": Gym\n"), qPrintable(agenda));
            QVERIFY2(!table.contains("Repeat"), qPrintable(table));
            return;
        }
        QVERIFY2(agenda.contains(": Gym  (" + words + ")\n"), qPrintable(agenda));
        QVERIFY2(!agenda.contains("FREQ="), qPrintable(agenda));
        const QStringList lines = table.split(u'\n');
        QVERIFY2(lines.at(0).contains(QRegularExpression("Due +Repeat +Description$")), qPrintable(table));
        QVERIFY2(
            lines.at(1).contains(QRegularExpression("2027-01-16  " + QRegularExpression::escape(words) + "  Gym$")),
            qPrintable(table));
        QVERIFY2(!table.contains("FREQ="), qPrintable(table));
    }

    // A series that ends is completed without a next occurrence, and done says so.
    void doneEndsTheSeries()
    {
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--due", "2027-01-20", "--repeat", "RRULE:FREQ=WEEKLY;COUNT=2", "Course"}).status, 0);
        CliRun run = cli({"done", "1"});
        QVERIFY2(run.out.contains("next occurrence: task 2, due 2027-01-27"), qPrintable(run.out));
        run = cli({"done", "2"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("Completed task 2\n"));
        QVERIFY2(run.err.contains("last occurrence"), qPrintable(run.err));
        QCOMPARE(listed().size(), 2);
    }

    void refusedValues_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown date") << QStringList{"add", "--due", "someday", "x"} << "--due";
        QTest::newRow("before 1900") << QStringList{"add", "--due", "1850-01-01", "x"} << "1900";
        QTest::newRow("reminder after 9999") << QStringList{"add", "--remind", "10000-01-01", "x"} << "--remind";
        QTest::newRow("unknown rule") << QStringList{"add", "--repeat", "sometimes", "x"} << "sometimes";
        QTest::newRow("edit unknown rule") << QStringList{"edit", "1", "--repeat", "every 0 days"} << "--repeat";
        QTest::newRow("unknown filter") << QStringList{"list", "--due", "tomorrow"} << "overdue, today, week or next7";
    }

    // Nothing is stored when a value is refused, and the message names what was wrong.
    void refusedValues()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--due", "today", "kept"}).status, 0);
        const CliRun run = cli(args);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(listed(), QStringList{"kept|2027-01-15||"});
    }

    void editChangesFieldsOrText()
    {
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--due", "2027-02-01", "--remind", "2027-02-01 8:00", "Report"}).status, 0);
        // Dates alone keep the description; the reminder keeps its distance to the due date that moved.
        QCOMPARE(cli({"edit", "1", "--due", "2027-02-03 12:00", "--repeat", "monthly"}).status, 0);
        QCOMPARE(listed(), QStringList{"Report|2027-02-03 12:00|2027-02-03 20:00|FREQ=MONTHLY"});
        QCOMPARE(cli({"edit", "1", "--remind", "none", "--repeat", "none"}).status, 0);
        QCOMPARE(listed(), QStringList{"Report|2027-02-03 12:00||"});
        QCOMPARE(cli({"edit", "1", "Final", "report", "--due", "none"}).status, 0);
        QCOMPARE(listed(), QStringList{"Final report|||"});
        // Text alone keeps the dates.
        QCOMPARE(cli({"edit", "1", "--due", "mon"}).status, 0);
        QCOMPARE(cli({"edit", "1", "Final", "report", "v2"}).status, 0);
        QCOMPARE(listed(), QStringList{"Final report v2|2027-01-18||"});
    }

    // done on a repeating task completes it and adds the one next occurrence, as the window does: Jan 31
    // monthly goes to Feb 28, then back to Mar 31, the reminder keeping its distance and the rule moving
    // on. Completing a completed task adds nothing; with no id left for the next occurrence the task
    // stays open with its rule, and the other tasks given are done all the same.
    void doneAddsTheNextOccurrence()
    {
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--category", "home", "--due", "2027-01-31 17:00", "--remind", "2027-01-31 9:00",
                      "--repeat", "monthly", "Pay", "rent"})
                     .status,
                 0);
        CliRun run = cli({"done", "1"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("Completed task 1; next occurrence: task 2, due 2027-02-28 17:00\n"));
        run = cli({"done", "2"});
        QVERIFY2(run.status == 0 && run.out.contains("next occurrence: task 3, due 2027-03-31 17:00"),
                 qPrintable(run.out + run.err));
        const QStringList walked{"Pay rent|2027-01-31 17:00|2027-01-31 09:00|",
                                 "Pay rent|2027-02-28 17:00|2027-02-28 09:00|",
                                 "Pay rent|2027-03-31 17:00|2027-03-31 09:00|FREQ=MONTHLY;BYMONTHDAY=-1"};
        QStringList rows = listed();
        rows.sort();
        QCOMPARE(rows, walked);

        run = cli({"done", "1"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("already closed"), qPrintable(run.err));
        {
            TaskDatabase db(m_data);
            QCOMPARE(db.db().scalar("select count(*) from tasks where category = 'home'").toInt(), 3);
            TaskRecord last;
            last.id = TaskDatabase::kMaxTaskId;
            last.category = "home";
            last.description = "last id";
            last.inputDate = kNow;
            db.insertTask(last);
        }
        run = cli({"done", "3", QString::number(TaskDatabase::kMaxTaskId)});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("Task 3 was not marked completed") && run.err.contains("32767") &&
                     run.err.contains("Nothing was changed"),
                 qPrintable(run.err));
        QVERIFY2(run.out.contains("Completed task 32767"), qPrintable(run.out));
        rows = listed();
        rows.sort();
        QCOMPARE(rows, walked + QStringList{"last id|||"});
    }

    void dueFilters_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("descriptions");
        // Friday 10:00, in a locale whose weeks begin on Monday: this morning's task is overdue and in no
        // other window; this week ends on Sunday; the next seven days are the agenda's.
        QTest::newRow("overdue") << "overdue" << QStringList{"this morning", "last week"};
        QTest::newRow("today") << "today" << QStringList{"all day today", "this evening"};
        QTest::newRow("week") << "week" << QStringList{"tomorrow", "all day today", "this evening"};
        QTest::newRow("next7") << "next7" << QStringList{"in seven days", "in six days", "tomorrow"};
    }

    void dueFilters()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, descriptions);
        fillDue();
        const auto listed = [&](const QStringList& more) {
            const CliRun run = cli(QStringList{"list", "--due", window, "--format", "tsv"} + more);
            [&] { QCOMPARE(run.status, 0); }();
            QStringList got;
            for (const QString& line : run.out.split(u'\n').mid(1)) {
                if (!line.isEmpty()) {
                    got << line.section(u'\t', 2, 2);
                }
            }
            return got;
        };
        QCOMPARE(listed({}), descriptions);
        // A completed task is in no window, whatever the status asked for.
        QCOMPARE(cli({"done", "4"}).status, 0);
        descriptions.removeAll("all day today");
        QCOMPARE(listed({"--status", "both"}), descriptions);
    }

    void agenda()
    {
        fillDue();
        const CliRun run = cli({"agenda", "--format", "json"});
        QCOMPARE(run.status, 0);
        const QJsonObject agenda = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const auto section = [&](const char* key) {
            QStringList rows;
            for (const QJsonValue& v : agenda.value(QLatin1String(key)).toArray()) {
                rows << v["description"].toString();
            }
            return rows;
        };
        QCOMPARE(section("overdue"), (QStringList{"last week", "this morning"}));
        QCOMPARE(section("today"), (QStringList{"all day today", "this evening"}));
        QCOMPARE(section("next_7_days"), (QStringList{"tomorrow", "in six days", "in seven days"}));
        const CliRun table = cli({"agenda"});
        QVERIFY2(table.out.startsWith("Overdue (2)\n"), qPrintable(table.out));
        QVERIFY2(table.out.contains("\nNext 7 days (3)\n"), qPrintable(table.out));
    }

    // The table's export has the same bytes whether or not tasks have due dates.
    void tableExportUnchanged()
    {
        fillDue();
        QCOMPARE(cli({"export", m_data + "with.tsv"}).status, 0);
        {
            TaskDatabase db(m_data);
            db.db().execute(QStringLiteral("delete from task_extras"));
        }
        QCOMPARE(cli({"export", m_data + "without.tsv"}).status, 0);
        QCOMPARE(ReadBytes(m_data + "with.tsv"), ReadBytes(m_data + "without.tsv"));
    }

    // Export to iCalendar, import into an empty folder: the same tasks; import into the first
    // folder again: none added.
    void iCalendarRoundTrip()
    {
        fillDue();
        QCOMPARE(cli({"edit", "2", "--remind", "8:30", "--repeat", "weekdays"}).status, 0);
        const CliRun exported = cli({"export", "--format", "ics", m_data + "tasks.ics"});
        QCOMPARE(exported.status, 0);
        QVERIFY2(exported.out.contains("Exported 10 tasks"), qPrintable(exported.out));
        const QString second = m_env->resetDataFolder();
        const CliRun imported = cli({"import", m_data + "tasks.ics"}, second);
        QVERIFY2(imported.status == 0 && imported.out.contains("Imported 10 tasks"), qPrintable(imported.out));
        QStringList expected = listed();
        expected.sort();
        QStringList got = listed({}, second);
        got.sort();
        QCOMPARE(got, expected);
        const CliRun again = cli({"import", m_data + "tasks.ics", "--format", "ics"});
        // None added. (A reminder of the file already past is taken as shown: how many tasks that updates depends on
        // the time of day.)
        QVERIFY2(again.out.contains("Imported 0 tasks, "), qPrintable(again.out));
        QCOMPARE(listed().size(), 10);
    }

    // What the table holds comes back from its iCalendar export exactly: a description with a line break, a
    // due time in the spring change's gap (stored as the clock shows it, and written), its reminder, a rule
    // another program wrote that cannot be stepped here.
    void iCalendarKeepsEveryField()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        m_data = m_env->resetDataFolder();
        QCOMPARE(cli({"add", "--due", "2027-03-28 02:30", "--remind", "2027-03-28 01:00", "--repeat",
                      "RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=3", "First line\nsecond line"})
                     .status,
                 0);
        QCOMPARE(cli({"add", "--due", "2027-04-30", "--repeat", "monthly", "Rent"}).status, 0);
        {
            // A rule of another program, kept as it came.
            TaskDatabase db(m_data);
            db.db().execute("update task_extras set repeat = 'FREQ=LUNAR;X-PHASE=full' where task_id = 2");
        }
        const QStringList before = listed();
        QCOMPARE(before.last(),
                 QString("First line\nsecond line|2027-03-28 03:30|2027-03-28 01:00|FREQ=MONTHLY;BYDAY=-1FR;COUNT=3"));
        QCOMPARE(cli({"export", "--format", "ics", m_data + "tasks.ics"}).status, 0);
        const QString second = m_env->resetDataFolder();
        const CliRun imported = cli({"import", m_data + "tasks.ics"}, second);
        QVERIFY2(imported.out.contains("Imported 2 tasks"), qPrintable(imported.out + imported.err));
        QVERIFY2(imported.err.contains("custom rule"), qPrintable(imported.err));
        QCOMPARE(listed({}, second), before);
    }

    // A field the table cannot hold is named with its task in one line, and the import says it took rows
    // only in part.
    void iCalendarFieldLeftOutIsNamed()
    {
        m_data = m_env->resetDataFolder();
        WriteBytesToNewFile(m_data + "far.ics",
                            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Groupware 9//EN\r\n"
                            "BEGIN:VTODO\r\nUID:far-1\r\nDTSTAMP:20240101T080000Z\r\nSUMMARY:Far away\r\n"
                            "DUE;VALUE=DATE:18500101\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        const CliRun run = cli({"import", m_data + "far.ics"});
        QVERIFY2(run.status == 3, qPrintable(run.err));
        QVERIFY2(run.err.contains("\"Far away\": the due date 1850-01-01 lies outside the years"), qPrintable(run.err));
        QCOMPARE(listed(), QStringList{"Far away|||"});
    }

    void taskwarriorTwice()
    {
        m_data = m_env->resetDataFolder();
        WriteBytesToNewFile(m_data + "tw.json",
                            "[{\"description\":\"Buy milk\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\","
                            "\"uuid\":\"a\",\"recur\":\"weekly\",\"due\":\"20270120T120000Z\",\"parent\":\"t\"},\n"
                            "{\"description\":\"Buy milk\",\"entry\":\"20240105T083000Z\",\"status\":\"recurring\","
                            "\"uuid\":\"t\",\"recur\":\"weekly\"},\n"
                            "{\"description\":\"Old\",\"entry\":\"20240105T083000Z\",\"status\":\"deleted\","
                            "\"uuid\":\"c\"}]\n");
        const CliRun first = cli({"import", m_data + "tw.json"});
        QCOMPARE(first.status, 0);
        QVERIFY2(first.out.contains("1 deleted task skipped") && first.out.contains("1 recurring template skipped"),
                 qPrintable(first.out));
        const CliRun second = cli({"import", m_data + "tw.json"});
        QVERIFY2(second.out.contains("Imported 0 tasks, 1 unchanged"), qPrintable(second.out));
        QCOMPARE(listed().size(), 1);
        QVERIFY(listed().first().endsWith(u"|FREQ=WEEKLY"));
    }
};

QTEST_GUILESS_MAIN(TestCliDue)
#include "tst_clidue.moc"
