// Tasks in iCalendar files: what calendar programs write is read into the program's fields (zones,
// all-day dates, alarms, repeat rules), a written file reads back the same, and a broken or hostile
// file gives a plain message and no tasks instead of a crash.

#include "tasks/icalendar.h"

#include <QFile>
#include <QTest>

#include <ctime>
#include <malloc.h>

namespace {
QString moment(const QDateTime& t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QStringLiteral("-");
}

QString describe(const CalendarTask& t)
{
    const QString due = !t.due.isValid() ? QStringLiteral("-")
                        : t.dueAllDay    ? QStringLiteral("day ") + t.due.date().toString(Qt::ISODate)
                                         : moment(t.due);
    return QStringList{t.uid,
                       t.summary,
                       t.category,
                       QStringLiteral("created ") + moment(t.created),
                       QStringLiteral("due ") + due,
                       QStringLiteral("remind ") + moment(t.remind),
                       QStringLiteral("repeat ") + (t.repeat.isEmpty() ? QStringLiteral("-") : t.repeat),
                       QStringLiteral("done ") + moment(t.completed),
                       QStringLiteral("priority ") + QString::number(t.priority)}
        .join(QStringLiteral(" | "));
}

QByteArray readFixture(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("fixture %s is missing", qPrintable(name));
    }
    return file.readAll();
}

QByteArray calendarWith(const QByteArray& todoLines)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:x\r\nSUMMARY:Task\r\n" +
           todoLines + "END:VTODO\r\nEND:VCALENDAR\r\n";
}
} // namespace

class TestICalendar : public QObject
{
    Q_OBJECT

private slots:
    // Files in the shapes three producers write: every field this program keeps, zones by name,
    // Evolution's zone prefix, all-day dates, alarms before and at the due time or at a moment.
    void producers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<int>("problems");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<int>("other");

        QTest::newRow("Thunderbird")
            << "thunderbird.ics"
            << QStringList{"3c1a9d2e-6f0b-4d7e-9a51-1f2b3c4d5e6f | Renew passport | Personal | "
                           "created 2024-01-05T08:30:00Z | due 2024-07-15T15:00:00Z | remind "
                           "2024-07-15T14:45:00Z | repeat FREQ=WEEKLY;INTERVAL=2 | done - | priority 0",
                           "8d7e6f5a-4b3c-2d1e-0f9a-8b7c6d5e4f3a | Stand-up notes | Work | created "
                           "2024-01-06T10:00:00Z | due 2024-01-12T08:30:00Z | remind - | repeat "
                           "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR | done 2024-01-12T10:15:00Z | priority 0"}
            << 0 << 0 << 0;
        QTest::newRow("Evolution")
            << "evolution.ics"
            << QStringList{"20240201T091500Z-4711-1000-1-7@laptop | Quarterly report | Work | "
                           "created 2024-02-01T09:15:00Z | due day 2024-02-29 | remind - | "
                           "repeat FREQ=MONTHLY | done - | priority 1",
                           "20240202T080000Z-4711-1000-1-8@laptop | Team lunch |  | created "
                           "2024-02-02T08:00:00Z | "
                           "due 2024-03-12T12:00:00Z | remind - | repeat FREQ=MONTHLY;BYDAY=2TU | done - | priority 0"}
            << 0 << 1 << 1;
        QTest::newRow("tasks.org")
            << "tasksorg.ics"
            << QStringList{"6203473917358265913 | Water the plants |  | created "
                           "2024-03-01T06:59:00Z | due 2024-03-10T12:30:00Z | remind "
                           "2024-03-10T12:30:00Z | repeat FREQ=DAILY;COUNT=30;INTERVAL=3 | done - | priority 9",
                           "6203473917358265914 | Call the bank |  | created "
                           "2024-03-02T06:59:00Z | due day 2024-03-05 | remind "
                           "2024-03-05T08:00:00Z | repeat - | done 2024-03-05T18:15:00Z | "
                           "priority 0"}
            << 0 << 0 << 0;
    }

    void producers()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, tasks);
        QFETCH(int, problems);
        QFETCH(int, cancelled);
        QFETCH(int, other);
        const CalendarRead read = ReadCalendar(readFixture(file));
        QStringList got;
        for (const CalendarTask& t : read.tasks) {
            got << describe(t);
        }
        QCOMPARE(got, tasks);
        QVERIFY2(read.problems.size() == problems, qPrintable(read.problems.join(u'\n')));
        QCOMPARE(read.cancelled, cancelled);
        QCOMPARE(read.otherComponents, other);
    }

    void textsAreKeptAsWritten()
    {
        const CalendarRead read = ReadCalendar(readFixture(QStringLiteral("evolution.ics")));
        QVERIFY(!read.tasks.isEmpty());
        // Escaped commas and line breaks of the description come back as text.
        QCOMPARE(read.tasks.first().notes, QStringLiteral("Figures from Anna, then the charts.\nSend to the board."));
    }

    // Repeat rules are kept as the producer wrote them, byte for byte; a rule this program cannot step
    // (another frequency, one the library cannot read) is kept all the same, with a note that it is.
    void repeatRules_data()
    {
        QTest::addColumn<QByteArray>("rrule");
        QTest::addColumn<bool>("reported");

        QTest::newRow("daily") << QByteArray("FREQ=DAILY") << false;
        QTest::newRow("weekdays, daily") << QByteArray("FREQ=DAILY;BYDAY=FR,TH,WE,TU,MO") << false;
        QTest::newRow("Mondays and Thursdays") << QByteArray("FREQ=WEEKLY;BYDAY=MO,TH;WKST=SU") << false;
        QTest::newRow("last Friday") << QByteArray("FREQ=MONTHLY;BYDAY=-1FR") << false;
        QTest::newRow("every 2nd Tuesday, 6 times") << QByteArray("FREQ=MONTHLY;BYDAY=2TU;COUNT=6") << false;
        QTest::newRow("last workday") << QByteArray("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1") << false;
        QTest::newRow("with an end date") << QByteArray("FREQ=WEEKLY;UNTIL=20250101T000000Z") << false;
        QTest::newRow("leap day") << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29") << false;
        QTest::newRow("large interval") << QByteArray("FREQ=DAILY;INTERVAL=1000") << false;
        QTest::newRow("hourly") << QByteArray("FREQ=HOURLY") << true;
        QTest::newRow("garbage") << QByteArray("FREQ=SOMETIMES;INTERVAL=-4") << true;
        QTest::newRow("escapes and commas") << QByteArray("FREQ=WEEKLY;X-NOTE=a\\,b;BYDAY=MO") << true;
    }

    void repeatRules()
    {
        QFETCH(QByteArray, rrule);
        QFETCH(bool, reported);
        const CalendarRead read = ReadCalendar(calendarWith("DUE;VALUE=DATE:20240131\r\nRRULE:" + rrule + "\r\n"));
        QCOMPARE(read.tasks.size(), 1);
        QCOMPARE(read.tasks.first().repeat, QString::fromUtf8(rrule));
        QVERIFY2(read.problems.isEmpty() != reported, qPrintable(read.problems.join(u'\n')));
        // Written back as it came.
        const QByteArray written = WriteCalendar(read.tasks, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        QVERIFY2(written.contains(QByteArray("RRULE:" + rrule + "\r\n")), written.constData());
        QCOMPARE(ReadCalendar(written).tasks.first().repeat, QString::fromUtf8(rrule));
    }

    // Everything written reads back the same: each repeat rule, timed and all-day due dates, an
    // alarm, a completed task, texts with the characters iCalendar escapes and private-use characters.
    void roundTrip()
    {
        QList<CalendarTask> tasks;
        const QStringList rules{"FREQ=DAILY",
                                "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
                                "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;WKST=SU",
                                "FREQ=MONTHLY;BYDAY=-1FR;COUNT=5",
                                "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1",
                                "FREQ=YEARLY;UNTIL=20300101",
                                "FREQ=DAILY;INTERVAL=2",
                                ""};
        for (qsizetype i = 0; i < rules.size(); ++i) {
            CalendarTask t;
            t.uid = QStringLiteral("uid-%1@rizoz").arg(i);
            // Private-use characters too (the writer uses some for a category's separators), and a
            // zero-width no-break space first: it is text, not a byte order mark.
            t.summary =
                QStringLiteral("\ufeffTask %1; with, commas: and \"quotes\" \u00e9\u6f22 \ue000\ue001\ue002").arg(i);
            if (i == 3) {
                // A line break typed into the description comes back as one.
                t.summary += QStringLiteral("\nand a second line");
            }
            t.category = i % 2 ? QStringLiteral("Home, garden; shed \ue000") : QString();
            t.notes = i == 0 ? QStringLiteral("line one\nline two; \\ backslash \ue001,\ue002;") : QString();
            t.created = QDateTime(QDate(2024, 1, 1 + int(i)), QTime(8, 30, 5));
            t.due = QDateTime(QDate(2024, 3, 31 - int(i)), i % 3 ? QTime(17, 45) : QTime(0, 0));
            t.dueAllDay = i % 3 == 0;
            t.remind = i == 1 ? t.due.addSecs(-600) : QDateTime();
            t.repeat = rules.at(i);
            t.completed = i == 2 ? QDateTime(QDate(2024, 4, 2), QTime(9, 0)) : QDateTime();
            t.priority = int(i);
            tasks << t;
        }
        const QByteArray written = WriteCalendar(tasks, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        const CalendarRead read = ReadCalendar(written);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        QStringList expected;
        QStringList got;
        for (const CalendarTask& t : tasks) {
            expected << describe(t);
        }
        for (const CalendarTask& t : read.tasks) {
            got << describe(t);
        }
        QCOMPARE(got, expected);
        QCOMPARE(read.tasks.first().notes, tasks.first().notes);
        QVERIFY(written.contains("DUE;VALUE=DATE:20240331"));
        QVERIFY(written.contains("RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"));
    }

    // A file written in one zone and read in another gives the same moments, days, reminders and rules.
    void roundTripAcrossZones()
    {
        const QByteArray zone = qgetenv("TZ");
        auto inZone = [](const char* name) {
            qputenv("TZ", name);
            tzset();
        };
        auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        inZone("Europe/Berlin");
        QList<CalendarTask> tasks;
        CalendarTask timed;
        timed.uid = QStringLiteral("timed");
        timed.summary = QStringLiteral("Gym");
        timed.due = QDateTime(QDate(2027, 3, 29), QTime(18, 30));
        timed.remind = timed.due.addSecs(-1800);
        timed.repeat = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE");
        CalendarTask allDay;
        allDay.uid = QStringLiteral("all-day");
        allDay.summary = QStringLiteral("Rent");
        allDay.due = QDateTime(QDate(2027, 9, 5), QTime(0, 0));
        allDay.dueAllDay = true;
        allDay.repeat = QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1");
        tasks << timed << allDay;
        QStringList expected;
        for (const CalendarTask& t : tasks) {
            expected << describe(t);
        }
        const QByteArray written = WriteCalendar(tasks, QDateTime(QDate(2027, 1, 1), QTime(12, 0)));
        inZone("America/Santiago");
        QStringList got;
        for (const CalendarTask& t : ReadCalendar(written).tasks) {
            got << describe(t);
        }
        QCOMPARE(got, expected);
    }

    // libical writes zeros for a date after the year 3000: such a date is left out and named, the
    // rest of the task is written.
    void datesBeyondTheWriterAreNamed()
    {
        CalendarTask t;
        t.uid = QStringLiteral("far");
        t.summary = QStringLiteral("Far away");
        t.due = QDateTime(QDate(4048, 6, 24), QTime(0, 0));
        t.dueAllDay = true;
        t.remind = QDateTime(QDate(2030, 1, 1), QTime(9, 0));
        QStringList leftOut;
        const QByteArray written = WriteCalendar({t}, QDateTime(QDate(2024, 5, 1), QTime(12, 0)), &leftOut);
        QVERIFY(!written.contains("00000000"));
        QCOMPARE(leftOut.size(), 1);
        QVERIFY2(leftOut.first().contains(u"4048-06-24"), qPrintable(leftOut.first()));
        const CalendarRead read = ReadCalendar(written);
        QCOMPARE(read.tasks.size(), 1);
        QVERIFY(!read.tasks.first().due.isValid());
        QCOMPARE(read.tasks.first().remind, t.remind);
    }

    // Hostile and broken files: a message, no crash, nothing invented.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<bool>("problem");

        QTest::newRow("empty") << QByteArray() << 0 << true;
        QTest::newRow("not a calendar") << QByteArray("id,description\n1,Buy milk\n") << 0 << true;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << 0 << true;
        QTest::newRow("cut short") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:Half") << 1 << true;
        QTest::newRow("no end lines") << QByteArray(
                                             "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\r\nSUMMARY:A\r\nDUE:20240101\r\n")
                                      << 1 << true;
        QTest::newRow("nested too deep") << QByteArray("BEGIN:VCALENDAR\r\n").repeated(100000) << 0 << true;
        QTest::newRow("a NUL inside") << calendarWith(QByteArray("DESCRIPTION:a\0b\r\n", 17)) << 1 << true;
        QTest::newRow("unknown components nested")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:X-A\r\nBEGIN:X-B\r\nBEGIN:VTODO\r\nSUMMARY:deep\r\nEND:VTODO\r\n"
                          "END:X-B\r\nEND:X-A\r\nEND:VCALENDAR\r\n")
            << 0 << false;
        QTest::newRow("due date out of range") << calendarWith("DUE:00000000T000000Z\r\n") << 1 << true;
        QTest::newRow("due date no date") << calendarWith("DUE:20241399T250000\r\n") << 1 << true;
        QTest::newRow("unknown zone, floating")
            << calendarWith("DUE;TZID=Mars/Olympus:20240101T100000\r\n") << 1 << false;
        QTest::newRow("alarm without base")
            << calendarWith("BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n") << 1 << true;
        QTest::newRow("huge interval") << calendarWith("RRULE:FREQ=DAILY;INTERVAL=99999999999\r\n") << 1 << true;
        QTest::newRow("priority out of range") << calendarWith("PRIORITY:-7\r\n") << 1 << false;
        QTest::newRow("too large") << QByteArray(kMaxCalendarFileSize + 1, 'A') << 0 << true;
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, tasks);
        QFETCH(bool, problem);
        const CalendarRead read = ReadCalendar(bytes);
        QCOMPARE(read.tasks.size(), tasks);
        QVERIFY2(read.problems.isEmpty() != problem, qPrintable(read.problems.join(u'\n')));
        for (const CalendarTask& t : read.tasks) {
            QVERIFY(t.priority >= 0 && t.priority <= 9);
            QVERIFY(!t.summary.contains(u'\0'));
            QVERIFY(!t.notes.contains(u'\0'));
        }
    }

    // Bytes that are no UTF-8 text and NULs become U+FFFD in every field, the task comes in, and the
    // replacement is said once.
    void badBytesAreReplaced()
    {
        const CalendarRead read = ReadCalendar(
            calendarWith(QByteArray("CATEGORIES:Ho\0me,Work\r\nDESCRIPTION:a\xff\xfe b\r\nLOCATION:\xc3\r\n", 54)));
        QCOMPARE(read.tasks.size(), 1);
        const CalendarTask& t = read.tasks.first();
        QCOMPARE(t.category, QStringLiteral("Ho\ufffdme"));
        QCOMPARE(t.notes, QStringLiteral("a\ufffd\ufffd b"));
        QVERIFY2(read.problems.size() == 1, qPrintable(read.problems.join(u'\n')));
        QVERIFY2(read.problems.first().contains(u"2 lines"), qPrintable(read.problems.first()));
    }

    // Lines longer than a calendar needs: a text is cut at 1 MB (never inside a character or an escape)
    // and said, any other line is left out and said, and so is a line of more parameters than a calendar
    // uses. The library's reader, slow with the square of a line's length, never sees such a line.
    // Long ordinary texts come in whole.
    void longLines_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("notes");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("problem"); // a word of the one problem; empty for none

        const int mb = 1024 * 1024;
        QTest::newRow("summary of 3 MB") << "SUMMARY:" + QByteArray(3 * mb, 'x') << mb - 8 << 0 << false << "SUMMARY";
        QByteArray folded = "DESCRIPTION:";
        for (int i = 0; i < 3 * mb / 74; ++i) {
            folded += QByteArray(74, 'y') + "\r\n ";
        }
        folded += 'y';
        QTest::newRow("description of 3 MB, folded")
            << "SUMMARY:s\r\n" + folded << 1 << mb - 12 << false << "DESCRIPTION";
        QTest::newRow("cut before an escape")
            << "SUMMARY:" + QByteArray(mb - 9, 'x') + "\\n" + QByteArray(9, 'x') << mb - 9 << 0 << false << "SUMMARY";
        QTest::newRow("cut inside a character")
            << "SUMMARY:x" + QString(mb, QChar(0xe9)).toUtf8() << 1 + (mb - 10) / 2 << 0 << false << "SUMMARY";
        QTest::newRow("description of 64 KB")
            << "SUMMARY:s\r\nDESCRIPTION:" + QString(32 * 1024, QChar(0xe9)).toUtf8() << 1 << 32 * 1024 << false << "";
        QTest::newRow("due date of 2 MB")
            << "SUMMARY:s\r\nDUE:20240101T100000Z" + QByteArray(2 * mb, '0') << 1 << 0 << false << "DUE";
        QTest::newRow("many parameters") << "SUMMARY:s\r\nDUE" + QByteArray(";X-A=1").repeated(100) +
                                                ":20240101T100000Z"
                                         << 1 << 0 << false << "parameters";
        QTest::newRow("a few parameters") << QByteArray("SUMMARY;LANGUAGE=en;X-A=\"a:b;c\":s\r\nDUE;VALUE=DATE-TIME:"
                                                        "20240101T100000Z")
                                          << 1 << 0 << true << "";
    }
    void longLines()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, summary);
        QFETCH(int, notes);
        QFETCH(bool, due);
        QFETCH(QString, problem);
        const CalendarRead read =
            ReadCalendar("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:u\r\n" + lines + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        QCOMPARE(read.tasks.size(), 1);
        const CalendarTask& t = read.tasks.first();
        QCOMPARE(t.summary.size(), summary);
        QCOMPARE(t.notes.size(), notes);
        QCOMPARE(t.due.isValid(), due);
        QVERIFY(!t.summary.contains(QChar::ReplacementCharacter) && !t.summary.endsWith(u'\\'));
        if (problem.isEmpty()) {
            QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        } else {
            QCOMPARE(read.problems.size(), 1);
            QVERIFY2(read.problems.first().contains(problem), qPrintable(read.problems.first()));
        }
    }

    // A time zone's own rules are expanded by the library change by change from the zone's start: a
    // rule that changes more often than monthly, or more changes than the budget, is not followed and
    // the zone's fixed offset is used (and said). Ordinary yearly rules are followed.
    void timeZoneRulesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("problem");

        const auto fixed = [](const QByteArray& rule) -> QByteArray {
            return "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
                   "RRULE:" +
                   rule + "\r\nEND:STANDARD\r\n";
        };
        QTest::newRow("every second") << fixed("FREQ=SECONDLY") << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("every minute") << fixed("FREQ=MINUTELY;INTERVAL=1") << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("hourly, a huge count") << fixed("FREQ=HOURLY;COUNT=999999999") << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("daily") << fixed("FREQ=DAILY") << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("yearly at every hour")
            << fixed("FREQ=YEARLY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23")
            << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("yearly, a huge count")
            << fixed("FREQ=YEARLY;COUNT=99999999999") << "2024-07-01T11:00:00Z" << false;
        QTest::newRow("more changes than the budget")
            << QByteArray("BEGIN:DAYLIGHT\r\nDTSTART:00010101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
                          "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,2\r\nEND:DAYLIGHT\r\n")
                   .repeated(50)
            << "2024-07-01T11:00:00Z" << true;
        QTest::newRow("summer time")
            << QByteArray("BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                          "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                          "DTSTART:16011028T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                          "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n")
            << "2024-07-01T10:00:00Z" << false;
    }
    void timeZoneRulesAreBounded()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, due);
        QFETCH(bool, problem);
        const CalendarRead read = ReadCalendar("BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Test Zone\r\n" + zone +
                                               "END:VTIMEZONE\r\nBEGIN:VTODO\r\nUID:z\r\nSUMMARY:Zoned\r\n"
                                               "DUE;TZID=Test Zone:20240701T120000\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        QCOMPARE(read.tasks.size(), 1);
        QCOMPARE(moment(read.tasks.first().due), due);
        QVERIFY2(read.problems.isEmpty() != problem, qPrintable(read.problems.join(u'\n')));
    }

    // Dates outside the years the task table stores, and reminders whose distance from the due date
    // overflows, are left out and said; the task comes in.
    void datesOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("problem");

        const auto alarm = [](const QByteArray& trigger) -> QByteArray {
            return "DUE:20240301T120000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n" + trigger + "\r\nEND:VALARM\r\n";
        };
        const QString due = QStringLiteral("due 2024-03-01T12:00:00Z");
        QTest::newRow("an hour before") << alarm("TRIGGER:-PT1H") << due + " | remind 2024-03-01T11:00:00Z" << false;
        QTest::newRow("1000 days after the end")
            << alarm("TRIGGER;RELATED=END:P1000D") << due + " | remind 2026-11-26T12:00:00Z" << false;
        QTest::newRow("100000 weeks before") << alarm("TRIGGER:-P100000W") << due + " | remind -" << true;
        QTest::newRow("more digits than an int") << alarm("TRIGGER:-P99999999999W") << due + " | remind -" << true;
        QTest::newRow("a moment in 1800")
            << alarm("TRIGGER;VALUE=DATE-TIME:18000101T000000Z") << due + " | remind -" << true;
        QTest::newRow("due in 1899") << QByteArray("DUE:18991231T120000Z\r\n") << "due - | remind -" << true;
        QTest::newRow("created in the year 1")
            << QByteArray("CREATED:00010101T000000Z\r\n") << "due - | remind -" << true;
    }
    void datesOutOfRange()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, task);
        QFETCH(bool, problem);
        const CalendarRead read = ReadCalendar(calendarWith(lines));
        QCOMPARE(read.tasks.size(), 1);
        const CalendarTask& t = read.tasks.first();
        QVERIFY(!t.created.isValid() || t.created.date().year() >= 1900);
        QCOMPARE(describe(t).section(QStringLiteral(" | "), 4, 5), task);
        QVERIFY2(read.problems.isEmpty() != problem, qPrintable(read.problems.join(u'\n')));
    }

    // An import keeps no memory once it is done: a file of many unreadable alarm lines used to
    // leave a scratch note per line behind in the calendar library, thousands of them.
    void readingKeepsNoMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator does not report the heap in use");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer's allocator does not report the heap in use");
#endif
#endif
        const QByteArray bytes =
            calendarWith("BEGIN:VALARM\r\n" + QByteArray("TRIGGER;VALUE=PERIOD:20240305T080000Z\r\n").repeated(1000) +
                         "END:VALARM\r\n");
        QCOMPARE(ReadCalendar(bytes).tasks.size(), 1); // the first reading sets up what is made once
        const size_t before = mallinfo2().uordblks;
        QCOMPARE(ReadCalendar(bytes).tasks.size(), 1);
        const size_t after = mallinfo2().uordblks;
        QVERIFY2(after < before + 16 * 1024, qPrintable(QStringLiteral("%1 bytes kept").arg(after - before)));
    }
};

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"
