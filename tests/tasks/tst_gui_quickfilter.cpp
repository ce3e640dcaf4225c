// The header's quick filter on the task list of the real window: the status bar counts the rows shown,
// the filtered column is marked, and the sort mark matches the order of the rows.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "listview/ui/tdblistview.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

class TestGuiQuickFilter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    TDBListView* m_list = nullptr;

    // Nine open tasks, three of them in "Work", and a completed "Work" task (id 10).
    void start()
    {
        QList<TaskRecord> records;
        for (int id = 1; id <= 10; ++id) {
            records << TestTask(id, id % 3 == 2 || id == 10 ? QStringLiteral("Work") : QStringLiteral("home"), id,
                                id == 10);
        }
        WriteTestTasks(m_env->resetDataFolder(), records);
        TasksPage* page = nullptr;
        OpenTaskWindow(m_window, page, m_list);
    }
    QList<int> shownIds() const { return ShownIds(m_list); }
    QString counts() const { return m_window->statusText(TFormTasks::StatusCounts); }
    // The header marks as drawn: "caption=value" for a quick filter, "caption^" / "caption v" for the
    // sort image (ascending / descending), the caption alone otherwise.
    QStringList headerMarks() const
    {
        QStringList marks;
        const QAbstractItemModel* model = m_list->model();
        for (int section = 0; section < model->columnCount(); ++section) {
            QString mark = m_list->listModel()->columns().at(section).caption;
            const QVariant filter = model->headerData(section, Qt::Horizontal, TDBListModel::QuickFilterRole);
            if (filter.isValid()) {
                mark += u'=' + filter.toString();
            }
            const int image = model->headerData(section, Qt::Horizontal, TDBListModel::SortImageRole).toInt();
            if (image >= 0) {
                mark += image == 0 ? QStringLiteral("^") : QStringLiteral(" v");
            }
            marks << mark;
        }
        return marks;
    }
    void chooseInFilterMenu(const QString& text)
    {
        std::unique_ptr<QMenu> menu(m_list->createQuickFilterMenu("category"));
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        QFAIL(qPrintable("no menu entry " + text));
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>();
    }
    void init()
    {
        SetExitRequested(false);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        m_window.reset();
        m_dialogs.reset();
    }

    void countsAndHeaderFollowTheQuickFilter()
    {
        start();
        QCOMPARE(shownIds(), (QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
        QCOMPARE(counts(), QString("Total records: 10, filtered: 9"));
        QCOMPARE(headerMarks(), (QStringList{"id", "category", "description", "input_date", "priority v"}));

        // The quick filter looks at every loaded task (the completed one too) and keeps the list's sort.
        chooseInFilterMenu("Work");
        QCOMPARE(shownIds(), (QList<int>{10, 8, 5, 2}));
        QCOMPARE(counts(), QString("Total records: 10, filtered: 4"));
        QCOMPARE(headerMarks(), (QStringList{"id", "category=Work", "description", "input_date", "priority v"}));

        // Sorting the filtered rows: both marks.
        QHeaderView* header = m_list->header();
        const int priority = m_list->GetColumnId("priority");
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(priority) + 5, header->height() / 2));
        QCOMPARE(shownIds(), (QList<int>{10, 8, 5, 2}));
        QCOMPARE(headerMarks(), (QStringList{"id", "category=Work", "description", "input_date", "priority v"}));

        // "Clear filter": every loaded task in id order, no stale sort arrow, no filter mark.
        chooseInFilterMenu("Clear filter");
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(counts(), QString("Total records: 10, filtered: 10"));
        QCOMPARE(headerMarks(), (QStringList{"id", "category", "description", "input_date", "priority"}));

        // A filter control runs the task filter again: the filter's rows, sorted, with their marks.
        chooseInFilterMenu("home");
        m_window->findChild<QComboBox*>("cbTaskStatus")->setCurrentText("Both");
        QCOMPARE(shownIds().size(), 10);
        QCOMPARE(counts(), QString("Total records: 10, filtered: 10"));
        QCOMPARE(headerMarks(), (QStringList{"id", "category", "description", "input_date", "priority v"}));
    }
};

QTEST_MAIN(TestGuiQuickFilter)
#include "tst_gui_quickfilter.moc"
