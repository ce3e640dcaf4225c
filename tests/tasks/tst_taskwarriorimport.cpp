// Reading Taskwarrior's export: the layouts its versions write, and broken text reported by line
// without losing the tasks around it.

#include "tasks/tasktransfer.h"

#include <QTest>

class TestTaskwarriorImport : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QList<qint64>>("problemLines");

        // (Plain literals: moc cannot read raw strings holding braces and quotes.)
        const QByteArray a = "{\"description\":\"Buy {milk}\",\"entry\":\"20240105T083000Z\",\"status\":\"pending\"}";
        const QByteArray b =
            "{\"description\":\"Say \\\"hi\\\" ]\",\"entry\":\"20240106T083000Z\",\"status\":\"pending\","
            "\"annotations\":[{\"description\":\"x\"}]}";
        const QStringList both{"Buy {milk}", "Say \"hi\" ] / x"};
        QTest::newRow("array, one per line") << "[\n" + a + ",\n" + b + "\n]\n" << both << QList<qint64>{};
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
};

QTEST_GUILESS_MAIN(TestTaskwarriorImport)
#include "tst_taskwarriorimport.moc"
