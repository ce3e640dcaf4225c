/*
 * Checks how the task list filters, counts, dates and sorts what the table holds. Each test builds
 * a TaskWorld on the shared TestEnv, fills it and starts it. It then sets the list's category,
 * status and keyword filters and calls filterChange, then reads back the visible ids, the filtered
 * ids, the counts text and the filtered signal. The data-driven cases fix how the three filters
 * combine, how stored day numbers become fixed date text and sort, and the one category-equality
 * rule that SameCategory, CategoryKey and TaskFilter::matches must agree on.
 */
#include "support/scripteddialogs.h"
#include "taskworld.h"

#include <QSignalSpy>
#include <QTest>

class TestTaskFilter : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test function; each test builds its own
    // TaskWorld on it, so no table state passes from one test to the next.
    std::unique_ptr<TestEnv> m_env;

    // Tasks 1..6; 2 and 5 are completed.
    static void fill(TaskWorld& world)
    {
        // Categories differ only in case (Work, work), by extra letters (Workshop) or hold a
        // quote, and "bank" appears in descriptions in several cases, so each filter row below can
        // tell these tasks apart.
        world.insert(1, "Work", "Call the bank");
        world.insert(2, "work", "bank statement", {}, true);
        world.insert(3, "Workshop", "sand the BANK bench");
        world.insert(4, "home", "water plants");
        world.insert(5, "Bob's", "return Bob's drill", {}, true);
        // The category is "bank" but the description lacks the word, which the "keyword ignores
        // the category" row depends on.
        world.insert(6, "bank", "open an account");
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void rowsShown_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("shown"); // highest priority first
        // "All" applies no category filter; Open leaves out completed tasks 2 and 5.
        QTest::newRow("all open") << "All"
                                  << "Open"
                                  << "" << QList<int>{6, 4, 3, 1};
        QTest::newRow("all closed") << "All"
                                    << "Closed"
                                    << "" << QList<int>{5, 2};
        QTest::newRow("all of both") << "All"
                                     << "Both"
                                     << "" << QList<int>{6, 5, 4, 3, 2, 1};
        // Category matching ignores case but takes whole names: WORK picks tasks 1 and 2, not
        // Workshop (task 3).
        QTest::newRow("category ignores case") << "WORK"
                                               << "Both"
                                               << "" << QList<int>{2, 1};
        // Only "All" means every category; lowercase "all" is compared as a name, and no task is
        // filed under it.
        QTest::newRow("typed 'all' is a name, not every category") << "all"
                                                                   << "Both"
                                                                   << "" << QList<int>{};
        QTest::newRow("partly typed name shows nothing") << "Wor"
                                                         << "Both"
                                                         << "" << QList<int>{};
        QTest::newRow("quote in the name") << "bob's"
                                           << "Closed"
                                           << "" << QList<int>{5};
        // The keyword is looked for case-insensitively in descriptions: BaNk finds tasks 1, 2 and
        // 3, but not task 6, whose category alone is "bank".
        QTest::newRow("keyword in the description, any case") << "All"
                                                              << "Both"
                                                              << "BaNk" << QList<int>{3, 2, 1};
        QTest::newRow("keyword ignores the category") << "bank"
                                                      << "Both"
                                                      << "bank" << QList<int>{};
        // Category work with Open drops completed task 2, and of tasks 1 and 2 only task 1
        // remains.
        QTest::newRow("keyword with category and status") << "work"
                                                          << "Open"
                                                          << "bank" << QList<int>{1};
        // With its trailing blank, "bank " needs a space after the word: task 2 ("bank statement")
        // and task 3 ("BANK bench") match, but task 1 ends on "bank" and drops out.
        QTest::newRow("keyword not trimmed") << "All"
                                             << "Both"
                                             << "bank " << QList<int>{3, 2};
    }
    void rowsShown()
    {
        QFETCH(QString, category);
        QFETCH(QString, status);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, shown);
        TaskWorld world(*m_env);
        fill(world);
        world.start();
        // Attached after start, so only the filter run below is counted, and exactly one filtered
        // emission is expected.
        QSignalSpy filtered(&world.list, &TaskList::filtered);

        world.list.setCategoryFilter(category);
        world.list.setStatusFilter(TaskStatusFromText(status));
        world.list.setKeyword(keyword);
        world.list.filterChange();

        // visibleIds follows the shown order, while filteredIds is compared against the same ids
        // sorted ascending, so both must hold the same set.
        QCOMPARE(world.visibleIds(), shown);
        QList<int> ascending = shown;
        std::sort(ascending.begin(), ascending.end());
        QCOMPARE(world.list.filteredIds(), ascending);
        // The total stays 6 under any filter; only the filtered figure follows the expected list.
        QCOMPARE(world.list.countsText(), QStringLiteral("Total records: 6, filtered: %1").arg(shown.size()));
        QCOMPARE(filtered.count(), 1);
    }

    void refreshKeepsTheUsersSortAndFilterChangesSortByPriority()
    {
        TaskWorld world(*m_env);
        fill(world);
        world.start(TaskStatus::Both);
        // Sorting by category puts task 6 ("bank") first; the refresh must keep this user sort
        // rather than reapplying priority order.
        world.model.SortBy("category", true);
        world.list.refresh();
        QCOMPARE(world.list.valueAt(0, "category"), QString("bank"));
        QCOMPARE(world.model.lastSortColumn(), QString("category"));

        // A filter change drops the user's category sort: lastSortColumn turns to priority and the
        // rows follow that order.
        world.list.setStatusFilter(TaskStatus::Open);
        world.list.filterChange();
        QCOMPARE(world.model.lastSortColumn(), QString("priority"));
        QCOMPARE(world.visibleIds(), (QList<int>{6, 4, 3, 1}));
    }

    void deletedRowsAreNeitherShownNorCounted()
    {
        TaskWorld world(*m_env);
        fill(world);
        // Task 4 is marked deleted before start, so it leaves both the shown rows and the total: 5
        // and 5 instead of 6.
        world.db.setField(4, "deletion_date", QDateTime::currentDateTime());
        world.start(TaskStatus::Both);
        QCOMPARE(world.visibleIds(), (QList<int>{6, 5, 3, 2, 1}));
        QCOMPARE(world.list.countsText(), QString("Total records: 5, filtered: 5"));
    }

    // The list gets the dates as the fixed text the list keeps, worked out from the stored day numbers.
    void datesReachTheListAsFixedText_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("cell");
        // Turns a calendar date and time into the stored day number, so each row checks that the
        // list's text gives back the date that went in.
        auto day = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return ToDayNumber(QDateTime(QDate(y, m, d), QTime(h, mi, s, ms)));
        };
        // Day number 0 shows as 1899-12-30 at midnight, and times are shown to the millisecond.
        QTest::newRow("zero date") << 0.0 << "1899-12-30 00:00:00.000";
        // Dates before the zero date have negative day numbers and must still show the right day
        // and the 250 milliseconds.
        QTest::newRow("before the zero date") << day(1850, 6, 1, 12, 0, 0, 250) << "1850-06-01 12:00:00.250";
        QTest::newRow("leap day") << day(2000, 2, 29, 23, 59, 59, 999) << "2000-02-29 23:59:59.999";
        QTest::newRow("no leap day in 2100") << day(2100, 3, 1) << "2100-03-01 00:00:00.000";
        QTest::newRow("usual") << day(2024, 3, 15, 10, 30) << "2024-03-15 10:30:00.000";
        QTest::newRow("last day") << day(9999, 12, 31, 23, 59, 59, 999) << "9999-12-31 23:59:59.999";
        // A fraction just short of the next whole day rounds up to that day's midnight instead of
        // showing the last millisecond of the day before.
        QTest::newRow("rounds into the next day") << 45000.9999999999 << "2023-03-16 00:00:00.000";
        QTest::newRow("whole number") << 45366.0 << "2024-03-15 00:00:00.000";
        // Written by another SQLite tool: no date, shown as stored.
        QTest::newRow("1e308") << 1e308 << "1e+308";
        QTest::newRow("-1e308") << -1e308 << "-1e+308";
        QTest::newRow("infinity") << qInf() << "inf";
        // 1e19 lies past 9999-12-31, the last date the list shows, so it too is printed as a
        // number.
        QTest::newRow("after 9999") << 1e19 << "1e+19";
    }
    void datesReachTheListAsFixedText()
    {
        QFETCH(double, stored);
        QFETCH(QString, cell);
        TaskWorld world(*m_env);
        // Plain SQL with a bound double puts the exact number in the table, including values such
        // as infinity that no QDateTime can hold.
        world.db.db().execute("insert into tasks (id, category, description, input_date, priority) values (1, 'a', "
                              "'b', ?, 1)",
                              {stored});
        world.start();
        QCOMPARE(world.list.valueAt(0, "input_date"), cell);
        // No completion date was inserted, so that cell is empty rather than the zero date.
        QCOMPARE(world.list.valueAt(0, "completion_date"), QString());
    }

    // A date outside the calendar sorts as the zero date (1899-12-30).
    void datesOutsideTheCalendarSortAsTheZeroDate()
    {
        TaskWorld world(*m_env);
        const QString insert =
            "insert into tasks (id, category, description, input_date, priority) values (?, 'a', 'b', ?, ?)";
        world.db.db().execute(insert, {1, ToDayNumber(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 1});
        // 1e308 sorts as 1899-12-30, so newest first places task 2 between task 1 (2024) and task
        // 3 (1850).
        world.db.db().execute(insert, {2, 1e308, 2});
        world.db.db().execute(insert, {3, ToDayNumber(QDateTime(QDate(1850, 1, 1), QTime(0, 0))), 3});
        world.start();
        world.model.SortBy("input_date", true); // newest first
        QCOMPARE(world.visibleIds(), (QList<int>{1, 2, 3}));
    }

    // The one notion of "same category" that the filters, the category list and the statistics share.
    void sameCategory_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Case folding reaches accented letters as well as plain ASCII.
        QTest::newRow("accented letters in any case") << "Café"
                                                      << "CAFÉ" << true;
        QTest::newRow("cedilla") << "ÇA"
                                 << "ça" << true;
        // Blanks around a name are ignored, but a longer name counts as a different category.
        QTest::newRow("blanks around") << " Work"
                                       << "Work " << true;
        QTest::newRow("a longer name") << "Work"
                                       << "Workshop" << false;
        // A blank name, "All" and "(no category)" all mean no category and compare equal, while
        // "All" never equals a named category.
        QTest::newRow("blank and All are no category") << ""
                                                       << "All" << true;
        QTest::newRow("blank under its report name") << "  "
                                                     << "(no category)" << true;
        QTest::newRow("All is no named category") << "All"
                                                  << "Work" << false;
    }
    void sameCategory()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameCategory(a, b), same);
        QCOMPARE(CategoryKey(a) == CategoryKey(b), same);
        TaskFilter filter;
        // "All" as a filter would match every category, so the filter gets "(no category)" here,
        // which tests matching against the empty-category key instead.
        filter.category = b == "All" ? QString("(no category)") : b;
        filter.status = TaskStatus::Both;
        QCOMPARE(filter.matches(a, {}, {}), same);
    }

    void statusTexts()
    {
        // The first three as older versions stored them.
        QCOMPARE(TaskStatusTexts(), (QStringList{"Open", "Closed", "Both", "Overdue", "Due today", "Due this week"}));
        // Each text must come back unchanged through TaskStatusFromText and TaskStatusText, so a
        // stored status text reads back as it was written.
        for (const QString& text : TaskStatusTexts()) {
            QCOMPARE(TaskStatusText(TaskStatusFromText(text)), text);
        }
    }
};

QTEST_GUILESS_MAIN(TestTaskFilter)
#include "tst_taskfilter.moc"
