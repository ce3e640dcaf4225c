/*
 * Drives the task page of a real TFormTasks window through its keys, buttons, panels and the
 * category management page, with a ScriptedDialogs object answering every question. Each test
 * calls start to write tasks into a freshly reset data folder and open the window. It then checks
 * both sides: what the list shows (shownIds, selectedId, the status counts) and what the tasks
 * table holds (stored). The environment and fake clock are made once per run, a new dialog script
 * is made for each test, and cleanup destroys the window before the script.
 * listLayoutSurvivesARestart reopens the window on the same folder to check what is kept between
 * starts.
 */
#include "app/ui/formtasks.h"
#include "common/apperror.h"
#include "common/appstate.h"
#include "controls/ui/linklabel.h"
#include "listview/ui/tdblistview.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/categoryoperations.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/changecategorypanel.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/managecategoriespage.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The task page driven through the real main window, with scripted dialogs.
class TestGuiTasksPage : public QObject
{
    Q_OBJECT

private:
    // One row for TestTask. Unlike the id, priority is given here, so tests can set up gaps and
    // ties.
    struct Task
    {
        int id;
        QString category;
        int priority;
        bool completed = false;
    };

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // A fresh data folder holding these tasks, then the window shown and active.
    void start(const QList<Task>& tasks)
    {
        QList<TaskRecord> records;
        for (const Task& t : tasks) {
            records << TestTask(t.id, t.category, t.priority, t.completed);
        }
        WriteTestTasks(m_env->resetDataFolder(), records);
        OpenTaskWindow(m_window, m_page, m_list);
        // A failing QVERIFY in a helper returns only from the helper. The failure is still
        // recorded, but the calling test runs on.
        QVERIFY(m_window->flagApplicationInitialized);
    }

    template <typename T> T* child(const char* name) const
    {
        // The control is looked up by object name anywhere under the window.
        T* found = m_window->findChild<T*>(QLatin1String(name));
        if (!found) {
            // qFatal ends the whole test run, so a missing or renamed control stops everything
            // instead of failing later on a null pointer.
            qFatal("no control %s", name);
        }
        return found;
    }

    QList<int> shownIds() const { return ShownIds(m_list); }
    int selectedId() const { return SelectedId(m_list); }
    void select(int id)
    {
        m_list->SetSelecterByPK("id", QString::number(id));
        // Like the check in start, a mismatch here returns only from select, not from the calling
        // test.
        QCOMPARE(selectedId(), id);
    }
    QString counts() const { return m_window->statusText(TFormTasks::StatusCounts); }
    QVariant stored(int id, const QString& column) const
    {
        // The column name is joined into the SQL and the id is bound. Tests compare the result
        // with an empty QVariant to check that a row is absent.
        return m_window->database().db().scalar("select " + column + " from tasks where id = ?", {id});
    }
    void ctrl(QWidget* target, Qt::Key key) { QTest::keyClick(target, key, Qt::ControlModifier); }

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

    void firstShowListsOpenTasksByPriority()
    {
        // Task 3 is completed and so hidden under the default status. The open tasks list by
        // priority, highest first: task 2 (5) above task 1 (1).
        start({{1, "home", 1}, {2, "work", 5}, {3, "work", 3, true}});
        QCOMPARE(shownIds(), (QList<int>{2, 1}));
        QCOMPARE(selectedId(), 2);
        // The keys start in the new-entry box: a start is mostly for writing a task down.
        QVERIFY(child<QLineEdit>("edDescription")->hasFocus());
        m_list->setFocus();
        // The first row stays selected after typing, so the list has no type-to-search.
        QTest::keyClick(m_list, Qt::Key_1); // typing does not search the list
        QCOMPARE(selectedId(), 2);
        // "Total" counts every row in the table; "filtered" counts the rows the current filters
        // show.
        QCOMPARE(counts(), QString("Total records: 3, filtered: 2"));
        QStringList captions;
        for (const ListColumn& column : m_list->listModel()->columns()) {
            captions << column.caption;
        }
        // The model's columns keep the field names, which settings and sorting refer to.
        QCOMPARE(captions, (QStringList{"id", "category", "description", "input_date", "priority"}));
        // The headers read in words; the columns stay the fields.
        QStringList titles;
        for (int section = 0; section < m_list->model()->columnCount(); ++section) {
            titles << m_list->model()->headerData(section, Qt::Horizontal).toString();
        }
        QCOMPARE(titles, (QStringList{"No.", "Category", "Description", "Entered", "Position"}));
        auto* categories = child<QComboBox>("cbCategories");
        QCOMPARE(categories->currentText(), QString("All"));
        QStringList items;
        for (int i = 0; i < categories->count(); ++i) {
            items << categories->itemText(i);
        }
        // "All" comes first, followed by the categories in use.
        QCOMPARE(items, (QStringList{"All", "home", "work"}));
        // The move buttons show at start, since the list is sorted by priority.
        QVERIFY(child<QToolButton>("bTaskPriorityMoveUp")->isVisible());
    }

    // The status, the sort and a column the start would remove, as the user left them, come back at the
    // next start; the move buttons, gone while another column is sorted, say why. A quick filter keeps
    // the sort.
    void listLayoutSurvivesARestart()
    {
        start({{1, "home", 1}, {2, "work", 5}, {3, "work", 3, true}});
        auto captions = [this] {
            QStringList list;
            for (const ListColumn& column : m_list->listModel()->columns()) {
                list << column.caption;
            }
            return list;
        };
        // "Both" makes task 3 visible, so three rows take part in the sort.
        child<QComboBox>("cbTaskStatus")->setCurrentText("Both");
        ListColumns withCompletion = m_list->listModel()->columns();
        // The completion_date column comes from the design columns, as a user would add it; the
        // start's own layout leaves it out.
        for (const ListColumn& column : TaskList::DesignColumns()) {
            if (column.caption == "completion_date") {
                withCompletion << column;
            }
        }
        m_list->setColumns(withCompletion);
        // With the list sorted by description, priority no longer decides the order, so moving a
        // row up or down has no meaning. That is why the buttons go.
        m_list->listModel()->SortBy("description", false);
        QCOMPARE(shownIds(), (QList<int>{3, 2, 1}));
        QVERIFY(!child<QToolButton>("bTaskPriorityMoveUp")->isVisible());
        auto* why = child<QLabel>("lblMoveUnavailable");
        QVERIFY(why->isVisible());
        // The columns as their headers name them.
        QVERIFY2(why->text().contains("sorted by Description") && why->text().contains("click the \"Position\" header"),
                 qPrintable(why->text()));
        QVERIFY2(!why->text().contains("priority"), qPrintable(why->text()));

        // A quick filter on the category keeps the description order.
        m_list->listModel()->applyValueFilter("category", "work");
        QCOMPARE(shownIds(), (QList<int>{3, 2}));

        // The window is closed through its exit path, not just destroyed. SetExitRequested(false)
        // then clears the flag, as init does, before the window is opened again.
        m_window->requestExit();
        m_window.reset();
        SetExitRequested(false);
        // Reopens on the same data folder without start, so the tasks and whatever the exit saved
        // are still there.
        OpenTaskWindow(m_window, m_page, m_list);
        QCOMPARE(child<QComboBox>("cbTaskStatus")->currentText(), QString("Both"));
        QCOMPARE(m_list->listModel()->lastSortColumn(), QString("description"));
        QVERIFY(!m_list->listModel()->lastSortDefault());
        QCOMPARE(shownIds(), (QList<int>{3, 2, 1}));
        QVERIFY(captions().contains("completion_date"));
        // Only the column the user added comes back; no other design column is added with it.
        QVERIFY(!captions().contains("deletion_date"));
        QVERIFY(child<QLabel>("lblMoveUnavailable")->isVisible());

        // Back to the start's own layout: that, too, is kept.
        child<QComboBox>("cbTaskStatus")->setCurrentText("Open");
        // Back to "Open" and the default columns. The second restart must keep that too: the
        // priority sort, the default captions and no move-unavailable label.
        m_list->setColumns(TaskList::WithoutColumns(m_list->listModel()->columns(), {"completion_date"}));
        m_window->requestExit();
        m_window.reset();
        SetExitRequested(false);
        OpenTaskWindow(m_window, m_page, m_list);
        QCOMPARE(m_list->listModel()->lastSortColumn(), QString("priority"));
        QCOMPARE(captions(), (QStringList{"id", "category", "description", "input_date", "priority"}));
        QVERIFY(!child<QLabel>("lblMoveUnavailable")->isVisible());
    }

    void ctrlEnterAddsOnlyFromTheDescription()
    {
        start({{1, "home", 1}});
        auto* category = child<QComboBox>("cbNewCategory");
        auto* description = child<QLineEdit>("edDescription");
        // The category is stored as "Work", without the leading bracket typed here.
        category->setEditText("[Work");
        description->setText("call the garage");

        category->setFocus();
        // Ctrl+Return in the category box does not add; row 2 is still absent.
        ctrl(category->lineEdit(), Qt::Key_Return);
        QCOMPARE(stored(2, "id"), QVariant());

        description->setFocus();
        ctrl(description, Qt::Key_Return);
        QCOMPARE(stored(2, "category").toString(), QString("Work"));
        QCOMPARE(stored(2, "description").toString(), QString("call the garage"));
        QCOMPARE(shownIds(), QList<int>{2});
        QCOMPARE(selectedId(), 2);
        // After an add, the filter switches to the new task's category, so the list shows only
        // task 2 and the counts read 2 total, 1 filtered.
        QCOMPARE(child<QComboBox>("cbCategories")->currentText(), QString("Work"));
        QVERIFY(description->text().isEmpty());
        QCOMPARE(counts(), QString("Total records: 2, filtered: 1"));
        QVERIFY(m_dialogs->texts().isEmpty());
        // The new category is at index 1 in the entry drop-down, after the first item.
        QCOMPARE(category->findText("Work"), 1); // the drop-downs know the new category
    }

    void focusAndNewEntryCommands()
    {
        start({{1, "home", 1}, {2, "work", 2}});
        auto* filter = child<QComboBox>("cbCategories");
        auto* description = child<QLineEdit>("edDescription");
        // Ctrl+M goes to the description box, Ctrl+Tab from it goes to the category filter, and
        // Ctrl+. from the filter goes back to the list.
        ctrl(m_list, Qt::Key_M);
        QVERIFY(description->hasFocus());
        ctrl(description, Qt::Key_Tab);
        QVERIFY(filter->hasFocus());
        ctrl(filter, Qt::Key_Period);
        QVERIFY(m_list->hasFocus());

        // A new entry starts in the category the list shows; "All" is filed under ">>general" by the add.
        filter->setCurrentText("work");
        m_window->showPage(TFormTasks::Page::DraftPad);
        // Ctrl+N from another page returns to the task page and seeds the new entry's category
        // from the filter.
        ctrl(m_window.get(), Qt::Key_N);
        QCOMPARE(m_window->currentPage(), TFormTasks::Page::Tasks);
        QCOMPARE(child<QComboBox>("cbNewCategory")->currentText(), QString("work"));
        QVERIFY(description->hasFocus());
        // Index 0 of the filter is "All"; Ctrl+N then copies "All" into the entry box, and the add
        // files it under ">>general".
        filter->setCurrentIndex(0);
        ctrl(description, Qt::Key_N);
        QCOMPARE(child<QComboBox>("cbNewCategory")->currentText(), QString("All"));

        // Commands of the task page do nothing on another page.
        m_window->showPage(TFormTasks::Page::DraftPad);
        select(2);
        // Any question would be answered "yes", so an empty texts() shows that Ctrl+D did not even
        // ask, and task 2 is still stored.
        m_dialogs->defaultAnswer = true;
        ctrl(m_window.get(), Qt::Key_D);
        QVERIFY(m_dialogs->texts().isEmpty());
        QCOMPARE(stored(2, "id").toInt(), 2);
    }

    void addChecksLengthsAndFilesAllUnderGeneral()
    {
        start({});
        auto* category = child<QComboBox>("cbNewCategory");
        auto* description = child<QLineEdit>("edDescription");
        auto* add = child<QPushButton>("bAddEntry");
        // Lower-case "all" is still filed under ">>general", so the match on "All" ignores case.
        category->setEditText("all");

        // The boxes stop at what a task can hold.
        QCOMPARE(description->maxLength(), 200);
        QCOMPARE(category->lineEdit()->maxLength(), 50);
        description->setFocus();
        // The box holds at most 200 characters; the 201st keystroke is dropped, so the full 200
        // are stored with no error.
        QTest::keyClicks(description, QString(201, 'x'));
        QCOMPARE(description->text(), QString(200, 'x'));
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(m_dialogs->texts().isEmpty());
        QCOMPARE(stored(1, "description").toString(), QString(200, 'x'));
        QCOMPARE(stored(1, "category").toString(), QString(">>general"));
        QCOMPARE(category->currentText(), QString(">>general"));

        // An empty description says why nothing was added, from the button and from the box; the
        // window's Ctrl+Enter elsewhere stays quiet.
        description->setText("     ");
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(m_dialogs->texts(), QStringList{TaskMessages::DescriptionEmpty});
        m_dialogs->clear();
        description->setFocus();
        QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_dialogs->texts(), QStringList{TaskMessages::DescriptionEmpty});
        m_dialogs->clear();
        m_list->setFocus();
        // Ctrl+Return while the list has focus reaches neither the add nor the message, and no row
        // 2 is stored.
        QTest::keyClick(m_list, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(m_dialogs->texts().isEmpty());
        QCOMPARE(stored(2, "id"), QVariant());
    }

    void refusedInsertIsExplainedAndTheListStays()
    {
        // The only task has id 32767, and adding another one is refused with an error that names
        // that number.
        start({{32767, "work", 1}});
        const QString before = counts();
        child<QComboBox>("cbNewCategory")->setEditText("work");
        child<QLineEdit>("edDescription")->setText("one too many");
        QTest::mouseClick(child<QPushButton>("bAddEntry"), Qt::LeftButton);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::Error);
        QVERIFY(m_dialogs->lastText().contains("32767"));
        QCOMPARE(counts(), before);
        QCOMPARE(shownIds(), QList<int>{32767});
        // After the refusal the counts and the list are unchanged, and the typed description stays
        // in the box.
        QCOMPARE(child<QLineEdit>("edDescription")->text(), QString("one too many")); // nothing typed is lost
    }

    // Once the row is stored the add is done: a step after it that fails (here the snapshot, which
    // comes before the list is shown again) is reported, and the box is emptied so that a second click
    // cannot store a copy.
    void addStoredOnceWhenALaterStepFails()
    {
        start({{1, "work", 1}});
        // Replaces the page's backup hook with one that throws, so the failure comes after the row
        // is written.
        m_page->operations().writeBackupSnapshot = [] { throw AppError("snapshot failed"); };
        child<QComboBox>("cbNewCategory")->setEditText("work");
        auto* description = child<QLineEdit>("edDescription");
        description->setText("only once");
        QTest::mouseClick(child<QPushButton>("bAddEntry"), Qt::LeftButton);
        // The error's own text is shown as the message.
        QCOMPARE(m_dialogs->texts(), QStringList{"snapshot failed"});
        QCOMPARE(description->text(), QString());
        // This second click has an empty box, so it cannot store the same task again.
        QTest::mouseClick(child<QPushButton>("bAddEntry"), Qt::LeftButton);
        QCOMPARE(m_window->database().db().scalar("select count(*) from tasks where description = 'only once'"), 1);
        // Even after the failed step the list is refreshed and the new task 2 is selected above
        // task 1.
        QCOMPARE(shownIds(), (QList<int>{2, 1}));
        QCOMPARE(selectedId(), 2);
    }

    void editWithF2()
    {
        start({{1, "work", 1}, {2, "work", 2}});
        select(1);
        // The edit opens on F2's release, so a key release alone is enough.
        QTest::keyRelease(m_list, Qt::Key_F2);
        auto* panel = child<EditTaskPanel>("panel_EditTask");
        QVERIFY(panel->isVisible());
        // The list is disabled while the panel is open, so the selected task cannot change under
        // the edit.
        QVERIFY(!m_list->isEnabled());
        QCOMPARE(panel->Memo1->toPlainText(), QString("task 1"));
        QVERIFY(panel->Memo1->hasFocus());

        // Ctrl+A selects the whole text; typing replaces it; Ctrl+S saves.
        ctrl(panel->Memo1, Qt::Key_A);
        QTest::keyClicks(panel->Memo1, "first line");
        QTest::keyClick(panel->Memo1, Qt::Key_Return);
        QTest::keyClicks(panel->Memo1, "second");
        ctrl(panel->Memo1, Qt::Key_S);
        // The Return typed in the memo is stored as a newline.
        QCOMPARE(stored(1, "description").toString(), QString("first line\nsecond"));
        QVERIFY(!panel->isVisible());
        QVERIFY(m_list->isEnabled());
        QCOMPARE(selectedId(), 1);

        // Too long: the panel stays; Esc closes it without saving; Ctrl+Enter anywhere saves.
        m_list->setFocus();
        QTest::keyRelease(m_list, Qt::Key_F2);
        // 200 characters plus the newline make 201; the newline counts towards the 200 limit, so
        // the save is refused and the panel stays open.
        panel->Memo1->setPlainText(QString(200, 'a') + "\n");
        ctrl(panel->Memo1, Qt::Key_Return);
        QCOMPARE(m_dialogs->texts(), QStringList{"Description is too long: 201 characters, at most 200 fit."});
        QVERIFY(panel->isVisible());
        QTest::keyClick(panel->Memo1, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(stored(1, "description").toString(), QString("first line\nsecond"));

        // Row 0 is task 2, since priority 2 sorts above 1, and column 2 is the description. A
        // single click selects the row; the double click opens the editor on it.
        const QPoint task2 = m_list->visualRect(m_list->listModel()->index(0, 2)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, task2);
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, task2);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->edEditingRowID->text(), QString("2"));
        panel->Memo1->setPlainText("");
        ctrl(panel->Memo1, Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        // Unlike an add, an edit accepts and stores an empty description.
        QCOMPARE(stored(2, "description").toString(), QString(""));
    }

    void markCompleted()
    {
        start({{1, "work", 1}, {2, "work", 2}, {3, "work", 3, true}});
        select(2);
        m_dialogs->queueAnswer(true);
        ctrl(m_list, Qt::Key_P);
        QCOMPARE(m_dialogs->texts(), QStringList{"Are you sure you want to mark this record as processed?"});
        // The completion date is the fake clock's time, so it can be compared exactly.
        QCOMPARE(stored(2, "completion_date").toDateTime(), m_clock->now());
        QCOMPARE(shownIds(), QList<int>{1});
        // The completed task leaves the "Open" list, and the selection moves to the task that
        // remains.
        QCOMPARE(selectedId(), 1);

        child<QComboBox>("cbTaskStatus")->setCurrentText("Closed");
        QCOMPARE(shownIds(), (QList<int>{3, 2}));
        // Under "Closed" the two completed tasks list by priority, and the top one is selected.
        QCOMPARE(selectedId(), 3);
        m_dialogs->clear();
        ctrl(m_list, Qt::Key_P);
        // Completing a closed task only shows a message; nothing is asked.
        QCOMPARE(m_dialogs->texts(), QStringList{"This record is already closed"});
    }

    // Each completion, deletion, undo and redo says in the status bar what it did and how to take it
    // back; with "Ask before marking completed" off, Ctrl+P completes without a question.
    void operationsSayWhatTheyDid()
    {
        start({{1, "work", 1}, {2, "work", 2}});
        auto* ask = child<QCheckBox>("cbAskBeforeCompleting");
        QVERIFY(ask->isChecked());
        // With the option off, Ctrl+P completes at once, so no dialog may appear. On failure every
        // text shown is printed.
        ask->setChecked(false);
        select(2);
        ctrl(m_list, Qt::Key_P);
        QVERIFY2(m_dialogs->shown().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
        QVERIFY(stored(2, "completion_date").toDateTime().isValid());
        QCOMPARE(m_window->operationMessage(), QStringLiteral("Completed \"task 2\" \u2014 Ctrl+Z to undo"));

        ctrl(m_list, Qt::Key_Z);
        QVERIFY(!stored(2, "completion_date").toDateTime().isValid());
        QCOMPARE(m_window->operationMessage(), QStringLiteral("Undone: Mark completed \u2014 Ctrl+Shift+Z to redo"));
        // Redo is Ctrl+Shift+Z. Each message names the key that takes the step back.
        QTest::keyClick(m_list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_window->operationMessage(), QStringLiteral("Redone: Mark completed \u2014 Ctrl+Z to undo"));

        select(1);
        m_dialogs->queueAnswer(true);
        ctrl(m_list, Qt::Key_D);
        QCOMPARE(m_window->operationMessage(), QStringLiteral("Deleted \"task 1\" \u2014 Ctrl+Z to undo"));
        // The option is switched back on before the add below.
        ask->setChecked(true);

        // An add replaces the message, and the counts are not drawn over it; they show when it ends.
        auto* counts = child<QLabel>("StatusPanel2");
        auto* description = child<QLineEdit>("edDescription");
        description->setFocus();
        QTest::keyClicks(description, "call the bank");
        ctrl(description, Qt::Key_Return);
        QCOMPARE(m_window->operationMessage(), QStringLiteral("Added \"call the bank\" \u2014 Ctrl+Z to undo"));
        QVERIFY(!counts->isVisible());
        m_window->statusBar()->clearMessage();
        QVERIFY(counts->isVisible());
        // Task 1 was deleted, leaving task 2 and the new task: 2 in total. Task 2 is completed, so
        // "Open" shows only the new one.
        QCOMPARE(counts->text(), QString("Total records: 2, filtered: 1"));
    }

    void statusQuotesOneShortLine()
    {
        // Line breaks become spaces, and the text is wrapped in straight quotes.
        QCOMPARE(QuotedForStatus("Call\nBob"), QStringLiteral("\"Call Bob\""));
        const QString quoted = QuotedForStatus(QString(200, u'x'));
        // 62 characters: two quotes around 59 of the x's and an ellipsis, so a 200-character
        // description is cut to one short line.
        QCOMPARE(quoted.size(), 62);
        QVERIFY(quoted.endsWith(QStringLiteral("\u2026\"")));
    }

    void deletingTheLastRowSelectsTheNewLastRow()
    {
        start({{1, "work", 1}, {2, "work", 2}, {3, "work", 3}});
        // Task 1 has the lowest priority, so it is the last row shown.
        select(1);
        m_dialogs->queueAnswer(true);
        ctrl(m_list, Qt::Key_D);
        QCOMPARE(m_dialogs->texts(), QStringList{"Are you sure you want to delete this record?"});
        QCOMPARE(stored(1, "id"), QVariant());
        QCOMPARE(shownIds(), (QList<int>{3, 2}));
        // After the last row goes, the selection moves to the new last row, task 2.
        QCOMPARE(selectedId(), 2);
        QCOMPARE(counts(), QString("Total records: 2, filtered: 2"));

        // "No" keeps the task.
        ctrl(m_list, Qt::Key_D);
        QCOMPARE(stored(2, "id").toInt(), 2);
    }

    void moveWithinAFilteredCategory()
    {
        // Category "a" holds tasks 1, 3 and 5 with priorities 10, 30 and 50. Tasks 2 and 4 of "b"
        // fall between them.
        start({{1, "a", 10}, {2, "b", 20}, {3, "a", 30}, {4, "b", 40}, {5, "a", 50}});
        child<QComboBox>("cbCategories")->setCurrentText("a");
        QCOMPARE(shownIds(), (QList<int>{5, 3, 1}));
        m_list->setFocus();
        select(1);
        // Task 1 moves up past task 3, the next row shown. The two swap priorities, 10 and 30,
        // while hidden task 2 keeps its 20.
        ctrl(m_list, Qt::Key_Up);
        QCOMPARE(stored(1, "priority").toInt(), 30);
        QCOMPARE(stored(3, "priority").toInt(), 10);
        QCOMPARE(stored(2, "priority").toInt(), 20); // hidden by the filter: untouched
        QCOMPARE(shownIds(), (QList<int>{5, 1, 3}));
        QCOMPARE(selectedId(), 1);

        // The button gives the list the focus first.
        child<QLineEdit>("edDescription")->setFocus();
        // Clicking the button while the description box has focus still moves the list's selected
        // task, task 1, back down.
        QTest::mouseClick(child<QToolButton>("bTaskPriorityMoveDown"), Qt::LeftButton);
        QCOMPARE(shownIds(), (QList<int>{5, 3, 1}));

        // Sorting by another column hides the move buttons; a filter change brings them back.
        const int idColumn = m_list->GetColumnId("id");
        // Clicking 5 pixels into the id header sorts by id, which hides the move buttons.
        QTest::mouseClick(m_list->header()->viewport(), Qt::LeftButton, {},
                          QPoint(m_list->header()->sectionViewportPosition(idColumn) + 5, 5));
        QVERIFY(!child<QToolButton>("bTaskPriorityMoveUp")->isVisible());
        // A status change brings the buttons back, because the list returns to its priority order.
        child<QComboBox>("cbTaskStatus")->setCurrentText("Both");
        QVERIFY(child<QToolButton>("bTaskPriorityMoveUp")->isVisible());
    }

    void equalPrioritiesNeverSwap()
    {
        // Tasks 2 and 3 share priority 7 and task 1 has 5, so a move between the two 7s has no
        // order to change.
        start({{1, "a", 5}, {2, "a", 7}, {3, "a", 7}});
        m_list->setFocus();
        select(3);
        ctrl(m_list, Qt::Key_Up);
        ctrl(m_list, Qt::Key_Down);
        // At the end task 3 holds task 1's 5 and task 1 holds 7, while task 2 keeps its 7.
        QCOMPARE(stored(3, "priority").toInt(), 5);
        QCOMPARE(stored(1, "priority").toInt(), 7);
        QCOMPARE(stored(2, "priority").toInt(), 7);
    }

    void changeCategoryPanel()
    {
        start({{1, "home", 1}, {2, "work", 2}});
        select(1);
        QTest::mouseClick(child<QToolButton>("bChangeTaskCategory"), Qt::LeftButton);
        auto* panel = child<ChangeCategoryPanel>("cpanelChangeCategory");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->edOldCategory->text(), QString("home"));
        QCOMPARE(panel->cbNewCategoryChange->currentText(), QString("home"));
        // The new-category box lists the two categories in use and no "All".
        QCOMPARE(panel->cbNewCategoryChange->count(), 2);

        // A name with an apostrophe is stored intact, and the confirmation quotes both names.
        panel->cbNewCategoryChange->setEditText("Bob's");
        m_dialogs->queueAnswer(true);
        QTest::mouseClick(panel->bChangeCategory, Qt::LeftButton);
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"Are you sure you want to change the category from \"home\" to \"Bob's\"?"});
        QCOMPARE(stored(1, "category").toString(), QString("Bob's"));
        QVERIFY(!panel->isVisible());
        QCOMPARE(selectedId(), 1);
        // The filter drop-down now holds the new name at a position after the first item.
        QVERIFY(child<QComboBox>("cbCategories")->findText("Bob's") > 0);

        // Filtering by the quoted name works too; Esc hides the panel.
        child<QComboBox>("cbCategories")->setCurrentText("bob's");
        QCOMPARE(shownIds(), QList<int>{1});
        QTest::mouseClick(child<QToolButton>("bChangeTaskCategory"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        // "All" is refused with a word, and the panel stays for another name.
        panel->cbNewCategoryChange->setEditText("All");
        m_dialogs->clear();
        QTest::mouseClick(panel->bChangeCategory, Qt::LeftButton);
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"\"All\" cannot be a category: the filters use it. Choose another name."});
        m_dialogs->clear();
        QVERIFY(panel->isVisible());
        QCOMPARE(stored(1, "category").toString(), QString("Bob's"));
        // Esc sent to the window hides the panel, with the category unchanged.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
    }

    // The two panels belong to the task page: another page hides them (and their keys and buttons), and
    // coming back shows them as they were.
    void panelsStayWithTheTaskPage()
    {
        start({{1, "home", 1}, {2, "work", 2}});
        select(1);
        QTest::keyRelease(m_list, Qt::Key_F2);
        auto* edit = child<EditTaskPanel>("panel_EditTask");
        QVERIFY(edit->isVisible());
        edit->Memo1->setPlainText("half typed");
        // Ctrl+W switches to the draft pad and Ctrl+Q back to the tasks. The edit panel hides and
        // reappears with its unsaved text.
        ctrl(m_window.get(), Qt::Key_W);
        QCOMPARE(m_window->currentPage(), TFormTasks::Page::DraftPad);
        QVERIFY(!edit->isVisible());
        ctrl(m_window.get(), Qt::Key_Q);
        QCOMPARE(m_window->currentPage(), TFormTasks::Page::Tasks);
        QVERIFY(edit->isVisible());
        QCOMPARE(edit->Memo1->toPlainText(), QString("half typed"));
        // Cancel closes the panel and enables the list again.
        QTest::mouseClick(edit->bEditTask_Cancel, Qt::LeftButton);
        QVERIFY(m_list->isEnabled());

        select(1);
        QTest::mouseClick(child<QToolButton>("bChangeTaskCategory"), Qt::LeftButton);
        auto* change = child<ChangeCategoryPanel>("cpanelChangeCategory");
        QVERIFY(change->isVisible());
        change->cbNewCategoryChange->setEditText("work");
        ctrl(m_window.get(), Qt::Key_W);
        QVERIFY(!change->isVisible());
        m_dialogs->queueAnswer(true);
        // The click arrives while the panel is hidden, so neither the queued "yes" nor the
        // database is touched.
        change->bChangeCategory->click(); // a click that reaches a panel out of sight does nothing
        QCOMPARE(stored(1, "category").toString(), QString("home"));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // "Load categories" replaces every record; the management list shown before must not reach the old
    // ones, even when the recount after the load fails and the list is not refilled.
    void managementListSurvivesAReload()
    {
        start({{1, "work", 1}, {2, "gone", 2}});
        // Opens the settings panel on its category management page.
        m_window->openSettingsPanel(1);
        auto* categories = child<QTreeWidget>("lvCategories");
        QCOMPARE(categories->topLevelItemCount(), 2);
        // The categories are listed by name, so "gone" is item 0 and "work" is item 1.
        categories->setCurrentItem(categories->topLevelItem(0)); // "gone"
        CategoryList& list = m_page->categories();
        const QString file = list.filePath();
        // Saving first means the category file exists at the path that is replaced next.
        m_page->saveCategories();

        // Another program drops "gone" and colours "work"; the task table can no longer be counted.
        QFile::remove(file);
        CategoryList edited(QFileInfo(file).path());
        edited.findOrAdd("work").RowBackColor = TColor(0x0000C800);
        edited.save();
        // Renaming the table makes the recount after the load fail. The one dialog shown is that
        // failure, and the table gets its name back right after.
        m_window->database().db().execute("alter table tasks rename to tasks_away");
        QTest::mouseClick(child<QPushButton>("bLoadCategories"), Qt::LeftButton);
        QCOMPARE(m_dialogs->shown().size(), 1);
        m_window->database().db().execute("alter table tasks_away rename to tasks");

        auto* page = m_page->manageCategoriesPage;
        // After the load the page holds no selected record, so it cannot reach the replaced ones.
        QCOMPARE(page->selectedRecord(), nullptr);
        m_dialogs->queueInput("renamed");
        QTest::mouseClick(child<TTovanaLinkLabel>("bRenameCategory"), Qt::LeftButton);
        // No input was asked for, although an answer was queued, so the rename found no category
        // to act on.
        QCOMPARE(m_dialogs->shown().size(), 1); // nothing asked for a category that is gone

        categories->setCurrentItem(categories->topLevelItem(1)); // "work"
        // Selecting again gives the record from the newly loaded list.
        QCOMPARE(page->selectedRecord(), list.find("work"));
        const QRect sample = categories->visualRect(categories->model()->index(1, ManageCategoriesPage::ColorColumn));
        const QImage image = categories->viewport()->grab().toImage();
        // The colour column draws the colour the edited file gave "work".
        QCOMPARE(QColor(image.pixel(sample.topLeft() + QPoint(2, 2))), QColor(0, 200, 0));
    }

    void keywordFilterForTheSearch()
    {
        start({{1, "work", 1}, {2, "work", 2}, {3, "home", 3}});
        // The keyword matches the description "task 2" despite the different case.
        m_page->setKeyword("TASK 2");
        QCOMPARE(shownIds(), QList<int>{2});
        QCOMPARE(m_page->filteredIds(), QList<int>{2});
        QCOMPARE(counts(), QString("Total records: 3, filtered: 1"));
        m_page->clearKeyword();
        // filteredIds lists the matching ids in ascending order here, not in the list's priority
        // order.
        QCOMPARE(m_page->filteredIds(), (QList<int>{1, 2, 3}));
    }

    void categoryRenameEndToEnd()
    {
        start({{1, "Bob's", 1}, {2, "Bob's", 2}, {3, "home", 3}});
        child<QComboBox>("cbCategories")->setCurrentText("Bob's");
        m_window->openSettingsPanel(1);
        auto* categories = child<QTreeWidget>("lvCategories");
        QCOMPARE(categories->topLevelItemCount(), 2);
        QTreeWidgetItem* bobs = categories->topLevelItem(0);
        QCOMPARE(bobs->text(0), QString("Bob's"));
        QCOMPARE(bobs->text(1), QString("2"));
        // Columns are name, number of tasks and a colour sample.
        QCOMPARE(bobs->text(2), QString("<sample>"));
        categories->setCurrentItem(bobs);

        // The queued input answers the name prompt, and the queued "yes" answers the confirmation
        // that follows.
        m_dialogs->queueInput("Alice's");
        m_dialogs->queueAnswer(true);
        QTest::mouseClick(child<TTovanaLinkLabel>("bRenameCategory"), Qt::LeftButton);
        QCOMPARE(
            m_dialogs->texts(),
            (QStringList{"Rename category: New category name",
                         "You are about to rename 2 entries from \"Bob's\" to \"Alice's\"\rClick OK to continue"}));
        QCOMPARE(stored(1, "category").toString(), QString("Alice's"));
        QCOMPARE(stored(2, "category").toString(), QString("Alice's"));
        QCOMPARE(categories->topLevelItem(0)->text(0), QString("Alice's"));
        QCOMPARE(categories->topLevelItem(0)->text(1), QString("2"));
        auto* filter = child<QComboBox>("cbCategories");
        // The filter follows the renamed category, the old name is gone from it, and the same two
        // tasks stay listed.
        QCOMPARE(filter->currentText(), QString("Alice's"));
        QCOMPARE(filter->findText("Bob's"), -1);
        QCOMPARE(shownIds(), (QList<int>{2, 1}));
        QCOMPARE(selectedId(), 2);

        // Deleting a category that tasks use is refused; an unused one goes.
        m_dialogs->clear();
        QTest::mouseClick(child<TTovanaLinkLabel>("bDeleteCategory"), Qt::LeftButton);
        // Deleting a category that tasks use gives exactly one dialog, an error, with no question
        // first.
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::Error);
        m_dialogs->queueInput("spare");
        // An added category becomes the current item, so the delete below acts on it. Being
        // unused, it goes without an error.
        QTest::mouseClick(child<TTovanaLinkLabel>("bCategory_Add"), Qt::LeftButton);
        QCOMPARE(categories->currentItem()->text(0), QString("spare"));
        QVERIFY(child<QComboBox>("cbNewCategory")->findText("spare") >= 0);
        QTest::mouseClick(child<TTovanaLinkLabel>("bDeleteCategory"), Qt::LeftButton);
        QCOMPARE(child<QComboBox>("cbNewCategory")->findText("spare"), -1);
        QCOMPARE(categories->topLevelItemCount(), 2);
    }

    // Renaming "Hom" to an existing category's name ("home" for "Home") merges the two after a
    // question: the tasks move, "Hom" goes, and one Ctrl+Z brings it all back. Letter case alone
    // is refused with a message, not silently.
    void renameToAnExistingCategoryMerges()
    {
        start({{1, "Hom", 1}, {2, "Home", 2}, {3, "Hom", 3}, {4, "Work", 4}});
        child<QComboBox>("cbCategories")->setCurrentText("Hom");
        m_window->openSettingsPanel(1);
        auto* categories = child<QTreeWidget>("lvCategories");
        // Selects the one item whose name matches exactly.
        auto selectCategory = [categories](const QString& name) {
            const QList<QTreeWidgetItem*> found = categories->findItems(name, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            categories->setCurrentItem(found.first());
        };
        auto names = [this] {
            QStringList list;
            auto* filter = child<QComboBox>("cbCategories");
            for (int i = 0; i < filter->count(); ++i) {
                list << filter->itemText(i);
            }
            return list;
        };

        selectCategory("Home");
        m_dialogs->queueInput("HOME");
        QTest::mouseClick(child<TTovanaLinkLabel>("bRenameCategory"), Qt::LeftButton);
        // A name differing only in letter case is refused: the prompt, the reason, then the prompt
        // again, which has no queued input and so cancels.
        QCOMPARE(m_dialogs->shown().size(), 3); // asked, told why, asked again (cancelled)
        QVERIFY2(m_dialogs->texts().at(1).contains("letter case"), qPrintable(m_dialogs->texts().at(1)));
        QCOMPARE(stored(2, "category").toString(), QString("Home"));

        selectCategory("Hom");
        m_dialogs->clear();
        m_dialogs->queueInput("home");
        m_dialogs->queueAnswer(true);
        QTest::mouseClick(child<TTovanaLinkLabel>("bRenameCategory"), Qt::LeftButton);
        // Renaming to "home" takes two dialogs, the prompt and the merge question, and the merge
        // keeps the existing spelling "Home".
        QCOMPARE(m_dialogs->texts().size(), 2);
        QCOMPARE(m_dialogs->texts().at(1), CategoryOperations::MergeQuestion(2, "Hom", "Home"));
        for (int id : {1, 2, 3}) {
            QCOMPARE(stored(id, "category").toString(), QString("Home"));
        }
        QCOMPARE(names(), (QStringList{"All", "Home", "Work"}));
        QCOMPARE(categories->currentItem()->text(0), QString("Home"));
        // The merged category now counts all three tasks.
        QCOMPARE(categories->currentItem()->text(1), QString("3"));
        QCOMPARE(child<QComboBox>("cbCategories")->currentText(), QString("Home"));
        QCOMPARE(shownIds(), (QList<int>{3, 2, 1}));

        // The settings panel is hidden so that Ctrl+Z goes to the task list.
        m_window->findChild<QWidget*>("panel_settings")->hide();
        m_list->setFocus();
        m_dialogs->clear();
        ctrl(m_list, Qt::Key_Z);
        // A single undo reverses the merge without asking anything and brings the old category
        // back into the filter.
        QVERIFY2(m_dialogs->shown().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
        QCOMPARE(stored(1, "category").toString(), QString("Hom"));
        QCOMPARE(stored(2, "category").toString(), QString("Home"));
        QCOMPARE(stored(3, "category").toString(), QString("Hom"));
        QCOMPARE(names(), (QStringList{"All", "Hom", "Home", "Work"}));
    }

    void categoryCellsTakeTheirColours()
    {
        start({{1, "work", 1}, {2, "work", 2}});
        m_window->openSettingsPanel(1);
        auto* categories = child<QTreeWidget>("lvCategories");
        categories->setCurrentItem(categories->topLevelItem(0));
        // The queued colour answers the colour dialog that the link opens.
        m_dialogs->queueColor(QColor(0, 200, 0));
        QTest::mouseClick(child<TTovanaLinkLabel>("bCategory_SelectRowColor"), Qt::LeftButton);
        // Closes the settings panel so that the list is what gets painted.
        m_window->escape();

        // Task 2 has the higher priority, so it is row 0 and selected; row 1 is task 1,
        // unselected, drawn with its plain colours.
        select(2); // row 0 selected, row 1 (task 1) not
        const QRect cell = m_list->visualRect(m_list->listModel()->index(1, m_list->GetColumnId("category")));
        const QImage image = m_list->viewport()->grab().toImage();
        // A point 4 pixels in from the right edge and 3 below the top misses the text, so it shows
        // the cell fill.
        const QPoint inside = cell.topLeft() + QPoint(cell.width() - 4, 3);
        QCOMPARE(QColor(image.pixel(inside)), QColor(0, 200, 0));
        const QRect other = m_list->visualRect(m_list->listModel()->index(1, m_list->GetColumnId("description")));
        // Only the category cell takes the colour; the description cell of the same row shows
        // white, the list's background here.
        QCOMPARE(QColor(image.pixel(other.topLeft() + QPoint(other.width() - 4, 3))), QColor(Qt::white));
    }
};

QTEST_MAIN(TestGuiTasksPage)
#include "tst_gui_taskspage.moc"
