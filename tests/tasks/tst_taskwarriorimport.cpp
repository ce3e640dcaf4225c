// Reading Taskwarrior's export: the layouts its versions write, broken text reported by line
// without losing the tasks around it, and the fields beyond the task table (due dates, recurrence,
// tags, annotations, priority) with each kind of skipped record named.

#include "tasks/tasktransfer.h"

#include <QFile>
#include <QTest>

// Each test slot passes bytes to ParseImport as TransferFormat::Taskwarrior and checks the
// ImportPlan that comes back: its tasks and extras in order, the problems with their line numbers,
// and the skipped kinds and notes.
class TestTaskwarriorImport : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the bytes to read, the descriptions expected in order, and the line numbers
    // of the problems expected; an empty list means the text must read without a problem.
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QList<qint64>>("problemLines");

        // (Plain literals: moc cannot read raw strings holding braces and quotes.)
        const QByteArray a = "{\"description\":\"Buy {milk}\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\"}";
        // The description in b holds an escaped quote and a closing bracket inside its text. A
        // reader that looked for brackets or quotes without following where strings begin and end
        // would split the object in the wrong place.
        const QByteArray b =
            "{\"description\":\"Say \\\"hi\\\" ]\",\"entry\":\"20240106T083000Z\",\"status\":\"pending\","
            "\"annotations\":[{\"description\":\"x\"}]}";
        // The second expected description shows b's annotation "x" joined to its description after
        // " / ".
        const QStringList both{"Buy {milk}", "Say \"hi\" ] / x"};
        QTest::newRow("array, one per line") << "[\n" + a + ",\n" + b + "\n]\n" << both << QList<qint64>{};
        // The three bytes before the bracket are the UTF-8 byte order mark, which must be skipped
        // before the array is read.
        QTest::newRow("array on one line, byte order mark")
            << "\xEF\xBB\xBF[" + a + "," + b + "]" << both << QList<qint64>{};
        QTest::newRow("one object per line") << a + "\n" + b + "\n" << both << QList<qint64>{};
        QTest::newRow("pretty-printed") << QByteArray("[\n  {\n    \"description\": \"Buy {milk}\",\n"
                                                      "    \"entry\": \"20240105T083000Z\",\n"
                                                      "    \"status\": \"pending\"\n  }\n]\n")
                                        << QStringList{"Buy {milk}"} << QList<qint64>{};
        QTest::newRow("a broken line between two good ones") << a + "\n{\"description\":\"unterminated\n" + b + "\n"
                                                             << both << QList<qint64>{2};
        QTest::newRow("text that is no object") << "garbage\n" + a + "\n"
                                                << QStringList{"Buy {milk}"} << QList<qint64>{1};
        QTest::newRow("cut short") << "[\n" + a + ",\n" + b.left(30) << QStringList{"Buy {milk}"} << QList<qint64>{3};
    }

    // Both lists are compared whole, so the order of the tasks and the order of the problems
    // matter as well as their contents.
    void layouts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, descriptions);
        QFETCH(QList<qint64>, problemLines);
        const ImportPlan plan = ParseImport(TransferFormat::Taskwarrior, json, QDateTime::currentDateTime());
        QStringList read;
        for (const TaskRecord& task : plan.tasks) {
            read << task.description;
        }
        QCOMPARE(read, descriptions);
        QList<qint64> lines;
        for (const ImportProblem& problem : plan.problems) {
            lines << problem.line;
        }
        QCOMPARE(lines, problemLines);
    }

    // The recurrence periods Taskwarrior accepts in their common spellings.
    // Simple task objects are read without Qt's parser: each must give what that parser gives (the same
    // object with an empty array added is left to it).
    void simpleObjectsReadAsTheParserReadsThem_data()
    {
        // Each row is one object. The test reads it in two layouts, and compares each reading with
        // the same object after an empty array has been added to it.
        QTest::addColumn<QByteArray>("object");
        const QByteArray entry = "\"entry\":\"20240105T083000Z\"";
        QTest::newRow("plain") << "{\"description\":\"Buy milk\"," + entry + ",\"status\":\"pending\"}";
        QTest::newRow("blanks everywhere")
            << " {\r\n\t\"description\" : \"x\" ,\n " + entry + " , \"status\":\"pending\" } ";
        QTest::newRow("empty texts") << "{\"description\":\"\",\"project\":\"\",\"uuid\":\"\"," + entry + "}";
        QTest::newRow("utf-8") << "{\"description\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\",\"project\":\"r\xC3\xA9union\"," +
                                      entry + "}";
        // This row and the next hold byte sequences that are not valid UTF-8; the fast reader must
        // decode them to the same text, or report the same problem, as the parser does.
        QTest::newRow("invalid utf-8") << "{\"description\":\"caf\xC3\",\"project\":\"x\"," + entry + "}";
        QTest::newRow("encoded surrogate") << "{\"description\":\"\xED\xA0\x80\"," + entry + "}";
        QTest::newRow("numbers and words") << "{\"id\":0,\"urgency\":-1.25,\"imask\":12,\"start\":null,\"x\":true,"
                                              "\"y\":false,\"description\":\"n\"," +
                                                  entry + "}";
        // Some rows here are not valid JSON. The reference goes through the parser too, so
        // whatever that parser makes of them, a problem or a task, the fast path must produce the
        // same result.
        QTest::newRow("a number with a leading zero") << "{\"id\":01,\"description\":\"n\"," + entry + "}";
        QTest::newRow("a number with an exponent") << "{\"id\":1e3,\"description\":\"n\"," + entry + "}";
        QTest::newRow("a text where a word is wanted") << "{\"status\":pending,\"description\":\"n\"," + entry + "}";
        // With a key given twice, both readers must keep the same one of the two values.
        QTest::newRow("a key twice") << "{\"description\":\"first\",\"description\":\"second\"," + entry + "}";
        QTest::newRow("a non-text value") << "{\"description\":12,\"project\":null," + entry + "}";
        QTest::newRow("a control character") << "{\"description\":\"a\tb\"," + entry + "}";

        // For the empty object, the character before its closing brace is the opening brace, so no
        // comma is added: the reference becomes {"zz":[]}.
        QTest::newRow("empty object") << QByteArray("{}");
    }
    void simpleObjectsReadAsTheParserReadsThem()
    {
        QFETCH(QByteArray, object);
        // The array is inserted just before the last closing brace, and mid() keeps whatever
        // follows that brace, such as the trailing blank in the "blanks everywhere" row.
        const qsizetype close = object.lastIndexOf('}');
        const QByteArray withArray =
            object.left(close) + (object.at(close - 1) == '{' ? "" : ",") + "\"zz\":[]" + object.mid(close);
        // A fixed time, so the two readings that are compared never differ because the clock moved
        // between them.
        const QDateTime now(QDate(2024, 2, 1), QTime(12, 0));
        // Flattens everything the plan holds. A null category or uid is marked apart from an empty
        // one, and the problems, skipped kinds and notes follow the tasks, so a difference in any
        // part fails the comparison.
        const auto read = [&](const QByteArray& json) {
            const ImportPlan plan = ParseImport(TransferFormat::Taskwarrior, json, now);
            QStringList rows;
            for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
                const TaskRecord& t = plan.tasks.at(i);
                const TaskExtras& e = plan.extras.at(i);
                rows << QStringList{t.category,
                                    t.description,
                                    t.inputDate.toString(Qt::ISODate),
                                    t.completionDate.toString(Qt::ISODate),
                                    e.uid,
                                    e.priority,
                                    e.annotations}
                                .join(u'|') +
                            (t.category.isNull() ? "|null category" : "") + (e.uid.isNull() ? "|null uid" : "");
            }
            for (const ImportProblem& p : plan.problems) {
                rows << QString::number(p.line) + u' ' + p.reason;
            }
            rows << plan.skippedKinds << plan.notes;
            return rows;
        };
        // The object is read inside an array and as a line of its own. In each layout only the
        // object itself is replaced, so the surrounding layout stays the same in both readings.
        for (const QByteArray& layout : QByteArrayList{"[\n" + object + "\n]\n", object + "\n"}) {
            QByteArray reference = layout;
            reference.replace(object, withArray);
            QCOMPARE(read(layout), read(reference));
        }
    }

    // Each row pairs a recur value with the rule expected in extras.repeat; an empty rule means
    // the period is not kept.
    void recurrences_data()
    {
        QTest::addColumn<QString>("recur");
        QTest::addColumn<QString>("rule");

        QTest::newRow("daily") << "daily"
                               << "daily";
        QTest::newRow("weekdays") << "weekdays"
                                  << "weekdays";
        QTest::newRow("weekly, any case") << "Weekly"
                                          << "weekly";
        QTest::newRow("biweekly") << "biweekly"
                                  << "every 2 weeks";
        QTest::newRow("fortnight") << "fortnight"
                                   << "every 2 weeks";
        QTest::newRow("monthly") << "monthly"
                                 << "monthly";
        QTest::newRow("quarterly") << "quarterly"
                                   << "every 3 months";
        QTest::newRow("semiannual") << "semiannual"
                                    << "every 6 months";
        QTest::newRow("annual") << "annual"
                                << "yearly";
        QTest::newRow("biannual") << "biannual"
                                  << "every 2 years";
        QTest::newRow("3d") << "3d"
                            << "every 3 days";
        QTest::newRow("1d") << "1d"
                            << "daily";
        QTest::newRow("2wks") << "2wks"
                              << "every 2 weeks";
        QTest::newRow("6 months") << "6 months"
                                  << "every 6 months";
        QTest::newRow("2q") << "2q"
                            << "every 6 months";
        QTest::newRow("ISO days") << "P14D"
                                  << "every 14 days";
        QTest::newRow("ISO month") << "P1M"
                                   << "monthly";
        QTest::newRow("minutes") << "30min"
                                 << "";
        QTest::newRow("too often") << "2000d"
                                   << "";
        QTest::newRow("words") << "every full moon"
                               << "";
    }

    // The task needs a due date for its recur field to be read. One note is expected exactly when
    // the period is dropped, as for "30min", "2000d" and "every full moon".
    void recurrences()
    {
        QFETCH(QString, recur);
        QFETCH(QString, rule);
        const QByteArray json = "{\"description\":\"x\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\","
                                "\"due\":\"20240107T083000Z\",\"recur\":\"" +
                                recur.toUtf8() + "\"}";
        const ImportPlan plan = ParseImport(TransferFormat::Taskwarrior, json, QDateTime::currentDateTime());
        QCOMPARE(plan.extras.size(), 1);
        QCOMPARE(plan.extras.first().repeat, rule);
        QCOMPARE(plan.notes.size(), rule.isEmpty() ? 1 : 0);
    }

    // An export made by Taskwarrior 2.6: the summary names deleted tasks and recurring templates
    // apart, only the pending occurrence of a recurring task repeats, tags join the description,
    // annotations too long for it are kept whole in the notes, and nothing is cut inside a word.
    void export26()
    {
        // QFINDTESTDATA looks for the file near the test's source and binary, so the test does not
        // depend on the working directory.
        QFile file(QFINDTESTDATA("data/taskwarrior-2.6.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ImportPlan plan = ParseImport(TransferFormat::Taskwarrior, file.readAll(), QDateTime::currentDateTime());
        QVERIFY(plan.problems.isEmpty());
        // The four skipped records are the three deleted tasks and the one recurring template,
        // counted in the two summary texts below.
        QCOMPARE(plan.skipped, 4);
        QCOMPARE(plan.skippedKinds.size(), 2);
        QVERIFY(plan.skippedKinds.at(0).startsWith(u"3 deleted tasks skipped"));
        QVERIFY(plan.skippedKinds.at(1).startsWith(u"1 recurring template skipped"));
        QStringList read;
        // Each task becomes description, repeat rule, priority, "due" if it has a due date, the
        // last two characters of its uid, and its annotation count. The count is the number of
        // newlines plus one, or zero when there are none.
        for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
            const TaskExtras& e = plan.extras.at(i);
            read << QStringList{plan.tasks.at(i).description,
                                e.repeat,
                                e.priority,
                                e.due ? "due" : "",
                                e.uid.right(2),
                                QString::number(e.annotations.count(u'\n') + (e.annotations.isEmpty() ? 0 : 1))}
                        .join(u'|');
        }
        // The two "Water plants" tasks share a description; only the one whose uid ends in 09
        // carries the weekly rule.
        QCOMPARE(read, (QStringList{"Buy milk #errand #shop||H|due|01|0", "Call mum|||due|02|0", "File taxes||||03|0",
                                    "Water plants|||due|08|0", "Water plants|weekly||due|09|0",
                                    "Read the novel / chapter 3 done||L||10|2", "Renew the old passport||M||11|0"}));
        // The date before 1900, the rule "every full moon", the annotation too long.
        QCOMPARE(plan.notes.size(), 3);
        // Index 5 is the "Read the novel" task; its annotations keep the long text whole.
        QVERIFY(plan.extras.at(5).annotations.contains(u"why the letters were never answered at all"));
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTaskwarriorImport)
#include "tst_taskwarriorimport.moc"
