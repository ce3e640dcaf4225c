// Which tasks each due-date view takes, as the task list and tasks-cli decide it, and the statuses of the
// list's drop-down that name those views.
#include "common/dates.h"
#include "tasks/duewindow.h"
#include "tasks/taskextras.h"
#include "tasks/taskfilter.h"

#include <QTest>
#include <QTimeZone>

class TestDueWindow : public QObject
{
    Q_OBJECT

private slots:
    // "now" in Berlin's own wall-clock time; a due date is the wall-clock time the user set, so every
    // boundary is a local midnight, also on the days the clocks change. The windows a task falls in are
    // named in "windows"; overdue, today and next7 never overlap.
    void windows_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QString>("windows");
        const QTimeZone berlin("Europe/Berlin");
        const auto at = [&](int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), berlin);
        };
        // Due dates as the wall-clock fields they are stored as (a UTC value is never moved by a zone rule).
        const auto wall = [](int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
        };
        const int monday = Qt::Monday;
        const int sunday = Qt::Sunday;
        // Wednesday 2027-01-13, its last moment; Thursday 2027-01-14 at midnight.
        const QDateTime lastMoment = at(2027, 1, 13, 23, 59, 59, 999);
        const QDateTime midnight = at(2027, 1, 14);
        QTest::newRow("all day today, last moment of the day")
            << lastMoment << wall(2027, 1, 13) << true << monday << "today week";
        QTest::newRow("all day yesterday, just after midnight")
            << midnight << wall(2027, 1, 13) << true << monday << "overdue";
        QTest::newRow("timed, a millisecond ago")
            << midnight << wall(2027, 1, 13, 23, 59, 59, 999) << false << monday << "overdue";
        QTest::newRow("timed at this very moment") << midnight << wall(2027, 1, 14) << false << monday << "today week";
        // Counted once: overdue, not also due today.
        QTest::newRow("timed earlier today, now past")
            << at(2027, 1, 14, 10) << wall(2027, 1, 14, 8) << false << monday << "overdue";
        QTest::newRow("timed later today")
            << at(2027, 1, 14, 10) << wall(2027, 1, 14, 18) << false << monday << "today week";
        QTest::newRow("tomorrow") << midnight << wall(2027, 1, 15) << true << monday << "week next7";
        QTest::newRow("Sunday ends a week begun on Monday")
            << midnight << wall(2027, 1, 17, 23, 59) << false << monday << "week next7";
        QTest::newRow("Monday begins the next one") << midnight << wall(2027, 1, 18) << true << monday << "next7";
        QTest::newRow("a week begun on Sunday ends on Saturday")
            << midnight << wall(2027, 1, 16) << true << sunday << "week next7";
        QTest::newRow("and the next begins on Sunday") << midnight << wall(2027, 1, 17) << true << sunday << "next7";
        QTest::newRow("seventh day after today, last minute")
            << midnight << wall(2027, 1, 21, 23, 59) << false << monday << "next7";
        QTest::newRow("eighth day") << midnight << wall(2027, 1, 22) << true << monday << "";
        QTest::newRow("on the first day of a week, it runs to its end")
            << at(2027, 1, 18, 9) << wall(2027, 1, 24) << true << monday << "week next7";
        QTest::newRow("on the last day of a week, only today")
            << at(2027, 1, 17, 9) << wall(2027, 1, 18) << true << monday << "next7";
        // Clocks go forward at 2:00 on Sunday 2027-03-28: 1:59 and 3:00 are one minute apart.
        QTest::newRow("spring: before the jump, due after it")
            << at(2027, 3, 28, 1, 59) << wall(2027, 3, 28, 3, 0) << false << monday << "today week";
        QTest::newRow("spring: after the jump, due in the skipped hour")
            << at(2027, 3, 28, 3, 0) << wall(2027, 3, 28, 2, 30) << false << monday << "overdue";
        QTest::newRow("spring: the short day still ends at midnight")
            << at(2027, 3, 28, 23, 59) << wall(2027, 3, 29) << true << sunday << "week next7";
        // Clocks go back at 3:00 on Sunday 2027-10-31: 2:00-2:59 comes twice.
        QTest::newRow("autumn: the long day, all day")
            << at(2027, 10, 31, 23, 30) << wall(2027, 10, 31) << true << monday << "today week";
        QTest::newRow("autumn: week of the change")
            << at(2027, 10, 25, 12) << wall(2027, 10, 31, 23, 59) << false << monday << "week next7";
        QTest::newRow("year 1900 long ago") << midnight << wall(1900, 1, 1) << true << monday << "overdue";
    }
    void windows()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QFETCH(bool, allDay);
        QFETCH(int, weekStart);
        QFETCH(QString, windows);
        const DueClock clock(now, Qt::DayOfWeek(weekStart));
        const double day = ToDayNumber(due);
        QStringList in;
        const std::pair<DueWindow, const char*> names[] = {{DueWindow::Overdue, "overdue"},
                                                           {DueWindow::Today, "today"},
                                                           {DueWindow::Week, "week"},
                                                           {DueWindow::Next7Days, "next7"}};
        for (const auto& [window, name] : names) {
            if (IsDueIn(window, day, allDay, clock)) {
                in << name;
            }
        }
        QCOMPARE(in.join(u' '), windows);
        QVERIFY(!IsDueIn(DueWindow::Overdue, TaskExtras(), now));
    }

    // The drop-down's texts name their statuses; a stored text of an older version still reads, and an
    // unknown one shows every task. The due-date statuses pass only open tasks, and only those in their window.
    void statuses()
    {
        QCOMPARE(TaskStatusFromText("Completed soon"), TaskStatus::Both);
        QCOMPARE(DueWindowFromWord("WEEK"), DueWindow::Week);
        QCOMPARE(DueWindowFromWord("next7"), DueWindow::Next7Days);
        QCOMPARE(DueWindowFromWord("tomorrow"), std::nullopt);

        const DueClock clock(QDateTime(QDate(2027, 1, 14), QTime(12, 0)));
        const double yesterday = ToDayNumber(QDateTime(QDate(2027, 1, 13), QTime()));
        TaskFilter filter;
        filter.status = TaskStatus::Overdue;
        QVERIFY(filter.matches(u"work", u"", u"task"));
        QVERIFY(!filter.matches(u"work", u"2027-01-13 09:00:00.000", u"task"));
        QVERIFY(filter.matchesDue(yesterday, true, clock));
        QVERIFY(!filter.matchesDue(std::nullopt, true, clock));
        filter.status = TaskStatus::DueToday;
        QVERIFY(!filter.matchesDue(yesterday, true, clock));
        filter.status = TaskStatus::Open;
        QVERIFY(filter.matchesDue(std::nullopt, true, clock));
    }
};

QTEST_MAIN(TestDueWindow)
#include "tst_duewindow.moc"
