/*
 * Checks the list model's quick value filter: which distinct values it offers for a column, which
 * rows a chosen value keeps, and how the filter behaves with sorting and a full refill. Each test
 * builds an in-memory data set, loads it through LoadAll, and then inspects the model's unique
 * values, visible rows or header roles.
 */
#include "listfixture.h"
#include "support/testenv.h"

#include <QTest>

namespace {

// Builds an "id"/"name" set with ids 1, 2, 3… in list order; a null QString becomes a null
// QVariant, so it is stored as a missing cell rather than as empty text.
MemoryDataSet NamesDataSet(const QStringList& names)
{
    MemoryDataSet ds({{"id", FieldType::Integer}, {"name", FieldType::String}});
    for (const QString& name : names) {
        ds.appendRow({ds.rowCount() + 1, name.isNull() ? QVariant() : QVariant(name)});
    }
    return ds;
}

} // namespace

class TestQuickFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // Fixes the default locale to C so that expected text orders do not depend on the host's
        // locale.
        QLocale::setDefault(QLocale::c());
    }

    void values_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QStringList thirty;
        QStringList first21;
        // Counts down and zero-pads to two digits ("v30" … "v01"), so text order equals numeric
        // order; the expected "v01".."v21" shows the list comes back sorted and capped at 21
        // values.
        for (int i = 30; i >= 1; --i) {
            thirty << QString("v%1").arg(i, 2, 10, QChar('0'));
        }
        for (int i = 1; i <= 21; ++i) {
            first21 << QString("v%1").arg(i, 2, 10, QChar('0'));
        }
        QTest::newRow("30 distinct: first 21 sorted") << thirty << first21;
        // " b " and "b" trim to one "b"; "", the null cell and "  " all collapse into a single
        // "<empty>" entry, which sorts first.
        QTest::newRow("trimmed, empty shown")
            << QStringList{" b ", "", QString(), "a", "b", "  "} << QStringList{"<empty>", "a", "b"};
        // Duplicates that differ only in letter case keep the spelling loaded first ("work" before
        // "WORK"/"Work", "Home" before "home"), and the result is ordered ignoring case.
        QTest::newRow("letter case: first loaded wins")
            << QStringList{"work", "Home", "WORK", "Work", "home"} << QStringList{"Home", "work"};
    }
    void values()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        MemoryDataSet ds = NamesDataSet(names);
        TDBListModel model;
        LoadAll(model, ds);
        // The field is asked for as "NAME" while the column is "name", so this lookup ignores
        // case.
        QCOMPARE(model.GetUniqueValuesForField("NAME"), values);
    }

    void noDataColumnNoValues()
    {
        MemoryDataSet ds = NamesDataSet({"a"});
        TDBListModel model;
        LoadAll(model, ds);
        // A field that the data set does not have yields an empty list.
        QCOMPARE(model.GetUniqueValuesForField("other"), QStringList());
    }

    void filterTakesExactValuesInLoadOrder()
    {
        MemoryDataSet ds = NamesDataSet({"work", "Home", " WORK", "work ", "", "home"});
        TDBListModel model;
        LoadAll(model, ds);
        // Matches ids 1 ("work") and 4 ("work "), but not 3 (" WORK"): trailing spaces are
        // ignored, while letter case must match.
        model.applyValueFilter("name", "work");
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "4"}));
        // "<empty>" selects only the empty-text row, id 5.
        model.applyValueFilter("name", "<empty>");
        QCOMPARE(VisibleValues(model, "id"), QStringList{"5"});
    }

    void sortAfterFilterThenClear()
    {
        MemoryDataSet ds = TaskDataSet();
        TDBListModel model;
        LoadAll(model, ds);
        model.applyValueFilter("category", "Work");
        const int category = model.GetColumnId("category");
        const int priority = model.GetColumnId("priority");
        // The filtered column is marked in the header, and only that one.
        QCOMPARE(model.headerData(category, Qt::Horizontal, TDBListModel::QuickFilterRole), QVariant("Work"));
        QVERIFY(!model.headerData(priority, Qt::Horizontal, TDBListModel::QuickFilterRole).isValid());
        model.SortBy("priority", true);
        // TaskDataSet loads ids 1, 2, 42, 7; the "Work" rows are 1 and 42, and ascending priority
        // puts 1 first.
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "42"}));
        // Sorting the filtered rows keeps the filter.
        QCOMPARE(model.headerData(category, Qt::Horizontal, TDBListModel::QuickFilterRole), QVariant("Work"));
        model.SortBy("priority", false);
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"42", "1"}));
        // Refills every loaded row in load order, which drops both the quick filter and the
        // visible sort.
        model.FillListView();
        QCOMPARE(VisibleValues(model, "id"), (QStringList{"1", "2", "42", "7"}));
        // The column remembers its sort for the next ReSort_last, but the rows stand in load order: the
        // header shows no sort mark, and no quick filter.
        QCOMPARE(model.columns().at(priority).imageIndex, 1);
        QCOMPARE(model.headerData(priority, Qt::Horizontal, TDBListModel::SortImageRole), QVariant(-1));
        QVERIFY(!model.headerData(category, Qt::Horizontal, TDBListModel::QuickFilterRole).isValid());
        // Reapplies the remembered descending sort, so the header mark comes back as 1.
        model.ReSort_last();
        QCOMPARE(model.headerData(priority, Qt::Horizontal, TDBListModel::SortImageRole), QVariant(1));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestQuickFilter)
#include "tst_quickfilter.moc"
