#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/textfiles.h"
#include "controls/ui/linklabel.h"
#include "listview/ui/tdblistdelegate.h"
#include "listview/ui/tdblistview.h"
#include "notes/padentry.h"
#include "notes/ui/padspage.h"
#include "search/querywords.h"
#include "search/ui/searchtextdialog.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>

// The search box and the editor search commands in the real main window.
class TestGuiSearchWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;

    // A data folder with two notes, a draft pad and three open tasks, then the window shown and active.
    void start()
    {
        m_window.reset();
        const QString data = m_env->resetDataFolder();
        SaveLines({"[pads Count]", "2", "[pads list]", "plans", "shop", "[plans]", "name=plans",
                   "filename=notepad_plans.txt", "[shop]", "name=shop", "filename=notepad_shop.txt"},
                  data + "ReradAzev.ini");
        SaveLines({"call the bank"}, data + "ReradAzev/notepad_plans.txt");
        SaveLines({"eggs", "Milk", "bread"}, data + "ReradAzev/notepad_shop.txt");
        SaveLines({"draft milk one", "draft two"}, data + "draftpad.txt");
        {
            TaskDatabase db(data);
            db.createIfMissing();
            const char* descriptions[] = {"buy MILK", "call the bank", "milk the goat"};
            for (int id = 1; id <= 3; ++id) {
                TaskRecord task;
                task.id = id;
                task.category = QStringLiteral("home");
                task.description = QLatin1String(descriptions[id - 1]);
                task.inputDate = QDateTime(QDate(2024, 1, 1), QTime(9, 0));
                task.priority = id;
                db.insertTask(task);
            }
        }
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    template <typename T = QWidget> T* child(const char* name) const
    {
        T* w = m_window->findChild<T*>(QLatin1String(name));
        if (!w) {
            qFatal("no %s", name);
        }
        return w;
    }
    QString page() const { return child<QStackedWidget>("pcMain")->currentWidget()->objectName(); }
    qsizetype shownTasks() const { return m_window->findChild<TasksPage*>()->filteredIds().size(); }
    void searchByKeys(const QString& text)
    {
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto* box = child<QLineEdit>("edSearchPads");
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase()
    {
        SetExitRequested(true);
        m_window.reset();
    }

    // Query words typed in the box: the task list shows the tasks they name with the words found marked in
    // the descriptions, the notes hold the text words, the tooltip says what could not be read (else helps),
    // and the completer offers the word names and, after "cat:", the categories.
    void queryWordsInTheBox()
    {
        start();
        auto* box = child<QLineEdit>("edSearchPads");
        searchByKeys(QStringLiteral("cat:home -goat milk"));
        QCOMPARE(page(), QStringLiteral("tsTasks"));
        QCOMPARE(m_window->findChild<TasksPage*>()->filteredIds(), QList<int>{1});
        QCOMPARE(child<TTovanaLinkLabel>("label_result_pads")->text(), QStringLiteral("<a href=>results in 1 pads"));
        auto* delegate = qobject_cast<TDBListDelegate*>(child<TDBListView>("TasksDbListView1")->itemDelegate());
        QVERIFY(delegate);
        QTRY_COMPARE(delegate->markedTexts(), QStringList{"milk"});
        // The mark is painted: the list shows its colour (and did not before the search).
        auto* view = child<TDBListView>("TasksDbListView1");
        const QColor mark = TDBListDelegate::MarkColor(view->palette());
        const auto painted = [view, mark] {
            const QImage image = view->viewport()->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) == mark) {
                        return true;
                    }
                }
            }
            return false;
        };
        // The one task shown is selected: its mark is an underline. With two, the other has the mark.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("cat:home milk"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_window->findChild<TasksPage*>()->filteredIds(), (QList<int>{1, 3}));
        QTRY_VERIFY(painted());
        QCOMPARE(box->toolTip(), QueryWordsHelp());

        // Task words alone: no note is searched, the tasks are.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("cat:home status:open"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(shownTasks(), 3);
        QCOMPARE(child<TTovanaLinkLabel>("label_result_pads")->text(), QStringLiteral("results in 0 pads"));
        QTRY_COMPARE(delegate->markedTexts(), QStringList{});
        QVERIFY(!painted());

        box->clear();
        QTest::keyClicks(box, QStringLiteral("due:fortnight prio:high"));
        QCOMPARE(box->toolTip(), QStringLiteral("due:fortnight is not a date \u2014 searched as text\n"
                                                "prio:high is not a priority number \u2014 searched as text"));

        auto* completer = m_window->findChild<QCompleter*>(QStringLiteral("searchCompleter"));
        QVERIFY(completer);
        auto* offers = qobject_cast<QStringListModel*>(completer->model());
        QVERIFY(offers);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("milk STA"));
        QVERIFY(offers->stringList().contains(QStringLiteral("status:")));
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("status:"));
        QTest::keyClicks(box, QStringLiteral("tus:d"));
        QCOMPARE(completer->currentCompletion(), QStringLiteral("status:done"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("milk cat:h"));
        QVERIFY2(offers->stringList().contains(QStringLiteral("cat:home")),
                 qPrintable(offers->stringList().join(u',')));
        QCOMPARE(completer->currentCompletion(), QStringLiteral("cat:home"));
        // Taking the completion puts it in place of the word typed.
        emit completer->activated(QStringLiteral("cat:home"));
        QCOMPARE(box->text(), QStringLiteral("milk cat:home"));
        completer->popup()->hide();
    }

    // Ctrl+Shift+F focuses the box and Enter searches. On the task page with task hits the page stays
    // and the list shows the matching tasks; Ctrl+Shift+Backspace clears the results and the filter.
    void searchFromTheTaskPage()
    {
        start();
        QCOMPARE(shownTasks(), 3);
        QCOMPARE(child<QLineEdit>("edSearchPads")->placeholderText(), QStringLiteral("Search in tasks and notes:"));
        searchByKeys(QStringLiteral("Milk"));

        QCOMPARE(page(), QStringLiteral("tsTasks"));
        QCOMPARE(shownTasks(), 2);
        QCOMPARE(child<TTovanaLinkLabel>("labelResult_taskstable")->text(),
                 QStringLiteral("<a href=>results in 2 tasks"));
        QCOMPARE(child<TTovanaLinkLabel>("label_result_pads")->text(), QStringLiteral("<a href=>results in 1 pads"));
        QVERIFY(child("labelResult_draftpad")->isVisible());
        QCOMPARE(child("panelSearch")->height(), 93);

        QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shownTasks(), 3);
        QCOMPARE(child("panelSearch")->height(), 31);
        QVERIFY(!child("label_result_pads")->isVisible());
        QCOMPARE(child<QLineEdit>("edSearchPads")->text(), QStringLiteral("Milk"));
    }

    // The results make the panel taller in its own place at the right of the top row: at every width it
    // stays inside the window, shows its links whole, covers neither the new-entry row nor the close
    // button of the open note, and moves nothing of the page (its room is kept while it is idle).
    void resultsTakeTheirOwnRoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800 px") << 800;
        QTest::newRow("1280 px") << 1280;
        QTest::newRow("1920 px") << 1920;
    }
    void resultsTakeTheirOwnRoom()
    {
        QFETCH(int, width);
        start();
        m_window->resize(width, 700);
        const auto place = [this](const char* name) {
            QWidget* w = child(name);
            m_window->centralWidget()->layout()->activate();
            return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size());
        };
        const QRect idlePage = place("pcMain");
        const QRect idleAdd = place("bAddEntry");
        searchByKeys(QStringLiteral("Milk"));
        QCOMPARE(page(), QStringLiteral("tsTasks"));
        QCOMPARE(m_window->width(), width);
        QCOMPARE(place("pcMain"), idlePage);
        QCOMPARE(place("bAddEntry"), idleAdd);
        const QRect panel = place("panelSearch");
        QCOMPARE(panel.height(), 93);
        QVERIFY(m_window->rect().contains(panel));
        for (const char* link :
             {"label_result_pads", "labelResult_taskstable", "labelResult_draftpad", "bClearFilter"}) {
            QVERIFY2(panel.contains(place(link)), link);
        }
        for (const char* name : {"cbNewCategory", "edDescription", "bAddEntry", "TasksDbListView1"}) {
            QVERIFY2(!panel.intersects(place(name)), name);
        }

        emit child<TTovanaLinkLabel>("label_result_pads")->clicked();
        QCOMPARE(page(), QStringLiteral("tsPads"));
        m_window->centralWidget()->layout()->activate();
        const QList<QWidget*> closeButtons = m_window->findChildren<QWidget*>(QStringLiteral("closeButton"));
        QVERIFY(!closeButtons.isEmpty());
        for (QWidget* button : closeButtons) {
            if (button->isVisible()) {
                QVERIFY(!panel.intersects(QRect(button->mapTo(m_window.get(), QPoint(0, 0)), button->size())));
            }
        }
    }

    // Only the task page keeps the results' room while nothing is searched: the other pages start right
    // under the search box, and get the room once results show.
    void resultsRoomOnlyOnTheTaskPage()
    {
        start();
        const auto pageTop = [this] {
            m_window->centralWidget()->layout()->activate();
            return child("pcMain")->mapTo(m_window.get(), QPoint(0, 0)).y();
        };
        const int searchBottom = child("panelSearch")->mapTo(m_window.get(), QPoint(0, 0)).y() + 31;
        QVERIFY(pageTop() >= searchBottom + 50);
        QTest::mouseClick(child<QAbstractButton>("bMain_Pads"), Qt::LeftButton);
        QCOMPARE(page(), QStringLiteral("tsPads"));
        QVERIFY2(pageTop() < searchBottom + 10, qPrintable(QString::number(pageTop())));
        QTest::mouseClick(child<QAbstractButton>("bMain_Tasks"), Qt::LeftButton);
        QVERIFY(pageTop() >= searchBottom + 50);
    }

    // From the statistics page with hits in notes and tasks the notes page opens on the first matching
    // note with its hit selected.
    void searchFromTheStatisticsPage()
    {
        start();
        m_window->showPage(TFormTasks::Page::Statistics);
        searchByKeys(QStringLiteral("MILK"));
        QCOMPARE(page(), QStringLiteral("tsPads"));
        auto* pads = child<PadsPage>("PadsPage");
        QVERIFY(pads->selectedPad);
        QCOMPARE(pads->selectedPad->Name, QStringLiteral("shop"));
        QCOMPARE(pads->editorOf(pads->selectedPad)->textCursor().selectedText(), QStringLiteral("Milk"));
    }

    // F3 in the draft pad continues the last search; a miss shows "Text not found"; Ctrl+F opens the
    // find dialog only from an editor.
    void editorCommandsByKeys()
    {
        start();
        searchByKeys(QStringLiteral("milk"));
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::ControlModifier);
        auto* draft = child<QPlainTextEdit>("DraftPadEditor");
        QTRY_COMPARE(QApplication::focusWidget(), draft);
        draft->moveCursor(QTextCursor::Start);
        QTest::keyClick(draft, Qt::Key_F3);
        QCOMPARE(draft->textCursor().selectionStart(), 6);
        QCOMPARE(m_window->statusText(TFormTasks::StatusState), QString());
        draft->setPlainText(QStringLiteral("no such word"));
        QTest::keyClick(draft, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(m_window->statusText(TFormTasks::StatusState), QStringLiteral("Text not found"));

        QTest::keyClick(draft, Qt::Key_F, Qt::ControlModifier);
        auto* dialog = m_window->findChild<TSearchTextDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Search Text"));
        dialog->reject();
        QTRY_VERIFY(!m_window->findChild<TSearchTextDialog*>());

        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        child("edSearchPads")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), child("edSearchPads"));
        QTest::keyClick(child("edSearchPads"), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!m_window->findChild<TSearchTextDialog*>());
    }
};

QTEST_MAIN(TestGuiSearchWindow)
#include "tst_gui_searchwindow.moc"
