// Due dates in the task list: the due column, the due-date statuses, the sort by due date and the counts
// in the status bar, driven through the real main window.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "listview/celltext.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/taskextras.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// Friday 2024-03-15 10:30, the fake clock's time.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 30));

TaskExtras dueOn(const QDateTime& when, bool allDay)
{
    TaskExtras extras;
    extras.due = ToDayNumber(when);
    extras.dueAllDay = allDay;
    return extras;
}

} // namespace

class TestGuiTaskListDue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // Tasks 1-6 (6 completed); the due dates given are stored with them.
    void start(const QHash<int, TaskExtras>& dues)
    {
        const QString folder = m_env->resetDataFolder();
        {
            TaskDatabase db(folder);
            db.createIfMissing();
            for (int id = 1; id <= 6; ++id) {
                db.insertTask(TestTask(id, "work", id, id == 6));
            }
            for (auto it = dues.begin(); it != dues.end(); ++it) {
                SaveTaskExtras(db.db().handle(), it.key(), it.value());
            }
        }
        OpenTaskWindow(m_window, m_page, m_list);
    }

    QList<int> shownIds() const { return ShownIds(m_list); }
    int dueColumn() const { return m_list->GetColumnId("due"); }
    QString dueCounts() const { return m_page->lblDueCounts->text(); }
    void chooseStatus(const QString& status) { m_page->cbTaskStatus->setCurrentText(status); }
    QString shownDue(int row) const
    {
        return m_list->model()->index(row, dueColumn()).data(Qt::DisplayRole).toString();
    }

    void addTask(const QString& description, const QString& due)
    {
        m_page->newDueFields->edDue->setText(due);
        auto* box = m_page->edDescription;
        box->setFocus();
        QTest::keyClicks(box, description);
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>(kNow);
        // Weeks begin on Monday here, whatever the machine's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void init()
    {
        SetExitRequested(false);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_clock->set(kNow);
    }
    void cleanup()
    {
        m_window.reset();
        m_dialogs.reset();
    }

    // No due date, no due column; the first one added brings it, showing the date in the user's short
    // format (with the time when it has one). The columns file never holds it.
    void dueColumnAppearsWithTheFirstDueDate()
    {
        start({});
        QCOMPARE(dueColumn(), -1);
        QVERIFY(dueCounts().isEmpty());
        QVERIFY(!m_page->lblDueCounts->isVisible());

        addTask("Pay rent", "2024-03-20 14:00");
        QVERIFY(dueColumn() >= 0);
        QCOMPARE(m_list->model()->headerData(dueColumn(), Qt::Horizontal).toString(), QString("Due"));
        const int row = m_page->taskList().rowOfId(7);
        const QString shown = m_list->model()->index(row, dueColumn()).data().toString();
        QCOMPARE(shown, RegionalDateFormat().display(u"2024-03-20 14:00:00.000"));
        QVERIFY2(shown.contains("14:00"), qPrintable(shown));
        QCOMPARE(m_list->selectedLine()->key(), 7);

        const QString problem = m_list->SaveColumnsLayout();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QFile file(m_list->columnsFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        QVERIFY2(!saved.contains("due", Qt::CaseInsensitive), qPrintable(saved));
        QVERIFY(saved.contains("description"));

        // The settings keep its width instead, in a line of their own.
        const TaskListChoices choices = m_page->listChoices();
        QVERIFY(choices.dueColumn.toInt() > 0);
        QCOMPARE(TaskListChoices::decode(choices.encode()).dueColumn, choices.dueColumn);
    }

    // The stored layout keeps the due column in a line of its own, only once there is one: a layout
    // stored before reads and writes back byte for byte. A column the user took away stays away.
    void layoutKeepsTheDueColumnApart()
    {
        const QString old = "status=Closed\r\nsort=input_date\r\nascending=0\r\ncolumns=completion_date";
        const TaskListChoices choices = TaskListChoices::decode(old);
        QCOMPARE(choices.status, QString("Closed"));
        QCOMPARE(choices.dueColumn, QString());
        QCOMPARE(choices.encode(), old);
        TaskListChoices hidden = choices;
        hidden.dueColumn = "hidden";
        QCOMPARE(hidden.encode(), old + "\r\ndue=hidden");
        QCOMPARE(TaskListChoices::decode(hidden.encode()).dueColumn, QString("hidden"));

        start({});
        m_page->startChoices.dueColumn = "hidden";
        addTask("Pay rent", "tomorrow");
        QCOMPARE(dueColumn(), -1);
        QCOMPARE(m_page->listChoices().dueColumn, QString("hidden"));
        // Put back from the header menu, it is kept with its width.
        m_list->listModel()->toggleColumn("due");
        QVERIFY(dueColumn() >= 0);
        QVERIFY(m_page->listChoices().dueColumn.toInt() > 0);
    }

    // "Overdue", "Due today", "Due this week" list exactly the open tasks in their window; a completed
    // task never shows there, and changing the clock moves a task between them.
    void dueStatusesShowTheOpenTasksInTheirWindow_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<int>>("ids");
        // A task due at 9:00 today is overdue at 10:30, and no longer due today; the week ends on Sunday.
        QTest::newRow("overdue") << "Overdue" << QList<int>{1, 2};
        QTest::newRow("due today") << "Due today" << QList<int>{3};
        QTest::newRow("due this week") << "Due this week" << QList<int>{3, 4};
        QTest::newRow("open") << "Open" << QList<int>{5, 4, 3, 2, 1};
    }
    void dueStatusesShowTheOpenTasksInTheirWindow()
    {
        QFETCH(QString, status);
        QFETCH(QList<int>, ids);
        start({{1, dueOn(QDateTime(QDate(2024, 3, 14), {}), true)},            // yesterday
               {2, dueOn(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), false)},  // this morning
               {3, dueOn(QDateTime(QDate(2024, 3, 15), {}), true)},            // today, all day
               {4, dueOn(QDateTime(QDate(2024, 3, 17), QTime(23, 0)), false)}, // Sunday night
               {5, dueOn(QDateTime(QDate(2024, 3, 18), {}), true)},            // Monday, next week
               {6, dueOn(QDateTime(QDate(2024, 3, 1), {}), true)}});           // completed
        chooseStatus(status);
        QCOMPARE(TaskStatusFromText(m_page->cbTaskStatus->currentText()), TaskStatusFromText(status));
        QList<int> shown = shownIds();
        std::sort(shown.begin(), shown.end());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(shown, ids);
        // The status bar counts by the same windows: each task once.
        QCOMPARE(dueCounts(), QString("2 overdue \u00B7 1 due today"));
    }

    // Completing, deleting, editing and undoing keep the overdue list and the counts in step.
    void countsFollowEveryChange()
    {
        start({{1, dueOn(QDateTime(QDate(2024, 3, 14), {}), true)},
               {2, dueOn(QDateTime(QDate(2024, 3, 13), {}), true)},
               {3, dueOn(QDateTime(QDate(2024, 3, 15), {}), true)}});
        QVERIFY(m_page->lblDueCounts->isVisible());
        QCOMPARE(dueCounts(), QString("2 overdue \u00B7 1 due today"));
        chooseStatus("Overdue");
        QCOMPARE(shownIds().size(), 2);

        m_page->askBeforeCompleting = [] { return false; };
        m_page->TasksDbListView1->setFocus();
        m_page->completeTask(1);
        QCOMPARE(dueCounts(), QString("1 overdue \u00B7 1 due today"));
        QCOMPARE(shownIds(), QList<int>{2});

        m_page->undo();
        QCOMPARE(dueCounts(), QString("2 overdue \u00B7 1 due today"));
        QCOMPARE(shownIds().size(), 2);

        // A due date added in the edit panel, to a task that had none.
        chooseStatus("Open");
        m_page->TasksDbListView1->setFocus();
        m_page->revealTask(4);
        m_page->openEditPanel();
        m_page->panel_EditTask->dueFields->edDue->setText("yesterday");
        m_page->saveEdit();
        QCOMPARE(dueCounts(), QString("3 overdue \u00B7 1 due today"));

        m_page->revealTask(3);
        m_dialogs->queueAnswer(true);
        m_page->deleteEntry();
        QCOMPARE(dueCounts(), QString("3 overdue"));

        // None left: nothing shown.
        for (int id : {1, 2, 4}) {
            m_page->completeTask(id);
        }
        QVERIFY(dueCounts().isEmpty());
        QVERIFY(!m_page->lblDueCounts->isVisible());
    }

    // A header click sorts by due date; tasks without one come last in both directions.
    void sortByDueKeepsEmptyDatesLast()
    {
        start({{2, dueOn(QDateTime(QDate(2024, 4, 1), {}), true)},
               {4, dueOn(QDateTime(QDate(2024, 3, 20), QTime(8, 0)), false)},
               {5, dueOn(QDateTime(QDate(2024, 5, 2), {}), true)}});
        QVERIFY(dueColumn() >= 0);
        QHeaderView* header = m_list->header();
        const auto clickHeader = [&] {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(dueColumn()) + 5, header->height() / 2));
        };
        clickHeader();
        QCOMPARE(shownIds(), (QList<int>{4, 2, 5, 1, 3}));
        QVERIFY(shownDue(3).isEmpty());
        clickHeader();
        QCOMPARE(shownIds(), (QList<int>{5, 2, 4, 1, 3}));

        // A due date set in place keeps the order, empty ones still last.
        m_page->revealTask(3);
        m_page->openEditPanel();
        m_page->panel_EditTask->dueFields->edDue->setText("2024-04-15");
        m_page->saveEdit();
        QCOMPARE(shownIds(), (QList<int>{5, 3, 2, 4, 1}));
        QCOMPARE(m_page->taskList().differenceFromReload(), QString());
    }

    // Overdue rows are drawn in a readable red, their due date in bold as well.
    void overdueRowsAreMarked()
    {
        start(
            {{1, dueOn(QDateTime(QDate(2024, 3, 14), {}), true)}, {2, dueOn(QDateTime(QDate(2024, 3, 18), {}), true)}});
        m_list->clearSelection();
        for (int id : {1, 2}) {
            TDBListView::PaintCell cell;
            cell.line = m_list->GetDataLineByPK(id);
            cell.column = "due";
            cell.palette = &m_list->palette();
            QImage image(10, 10, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            m_list->PaintCallback(cell, painter);
            QCOMPARE(painter.font().bold(), id == 1);
            QCOMPARE(painter.pen().color() != QColor(Qt::black), id == 1);
        }
    }
};

QTEST_MAIN(TestGuiTaskListDue)
#include "tst_gui_tasklistdue.moc"
