/*
 * Tests the category list and the colour text it stores: colour names and numbers read to TColor
 * and written back, the mapping to QColor through a palette, name lookups that ignore case and
 * surrounding spaces, and the categories file's save and load, including the legacy settings file,
 * sorting, recounting and deleting. initTestCase makes one TestEnv for the whole run, and init
 * resets the data folder before each function, so every test starts with no categories file. Most
 * tests build a CategoryList on that folder, change it, save, then load a second list from the
 * same folder to check what reached the file.
 */
#include "common/apperror.h"
#include "common/textfiles.h"
#include "support/testenv.h"
#include "tasks/categories.h"

#include <QFile>
#include <QPalette>
#include <QSet>
#include <QTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    // An unreadable or missing file gives empty bytes, so a comparison against expected content
    // fails rather than throwing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names come in records() order, which is the order of the categories list in the file.
QStringList namesOf(const CategoryList& list)
{
    QStringList names;
    for (const auto& record : list.records()) {
        names.append(record->Category);
    }
    return names;
}

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void init() { m_folder = m_env->resetDataFolder(); }

    // Names are compared lower-cased, so two entries differing only in case would count as one and
    // fail the test.
    void colorTableHasFiftyTwoDistinctNames()
    {
        QSet<QString> names;
        QSet<TColor> values;
        for (const ColorIdent& ident : ColorIdents()) {
            names.insert(ident.name.toLower());
            values.insert(ident.value);
        }
        QCOMPARE(ColorIdents().size(), 52);
        QCOMPARE(names.size(), 52);
        QCOMPARE(values.size(), 52);
    }

    // Each row is read, written back, then read again. The third check proves the written form is
    // itself readable. A value that has a name is written by name even when given as a number:
    // 32768 comes back as "clGreen". A negative decimal is taken as its 32-bit pattern: 4294967296
    // - 16777211 = 0xFF000005, which is written "clWindow". Unnamed values are written as "$" and
    // eight upper-case hex digits, so "$abcdef" becomes "$00ABCDEF".
    void colorText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TColor>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain name") << "clMoneyGreen" << TColor(0x00C0DCC0) << "clMoneyGreen";
        QTest::newRow("name any case") << "CLRED" << TColor(0x000000FF) << "clRed";
        QTest::newRow("system colour") << "clWindow" << TColor(0xFF000005) << "clWindow";
        QTest::newRow("last system colour") << "clMenuBar" << TColor(0xFF00001E) << "clMenuBar";
        QTest::newRow("none") << "clNone" << TColor(0x1FFFFFFF) << "clNone";
        QTest::newRow("default") << "clDefault" << TColor(0x20000000) << "clDefault";
        QTest::newRow("unnamed number") << "$00123456" << TColor(0x00123456) << "$00123456";
        QTest::newRow("lower-case hex, short") << "$abcdef" << TColor(0x00ABCDEF) << "$00ABCDEF";
        QTest::newRow("named value by number") << "$000000FF" << TColor(0x000000FF) << "clRed";
        QTest::newRow("unused system index") << "$FF000019" << TColor(0xFF000019) << "$FF000019";
        QTest::newRow("decimal") << "32768" << TColor(0x00008000) << "clGreen";
        QTest::newRow("negative decimal") << "-16777211" << TColor(0xFF000005) << "clWindow";
        QTest::newRow("0x hex") << "0x10" << TColor(0x10) << "$00000010";
    }
    void colorText()
    {
        QFETCH(QString, text);
        QFETCH(TColor, value);
        QFETCH(QString, written);
        QCOMPARE(StringToColor(text), value);
        QCOMPARE(ColorToString(value), written);
        QCOMPARE(StringToColor(written), value);
    }

    // Covers empty text, a bare "$", near-miss names, mixed digits, a signed hex value, nine hex
    // digits, an inner space, and 4294967296, which is one past the 32-bit range.
    void badColorText_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text : {"", "$", "red", "clRedd", "12a", "$-1", "$123456789", "$12 34", "4294967296"}) {
            QTest::newRow(text) << QString::fromLatin1(text);
        }
    }
    void badColorText()
    {
        QFETCH(QString, text);
        // Seeded with 7 so the test can prove a failed parse leaves the output untouched.
        TColor color = 7;
        QVERIFY(!TryStringToColor(text, color));
        QCOMPARE(color, TColor(7));
        QVERIFY_THROWS_EXCEPTION(AppError, StringToColor(text));
    }

    void qColorMapping()
    {
        // The low byte of a TColor is red and the third byte blue, so 0x00336699 becomes red 0x99,
        // green 0x66, blue 0x33.
        QCOMPARE(ToQColor(0x00336699, QPalette()), QColor(0x99, 0x66, 0x33));
        for (const TColor value : {TColor(0x00000000), TColor(0x00336699), TColor(0x00E1FFFF), TColor(0x00FFFFFF)}) {
            QCOMPARE(FromQColor(ToQColor(value, QPalette())), value);
        }
        QCOMPARE(FromQColor(QColor(0x12, 0x34, 0x56)), TColor(0x00563412));

        // System colours take their value from the palette passed in: clWindow from Base and
        // clWindowText from Text. clNone gives a fully transparent colour and clDefault an invalid
        // QColor.
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(1, 2, 3));
        palette.setColor(QPalette::Text, QColor(4, 5, 6));
        QCOMPARE(ToQColor(clWindow, palette), QColor(1, 2, 3));
        QCOMPARE(ToQColor(clWindowText, palette), QColor(4, 5, 6));
        QCOMPARE(ToQColor(clNone, palette).alpha(), 0);
        QVERIFY(!ToQColor(clDefault, palette).isValid());
    }

    void findAndFindOrAdd()
    {
        CategoryList list(m_folder);
        // The stored name keeps its spaces, while every lookup below trims and ignores case. A new
        // record starts with the window colours.
        TCategoryRecord& work = list.findOrAdd(" Work ");
        QCOMPARE(work.Category, QStringLiteral(" Work "));
        QCOMPARE(work.RowBackColor, clWindow);
        QCOMPARE(work.FontColor, clWindowText);
        QCOMPARE(list.find("work"), &work);
        QCOMPARE(list.find("WORK  "), &work);
        // findOrAdd on a known name returns the existing record, so the list still holds one
        // record.
        QCOMPARE(&list.findOrAdd("wOrK"), &work);
        QCOMPARE(list.find("Works"), nullptr);
        QCOMPARE(list.records().size(), size_t(1));
    }

    // Names are looked up through an index: it must follow renames and deletions, and never find a
    // deleted record (whose name is empty) for a blank name.
    void lookupsFollowRenameAndDelete()
    {
        CategoryList list(m_folder);
        TCategoryRecord& work = list.findOrAdd("Work");
        TCategoryRecord& spare = list.findOrAdd("Spare");
        list.rename(work, "Job");
        QCOMPARE(list.find("work"), nullptr);
        QCOMPARE(list.find(" JOB "), &work);
        QVERIFY(list.deleteCategory(spare));
        QCOMPARE(list.find("spare"), nullptr);
        QCOMPARE(list.find(""), nullptr);
        QCOMPARE(list.find("  "), nullptr);
        // Re-adding a deleted name makes a new record rather than reviving the deleted one.
        TCategoryRecord& again = list.findOrAdd("SPARE");
        QVERIFY(&again != &spare);
        QCOMPARE(list.find("spare"), &again);
        list.rename(work, "Work");
        QCOMPARE(list.find("job"), nullptr);
        QCOMPARE(list.find("WORK"), &work);

        // A blank category in the table is counted nowhere and adds no record.
        list.recount({{"", 3}, {"  ", 1}, {"work", 2}});
        QCOMPARE(work.EntriesCount, 2);
        // Three records: Work, the deleted Spare record and the new SPARE. A deleted record stays
        // in records() with an empty name.
        QCOMPARE(list.records().size(), size_t(3));
    }

    // Which lines belong to a category's section when headers repeat: the first occurrence that has
    // lines, as every section of the program's files is read.
    void categorySectionWithRepeatedHeaders_data()
    {
        // Each tail follows "[categories list]" and "A". row is the row colour A should end with,
        // or clWindow when no section named exactly "A" has lines. Section headers match
        // case-sensitively, unlike name lookups.
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<TColor>("row");
        QTest::newRow("one section") << QStringList{"[A]", "row_color=clRed"} << TColor(0x000000FF);
        QTest::newRow("first with lines wins")
            << QStringList{"[A]", "row_color=clRed", "[B]", "[A]", "row_color=clBlue"} << TColor(0x000000FF);
        QTest::newRow("an empty first is passed over")
            << QStringList{"[A]", "", "[B]", "x=y", "[A]", "row_color=clBlue"} << TColor(0x00FF0000);
        QTest::newRow("header repeated at once") << QStringList{"[A]", "[A]", "row_color=clLime"} << TColor(0x0000FF00);
        QTest::newRow("header case counts") << QStringList{"[a]", "row_color=clRed"} << clWindow;
        QTest::newRow("no section") << QStringList{"[B]", "row_color=clRed"} << clWindow;
    }

    void categorySectionWithRepeatedHeaders()
    {
        QFETCH(QStringList, tail);
        QFETCH(TColor, row);
        CategoryList list(m_folder);
        list.loadFromLines(QStringList{"[categories list]", "A"} + tail);
        QCOMPARE(list.find("A")->RowBackColor, row);
    }

    // Categories named like the file's own sections (accepted by earlier versions, or coming from the
    // task table) keep their colours and every other category.
    void sectionNamedCategoriesKeepTheirColours()
    {
        CategoryList list(m_folder);
        const QStringList names{"categories list", "categories Count", "Work"};
        for (int i = 0; i < names.size(); ++i) {
            TCategoryRecord& record = list.findOrAdd(names.at(i));
            record.RowBackColor = TColor(0x10 + i);
            record.FontColor = TColor(0x20 + i);
        }
        list.save();
        CategoryList reread(m_folder);
        reread.load();
        QCOMPARE(reread.sortedNames().size(), 3);
        for (int i = 0; i < names.size(); ++i) {
            const TCategoryRecord* record = reread.find(names.at(i));
            QVERIFY2(record, qPrintable(names.at(i)));
            QCOMPARE(record->RowBackColor, TColor(0x10 + i));
            QCOMPARE(record->FontColor, TColor(0x20 + i));
        }
        // Reading and writing again gives the same lines, so these names survive a second round
        // trip as well.
        QCOMPARE(reread.toLines(), list.toLines());
    }

    // Tens of thousands of categories (the load reads each section through an index, not by scanning the
    // file once per category) keep every name and colour.
    void manyCategoriesRoundTrip()
    {
        // Stepping by 997 samples about twenty records. Each lookup uses upper case, including the
        // accented letter, so case folding beyond ASCII is checked at this size.
        constexpr int kCount = 20000;
        CategoryList list(m_folder);
        for (int i = 0; i < kCount; ++i) {
            TCategoryRecord& record = list.findOrAdd(QStringLiteral("Kategorie %1 é").arg(i));
            record.RowBackColor = TColor(i);
        }
        list.save();
        CategoryList reread(m_folder);
        reread.load();
        QCOMPARE(reread.records().size(), size_t(kCount));
        for (int i = 0; i < kCount; i += 997) {
            const TCategoryRecord* record = reread.find(QStringLiteral("KATEGORIE %1 É").arg(i));
            QVERIFY(record);
            QCOMPARE(record->RowBackColor, TColor(i));
        }
    }

    // The file is UTF-8 with a byte-order mark and CRLF line ends. It holds a count section, the
    // names in order, then one section per name with row_color and fontColor. Named colours are
    // written by name, others as "$" hex, and 0xFF000011 comes out as clGrayText. The deleted Gone
    // is absent from the names and sections.
    void fileRoundTripIsByteExact()
    {
        CategoryList list(m_folder);
        TCategoryRecord& work = list.findOrAdd("Work");
        work.RowBackColor = 0x00E1FFFF;
        work.FontColor = clNavy();
        list.findOrAdd("Bob's");
        TCategoryRecord& gone = list.findOrAdd("Gone");
        TCategoryRecord& home = list.findOrAdd("Home");
        home.RowBackColor = clWhite;
        home.FontColor = 0xFF000011;
        QVERIFY(list.deleteCategory(gone));
        list.save();

        const QByteArray expected = QByteArray("\xEF\xBB\xBF"
                                               "[categories Count]\r\n4\r\n"
                                               "[categories list]\r\nWork\r\nBob's\r\nHome\r\n"
                                               "[Work]\r\nrow_color=$00E1FFFF\r\nfontColor=clNavy\r\n"
                                               "[Bob's]\r\nrow_color=clWindow\r\nfontColor=clWindowText\r\n"
                                               "[Home]\r\nrow_color=clWhite\r\nfontColor=clGrayText\r\n");
        QCOMPARE(fileBytes(list.filePath()), expected);

        CategoryList reread(m_folder);
        reread.load();
        QCOMPARE(namesOf(reread), (QStringList{"Work", "Bob's", "Home"}));
        QCOMPARE(reread.find("Work")->RowBackColor, TColor(0x00E1FFFF));
        QCOMPARE(reread.find("Work")->FontColor, clNavy());
        QCOMPARE(reread.find("Home")->FontColor, TColor(0xFF000011));
        reread.save();
        // The first save writes 4 as the count with three names listed. The reread list has three
        // records, so its save writes 3, and all other bytes match.
        QCOMPARE(fileBytes(list.filePath()), QByteArray(expected).replace("Count]\r\n4", "Count]\r\n3"));
    }

    void loadSkipsGarbage()
    {
        // The file puts a section before the list, a count of 99 that does not match, padded,
        // blank and repeated names, lines without "=", a key in different case, an unknown key,
        // unreadable colours, an empty section, and a section for a name that is not listed.
        SaveLines({"[categories Count]",
                   "99",
                   "[Late]",
                   "row_color=clRed",
                   "[categories list]",
                   "  Late  ",
                   "",
                   "late",
                   "Plain",
                   "Odd",
                   "[Odd]",
                   "no equals sign",
                   "row_color=clRed=clBlue",
                   "Row_Color=clRed",
                   "unknown=clRed",
                   " fontColor = $000000FF ",
                   "fontColor=clLime",
                   "row_color=not a colour",
                   "row_color = 255",
                   "[Plain]",
                   "[Bad]",
                   "row_color=xyz"},
                  m_folder + kCategoriesFileName);
        CategoryList list(m_folder);
        list.load();
        // Names are trimmed; a second spelling of a known name adds nothing.
        QCOMPARE(namesOf(list), (QStringList{"Late", "Plain", "Odd"}));
        QCOMPARE(list.find("Late")->RowBackColor, TColor(0x000000FF));
        const TCategoryRecord* odd = list.find("Odd");
        QCOMPARE(odd->FontColor, TColor(0x0000FF00));    // later lines win
        QCOMPARE(odd->RowBackColor, TColor(0x000000FF)); // the unreadable colour is skipped
        // An empty section leaves the defaults.
        QCOMPARE(list.find("Plain")->RowBackColor, clWindow);
        QCOMPARE(list.find("Plain")->FontColor, clWindowText);
    }

    // With no categories file, the lines under "[edCategoriesList.Lines]" are read with their
    // leading "_" removed, up to the next section. "_[Ignored]" under "[edOther]" therefore adds
    // nothing.
    void legacySettingsSection()
    {
        SaveLines({"[edSomething]", "x", "[edCategoriesList.Lines]", "_[categories Count]", "_1", "_[categories list]",
                   "_Old", "_[Old]", "_row_color=clYellow", "_fontColor=$00102030", "[edOther]", "_[Ignored]"},
                  m_folder + kLegacySettingsFileName);
        CategoryList list(m_folder);
        list.load();
        QCOMPARE(namesOf(list), QStringList{"Old"});
        QCOMPARE(list.find("Old")->RowBackColor, TColor(0x0000FFFF));
        QCOMPARE(list.find("Old")->FontColor, TColor(0x00102030));
        // The categories file now exists and wins over the legacy file from then on.
        QCOMPARE(LoadLines(list.filePath()), (QStringList{"[categories Count]", "1", "[categories list]", "Old",
                                                          "[Old]", "row_color=clYellow", "fontColor=$00102030"}));
        // Once the new file exists, a later load reads it and not the legacy lines.
        SaveLines({"[categories list]", "New"}, list.filePath());
        list.load();
        QCOMPARE(namesOf(list), QStringList{"New"});
    }

    void noFilesGiveAnEmptyListAndAFile()
    {
        // load replaces what the list held before. When neither file exists it writes a file
        // holding a count of 0 and an empty names section.
        CategoryList list(m_folder);
        list.findOrAdd("stale");
        list.load();
        QVERIFY(list.records().empty());
        QCOMPARE(LoadLines(list.filePath()), (QStringList{"[categories Count]", "0", "[categories list]"}));
    }

    void dropDownNames()
    {
        CategoryList list(m_folder);
        // The expected order ignores case. The category named "All" is left out of sortedNames,
        // since filterNames puts "All" first on its own, and the deleted category is left out of
        // both.
        for (const char* name : {"beta", "All", "Alpha", "gamma", "ALPHA2", "Deleted", "alpha1"}) {
            list.findOrAdd(name);
        }
        QVERIFY(list.deleteCategory(*list.find("Deleted")));
        const QStringList sorted{"Alpha", "alpha1", "ALPHA2", "beta", "gamma"};
        QCOMPARE(list.sortedNames(), sorted);
        QCOMPARE(list.filterNames(), QStringList{"All"} + sorted);
        QCOMPARE(list.sortedRecords().size(), sorted.size());
        // sortedRecords follows the same order as sortedNames, so index 2 is ALPHA2.
        QCOMPARE(list.sortedRecords().at(2), list.find("ALPHA2"));

        CategoryList empty(m_folder);
        QCOMPARE(empty.filterNames(), QStringList{"All"});
    }

    void registerCategory()
    {
        CategoryList list(m_folder);
        list.findOrAdd("Work");
        // A name already known after trimming and ignoring case is refused, and nothing is
        // written.
        QVERIFY(!list.registerCategory("  work "));
        QVERIFY(!QFile::exists(list.filePath()));

        // A new name goes to the end of the list and is saved at once, so a fresh list on the same
        // folder sees it.
        QVERIFY(list.registerCategory("Bob's"));
        QCOMPARE(namesOf(list), (QStringList{"Work", "Bob's"}));
        CategoryList reread(m_folder);
        reread.load();
        QCOMPARE(namesOf(reread), (QStringList{"Work", "Bob's"}));
    }

    void recountAndDelete()
    {
        CategoryList list(m_folder);
        list.findOrAdd("Work").EntriesCount = 5;
        list.findOrAdd("Idle").EntriesCount = 2;
        // recount sets each count from the table and sets categories missing from the table to 0.
        // Table names with no record are added with the default colours.
        list.recount({{"work", 3}, {"TableOnly", 4}});
        QCOMPARE(list.find("Work")->EntriesCount, 3);
        QCOMPARE(list.find("Idle")->EntriesCount, 0);
        const TCategoryRecord* tableOnly = list.find("TableOnly");
        QVERIFY(tableOnly);
        QCOMPARE(tableOnly->EntriesCount, 4);
        QCOMPARE(tableOnly->RowBackColor, clWindow);
        QCOMPARE(list.sortedNames(), (QStringList{"Idle", "TableOnly", "Work"}));

        // A category that still has entries, here Work with 3, cannot be deleted and keeps its
        // name.
        QVERIFY(!list.deleteCategory(*list.find("Work")));
        QCOMPARE(list.find("Work")->Category, QStringLiteral("Work"));
        QVERIFY(list.deleteCategory(*list.find("Idle")));
        QCOMPARE(list.find("Idle"), nullptr);
        QCOMPARE(list.sortedNames(), (QStringList{"TableOnly", "Work"}));
        // Once its tasks are gone, a category can be deleted.
        list.recount({{"TableOnly", 4}});
        QVERIFY(list.deleteCategory(*list.find("Work")));
        QCOMPARE(list.sortedNames(), QStringList{"TableOnly"});
    }

    void unstorableNamesDoNotCutTheList()
    {
        CategoryList list(m_folder);
        list.findOrAdd("First");
        // "[legacy" would read as a section header, and " Padded " has spaces. After the round
        // trip the padded name comes back trimmed with its colour, and "[legacy" is not read back.
        // First and Last are both still there, so the list is not cut off at the bad name.
        list.recount({{"[legacy", 1}, {" Padded ", 1}, {"Last", 1}});
        list.find("Padded")->RowBackColor = clRed();
        list.save();

        CategoryList reread(m_folder);
        reread.load();
        QCOMPARE(namesOf(reread), (QStringList{"First", "Padded", "Last"}));
        QCOMPARE(reread.find("Padded")->RowBackColor, clRed());
    }

    void cleanName()
    {
        // Every "[" is removed and the result trimmed, while "]" and other characters stay.
        QCOMPARE(CleanCategoryName("[x"), QStringLiteral("x"));
        QCOMPARE(CleanCategoryName("  [a[b] "), QStringLiteral("ab]"));
        QCOMPARE(CleanCategoryName("Bob's"), QStringLiteral("Bob's"));
    }

private:
    // These helpers parse the colour names, so a test using them also depends on parsing those
    // names.
    static TColor clNavy() { return StringToColor("clNavy"); }
    static TColor clRed() { return StringToColor("clRed"); }

    std::unique_ptr<TestEnv> m_env;
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
