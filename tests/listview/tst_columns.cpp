/*
 * Checks how list columns are read from and written to their per-list files, and how TDBListModel
 * builds, toggles and reorders them. Parsing is tested one line at a time through
 * ParseColumnsLines. File tests go through LoadColumns and SaveColumns on a model and compare the
 * raw bytes written. TestEnv, created once in initTestCase, supplies the data folder that
 * ResolveDataPath points into, so every file a test writes lands there;
 * discardRemovesOnlyColumnsFiles resets that folder before counting.
 */
#include "common/paths.h"
#include "common/textfiles.h"
#include "listfixture.h"
#include "listview/designcolumns.h"
#include "support/testenv.h"

#include <QFile>
#include <QTest>

// Registers ListColumns so the data-driven parse test can carry a whole expected column list as
// one QTest column.
Q_DECLARE_METATYPE(ListColumns)

class TestColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void parse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ListColumns>("columns");
        // Each row pairs raw file lines with the columns they must give: a trailing Right, in any
        // case, gives a right-drawn column, and the fourth value is compared as well.
        QTest::newRow("plain") << QStringList{"category,170,Left", "completed_count,100,Right"}
                               << ListColumns{{"category", 170}, {"completed_count", 100, true}};
        QTest::newRow("first right gets the marker")
            << QStringList{"count1,64,Right", "x,5,right"}
            << ListColumns{{"count1", 64, true, ListColumn::NumericMarker}, {"x", 5, true}};
        QTest::newRow("parts trimmed, any case")
            << QStringList{" a , 12 , RIGHT "} << ListColumns{{"a", 12, true, 101}};
        QTest::newRow("caption only") << QStringList{"notes"} << ListColumns{{"notes"}};
        // A width that does not read as a whole number, such as wide, an empty field or 1e3, is
        // not taken as the width; the expected columns show what each case ends up with.
        QTest::newRow("width no number") << QStringList{"a,wide,Right", "b,,Left", "c,1e3"}
                                         << ListColumns{{"a", 50, true, 101}, {"b"}, {"c"}};
        QTest::newRow("unknown alignment is left")
            << QStringList{"a,10,Centre", "b,10,Right,extra"} << ListColumns{{"a", 10}, {"b", 10, true}};
        QTest::newRow("empty lines skipped")
            << QStringList{"", "a,10,Left", "   ", "b,20,Left"} << ListColumns{{"a", 10}, {"b", 20}};
        // Widths are held to a range: -5 becomes 0 and 99999999 becomes 10000.
        QTest::newRow("absurd widths clamped")
            << QStringList{"a,-5", "b,99999999"} << ListColumns{{"a", 0}, {"b", 10000}};
        QTest::newRow("empty caption") << QStringList{",10,Left"} << ListColumns{{"", 10}};
    }
    void parse()
    {
        QFETCH(QStringList, lines);
        QFETCH(ListColumns, columns);
        QCOMPARE(ParseColumnsLines(lines), columns);
    }

    // The file starts with a UTF-8 byte order mark and ends each line with CRLF; loading it and
    // saving it back must give exactly these bytes. The file is removed before the save so the
    // comparison reads only what SaveColumns wrote.
    void fileRoundTripIsByteExact()
    {
        const QByteArray bytes("\xEF\xBB\xBF"
                               "count1,64,Right\r\ncategory,170,Left\r\ncompleted_count,100,Right\r\n");
        const QString fn = ResolveDataPath("columns_DBListView4.ini");
        WriteBytesToNewFile(fn, bytes);
        TDBListModel model;
        model.LoadColumns(fn);
        QVERIFY(model.columns().at(0).drawnRight());
        QCOMPARE(model.columns().at(0).marker, ListColumn::NumericMarker);
        QFile::remove(fn);
        model.SaveColumns(fn);
        QCOMPARE(ReadBytes(fn), bytes);
    }

    void designColumnsAreSavedWithTheirAlignment()
    {
        TDBListModel model;
        // Columns taken from the DBListView2 design are written with Left or Right from their
        // alignment, so completed_count comes out as Right.
        model.setColumns(ListViewDesignFor("DBListView2").columns);
        const QString fn = ResolveDataPath("columns_DBListView2.ini");
        model.SaveColumns(fn);
        QCOMPARE(ReadBytes(fn), QByteArray("\xEF\xBB\xBF"
                                           "date_from,120,Left\r\ndate_to,120,Left\r\ncompleted_count,100,Right\r\n"));
    }

    // A column kept outside the file is left out of what is written, so the file reads the same to a
    // program that knows only the others, and a load keeps it where it was.
    void columnOutsideTheFile()
    {
        TDBListModel model;
        // The column is marked as kept outside the file before the columns are set, and the save
        // below leaves only it out, with the other three in order.
        model.setColumnsOutsideFile({"due"});
        model.setColumns({{"id", 30}, {"description", 200}, {"due", 90}, {"priority", 30}});
        const QString fn = ResolveDataPath("columns_outside.ini");
        model.SaveColumns(fn);
        QCOMPARE(ReadBytes(fn), QByteArray("\xEF\xBB\xBF"
                                           "id,30,Left\r\ndescription,200,Left\r\npriority,30,Left\r\n"));
        // This file reorders the columns, leaves out description and carries its own Due line.
        // After the load description is gone, and due stays third with its own width of 90, not
        // the file's 50.
        SaveLines({"priority,40,Left", "id,30,Left", "Due,50,Left"}, fn);
        model.LoadColumns(fn);
        QCOMPARE(Captions(model), (QStringList{"priority", "id", "due"}));
        QCOMPARE(model.columns().at(2).width, 90);
    }

    void missingOrOversizedFileKeepsTheColumns()
    {
        TDBListModel model;
        model.setColumns({{"id", 30}});
        // Neither a missing file nor one of 3 MiB changes the current columns.
        model.LoadColumns(ResolveDataPath("columns_nothing.ini"));
        QCOMPARE(Captions(model), QStringList{"id"});
        const QString huge = ResolveDataPath("columns_huge.ini");
        WriteBytesToNewFile(huge, QByteArray(3 * 1024 * 1024, 'a'));
        model.LoadColumns(huge);
        QCOMPARE(Captions(model), QStringList{"id"});
        // Many short lines: the list keeps a usable number of them.
        QByteArray many;
        for (int i = 0; i < 50000; ++i) {
            many += "c" + QByteArray::number(i) + "\n";
        }
        WriteBytesToNewFile(huge, many);
        model.LoadColumns(huge);
        // A file of 50000 short lines is still read, but the column list is cut to 1000 entries.
        QCOMPARE(model.columnCount(), 1000);
    }

    void unknownCaptionGivesAnEmptyColumn()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        const QString fn = ResolveDataPath("columns_garbage.ini");
        SaveLines({"ID,30,Left", "no such field,80,Right", "category"}, fn);
        model.LoadColumns(fn);
        LoadAll(model, ds);
        // ID finds field 0 despite its case, the unknown caption maps to -1 and category maps to
        // field 1. The unmatched column shows an empty cell, while row 0, key 1, shows Work.
        QCOMPARE(model.visibleFields(), (QList<int>{0, -1, 1}));
        QCOMPARE(model.index(0, 1).data().toString(), QString());
        QCOMPARE(model.index(0, 2).data().toString(), QString("Work"));
    }

    void initColumnsByFieldKind()
    {
        MemoryDataSet ds({{"id", FieldType::AutoInc},
                          {"name", FieldType::WideString},
                          {"when", FieldType::Date},
                          {"amount", FieldType::Currency},
                          {"big", FieldType::LargeInt},
                          {"memo", FieldType::Memo}});
        TDBListModel model;
        model.setColumns({{"old"}});
        model.setDataSet(&ds);
        // InitColumns replaces the old column with one per field, sized by field kind: 200 for the
        // wide string, 120 for the date and 64 for the rest. id (AutoInc) and amount (Currency)
        // are drawn right, big (LargeInt) and memo are not.
        model.InitColumns();
        QCOMPARE(model.columns(), (ListColumns{{"id", 64, true, 101},
                                               {"name", 200},
                                               {"when", 120},
                                               {"amount", 64, true, 101},
                                               {"big", 64},
                                               {"memo", 64}}));
        ds.setActive(false);
        model.setColumns({{"old"}});
        // With the data set inactive, InitColumns leaves the columns as they are.
        model.InitColumns();
        QCOMPARE(Captions(model), QStringList{"old"});
    }

    void toggledColumnReturnsAtTheEndWithDefaults()
    {
        TDBListModel model;
        model.setColumns({{"id", 30}, {"priority", 30, true, 101}, {"category", 170}});
        // Toggling a shown column removes it. Toggling it again appends it at the end as a default
        // ListColumn, without its former width, alignment or fourth value.
        model.toggleColumn("priority");
        QCOMPARE(Captions(model), (QStringList{"id", "category"}));
        model.toggleColumn("priority");
        QCOMPARE(model.columns().last(), (ListColumn{"priority"}));
        QVERIFY(model.IsColumnVisible("PRIORITY"));
        // The test expects IsColumnVisible to match the name in any case, while GetColumnId finds
        // no PRIORITY.
        QCOMPARE(model.GetColumnId("PRIORITY"), -1);
        // A differently cased name is another column.
        model.toggleColumn("ID");
        QCOMPARE(Captions(model), (QStringList{"id", "category", "priority", "ID"}));
    }

    void rearrangeKeepsEachColumnsLayout()
    {
        const ListColumns former{{"id", 30, true, 101}, {"category", 170}, {"priority", 40}};
        // Each named column takes its former layout, found regardless of case, so ID gets id's. A
        // name not in the former list gets defaults, and category, not named, is dropped.
        QCOMPARE(RearrangeColumns(former, {"priority", "description", "ID"}),
                 (ListColumns{{"priority", 40}, {"description"}, {"ID", 30, true, 101}}));
    }

    void discardRemovesOnlyColumnsFiles()
    {
        const QString folder = m_env->resetDataFolder();
        SaveLines({"a,1,Left"}, ResolveDataPath("columns_A.ini"));
        SaveLines({"a,1,Left"}, ResolveDataPath("columns_DBListView2.ini"));
        SaveLines({"keep"}, ResolveDataPath("settings.ini"));
        // Only the two columns_ files are removed and counted; settings.ini stays.
        QCOMPARE(DiscardColumnsFiles(), 2);
        QVERIFY(!QFile::exists(folder + "columns_A.ini"));
        QVERIFY(QFile::exists(folder + "settings.ini"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestColumns)
#include "tst_columns.moc"
