// Undo and redo on the task page of the real window: the keys, the list's context menu, the counts,
// the selection and the backup snapshot.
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
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Each test opens its own task window on freshly written data; the test environment and fake clock
// are made once and last for the whole run.
class TestGuiTaskUndo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Reset in cleanup after every test, so m_page and m_list point into a destroyed window until
    // the next start sets them again.
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // Resets the data folder before writing, so no test sees tasks or snapshots left behind by an
    // earlier one; for tasks = 3 the ids are 1, 2 and 3, all in category "work".
    void start(int tasks)
    {
        QList<TaskRecord> records;
        for (int id = 1; id <= tasks; ++id) {
            records << TestTask(id, QStringLiteral("work"), id);
        }
        WriteTestTasks(m_env->resetDataFolder(), records);
        OpenTaskWindow(m_window, m_page, m_list);
    }
    QList<int> shownIds() const { return ShownIds(m_list); }
    int selectedId() const { return SelectedId(m_list); }
    QString counts() const { return m_window->statusText(TFormTasks::StatusCounts); }
    bool stored(int id) const
    {
        // Counts rows in the table itself rather than in the list, so a test can tell a real
        // removal or restore from one that only changes what is shown.
        return m_window->database().db().scalar("select count(*) from tasks where id = ?", {id}).toInt() == 1;
    }
    QStringList menuTexts()
    {
        // A new menu is built on each call and deleted on return, so the texts reflect the
        // actions' enabled state at that moment.
        std::unique_ptr<QMenu> menu(m_page->createListContextMenu(m_list));
        QStringList texts;
        // The undo and redo entries (the menu's task commands come before them).
        for (QAction* action : {m_page->actUndoTask, m_page->actRedoTask}) {
            // For example, a disabled undo action in the menu gives "Undo (off)", and an action
            // missing from the menu gives "not in the menu".
            texts << (menu->actions().contains(action) ? action->text() + (action->isEnabled() ? "" : " (off)")
                                                       : QStringLiteral("not in the menu"));
        }
        return texts;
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
        // A fresh script per test keeps a queued answer that was never used from answering a later
        // test's dialog.
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // The window is destroyed first, while the scripted dialogs it may still use are alive.
        m_window.reset();
        m_dialogs.reset();
    }

    void deleteUndoneAndRedoneByKeys()
    {
        start(3);
        QCOMPARE(menuTexts(), (QStringList{"Undo (off)", "Redo (off)"}));
        m_list->SetSelecterByPK("id", "2");
        // Queues a yes for the confirmation that the Ctrl+D delete asks for; without it, task 2
        // would stay.
        m_dialogs->queueAnswer(true);
        QTest::keyClick(m_list, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(shownIds(), (QList<int>{3, 1}));
        QCOMPARE(menuTexts(), (QStringList{"Undo Delete", "Redo (off)"}));

        auto* backup = m_window->findChild<QCheckBox*>("cb_InsaneBackup_Tasks");
        QVERIFY(backup);
        backup->setChecked(true);
        const QDir snapshots(m_env->dataFolder() + "RecycledTasks");
        // The snapshots are counted only after the backup is switched on, so the check below
        // counts just the one the undo writes.
        const int snapshotsBefore = snapshots.entryList(QDir::Files).size();

        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(stored(2));
        QCOMPARE(shownIds(), (QList<int>{3, 2, 1}));
        QCOMPARE(selectedId(), 2);
        QCOMPARE(counts(), QString("Total records: 3, filtered: 3"));
        QCOMPARE(menuTexts(), (QStringList{"Undo (off)", "Redo Delete"}));
        // The undo is written to the backup snapshot as any change of the tasks.
        QTRY_COMPARE(QDir(snapshots.path()).entryList(QDir::Files).size(), snapshotsBefore + 1);

        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!stored(2));
        QCOMPARE(shownIds(), (QList<int>{3, 1}));
        // With the list shown as 3, 2, 1, removing 2 again moves the selection to 1, the row that
        // followed it.
        QCOMPARE(selectedId(), 1);
        QCOMPARE(counts(), QString("Total records: 2, filtered: 2"));

        // In the description box Ctrl+Z takes back typing, not the delete.
        auto* description = m_window->findChild<QLineEdit*>("edDescription");
        description->setFocus();
        QTest::keyClicks(description, "abc");
        QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!stored(2));
        QCOMPARE(description->text(), QString());
    }

    // Ctrl+Z with nothing to take back says so, and why when another program's change dropped the steps.
    void nothingToUndoIsSaid()
    {
        start(3);
        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_window->operationMessage(), QString("Nothing to undo"));
        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_window->operationMessage(), QString("Nothing to redo"));

        m_list->SetSelecterByPK("id", "2");
        m_dialogs->queueAnswer(true);
        QTest::keyClick(m_list, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!stored(2));
        // Called before the other connection writes, so the next call finds exactly one outside
        // change.
        m_window->checkExternalTaskChanges();
        {
            // Another connection, as tasks-cli has.
            TaskDatabase other(m_env->dataFolder());
            other.insertTask(TestTask(9, QStringLiteral("home"), 9));
        }
        m_window->checkExternalTaskChanges();
        QVERIFY(shownIds().contains(9));
        m_list->setFocus();
        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier);
        // The delete stays done: the outside change dropped the undo steps, so Ctrl+Z restores
        // nothing.
        QVERIFY(!stored(2));
        QCOMPARE(m_window->operationMessage(),
                 QString("Nothing to undo: the tasks were changed by another program (tasks-cli)"));
    }
};

QTEST_MAIN(TestGuiTaskUndo)
#include "tst_gui_taskundo.moc"
