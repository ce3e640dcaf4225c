/*
 * Tests the list model: how CellEncoder turns stored values into cell text, how the quick date
 * parser and the regional date display treat date text, and how TDBListModel loads every record of
 * a data set as text lines keyed by a primary key field, then rebuilds, sorts, looks up and edits
 * its visible lines. Most tests load a MemoryDataSet made by TaskDataSet through LoadAll and then
 * compare loaded lines, visible rows and lookups. Loading drops the visible lines until
 * FillListView rebuilds them. ScriptedDialogs collects the messages the model would show so their
 * texts can be compared. The default locale is C unless a test sets another, so expected texts do
 * not depend on the machine.
 */
#include "common/apperror.h"
#include "common/dates.h"
#include "listfixture.h"
#include "listview/celltext.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A dataset that fails in the middle of the record walk.
class FailingDataSet : public MemoryDataSet
{
public:
    using MemoryDataSet::MemoryDataSet;
    // The counter spans every field and every row, so the fourth read, wherever it falls in the
    // walk, throws AppError; the count is never reset.
    QVariant value(int field) const override
    {
        if (++m_reads > 3) {
            throw AppError("read failed");
        }
        return MemoryDataSet::value(field);
    }

private:
    // Mutable because value is const yet must still count reads.
    mutable int m_reads = 0;
};

} // namespace

class TestLineModel : public QObject
{
    Q_OBJECT

private slots:
    // The test environment is created once before any test and lives until the test object is
    // destroyed; the C locale makes number and date texts the same on every machine.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QLocale::setDefault(QLocale::c());
    }

    // Each row gives a stored value, its column's FieldType passed as int, and the expected cell
    // text. Date texts use year-month-day, then hour:minute:second.millisecond. In the day-number
    // row, the .5 fraction is half a day, so the expected time is noon.
    void cellText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        const auto dt = int(FieldType::DateTime);
        QTest::newRow("null") << QVariant() << int(FieldType::String) << "";
        // A QDateTime-typed variant with no value gives empty text, just like a plain null.
        QTest::newRow("null date") << QVariant(QMetaType(QMetaType::QDateTime)) << dt << "";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))) << dt
                                   << "2024-01-02 03:04:05.006";
        QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << int(FieldType::Date) << "2024-12-31 00:00:00.000";
        // Date text is parsed and rewritten in the canonical form with milliseconds; text that
        // does not parse is kept as it is.
        QTest::newRow("date as text with T") << QVariant("2024-01-02T03:04:05") << dt << "2024-01-02 03:04:05.000";
        QTest::newRow("date as text unreadable") << QVariant("soon") << dt << "soon";
        QTest::newRow("day number") << QVariant(45293.5) << dt << "2024-01-02 12:00:00.000";
        QTest::newRow("first day") << QVariant(-693593.0) << dt << "0001-01-01 00:00:00.000";
        // Any double another program stored in a date column: no date, kept as the number.
        QTest::newRow("day number 1e308") << QVariant(1e308) << dt << "1e+308";
        QTest::newRow("day number -1e308") << QVariant(-1e308) << dt << "-1e+308";
        QTest::newRow("day number inf") << QVariant(qInf()) << dt << "inf";
        QTest::newRow("day number nan") << QVariant(qQNaN()) << dt << "nan";
        // One day past the calendar's end and half a day before its start are printed as numbers:
        // a whole number without decimals, a fraction kept.
        QTest::newRow("day after 9999") << QVariant(2958466.0) << dt << "2958466";
        QTest::newRow("day before 0001") << QVariant(-693593.5) << dt << "-693593.5";
        QTest::newRow("integer") << QVariant(-42) << int(FieldType::Integer) << "-42";
        // 2 to the 40th does not fit in 32 bits, so a LargeInt must keep all its digits.
        QTest::newRow("int64") << QVariant(qint64(1) << 40) << int(FieldType::LargeInt) << "1099511627776";
        QTest::newRow("float") << QVariant(3.5) << int(FieldType::Float) << "3.5";
        // String text keeps its spaces and comma untouched.
        QTest::newRow("text") << QVariant(" a,b ") << int(FieldType::String) << " a,b ";
    }
    void cellText()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, text);
        // The type goes through int in the table and is cast back to FieldType here.
        QCOMPARE(CellEncoder().text(value, FieldType(type)), text);
    }

    // A day number outside the calendar shows as it is stored and sorts as the zero date.
    void datesOutsideTheCalendar()
    {
        const RegionalDateFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
        // Infinities, NaN and finite numbers too far from the calendar, including -inf, which the
        // table lacks: each must give non-empty text that sorts with key zero, displays unchanged
        // and yields an invalid FromDayNumber.
        for (const double days : {1e308, -1e308, qInf(), -qInf(), qQNaN(), 1e19, -9.3e18}) {
            const QString cell = CellEncoder().text(days, FieldType::DateTime);
            QVERIFY2(!cell.isEmpty(), qPrintable(cell));
            QCOMPARE(DateSortKey(cell), qint64(0));
            QCOMPARE(us.display(cell), cell);
            QVERIFY(!FromDayNumber(days).isValid());
        }
    }

    void floatsInTheUsersFormat()
    {
        // The German locale uses a decimal comma, and the expected text has no group separator.
        QCOMPARE(CellEncoder(QLocale(QLocale::German)).text(1234.5, FieldType::Float), QString("1234,5"));
    }

    // The quick parser must agree with the program's date parser on every text.
    void parseAgreesWithParseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        // Full, shortened, T-separated, padded, impossible day, month or hour, unpadded, compact,
        // empty and junk texts; each row is named by its own text.
        for (const char* s :
             {"2024-03-09 14:05:06.789", "2024-03-09 14:05:06", "2024-03-09 14:05", "2024-03-09", "2024-03-09T14:05:06",
              " 2024-03-09 14:05:06 ", "2024-02-30", "2024-13-01 10:00", "2024-03-09 25:00:00", "2024-3-9", "20240309",
              "", "abc", "2024-03-09 14:05:06.7", "1899-12-30 00:00:00.000", "0001-01-01"}) {
            QTest::newRow(s) << QString::fromLatin1(s);
        }
    }
    void parseAgreesWithParseDateTime()
    {
        QFETCH(QString, text);
        // ParseDateTime is the reference: the test checks only agreement, not which texts count as
        // valid.
        const QDateTime expected = ParseDateTime(text);
        QDate date;
        QTime time;
        const bool ok = ParseCellDateTime(text, date, time);
        QCOMPARE(ok, expected.isValid());
        // Date and time are compared only on success, since on failure nothing says what they
        // hold.
        if (ok) {
            QCOMPARE(QDateTime(date, time), expected);
        }
    }

    void regionalDateDisplay()
    {
        const RegionalDateFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
        // A midnight value shows only the date.
        QCOMPARE(us.display(u"2024-03-09 00:00:00.000"), QString("3/9/24"));
        QVERIFY(us.display(u"2024-03-09 14:05:06.000").startsWith("3/9/24 2:05:06"));
        QVERIFY(!us.display(u"2024-03-09 14:05:06.000").contains("UTC"));
        // A due time, set to the minute: no seconds.
        QCOMPARE(us.display(u"2024-03-09 14:05:00.000").remove(QChar(0x202f)).remove(' '), QString("3/9/242:05PM"));
        QVERIFY(us.display(u"2024-03-09 14:05:00.001").contains("2:05:00"));
        // Empty text stays empty, and text that is not a date is shown unchanged.
        QCOMPARE(us.display(u""), QString());
        QCOMPARE(us.display(u"not a date"), QString("not a date"));
    }

    void loadsEveryRecordAsText()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds, "ID");
        // The key field is kept as given, while column names come back in lower case.
        QCOMPARE(model.keyfield(), QString("ID"));
        QCOMPARE(model.dataColumns(),
                 (QStringList{"id", "category", "description", "input_date", "completion_date", "priority"}));
        QCOMPARE(model.loadedCount(), 4);
        // Keys are listed in load order, not sorted.
        QCOMPARE(model.primaryKeys(), (QList<qint32>{1, 2, 42, 7}));
        const TLineData* line = model.GetDataLineByPK(42);
        QVERIFY(line);
        QCOMPARE(line->count(), 6);
        // Lookup by name ignores case; column 4 (completion_date) is empty for record 42, and
        // index 99 is out of range, so both give empty text.
        QCOMPARE(line->GetValueXY_bydata("Input_Date"), QString("2024-02-27 09:15:30.250"));
        QCOMPARE(line->GetValueXY_bydata(4), QString());
        QCOMPARE(line->GetValueXY_bydata(99), QString());
        QCOMPARE(model.GetValueXYByPK(7, "priority"), QString("1"));
        // An unknown key or an unknown column gives empty text instead of failing.
        QCOMPARE(model.GetValueXYByPK(8, "priority"), QString());
        QCOMPARE(model.GetValueXYByPK(7, "nosuch"), QString());
    }

    void missingKeyLeavesTheModelEmpty()
    {
        ScriptedDialogs dialogs;
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        QCOMPARE(model.visibleCount(), 4);
        // The key field is not a column, so the load reports it once and empties everything,
        // including the key field and the visible lines that LoadAll had built.
        model.LoadDataIntoMemory("task_id");
        QCOMPARE(dialogs.texts(), QStringList{"primary key not found: task_id"});
        QCOMPARE(model.loadedCount(), 0);
        QCOMPARE(model.visibleCount(), 0);
        QCOMPARE(model.keyfield(), QString());
        QVERIFY(!model.canDraw());
    }

    void loadIgnoresAndRestoresTheDataSetFilter()
    {
        MemoryDataSet ds = TaskDataSet();
        // The filter keeps only "Work" rows; a loaded count of 4 shows the load walks every
        // record, and the filtered state is back on afterwards.
        ds.setFilter([](const QVariantList& row) { return row.at(1) == "Work"; });
        ds.setFiltered(true);
        TDBListModel model;
        LoadAll(model, ds);
        QCOMPARE(model.loadedCount(), 4);
        QVERIFY(ds.filtered());
    }

    void failedLoadRestoresTheFilterAndEmptiesTheModel()
    {
        FailingDataSet ds({{"id", FieldType::Integer}, {"name", FieldType::String}});
        ds.appendRow({1, "a"});
        ds.appendRow({2, "b"});
        ds.setFiltered(true);
        TDBListModel model;
        model.setDataSet(&ds);
        // The AppError escapes the load, yet the filter is restored and the model is left empty.
        QVERIFY_THROWS_EXCEPTION(AppError, model.LoadDataIntoMemory("id"));
        QVERIFY(ds.filtered());
        QCOMPARE(model.loadedCount(), 0);
        QCOMPARE(model.visibleCount(), 0);
    }

    void mismatchedFieldTypesAreReportedOnce()
    {
        // Declares field 1 as Integer while its values are String.
        class Mismatch : public MemoryDataSet
        {
        public:
            using MemoryDataSet::MemoryDataSet;
            FieldType declaredFieldType(int field) const override
            {
                return field == 1 ? FieldType::Integer : fieldType(field);
            }
        } ds({{"id", FieldType::Integer}, {"name", FieldType::String}});
        ds.appendRow({1, "a"});
        ds.appendRow({2, "b"});
        ScriptedDialogs dialogs;
        TDBListModel model;
        model.setDataSet(&ds);
        model.LoadDataIntoMemory("id");
        // The mismatch is reported once for the whole load, not once per row, and both rows are
        // still loaded.
        QCOMPARE(dialogs.texts(), QStringList{"error FieldDefs 101"});
        QCOMPARE(model.loadedCount(), 2);
    }

    void noDataSetOrClosedDataSetLoadsNothing()
    {
        TDBListModel model;
        // Loading with no data set, then with an inactive one, throws nothing and loads no
        // columns.
        model.LoadDataIntoMemory("id");
        MemoryDataSet ds = TaskDataSet();
        ds.setActive(false);
        model.setDataSet(&ds);
        model.LoadDataIntoMemory("id");
        QCOMPARE(model.loadedCount(), 0);
        QVERIFY(model.dataColumns().isEmpty());
    }

    void loadDropsTheVisibleLinesUntilTheyAreRebuilt()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        const TLineData* before = model.GetDataLineByLV(0);
        QVERIFY(before);
        // The pointer taken before the reload is not used again.
        model.LoadDataIntoMemory("id");
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.GetDataLineByLV(0), nullptr);
        model.FillListView();
        QCOMPARE(model.rowCount(), 4);
    }

    void filterRebuildsVisibleLinesInLoadOrder()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        const int category = model.GetDataColumnIdx("category");
        // The predicate picks lines, which stay in load order; FillListView with no predicate
        // shows all of them again.
        model.FillListView([&](const TLineData& line) { return line.cell(category) == u"Work"; });
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "42"}));
        QCOMPARE(model.rowCount(), 2);
        model.FillListView();
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "2", "42", "7"}));
    }

    void lookupsByRowAndListColumn()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        // List columns map to data columns by name, ignoring case: priority to 5, an unknown name
        // to -1, ID to 0.
        model.setColumns({{"priority"}, {"nosuch"}, {"ID"}});
        LoadAll(model, ds);
        QCOMPARE(model.visibleFields(), (QList<int>{5, -1, 0}));
        QCOMPARE(model.GetDataColumnIdx("CATEGORY"), 1);
        QCOMPARE(model.GetDataColumnIdx("cat"), -1);
        QCOMPARE(model.GetDataLineByLV(-1), nullptr);
        QCOMPARE(model.GetDataLineByLV(4), nullptr);
        QCOMPARE(model.GetDataLineByLV(3)->key(), 7);
        // Row 2 is record 42; valueAt reads the data column mapped to the list column, and the
        // unmapped column 1 gives empty text.
        QCOMPARE(model.valueAt(2, 0), QString("9"));
        QCOMPARE(model.valueAt(2, 1), QString());
        QCOMPARE(model.valueAt(2, 2), QString("42"));
        QCOMPARE(model.GetDataLineByLV(2)->GetValueXY_bylv(0), QString("9"));
        QCOMPARE(model.valueAt(-1, "id"), QString());
        // findRow needs an exact, case-sensitive match: "4" does not match "42", and "work" does
        // not match "Work".
        QCOMPARE(model.findRow("id", "42"), 2);
        QCOMPARE(model.findRow("id", "4"), -1);
        QCOMPARE(model.findRow("category", "work"), -1);
        // An unmapped column gives an empty string variant, unlike the invalid variant of a
        // cleared model.
        QCOMPARE(model.index(1, 1).data(), QVariant(QString()));
    }

    void displayRoleShowsDatesInTheUsersFormat()
    {
        // The display role formats dates with the default locale, so US English is set here and C
        // is restored at the end.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        const int completion = model.GetColumnId("completion_date");
        // Row 3 is record 7, whose midnight completion shows only the date; row 0 has none.
        // RawTextRole returns the stored canonical text.
        QCOMPARE(model.index(3, completion).data().toString(), QString("3/9/24"));
        QVERIFY(model.index(1, completion).data().toString().startsWith("3/3/24 9:15:30"));
        QCOMPARE(model.index(0, completion).data().toString(), QString());
        QCOMPARE(model.index(3, completion).data(TDBListModel::RawTextRole).toString(),
                 QString("2024-03-09 00:00:00.000"));
        QLocale::setDefault(QLocale::c());
    }

    void clearDataEmptiesEverything()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        // ClearData drops the columns and the list-column mapping as well as the lines.
        model.ClearData();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.loadedCount(), 0);
        QVERIFY(model.primaryKeys().isEmpty());
        QVERIFY(model.dataColumns().isEmpty());
        QVERIFY(model.visibleFields().isEmpty());
        QCOMPARE(model.index(0, 0).data(), QVariant());
    }

    void modelTester()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        // The tester checks the model's signals and invariants through sorts, a value filter, a
        // column toggled off and on, a reload and a clear; the test has no other checks.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        LoadAll(model, ds);
        model.SortBy("category", true);
        model.SortBy("priority", false);
        model.applyValueFilter("category", "Work");
        model.toggleColumn("description");
        model.toggleColumn("description");
        model.FillListView([](const TLineData& line) { return line.key() != 2; });
        model.LoadDataIntoMemory("id");
        model.FillListView();
        model.ClearData();
    }

    // Equal values sort in load order whatever order the lines had before, so a sort's result depends on
    // the lines alone: "Work" 1 before "Work" 42 also after a sort by priority put 42 first.
    void equalValuesSortInLoadOrder()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        model.setK_desc_columns("priority");
        LoadAll(model, ds);
        // With priority named by setK_desc_columns, an ascending sort puts higher priorities
        // first: 42 (9) before 1 (3) before 7 (1).
        model.SortBy("priority", true);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"2", "42", "1", "7"}));
        model.SortBy("category", true);
        // The two "Work" records keep 1 before 42 in both directions, so ties are not reversed by
        // a descending sort.
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"7", "2", "1", "42"}));
        model.SortBy("category", false);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "42", "2", "7"}));
    }

    // Lines added, changed, hidden and removed one at a time end as a reload of the changed records
    // would show them, told to the views as row inserts, moves and removals (checked by the tester),
    // never a reset; a persistent index follows its line.
    void lineEditsEqualAReload()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setK_desc_columns("priority");
        LoadAll(model, ds);
        model.SortBy("priority", true);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The persistent index is taken before the edits and must follow record 42.
        const QPersistentModelIndex call = model.index(model.findRow("id", "42"), 0);

        const QDateTime t(QDate(2024, 3, 20), QTime(8, 0));
        const QVariantList added{99, "home", "new", t, QVariant(), 5};
        // The appended record has priority 5; placing it as visible must succeed.
        QVERIFY(model.PlaceLine(model.AppendLine(added), true));
        const QVariantList changed{42, "Work", "call Bob", t, QVariant(), 0};
        // Record 42 gets priority 0 and must then be moved to its new sorted place.
        model.SetLineValues(model.GetDataLineByPK(42)->index(), changed);
        QVERIFY(model.PlaceLine(model.GetDataLineByPK(42)->index(), true));
        // Placing record 7 as hidden keeps it loaded but removes it from the visible rows.
        QVERIFY(model.PlaceLine(model.GetDataLineByPK(7)->index(), false));
        model.RemoveLine(model.GetDataLineByPK(2)->index());
        QCOMPARE(resets.count(), 0);
        // Remaining visible records by falling priority: 99 (5), 1 (3), 42 (0).
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"99", "1", "42"}));
        QCOMPARE(call.row(), 2);
        // The removed key is gone, the hidden one stays, and the appended one comes last.
        QCOMPARE(model.primaryKeys(), (QList<qint32>{1, 42, 7, 99}));

        // The reference holds the same records in the order the edited model keeps them, hides 7
        // and sorts the same way, so every cell and the visible order must match.
        MemoryDataSet reloaded = TaskDataSet();
        reloaded.clearRows();
        const QDateTime t0(QDate(2024, 3, 1), QTime(9, 15, 30, 250));
        reloaded.appendRow({1, "Work", "write report", t0, QVariant(), 3});
        reloaded.appendRow(changed);
        reloaded.appendRow({7, "Garden", "cut hedge", t0.addDays(5), QDateTime(QDate(2024, 3, 9), QTime(0, 0)), 1});
        reloaded.appendRow(added);
        TDBListModel fresh;
        fresh.setK_desc_columns("priority");
        LoadAll(fresh, reloaded);
        fresh.FillListView([](const TLineData& line) { return line.key() != 7; });
        fresh.SortBy("priority", true);
        for (int line = 0; line < fresh.loadedCount(); ++line) {
            for (int column = 0; column < fresh.dataColumns().size(); ++column) {
                QCOMPARE(model.loadedLine(line)->cell(column), fresh.loadedLine(line)->cell(column));
            }
        }
        QCOMPARE(VisibleValues(model, "id"), VisibleValues(fresh, "id"));
    }

private:
    // Owned for the whole run and released with the test object.
    std::unique_ptr<TestEnv> m_env;
};

// Runs without a GUI application object; the moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestLineModel)
#include "tst_linemodel.moc"
