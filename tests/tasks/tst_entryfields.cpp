/*
 * Checks ParseEntryFields, which takes trailing field words (due:, remind:, repeat: and #category)
 * off a typed task line and leaves the rest as the description, and EntryPreviewText, which says
 * what was taken. Each call passes the known category names and a fixed local "now", Wednesday
 * 2027-01-13 10:00. Each row gives the expected description, category, due and remind dates as
 * WhenText strings, the repeat rule, and whether a problem is reported. fields() checks that the
 * preview is empty exactly when nothing was taken. A word that cannot be read is named in the
 * problem and kept in the description.
 */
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
        // Only the trailing field is removed; the words before it become the description.
        QTest::newRow("due") << "Call Bob due:fri"
                             << "Call Bob"
                             << ""
                             << "2027-01-15"
                             << ""
                             << "" << false;
        // A remind time without a day takes the due date's day, here Friday the 15th, not today.
        QTest::newRow("all three") << "Call Bob due:fri remind:9:00 #work"
                                   << "Call Bob"
                                   << "Work"
                                   << "2027-01-15"
                                   << "2027-01-15 09:00"
                                   << "" << false;
        // An underscore joins a day and a time inside one value; "#Work" and the other fields may
        // come in any order.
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
        // Without a due date, a remind time without a day falls on today.
        QTest::newRow("remind without due") << "Water plants remind:9:00 repeat:every_2_days"
                                            << "Water plants"
                                            << ""
                                            << ""
                                            << "2027-01-13 09:00"
                                            << "every 2 days" << false;
        // An underscore in a category stands for a blank, and the match against "Home chores"
        // ignores letter case.
        QTest::newRow("category with blank") << "Dishes #home_chores"
                                             << "Dishes"
                                             << "Home chores"
                                             << ""
                                             << ""
                                             << "" << false;
        // A name that is not in the list is still taken as the category, spelled as typed.
        QTest::newRow("new category") << "Plan trip #Family"
                                      << "Plan trip"
                                      << "Family"
                                      << ""
                                      << ""
                                      << "" << false;
        // A number after # is not a category and stays in the text.
        QTest::newRow("a number is no category") << "Fix bug #123"
                                                 << "Fix bug #123"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "" << false;
        // A time after a blank still belongs to the preceding due value.
        QTest::newRow("time after a blank") << "Call Bob due:tomorrow 18:00"
                                            << "Call Bob"
                                            << ""
                                            << "2027-01-14 18:00"
                                            << ""
                                            << "" << false;
        // The remind time takes the due day, tomorrow the 14th, when due is given.
        QTest::newRow("time after a blank, then more fields") << "Call Bob due:tomorrow 18:00 remind:17:30 #work"
                                                              << "Call Bob"
                                                              << "Work"
                                                              << "2027-01-14 18:00"
                                                              << "2027-01-14 17:30"
                                                              << "" << false;
        QTest::newRow("remind alone") << "Stretch remind:17:30"
                                      << "Stretch"
                                      << ""
                                      << ""
                                      << "2027-01-13 17:30"
                                      << "" << false;
        QTest::newRow("quoted phrase") << "Report due:\"next friday\""
                                       << "Report"
                                       << ""
                                       << "2027-01-15"
                                       << ""
                                       << "" << false;
        // A phrase with blanks runs until the next field or the end of the line.
        QTest::newRow("phrase after blanks") << "Report due:next friday at 9am"
                                             << "Report"
                                             << ""
                                             << "2027-01-15 09:00"
                                             << ""
                                             << "" << false;
        QTest::newRow("value after the colon's blank") << "Report due: tomorrow"
                                                       << "Report"
                                                       << ""
                                                       << "2027-01-14"
                                                       << ""
                                                       << "" << false;
        QTest::newRow("rule after blanks") << "Water plants repeat:every 2 weeks"
                                           << "Water plants"
                                           << ""
                                           << ""
                                           << ""
                                           << "every 2 weeks" << false;
        QTest::newRow("quoted category") << "Dishes #\"home chores\""
                                         << "Dishes"
                                         << "Home chores"
                                         << ""
                                         << ""
                                         << "" << false;
        // "3" is not a time, so the field does not end the line; fields must be trailing, and
        // nothing is taken.
        QTest::newRow("a word that is no time ends the fields") << "Meet due:fri 3 people"
                                                                << "Meet due:fri 3 people"
                                                                << ""
                                                                << ""
                                                                << ""
                                                                << "" << false;
        // An unreadable due value stays in the description and is reported, while the category
        // after it is still taken.
        QTest::newRow("unread word stays, the others are taken") << "Ship due:fortnight #work"
                                                                 << "Ship due:fortnight"
                                                                 << "Work"
                                                                 << ""
                                                                 << ""
                                                                 << "" << true;
        // With two due fields the last one is used (Monday the 18th); the earlier one stays in the
        // description.
        QTest::newRow("last of a kind wins, the earlier stays text") << "Ship due:fri due:mon"
                                                                     << "Ship due:fri"
                                                                     << ""
                                                                     << "2027-01-18"
                                                                     << ""
                                                                     << "" << false;
        // A field followed by plain words is not trailing, so the whole line stays text.
        QTest::newRow("only trailing words") << "due:fri is when we ship"
                                             << "due:fri is when we ship"
                                             << ""
                                             << ""
                                             << ""
                                             << "" << false;
        // A URL's scheme and colon are not read as a field.
        QTest::newRow("url stays text") << "See https://example.org"
                                        << "See https://example.org"
                                        << ""
                                        << ""
                                        << ""
                                        << "" << false;
        // A line made only of fields keeps them as its description and takes nothing.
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
        // A date outside the year range is reported as a problem and kept as text.
        QTest::newRow("year out of range") << "Ship due:1850-01-01"
                                           << "Ship due:1850-01-01"
                                           << ""
                                           << ""
                                           << ""
                                           << "" << true;
        // A repeat rule that cannot be read is reported the same way.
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
        // The known categories are "Work" and "Home chores"; "now" is local time.
        const EntryFields f =
            ParseEntryFields(text, {"Work", "Home chores"}, QDateTime(QDate(2027, 1, 13), QTime(10, 0)));
        QCOMPARE(f.description, description);
        QCOMPARE(f.category, category);
        // Due is formatted with its all-day flag, while remind is always formatted with its time.
        QCOMPARE(f.extras.due ? WhenText(*f.extras.due, f.extras.dueAllDay) : QString(), due);
        QCOMPARE(f.extras.remindAt ? WhenText(*f.extras.remindAt, false) : QString(), remind);
        QCOMPARE(f.extras.repeat, repeat);
        QCOMPARE(!f.problem.isEmpty(), problem);
        // The preview is empty exactly when no field was taken.
        QCOMPARE(f.preview.isEmpty(), !f.anyTaken());
        if (problem) {
            // The word not read is named, and stays in the text.
            QVERIFY2(EntryPreviewText(f).contains("kept as text"), qPrintable(EntryPreviewText(f)));
            // The first blank-separated word of the problem, cut to its first two colon-separated
            // parts, must appear in the typed text: for "due:fortnight is not a date" that word is
            // "due:fortnight".
            QVERIFY(text.contains(f.problem.section(u' ', 0, 0).section(u':', 0, 1)));
        }
    }

    // What the preview says of a new category and of a word that is not a date.
    void previewWords()
    {
        const QDateTime now(QDate(2027, 1, 13), QTime(10, 0));
        const EntryFields family = ParseEntryFields("Plan trip #Family", {"Work"}, now);
        // "Family" is not among the known names, so it is flagged as a new category.
        QVERIFY(family.newCategory);
        QCOMPARE(EntryPreviewText(family), "From the text: #Family is not a category yet \u2014 it will be created");
        // A case variant of a known name is not new, and the preview uses the list's spelling,
        // "Work".
        const EntryFields known = ParseEntryFields("Plan trip #WORK", {"Work"}, now);
        QVERIFY(!known.newCategory);
        QCOMPARE(EntryPreviewText(known), "From the text: Category Work");
        // With no known categories, an unreadable due value is still kept in the description and
        // named in the preview.
        const EntryFields fortnight = ParseEntryFields("Ship due:fortnight", {}, now);
        QCOMPARE(fortnight.description, "Ship due:fortnight");
        QVERIFY2(EntryPreviewText(fortnight).startsWith("Not read, kept as text: due:fortnight is not a date"),
                 qPrintable(EntryPreviewText(fortnight)));
        // Plain text with no fields gives an empty preview.
        QVERIFY(EntryPreviewText(ParseEntryFields("Just text", {}, now)).isEmpty());
    }
};

// These checks need no application object, so none is created.
QTEST_APPLESS_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
