#include "tasks/repeatrule.h"

#include <QTest>

class TestRepeatRule : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical"); // "!" = refused
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("none") << "None"
                              << "";
        QTest::newRow("daily") << " DAILY "
                               << "daily";
        QTest::newRow("weekdays") << "Weekdays"
                                  << "weekdays";
        QTest::newRow("every day") << "every day"
                                   << "daily";
        QTest::newRow("every 1 days") << "every 1 days"
                                      << "daily";
        QTest::newRow("every 2 weeks") << "Every  2 Weeks"
                                       << "every 2 weeks";
        QTest::newRow("every 3 months") << "every 3 month"
                                        << "every 3 months";
        QTest::newRow("monthly anchored") << "monthly on day 31"
                                          << "monthly on day 31";
        QTest::newRow("every 0 days") << "every 0 days"
                                      << "!";
        QTest::newRow("interval too large") << "every 1000 days"
                                            << "!";
        QTest::newRow("anchor on daily") << "daily on day 3"
                                         << "!";
        QTest::newRow("anchor 32") << "monthly on day 32"
                                   << "!";
        QTest::newRow("unknown") << "fortnightly"
                                 << "!";
        QTest::newRow("injection") << "daily'; drop table tasks; --"
                                   << "!";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const std::optional<RepeatRule> rule = RepeatRule::Parse(text);
        if (canonical == u"!") {
            QVERIFY(!rule);
            return;
        }
        QVERIFY(rule);
        QCOMPARE(rule->text(), canonical);
        QCOMPARE(RepeatRule::Parse(rule->text()), rule);
    }

    // Three occurrences in a row, each from the rule the previous one carried.
    void occurrences_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("next");
        QTest::newRow("monthly from Jan 31, leap year")
            << "monthly" << QDate(2024, 1, 31) << QList{QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)};
        QTest::newRow("monthly from Jan 31")
            << "monthly" << QDate(2025, 1, 31) << QList{QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)};
        QTest::newRow("monthly from Jan 30")
            << "monthly" << QDate(2025, 1, 30) << QList{QDate(2025, 2, 28), QDate(2025, 3, 30), QDate(2025, 4, 30)};
        QTest::newRow("monthly across the year")
            << "monthly" << QDate(2025, 12, 15) << QList{QDate(2026, 1, 15), QDate(2026, 2, 15), QDate(2026, 3, 15)};
        QTest::newRow("every 3 months") << "every 3 months" << QDate(2025, 11, 30)
                                        << QList{QDate(2026, 2, 28), QDate(2026, 5, 30), QDate(2026, 8, 30)};
        QTest::newRow("yearly from a leap day")
            << "yearly" << QDate(2024, 2, 29) << QList{QDate(2025, 2, 28), QDate(2026, 2, 28), QDate(2027, 2, 28)};
        QTest::newRow("every 4 years from a leap day")
            << "every 4 years" << QDate(2096, 2, 29)
            << QList{QDate(2100, 2, 28), QDate(2104, 2, 29), QDate(2108, 2, 29)};
        QTest::newRow("weekdays skip the weekend")
            << "weekdays" << QDate(2025, 6, 5) << QList{QDate(2025, 6, 6), QDate(2025, 6, 9), QDate(2025, 6, 10)};
        QTest::newRow("weekdays from a Saturday")
            << "weekdays" << QDate(2025, 6, 7) << QList{QDate(2025, 6, 9), QDate(2025, 6, 10), QDate(2025, 6, 11)};
        QTest::newRow("every 2 weeks") << "every 2 weeks" << QDate(2025, 12, 24)
                                       << QList{QDate(2026, 1, 7), QDate(2026, 1, 21), QDate(2026, 2, 4)};
        QTest::newRow("daily over a leap day")
            << "daily" << QDate(2028, 2, 28) << QList{QDate(2028, 2, 29), QDate(2028, 3, 1), QDate(2028, 3, 2)};
    }
    void occurrences()
    {
        QFETCH(QString, rule);
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, next);
        std::optional<RepeatRule> current = RepeatRule::Parse(rule);
        QVERIFY(current);
        QDate date = start;
        for (const QDate& expected : next) {
            const RepeatRule carried = RuleForNext(*current, date);
            date = NextOccurrence(*current, date);
            QCOMPARE(date, expected);
            // The rule travels as text with the task.
            current = RepeatRule::Parse(carried.text());
            QVERIFY(current);
        }
    }
};

QTEST_APPLESS_MAIN(TestRepeatRule)
#include "tst_repeatrule.moc"
