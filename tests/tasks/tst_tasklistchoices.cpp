/*
 * Covers both directions of TaskListChoices' text form: encode writes the chosen fields as
 * name=value lines, and decode reads any text back into the fields. The round-trip cases send each
 * field through encode and then decode. The foreign-text cases give decode text it did not write
 * and check what each field falls back to.
 */
#include "tasks/tasklistchoices.h"

#include <QTest>

// The task list's layout kept in the settings file: what a start reads back must be what the last
// close stored, and a text from an older or damaged settings file must give a usable layout.
class TestTaskListChoices : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sortColumn");
        QTest::addColumn<bool>("sortDefault");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("due");
        // A default-constructed layout must also survive the trip; sortDefault true is also what
        // decode gives for empty text.
        QTest::newRow("start's layout") << QString() << QString() << true << QStringList() << QString();
        QTest::newRow("everything chosen")
            << "Completed"
            << "description" << false << QStringList{"completion_date", "deletion_date"} << "120";
        // dueColumn is kept as text: both a number and "hidden" must come back exactly as written.
        QTest::newRow("due column hidden") << "Both"
                                           << "id" << true << QStringList{"deletion_date"} << "hidden";
    }

    void roundTrip()
    {
        QFETCH(QString, status);
        QFETCH(QString, sortColumn);
        QFETCH(bool, sortDefault);
        QFETCH(QStringList, columns);
        QFETCH(QString, due);
        TaskListChoices choices;
        choices.status = status;
        choices.sortColumn = sortColumn;
        choices.sortDefault = sortDefault;
        choices.startColumnsShown = columns;
        choices.dueColumn = due;

        const TaskListChoices back = TaskListChoices::decode(choices.encode());
        QCOMPARE(back.status, status);
        QCOMPARE(back.sortColumn, sortColumn);
        QCOMPARE(back.sortDefault, sortDefault);
        QCOMPARE(back.startColumnsShown, columns);
        QCOMPARE(back.dueColumn, due);
    }

    // The due line is written only once there is something to keep, so a reader that knows only the
    // older lines reads the text as before.
    void dueLineOnlyWhenDecided()
    {
        TaskListChoices choices;
        QVERIFY(!choices.encode().contains(QStringLiteral("due=")));
        choices.dueColumn = QStringLiteral("hidden");
        // Lines end in CRLF, and the due line follows an earlier line rather than opening the
        // text.
        QVERIFY(choices.encode().contains(QStringLiteral("\r\ndue=hidden")));
    }

    void foreignText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sortDefault");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("empty") << QString() << QString() << true << QStringList();
        // Lines without "=" are skipped, and every field keeps its default.
        QTest::newRow("not name=value") << "garbage\nmore garbage" << QString() << true << QStringList();
        // LF-only endings are read too; the older lines are named status, sort, ascending and
        // columns, and ascending=0 turns into sortDefault false.
        QTest::newRow("older text, LF, no due line") << "status=Open\nsort=id\nascending=0\ncolumns=deletion_date"
                                                     << "Open" << false << QStringList{"deletion_date"};
        // Names and values are trimmed, unknown names such as future are skipped, and empty
        // entries in the comma-separated column list are dropped.
        QTest::newRow("unknown lines and spaces") << "future=1\r\n status = Both \r\ncolumns=,completion_date,,"
                                                  << "Both" << true << QStringList{"completion_date"};
        // Only the first "=" splits a line; the value keeps everything after it.
        QTest::newRow("value holding '='") << "status=a=b"
                                           << "a=b" << true << QStringList();
    }

    void foreignText()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(bool, sortDefault);
        QFETCH(QStringList, columns);
        const TaskListChoices choices = TaskListChoices::decode(text);
        QCOMPARE(choices.status, status);
        QCOMPARE(choices.sortDefault, sortDefault);
        QCOMPARE(choices.startColumnsShown, columns);
        // None of these texts has a due line, so dueColumn stays empty in every case.
        QVERIFY(choices.dueColumn.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTaskListChoices)
#include "tst_tasklistchoices.moc"
