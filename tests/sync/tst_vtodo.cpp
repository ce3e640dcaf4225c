// The fields a task shares with a CalDAV task list: written into a VTODO and read back unchanged, and an
// update that rewrites only those fields, keeping every other line of the server's text as it was.

#include "sync/vtodo.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

namespace {
QByteArray readFixture(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("fixture %s is missing", qPrintable(name));
    }
    return file.readAll();
}

QDateTime local(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

SyncFields basic()
{
    SyncFields f;
    f.description = QStringLiteral("Call the bank");
    f.category = QStringLiteral("Home");
    f.created = local("2025-03-01T09:15:30");
    f.sortOrder = 12;
    return f;
}

// The physical lines of a text (folded continuations stay with their line) except those of the named
// properties, so that two texts can be compared on what an update must keep.
QList<QByteArray> linesExcept(const QByteArray& text, const QList<QByteArray>& names)
{
    QList<QByteArray> kept;
    bool skipping = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(' ')) {
            if (!skipping) {
                kept.last() += '\n' + line;
            }
            continue;
        }
        skipping = false;
        for (const QByteArray& name : names) {
            if (line.startsWith(QByteArray(name + ':')) || line.startsWith(QByteArray(name + ';'))) {
                skipping = true;
            }
        }
        if (!skipping) {
            kept << line;
        }
    }
    return kept;
}
} // namespace

class TestVtodo : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<SyncFields>("fields");
        QTest::newRow("plain") << basic();
        SyncFields done = basic();
        done.completed = local("2025-03-04T18:00:00");
        QTest::newRow("completed") << done;
        SyncFields general = basic();
        general.category = QStringLiteral(">>general");
        QTest::newRow("general category is no category") << general;
        SyncFields text = basic();
        text.description = QStringLiteral("Line one\nsemicolon; comma, backslash \\ and Ünïcödé text long enough "
                                          "to be folded across several lines of the file ✓✓✓✓✓✓✓✓✓✓✓✓✓");
        text.category = QStringLiteral("A, B; C");
        QTest::newRow("escaped and folded text") << text;
        SyncFields dated = basic();
        dated.due = local("2025-04-01T00:00:00");
        dated.dueAllDay = true;
        dated.repeat = QStringLiteral("FREQ=WEEKLY;INTERVAL=2");
        QTest::newRow("all-day due, repeating") << dated;
        SyncFields timed = basic();
        timed.due = local("2025-04-01T17:30:00");
        timed.remind = local("2025-04-01T17:00:00");
        timed.repeat = QStringLiteral("FREQ=MONTHLY;BYDAY=-1FR;COUNT=4");
        QTest::newRow("timed due with a reminder") << timed;
        SyncFields top = basic();
        top.sortOrder = 32767;
        QTest::newRow("highest priority") << top;
    }
    void roundTrip()
    {
        QFETCH(SyncFields, fields);
        const QByteArray text = NewTodo(QStringLiteral("uid-1"), fields, local("2025-03-05T10:00:00"));
        for (const QByteArray& line : text.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        }
        const ParsedTodo parsed = ParseTodo(text);
        QCOMPARE(parsed.problem, QString());
        QCOMPARE(parsed.uid, QStringLiteral("uid-1"));
        QCOMPARE(parsed.fields.toJson(), fields.toJson());
        QCOMPARE(parsed.fields.differences(fields), 0);
        // What the sync keeps between runs reads back the same.
        QCOMPARE(SyncFields::fromJson(fields.toJson()).differences(fields), 0);
    }

    void readsWhatOtherProgramsWrite()
    {
        const ParsedTodo parsed = ParseTodo(readFixture(QStringLiteral("thunderbird-todo.ics")));
        QCOMPARE(parsed.problem, QString());
        QCOMPARE(parsed.uid, QStringLiteral("3c1a9d2e-6f0b-4d7e-9a51-1f2b3c4d5e6f"));
        QCOMPARE(parsed.fields.description, QStringLiteral("Renew passport"));
        QCOMPARE(parsed.fields.category, QStringLiteral("Personal"));
        QCOMPARE(parsed.fields.due.toUTC(), QDateTime(QDate(2024, 7, 15), QTime(15, 0), QTimeZone::utc()));
        QCOMPARE(parsed.fields.remind.toUTC(), QDateTime(QDate(2024, 7, 15), QTime(14, 45), QTimeZone::utc()));
        QVERIFY(!parsed.fields.sortOrder);

        // A summary longer than the task table holds is cut here; a sort order no priority can hold is none.
        QByteArray text = NewTodo(QStringLiteral("u"), basic(), local("2025-03-05T10:00:00"));
        text.replace("SUMMARY:Call the bank", QByteArray("SUMMARY:").append(QByteArray(300, 'x')));
        text.replace("X-APPLE-SORT-ORDER:32756", "X-APPLE-SORT-ORDER:731234567");
        const ParsedTodo cut = ParseTodo(text);
        QCOMPARE(cut.fields.description.size(), 255);
        QVERIFY(!cut.fields.sortOrder);
        // Control characters from the server do not reach the task; line breaks do.
        QByteArray hostile = NewTodo(QStringLiteral("u"), basic(), local("2025-03-05T10:00:00"));
        hostile.replace("SUMMARY:Call the bank", "SUMMARY:Call\x01 the\x1b bank\\nnow\x7f");
        QCOMPARE(ParseTodo(hostile).fields.description, QStringLiteral("Call the bank\nnow"));
        // An order the server cannot hold is no change of the priority.
        QCOMPARE(cut.fields.differences(basic()) & SyncFields::SortOrder, 0);
    }

    void unusableTextIsAProblem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no calendar") << QByteArray("<html>Login</html>");
        QTest::newRow("an event") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:e\r\n"
                                                "DTSTART:20250101T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QTest::newRow("cut short") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x");
    }
    void unusableTextIsAProblem()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!ParseTodo(text).problem.isEmpty());
    }

    // A field that cannot be kept as it stands (bytes that are no text, a date out of range, a reminder
    // offset that overflows, a summary too long) is mended or dropped and said as a warning: the task
    // still comes in, and no NUL reaches a stored text.
    void badFieldsAreWarnings_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("remind");
        const QByteArray nul("\0", 1);
        QTest::newRow("NUL and a stray byte")
            << QByteArray("SUMMARY:Call the bank") << "SUMMARY:Call" + nul + " the \xff bank"
            << "Call the \ufffd bank"
            << "Home" << false;
        QTest::newRow("category not UTF-8")
            << QByteArray("CATEGORIES:Home") << QByteArray("CATEGORIES:H\xf6me") << "Call the bank"
            << "H\ufffdme" << false;
        QTest::newRow("reminder 100000 weeks before")
            << QByteArray("END:VTODO")
            << QByteArray("DUE:20250401T100000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                          "TRIGGER:-P100000W\r\nEND:VALARM\r\nEND:VTODO")
            << "Call the bank"
            << "Home" << false;
        QTest::newRow("created in 1601") << QByteArray("CREATED:20250301T") << QByteArray("CREATED:16010301T")
                                         << "Call the bank"
                                         << "Home" << false;
        QTest::newRow("summary of 3 MB") << QByteArray("SUMMARY:Call the bank")
                                         << "SUMMARY:" + QByteArray(3 * 1024 * 1024, 'x') << QString(255, u'x')
                                         << "Home" << false;
        // Cut where it reads back the same: not before a space, not inside a surrogate pair.
        QTest::newRow("summary cut before a space")
            << QByteArray("SUMMARY:Call the bank") << "SUMMARY:" + QByteArray(254, 'x') + " and more"
            << QString(254, u'x') << "Home" << false;
        QTest::newRow("summary cut inside a surrogate pair")
            << QByteArray("SUMMARY:Call the bank") << "SUMMARY:" + QByteArray(254, 'x') + "\xF0\x9F\x98\x80 more"
            << QString(254, u'x') << "Home" << false;
    }
    void badFieldsAreWarnings()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, description);
        QFETCH(QString, category);
        QFETCH(bool, remind);
        QByteArray text = NewTodo(QStringLiteral("u"), basic(), local("2025-03-05T10:00:00"));
        QVERIFY(text.contains(from));
        text.replace(from, to);
        const ParsedTodo parsed = ParseTodo(text);
        QCOMPARE(parsed.problem, QString());
        QCOMPARE(parsed.uid, QStringLiteral("u"));
        QCOMPARE(parsed.fields.description, description);
        QCOMPARE(parsed.fields.category, category);
        QCOMPARE(parsed.fields.remind.isValid(), remind);
        QVERIFY(!parsed.fields.created.isValid() || parsed.fields.created.date().year() >= 1900);
        QVERIFY(!parsed.warnings.isEmpty());
        // What was read is what a rewrite reads back.
        const QByteArray rewritten = UpdateTodo(text, parsed.fields, SyncFields::kAll, local("2025-03-06T10:00:00"));
        QCOMPARE(ParseTodo(rewritten).fields.differences(parsed.fields), 0);
    }

    // A resource of many VTODOs: the first is read (in time that does not grow with the others), the
    // count is said, and an update rewrites the first and keeps every other byte.
    void manyTodosInOneResource()
    {
        const QByteArray one = NewTodo(QStringLiteral("first"), basic(), local("2025-03-05T10:00:00"));
        const qsizetype begin = one.indexOf("BEGIN:VTODO");
        const qsizetype end = one.indexOf("END:VCALENDAR");
        QByteArray others;
        for (int i = 0; i < 5000; ++i) {
            others += "BEGIN:VTODO\r\nUID:other-" + QByteArray::number(i) +
                      "\r\nSUMMARY:Other\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VTODO\r\n";
        }
        const QByteArray server = one.left(end) + others + one.mid(end);
        const ParsedTodo parsed = ParseTodo(server);
        QCOMPARE(parsed.problem, QString());
        QCOMPARE(parsed.uid, QStringLiteral("first"));
        QCOMPARE(parsed.todoCount, 5001);
        QCOMPARE(parsed.fields.differences(basic()), 0);
        QVERIFY2(parsed.warnings.join(u' ').contains(u"5001"), qPrintable(parsed.warnings.join(u'\n')));
        QCOMPARE(ParseTodo(one).todoCount, 1);
        QVERIFY(ParseTodo(one).warnings.isEmpty());

        SyncFields ours = basic();
        ours.description = QStringLiteral("Call the bank again");
        const QByteArray updated = UpdateTodo(server, ours, SyncFields::Description, local("2025-03-06T10:00:00"));
        QVERIFY(updated.startsWith(server.left(begin)));
        QVERIFY(updated.endsWith(QByteArray(others + one.mid(end))));
        QCOMPARE(ParseTodo(updated).fields.description, ours.description);
    }

    void updateKeepsEverythingItDoesNotOwn_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<QByteArray>>("owned");
        QTest::newRow("description and completion")
            << int(SyncFields::Description | SyncFields::Completed)
            << QList<QByteArray>{"SUMMARY", "STATUS", "COMPLETED", "PERCENT-COMPLETE"};
        // The start moves with the due date.
        QTest::newRow("due, repeat and order") << int(SyncFields::Due | SyncFields::Repeat | SyncFields::SortOrder)
                                               << QList<QByteArray>{"DUE", "DTSTART", "RRULE", "X-APPLE-SORT-ORDER"};
        QTest::newRow("created") << int(SyncFields::Created) << QList<QByteArray>{"CREATED"};
    }
    void updateKeepsEverythingItDoesNotOwn()
    {
        QFETCH(int, mask);
        QFETCH(QList<QByteArray>, owned);
        const QByteArray server = readFixture(QStringLiteral("thunderbird-todo.ics"));
        SyncFields ours = ParseTodo(server).fields;
        ours.description = QStringLiteral("Renew passport and ID card");
        ours.completed = local("2025-03-04T18:00:00");
        ours.due = local("2025-05-01T00:00:00");
        ours.dueAllDay = true;
        ours.repeat = QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1");
        ours.sortOrder = 7;
        ours.created = local("2024-01-01T08:00:00");
        const QByteArray updated = UpdateTodo(server, ours, mask, local("2025-03-05T10:00:00"));

        // Every line of the server's text outside the rewritten properties is there, unchanged and in order
        // (the time zone, the alarm, the folded description, the program's own properties, CR LF).
        owned << "LAST-MODIFIED"
              << "DTSTAMP";
        QCOMPARE(linesExcept(updated, owned), linesExcept(server, owned));
        QVERIFY(updated.contains("X-MOZ-LASTACK:20240110T080000Z\r\n"));
        QVERIFY(updated.contains("LAST-MODIFIED:"));

        // The rewritten fields read back as ours, the others as the server had them.
        const ParsedTodo back = ParseTodo(updated);
        QCOMPARE(back.problem, QString());
        QCOMPARE(back.fields.differences(ours) & mask, 0);
        // (The server's alarm goes by the due date: it moves with it.)
        const SyncFields before = ParseTodo(server).fields;
        const int follows = (mask & SyncFields::Due) ? int(SyncFields::Remind) : 0;
        QCOMPARE(back.fields.differences(before) & ~mask & ~follows, 0);
    }

    // A repeating task moved on to its next occurrence: DUE and DTSTART move as far (in the form each was
    // written), the status stays open, the rule and every property of the other program stay byte for byte.
    void movingOnKeepsTheRule_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("due");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QByteArray>("movedStart");
        QTest::newRow("dates") << QByteArray("DTSTART;VALUE=DATE:20250602") << QByteArray("DUE;VALUE=DATE:20250602")
                               << local("2025-06-04T00:00:00") << true << QByteArray("DTSTART;VALUE=DATE:20250604\r\n");
        QTest::newRow("zoned times") << QByteArray("DTSTART;TZID=Europe/Berlin:20250602T080000")
                                     << QByteArray("DUE;TZID=Europe/Berlin:20250602T090000")
                                     << QDateTime(QDate(2025, 6, 4), QTime(9, 0), QTimeZone("Europe/Berlin")) << false
                                     << QByteArray("DTSTART;TZID=Europe/Berlin:20250604T080000\r\n");
        QTest::newRow("utc") << QByteArray("DTSTART:20250602T060000Z") << QByteArray("DUE:20250602T070000Z")
                             << QDateTime(QDate(2025, 6, 9), QTime(7, 0), QTimeZone::utc()) << false
                             << QByteArray("DTSTART:20250609T060000Z\r\n");
    }
    void movingOnKeepsTheRule()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, due);
        QFETCH(QDateTime, next);
        QFETCH(bool, allDay);
        QFETCH(QByteArray, movedStart);
        const QByteArray rule = "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;X-PHONE=a\\,b\r\n";
        const QByteArray phone = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Phone Tasks//EN\r\n"
                                 "BEGIN:VTODO\r\nUID:gym\r\nDTSTAMP:20250601T080000Z\r\nSUMMARY:Gym\r\n" +
                                 start + "\r\n" + due + "\r\n" + rule +
                                 "X-APPLE-SORT-ORDER:5\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        const ParsedTodo parsed = ParseTodo(phone);
        QCOMPARE(parsed.fields.repeat, QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE;X-PHONE=a\\,b"));
        SyncFields ours = parsed.fields;
        ours.due = next.toLocalTime();
        ours.dueAllDay = allDay;
        const QByteArray updated = UpdateTodo(phone, ours, SyncFields::Due, local("2025-06-02T20:00:00"));
        QVERIFY2(updated.contains(movedStart), updated.constData());
        QVERIFY(updated.contains(rule));
        QVERIFY(updated.contains("STATUS:NEEDS-ACTION\r\n"));
        QVERIFY(updated.contains("X-APPLE-SORT-ORDER:5\r\n"));
        const ParsedTodo back = ParseTodo(updated);
        QCOMPARE(back.fields.due, ours.due);
        QCOMPARE(back.fields.repeat, parsed.fields.repeat);
        QVERIFY(!back.fields.completed.isValid());
    }

    // A rule no program here can read travels as it was; one of an older record in words goes as its RRULE.
    void rulesTravelAsWritten()
    {
        SyncFields f = basic();
        f.repeat = QStringLiteral("FREQ=LUNAR;X-PHASE=full");
        const QByteArray text = NewTodo(QStringLiteral("uid-1"), f, local("2025-03-05T10:00:00"));
        QVERIFY(text.contains("RRULE:FREQ=LUNAR;X-PHASE=full\r\n"));
        QCOMPARE(ParseTodo(text).fields.repeat, f.repeat);
        f.repeat = QStringLiteral("every 2 weeks");
        QVERIFY(NewTodo(QStringLiteral("uid-1"), f, local("2025-03-05T10:00:00"))
                    .contains("RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"));
        QCOMPARE(SyncFields::fromJson(f.toJson()).repeat, QStringLiteral("FREQ=WEEKLY;INTERVAL=2"));
    }

    void categoriesKeepTheirOtherValues_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("renamed") << QStringLiteral("Work, urgent") << QByteArray("CATEGORIES:Work\\, urgent,Errands")
                                 << QStringLiteral("Work, urgent");
        // No category here drops the first one there; the next becomes the first.
        QTest::newRow("general") << QStringLiteral(">>general") << QByteArray("CATEGORIES:Errands")
                                 << QStringLiteral("Errands");
    }
    void categoriesKeepTheirOtherValues()
    {
        QFETCH(QString, category);
        QFETCH(QByteArray, line);
        QFETCH(QString, readBack);
        const QByteArray server = readFixture(QStringLiteral("thunderbird-todo.ics"));
        SyncFields ours = ParseTodo(server).fields;
        ours.category = category;
        const QByteArray updated = UpdateTodo(server, ours, SyncFields::Category, local("2025-03-05T10:00:00"));
        QVERIFY2(updated.contains(QByteArray("\r\n" + line + "\r\n")), updated.constData());
        QCOMPARE(ParseTodo(updated).fields.category, readBack);
    }

    void reminderChangeReplacesTheAlarms()
    {
        const QByteArray server = readFixture(QStringLiteral("thunderbird-todo.ics"));
        SyncFields ours = ParseTodo(server).fields;
        ours.remind = local("2025-06-01T08:00:00");
        const QByteArray updated = UpdateTodo(server, ours, SyncFields::Remind, local("2025-03-05T10:00:00"));
        QCOMPARE(updated.count("BEGIN:VALARM"), 1);
        QVERIFY(!updated.contains("Default Mozilla Description"));
        QCOMPARE(ParseTodo(updated).fields.remind, ours.remind);
        QVERIFY(updated.contains("DESCRIPTION:Bring the old passport")); // the task's own description stays

        ours.remind = QDateTime();
        const QByteArray cleared = UpdateTodo(updated, ours, SyncFields::Remind, local("2025-03-05T10:00:00"));
        QVERIFY(!cleared.contains("BEGIN:VALARM"));
        QVERIFY(cleared.contains("END:VTODO\r\nEND:VCALENDAR"));

        // An alarm the server left open ends with its task: the task keeps its end.
        QByteArray open = server;
        open.replace("END:VALARM\r\n", "");
        const QByteArray closed = UpdateTodo(open, ours, SyncFields::Remind, local("2025-03-05T10:00:00"));
        QVERIFY2(closed.contains("END:VTODO\r\nEND:VCALENDAR"), closed.constData());
        QCOMPARE(ParseTodo(closed).problem, QString());
        // So does any other component left open in the task, closed before the task's end.
        QByteArray nested = server;
        nested.replace("BEGIN:VALARM\r\n", "BEGIN:X-NOTE\r\nBEGIN:VALARM\r\n");
        SyncFields renamed = ours;
        renamed.description = QStringLiteral("Renamed");
        const QByteArray rewritten = UpdateTodo(nested, renamed, SyncFields::Description, local("2025-03-05T10:00:00"));
        QVERIFY2(rewritten.contains("END:X-NOTE\r\n"), rewritten.constData());
        QCOMPARE(ParseTodo(rewritten).fields.description, renamed.description);
    }

    // ENDs that do not match their BEGINs: the task is read from the lines the calendar reader gives it,
    // and a rewrite puts our fields into that task, writes back a well-nested text and reads back as
    // ours, the server's other fields kept.
    void componentsThatDoNotNest_data()
    {
        QTest::addColumn<QByteArray>("todo");
        QTest::addColumn<QString>("due"); // as read from the server's text; "" for no task
        const QByteArray due("DUE;VALUE=DATE:20250501\r\n");
        const QByteArray alarm("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n");
        QTest::newRow("END before its BEGIN") << "END:VTODO\r\nBEGIN:VTODO\r\nUID:a\r\n" + due + "END:VTODO\r\n"
                                              << "2025-05-01";
        QTest::newRow("END:VALARM closing nothing") << "BEGIN:VTODO\r\nUID:a\r\nEND:VALARM\r\n" + due + "END:VTODO\r\n"
                                                    << "2025-05-01";
        QTest::newRow("alarm closed by the task's END") << "BEGIN:VTODO\r\nUID:a\r\n" + due + alarm + "END:VTODO\r\n"
                                                        << "2025-05-01";
        QTest::newRow("task closed by the calendar's END") << "BEGIN:VTODO\r\nUID:a\r\n" + due << "2025-05-01";
        QTest::newRow("alarm and task closed by the calendar's END")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + alarm << "2025-05-01";
        // The DUE of a component inside the task is none of the task's.
        QTest::newRow("component left open holds a DUE")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "BEGIN:X-GROUP\r\nDUE;VALUE=DATE:20990101\r\n" + alarm +
                   "END:VTODO\r\n"
            << "2025-05-01";
        QTest::newRow("nested VTODO") << "BEGIN:VTODO\r\nUID:a\r\nBEGIN:VTODO\r\nUID:b\r\nDUE;VALUE=DATE:20990101\r\n"
                                         "END:VTODO\r\n" +
                                             due + "END:VTODO\r\n"
                                      << "2025-05-01";
        QTest::newRow("nested VTODO left open")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "BEGIN:VTODO\r\nUID:b\r\nDUE;VALUE=DATE:20990101\r\nEND:VTODO\r\n"
            << "2025-05-01";
        QTest::newRow("a later task left open at the end of the text")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "END:VTODO\r\nBEGIN:VTODO\r\nUID:b\r\n"
            << "2025-05-01";
        QTest::newRow("a BEGIN whose name only starts like VTODO")
            << "BEGIN:VTODOX\r\nUID:x\r\nDUE;VALUE=DATE:20990101\r\nEND:VTODOX\r\nBEGIN:VTODO\r\nUID:a\r\n" + due +
                   "END:VTODO\r\n"
            << "2025-05-01";
        // "BEGIN" unfolded with the next physical line is no BEGIN: the CATEGORIES after it is the task's.
        QTest::newRow("a name going on in the next line")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "BEGIN\r\n X:Y\r\nCATEGORIES:Work,Errands\r\nEND:VTODO\r\n"
            << "2025-05-01";
        // A CR more before the line ending belongs to the line, for the name a folded BEGIN goes on with.
        QTest::newRow("a folded name after a second CR")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "BEGIN:X-A\r\r\n\tB\r\nCATEGORIES:Work\r\nEND:VTODO\r\n"
            << "2025-05-01";
        // A name with a CR before it is read by that name.
        QTest::newRow("a CR before a property's name")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "\rCATEGORIES:Work,Errands\r\nEND:VTODO\r\n"
            << "2025-05-01";
        QTest::newRow("a component left open with a long name of bytes that are no text")
            << "BEGIN:VTODO\r\nUID:a\r\n" + due + "BEGIN:X-" + QByteArray(300, '\xbf') + "\r\nEND:VTODO\r\n"
            << "2025-05-01";
        // Where the calendar reader looks for no task, there is none.
        QTest::newRow("a VTODO inside a time zone")
            << "BEGIN:VTIMEZONE\r\nTZID:Z\r\nBEGIN:STANDARD\r\nBEGIN:VTODO\r\nUID:a\r\n" + due + "END:VTODO\r\n"
            << "";
    }
    void componentsThatDoNotNest()
    {
        QFETCH(QByteArray, todo);
        QFETCH(QString, due);
        const QByteArray server = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + todo + "END:VCALENDAR\r\n";
        const ParsedTodo parsed = ParseTodo(server);
        if (due.isEmpty()) {
            QVERIFY(!parsed.problem.isEmpty());
            return;
        }
        QCOMPARE(parsed.problem, QString());
        QCOMPARE(parsed.uid, QStringLiteral("a"));
        QCOMPARE(parsed.fields.due.date().toString(Qt::ISODate), due);

        // The server's own fields written back read back the same.
        const QByteArray same = UpdateTodo(server, parsed.fields, SyncFields::kAll, local("2025-03-05T10:00:00"));
        QCOMPARE(ParseTodo(same).fields.differences(parsed.fields), 0);

        SyncFields ours = parsed.fields;
        ours.description = QStringLiteral("Ours");
        ours.category = QStringLiteral("Home");
        ours.remind = local("2025-04-30T09:00:00");
        ours.sortOrder = 3;
        for (const int mask : {int(SyncFields::Description), int(SyncFields::Category | SyncFields::Remind),
                               int(SyncFields::SortOrder | SyncFields::Due), SyncFields::kAll}) {
            const QByteArray updated = UpdateTodo(server, ours, mask, local("2025-03-05T10:00:00"));
            QVERIFY2(FindTodo(updated).wellFormed, updated.constData());
            const ParsedTodo back = ParseTodo(updated);
            QCOMPARE(back.problem, QString());
            QCOMPARE(back.uid, QStringLiteral("a"));
            QCOMPARE(back.fields.differences(ours) & mask, 0);
            QCOMPARE(back.fields.differences(parsed.fields) & ~mask, 0);
        }
    }

    // In a well-nested text every byte outside the task stays, whatever the task's components hold.
    void updateKeepsTheBytesAroundTheTask()
    {
        const QByteArray before("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:X-NOTE\nEND:X-NOTE\n");
        const QByteArray task("BEGIN:VTODO\nUID:a\nSUMMARY:A\nBEGIN:X-GROUP\nBEGIN:VALARM\nEND:VALARM\nEND:X-GROUP\n"
                              "END:VTODO\n");
        const QByteArray after("BEGIN:VTODO\nUID:b\nEND:VTODO\nEND:VCALENDAR"); // no line ending at the end
        const TodoPlace place = FindTodo(before + task + after);
        QVERIFY(place.wellFormed);
        QCOMPARE(place.begin, before.size());
        QCOMPARE(place.end, before.size() + task.size());
        SyncFields ours = basic();
        ours.remind = local("2025-04-30T09:00:00");
        const QByteArray updated =
            UpdateTodo(before + task + after, ours, SyncFields::kAll, local("2025-03-05T10:00:00"));
        QVERIFY(updated.startsWith(QByteArray(before + "BEGIN:VTODO\nUID:a\n")));
        QVERIFY(updated.endsWith(QByteArray("\nEND:VTODO\n" + after)));
        QVERIFY(updated.contains("BEGIN:X-GROUP\nBEGIN:VALARM\nEND:VALARM\nEND:X-GROUP\n"));
        QVERIFY(!FindTodo(before + "END:VALARM\n" + task + after).wellFormed);
    }

    void reopenedTaskLosesItsCompletion()
    {
        SyncFields done = basic();
        done.completed = local("2025-03-04T18:00:00");
        const QByteArray server = NewTodo(QStringLiteral("u"), done, local("2025-03-05T10:00:00"));
        SyncFields open = done;
        open.completed = QDateTime();
        const QByteArray updated = UpdateTodo(server, open, SyncFields::Completed, local("2025-03-06T10:00:00"));
        QVERIFY(!updated.contains("COMPLETED:2"));
        QVERIFY(!updated.contains("PERCENT-COMPLETE"));
        QVERIFY(updated.contains("STATUS:NEEDS-ACTION"));
        QVERIFY(!ParseTodo(updated).fields.completed.isValid());
    }
};

QTEST_GUILESS_MAIN(TestVtodo)
#include "tst_vtodo.moc"
