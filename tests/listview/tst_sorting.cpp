/*
 * Checks how the list model sorts its visible lines. The tests cover comparison per field type
 * (numeric, case-insensitive text under the default locale, single-precision floats, dates with
 * empty cells), stability for equal values, and header clicks with columns that start descending.
 * They also check that persistent indexes, appended lines and reloads stay consistent with the
 * last sort. Each test loads an in-memory data set with LoadAll and reads the visible order
 * through VisibleValues.
 */
#include "listfixture.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A one-column table "v" of the given type, keyed by "id" in load order 1, 2, 3...
MemoryDataSet ValuesDataSet(FieldType type, const QStringList& values)
{
    // ++id numbers rows 1, 2, 3…; a null QString becomes a null QVariant, which shows as "" in the
    // expected lists.
    MemoryDataSet ds({{"id", FieldType::Integer}, {"v", type}});
    int id = 0;
    for (const QString& value : values) {
        ds.appendRow({++id, value.isNull() ? QVariant() : QVariant(value)});
    }
    return ds;
}

} // namespace

class TestSorting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QLocale::setDefault(QLocale::c());
    }

    void sortByCategory_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("sorted");
        // Field types travel through the data table as int and are cast back to FieldType when
        // each row is run.
        const auto integer = int(FieldType::Integer);
        const auto text = int(FieldType::String);
        const auto date = int(FieldType::DateTime);
        const auto real = int(FieldType::Float);
        QTest::newRow("integers numerically")
            << integer << QStringList{"10", "9", "-1", "100"} << true << QStringList{"-1", "9", "10", "100"};
        QTest::newRow("integers descending")
            << integer << QStringList{"10", "9", "100"} << false << QStringList{"100", "10", "9"};
        // "" and "x" both count as 0, so they fall between -2 and 5 and keep their load order.
        QTest::newRow("integer: empty and junk are 0")
            << integer << QStringList{"5", "", "x", "-2"} << true << QStringList{"-2", "", "x", "5"};
        QTest::newRow("smallint and autoinc are integers")
            << int(FieldType::AutoInc) << QStringList{"10", "9"} << true << QStringList{"9", "10"};
        // Text compares character by character, so "10" comes before "9".
        QTest::newRow("text: 10 before 9") << text << QStringList{"9", "10"} << true << QStringList{"10", "9"};
        QTest::newRow("text ignores case") << text << QStringList{"b", "C", "a"} << true << QStringList{"a", "b", "C"};
        QTest::newRow("text descending") << text << QStringList{"b", "C", "a"} << false << QStringList{"C", "b", "a"};
        // LargeInt values are compared as text, not as numbers.
        QTest::newRow("int64 sorts as text")
            << int(FieldType::LargeInt) << QStringList{"9", "10"} << true << QStringList{"10", "9"};
        // "abc" reads as 0 and lands between -0.5 and 2.5.
        QTest::newRow("floats") << real << QStringList{"10.25", "2.5", "-0.5", "abc"} << true
                                << QStringList{"-0.5", "abc", "2.5", "10.25"};
        // As floats, 0.10000000001 and 0.1 round to the same value, so they tie and keep their
        // load order; compared as doubles, 0.1 would come first.
        QTest::newRow("floats compare in single precision") << real << QStringList{"0.10000000001", "0.1", "0.05"}
                                                            << true << QStringList{"0.05", "0.10000000001", "0.1"};
        // A missing date sorts before every real date when ascending, and after them when
        // descending.
        QTest::newRow("dates, empty first")
            << date
            << QStringList{"2024-01-02 00:00:00.000", QString(), "2023-12-31 10:00:00.000", "2024-01-01 23:59:59.999"}
            << true << QStringList{"", "2023-12-31 10:00:00.000", "2024-01-01 23:59:59.999", "2024-01-02 00:00:00.000"};
        QTest::newRow("dates descending, empty last")
            << date << QStringList{QString(), "2024-01-02 00:00:00.000", "2023-12-31 10:00:00.000"} << false
            << QStringList{"2024-01-02 00:00:00.000", "2023-12-31 10:00:00.000", ""};
    }
    void sortByCategory()
    {
        QFETCH(int, type);
        QFETCH(QStringList, values);
        QFETCH(bool, ascending);
        QFETCH(QStringList, sorted);
        MemoryDataSet ds = ValuesDataSet(FieldType(type), values);
        TDBListModel model;
        LoadAll(model, ds);
        model.SortBy("v", ascending);
        QCOMPARE(VisibleValues(model, "v"), sorted);
        // sortOrder reports 1 for ascending and -1 for descending.
        QCOMPARE(model.sortOrder(), ascending ? 1 : -1);
    }

    // Lines of equal value keep their previous order, whichever the direction.
    void equalValuesKeepTheirOrder_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("text") << int(FieldType::String);
        QTest::newRow("integer") << int(FieldType::Integer);
    }
    void equalValuesKeepTheirOrder()
    {
        QFETCH(int, type);
        // Values are loaded as ids 1–7. Ascending gives the 1s (ids 2, 4, 6), then the 2s (1, 3,
        // 5), then 7. Descending puts 7 and then the 2s still as 1, 3, 5, so it is not simply the
        // ascending list reversed.
        MemoryDataSet ds = ValuesDataSet(FieldType(type), {"2", "1", "2", "1", "2", "1", "3"});
        TDBListModel model;
        LoadAll(model, ds);
        model.SortBy("v", true);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"2", "4", "6", "1", "3", "5", "7"}));
        model.SortBy("v", false);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"7", "1", "3", "5", "2", "4", "6"}));
    }

    void textSortFollowsTheLocale()
    {
        const QStringList values{"Zebra", QString::fromUtf8("Äpfel"), "apfel", "Birne"};
        MemoryDataSet ds = ValuesDataSet(FieldType::String, values);
        TDBListModel model;
        LoadAll(model, ds);
        // The locale is switched after loading and before sorting, so the sort reads the locale at
        // the time it is called.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        model.SortBy("v", true);
        const QStringList german = VisibleValues(model, "v");
        // The default is reset before any check, because a failing QCOMPARE returns at once and
        // would otherwise leave the German locale for later tests.
        QLocale::setDefault(QLocale::c());
        // Index 2 means both "Äpfel" and "apfel" come before "Birne", so the umlaut sorts with A.
        QCOMPARE(german.indexOf("Birne"), 2);
        QCOMPARE(german.last(), QString("Zebra"));
        // The same lines under the C locale, which chooses no language: the neutral order keeps the
        // umlaut with its letter (plain code points would put it last).
        model.SortBy("v", true);
        QCOMPARE(VisibleValues(model, "v").last(), QString("Zebra"));
        QCOMPARE(VisibleValues(model, "v").indexOf("Birne"), 2);
    }

    // Text sorts keep what they learn about a column; a reload must not reuse it.
    void textSortAfterReloadAndFilter()
    {
        MemoryDataSet ds = ValuesDataSet(FieldType::String, {"c", "a", "b"});
        TDBListModel model;
        LoadAll(model, ds);
        model.SortBy("v", true);
        QCOMPARE(VisibleValues(model, "v"), (QStringList{"a", "b", "c"}));
        // Replaces the rows with new ones keyed 1–4 before reloading.
        ds.clearRows();
        for (const char* v : {"y", "x", "b", "z"}) {
            ds.appendRow({ds.rowCount() + 1, v});
        }
        model.LoadDataIntoMemory("id");
        model.FillListView();
        // ReSort_last reapplies the ascending sort on "v" to the reloaded lines: b, x, y, z.
        model.ReSort_last();
        QCOMPARE(VisibleValues(model, "v"), (QStringList{"b", "x", "y", "z"}));
        const int v = model.GetDataColumnIdx("v");
        // The predicate keeps only lines for which it returns true, hiding "x"; the descending
        // sort then sees three lines: z, y, b.
        model.FillListView([&](const TLineData& line) { return line.cell(v) != u"x"; });
        model.SortBy("v", false);
        QCOMPARE(VisibleValues(model, "v"), (QStringList{"z", "y", "b"}));
        // A small filtered set before any full sort.
        model.LoadDataIntoMemory("id");
        // The comparison is by plain code points, so only "y" and "z" pass.
        model.FillListView([&](const TLineData& line) { return line.cell(v) > u"x"; });
        model.SortBy("v", false);
        QCOMPARE(VisibleValues(model, "v"), (QStringList{"z", "y"}));
    }

    void headerClicksToggleTheDirection()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        // priority is in the descending-by-default list, so its first click sorts from 10 down,
        // with mark 1.
        model.setK_desc_columns("input_date, completion_date, deletion_date, priority");
        LoadAll(model, ds);
        const int priority = model.GetColumnId("priority");
        const int category = model.GetColumnId("category");
        model.ColumnClick(priority);
        QCOMPARE(VisibleValues(model, "priority"), (QStringList{"10", "9", "3", "1"}));
        QCOMPARE(model.columns().at(priority).imageIndex, 1);
        model.ColumnClick(priority);
        QCOMPARE(VisibleValues(model, "priority"), (QStringList{"1", "3", "9", "10"}));
        QCOMPARE(model.columns().at(priority).imageIndex, 0);
        model.ColumnClick(priority);
        QCOMPARE(VisibleValues(model, "priority"), (QStringList{"10", "9", "3", "1"}));
        // A click on another column starts at that column's own default, ascending here (mark 0),
        // and clears priority's mark to -1; text ignores case, so "home" falls between "Garden"
        // and "Work".
        model.ColumnClick(category);
        QCOMPARE(VisibleValues(model, "category"), (QStringList{"Garden", "home", "Work", "Work"}));
        QCOMPARE(model.columns().at(category).imageIndex, 0);
        QCOMPARE(model.columns().at(priority).imageIndex, -1);
        QCOMPARE(model.headerData(category, Qt::Horizontal, TDBListModel::SortImageRole), QVariant(0));
        model.ColumnClick(category);
        QCOMPARE(VisibleValues(model, "category"), (QStringList{"Work", "Work", "home", "Garden"}));
        // A sort started by the owner does not count as a click: the next click starts over.
        model.SortBy("priority", false);
        model.ColumnClick(priority);
        // The click did not toggle the descending SortBy to ascending; it started over at
        // priority's default, which is descending.
        QCOMPARE(model.sortOrder(), -1);
    }

    void descColumnsIgnoreSpacesAndCase()
    {
        TDBListModel model;
        // The stored list drops spaces around and inside names ("Date To" becomes "DateTo") but
        // keeps letter case. Lookups ignore case and spaces and need the whole name, so "count"
        // and "date" do not match.
        model.setK_desc_columns(" date_from , Date To,count1");
        QCOMPARE(model.k_desc_columns(), QString("date_from,DateTo,count1"));
        QVERIFY(model.isDescendingByDefault("DATE_FROM"));
        QVERIFY(model.isDescendingByDefault("date to"));
        QVERIFY(model.isDescendingByDefault("count1"));
        QVERIFY(!model.isDescendingByDefault("count"));
        QVERIFY(!model.isDescendingByDefault("date"));
    }

    void sortByNeedsTheExactCaption()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        QSignalSpy sorted(&model, &TDBListModel::sortChanged);
        // "Priority" does not match the caption "priority": nothing is sorted and no signal is
        // sent, yet the name is still kept as the last sort column.
        model.SortBy("Priority", true);
        QCOMPARE(sorted.count(), 0);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "2", "42", "7"}));
        QCOMPARE(model.lastSortColumn(), QString("Priority"));
        // Once a column carries that exact caption, ReSort_last applies the kept ascending sort
        // and sends sortChanged.
        model.setColumns({{"Priority"}, {"id"}});
        model.ReSort_last();
        QCOMPARE(sorted.count(), 1);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"7", "1", "42", "2"}));
    }

    void sortKeepsTrackOfTheLines()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        // Row 2 holds key 42 in load order 1, 2, 42, 7; the persistent index must still point at
        // that line after the sort, in the same column.
        const QPersistentModelIndex current = model.index(2, 1);
        QCOMPARE(model.GetDataLineByLV(current.row())->key(), 42);
        model.SortBy("priority", true);
        QCOMPARE(model.GetDataLineByLV(current.row())->key(), 42);
        QCOMPARE(current.column(), 1);
    }

    void columnWithoutDataKeepsTheOrder()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        model.setColumns({{"id"}, {"notes"}});
        LoadAll(model, ds);
        QSignalSpy sorted(&model, &TDBListModel::sortChanged);
        // Sorting a column without data still emits sortChanged and sets the ascending mark, but
        // the rows stay in load order.
        model.SortBy("notes", true);
        QCOMPARE(sorted.count(), 1);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "2", "42", "7"}));
        QCOMPARE(model.columns().at(1).imageIndex, 0);
    }

    // A date column set to keep empty cells last does so in both directions, also for a line placed into
    // the sorted list afterwards; other date columns keep empty cells first when ascending.
    void emptyDatesLast_data()
    {
        QTest::addColumn<bool>("emptyLast");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("ids");
        // Row ids: 1 is the day, 2 is empty, 3 is two days earlier, 4 is five days later, and 5 is
        // an empty line placed after the sort. Empties stay last in load order, so ascending gives
        // 3, 1, 4, 2, 5.
        QTest::newRow("ascending") << true << true << QStringList{"3", "1", "4", "2", "5"};
        QTest::newRow("descending") << true << false << QStringList{"4", "1", "3", "2", "5"};
        // Without the setting, ascending puts the empties 2 and 5 first.
        QTest::newRow("plain date column") << false << true << QStringList{"2", "5", "3", "1", "4"};
    }
    void emptyDatesLast()
    {
        QFETCH(bool, emptyLast);
        QFETCH(bool, ascending);
        QFETCH(QStringList, ids);
        MemoryDataSet ds({{"id", FieldType::Integer}, {"due", FieldType::DateTime}});
        const QDateTime day(QDate(2024, 3, 10), QTime(8, 0));
        ds.appendRow({1, day});
        ds.appendRow({2, QVariant()});
        ds.appendRow({3, day.addDays(-2)});
        ds.appendRow({4, day.addDays(5)});
        TDBListModel model;
        if (emptyLast) {
            // Given as "DUE" for the column "due", so this name match ignores case.
            model.setEmptyLastColumns({"DUE"});
        }
        LoadAll(model, ds);
        model.SortBy("due", ascending);
        const int added = model.AppendLine({5, QVariant()});
        // PlaceLine puts the appended line where the current sort wants it, which keeps the
        // visible list flagged as following the last sort.
        QVERIFY(model.PlaceLine(added, true));
        QCOMPARE(VisibleValues(model, "id"), ids);
        QVERIFY(model.visibleFollowsLastSort());
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"
