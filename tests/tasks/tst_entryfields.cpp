#include "common/dates.h"
#include "tasks/datephrases.h"
#include "tasks/entryfields.h"

#include <QTest>

class TestEntryFields : public QObject
{
    Q_OBJECT

private slots:
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("due");    // WhenText, "" none
        QTest::addColumn<QString>("remind"); // WhenText, "" none
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("problem");

        // Wednesday 2027-01-13 10:00; the categories are "Work" and "Home chores".
        QTest::newRow("plain") << "Call Bob"
                               << "Call Bob"
                               << ""
                               << ""
                               << ""
                               << "" << false;
        QTest::newRow("due") << "Call Bob due:fri"
                             << "Call Bob"
                             << ""
                             << "2027-01-15"
                             << ""
                             << "" << false;
        QTest::newRow("all three") << "Call Bob due:fri remind:9:00 #work"
                                   << "Call Bob"
                                   << "Work"
                                   << "2027-01-15"
                                   << "2027-01-15 09:00"
                                   << "" << false;
        QTest::newRow("any order") << "Call Bob #Work remind:today_17:30 due:tomorrow"
                                   << "Call Bob"
                                   << "Work"
                                   << "2027-01-14"
                                   << "2027-01-13 17:30"
                                   << "" << false;
        QTest::newRow("due with time") << "Dentist due:2027-02-01_9:15"
                                       << "Dentist"
                                       << ""
                                       << "2027-02-01 09:15"
                                       << ""
                                       << "" << false;
        QTest::newRow("remind without due") << "Water plants remind:9:00 repeat:every_2_days"
                                            << "Water plants"
                                            << ""
                                            << ""
                                            << "2027-01-13 09:00"
                                            << "every 2 days" << false;
        QTest::newRow("category with blank") << "Dishes #home_chores"
                                             << "Dishes"
                                             << "Home chores"
                                             << ""
                                             << ""
                                             << "" << false;
        QTest::newRow("unknown category stays text") << "Read #book"
                                                     << "Read #book"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "" << false;
        QTest::newRow("only trailing words") << "due:fri is when we ship"
                                             << "due:fri is when we ship"
                                             << ""
                                             << ""
                                             << ""
                                             << "" << false;
        QTest::newRow("url stays text") << "See https://example.org"
                                        << "See https://example.org"
                                        << ""
                                        << ""
                                        << ""
                                        << "" << false;
        QTest::newRow("fields alone are text") << "due:fri"
                                               << "due:fri"
                                               << ""
                                               << ""
                                               << ""
                                               << "" << false;
        QTest::newRow("bad date") << "Ship due:someday"
                                  << "Ship due:someday"
                                  << ""
                                  << ""
                                  << ""
                                  << "" << true;
        QTest::newRow("year out of range") << "Ship due:1850-01-01"
                                           << "Ship due:1850-01-01"
                                           << ""
                                           << ""
                                           << ""
                                           << "" << true;
        QTest::newRow("bad rule") << "Ship repeat:hourly"
                                  << "Ship repeat:hourly"
                                  << ""
                                  << ""
                                  << ""
                                  << "" << true;
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QString, description);
        QFETCH(QString, category);
        QFETCH(QString, due);
        QFETCH(QString, remind);
        QFETCH(QString, repeat);
        QFETCH(bool, problem);
        const EntryFields f =
            ParseEntryFields(text, {"Work", "Home chores"}, QDateTime(QDate(2027, 1, 13), QTime(10, 0)));
        QCOMPARE(f.description, description);
        QCOMPARE(f.category, category);
        QCOMPARE(f.extras.due ? WhenText(*f.extras.due, f.extras.dueAllDay) : QString(), due);
        QCOMPARE(f.extras.remindAt ? WhenText(*f.extras.remindAt, false) : QString(), remind);
        QCOMPARE(f.extras.repeat, repeat);
        QCOMPARE(!f.problem.isEmpty(), problem);
        QCOMPARE(f.preview.isEmpty(), !f.anyTaken());
    }
};

QTEST_APPLESS_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
