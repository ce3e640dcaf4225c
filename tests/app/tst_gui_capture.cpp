/*
 * GUI tests for the tray's quick capture window, which adds a task or appends lines to the draft
 * pad, and for the maintenance page's export and renumber buttons, all on a real TFormTasks. init
 * builds a fresh main window for each test, reports the tray as available and requires a ready
 * database. cleanup asks the window to exit and destroys it. TestEnv and its data folder persist
 * across tests. Every message goes to the m_dialogs ScriptedDialogs, and its queued answers stand
 * for the user's choices. Tests that need another data folder destroy the window, change the
 * folder and build a new window.
 */
#include "app/ui/capturewindow.h"
#include "app/ui/formtasks.h"
#include "app/ui/maintenancepage.h"
#include "common/appstate.h"
#include "common/paths.h"
#include "common/shell.h"
#include "common/textfiles.h"
#include "listview/ui/tdblistview.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/datephrases.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <unistd.h>

namespace {
// Installs itself as the shell launcher when constructed and removes itself when destroyed, so it
// applies only within the scope of the test that declares it.
class RecordingLauncher : public ShellLauncher
{
public:
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    // Records each URL and reports success, so no folder is really opened.
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    // Starting programs is refused.
    bool startDetached(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
    QList<QUrl> opened;
};
} // namespace

// The tray's quick capture windows and the export message, on the real main window.
class TestCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void init()
    {
        // Each cleanup calls requestExit, so the exit flag is cleared before the next window is
        // built.
        SetExitRequested(false);
        m_dialogs.clear();
        m_window = std::make_unique<TFormTasks>();
        // The tray is reported as available whatever the platform offers, so hideToTray and the
        // tray actions can be used.
        m_window->trayAvailable = [] { return true; };
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->taskDatabaseReady());
        m_page = m_window->findChild<TasksPage*>();
        QVERIFY(m_page);
    }
    void cleanup()
    {
        if (m_window) {
            // Asks the window to exit before it is destroyed.
            m_window->requestExit();
        }
        m_window.reset();
    }

    // The window opens from the tray with the main window left in the tray, and adds through the
    // task page's own checks: the same messages, and on a refusal the text stays to be mended.
    void newTaskFromTray_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("description");
        // Besides marking "nothing added", this also gives the category the task must end up with.
        QTest::addColumn<QString>("storedCategory"); // empty: nothing added
        QTest::addColumn<QString>("message");
        QTest::newRow("added") << "Work"
                               << "call the bank"
                               << "Work" << QString();
        // Typing "all" as the category stores the task under ">>general".
        QTest::newRow("All files under general") << "all"
                                                 << "water plants"
                                                 << ">>general" << QString();
        // 201 characters against a limit of 200; the next row tries 51 against 50.
        QTest::newRow("description too long")
            << "Work" << QString(201, u'd') << QString() << "Description is too long: 201 characters, at most 200 fit.";
        QTest::newRow("category too long")
            << QString(51, u'c') << "short" << QString() << "Category is too long: 51 characters, at most 50 fit.";
        // A description of blanks only adds nothing and shows no message.
        QTest::newRow("blanks only: nothing, silently") << "Work"
                                                        << "   " << QString() << QString();
    }
    void newTaskFromTray()
    {
        QFETCH(QString, category);
        QFETCH(QString, description);
        QFETCH(QString, storedCategory);
        QFETCH(QString, message);
        // Starts from the tray, so the capture window opens while the main window stays hidden.
        m_window->hideToTray();
        const int before = m_page->taskList().recordCount();
        const QString stripText = QStringLiteral("half-typed on the page");
        // Text left in the page's own entry strip, to show that capturing neither uses it nor
        // clears it.
        m_page->edDescription->setText(stripText);

        m_window->findChild<QAction*>("miTrayNewTask")->trigger();
        CaptureWindow* capture = m_window->captureWindow();
        QVERIFY(capture && capture->isVisible());
        QVERIFY(m_window->isHidden());
        QTRY_VERIFY(capture->edCaptureDescription->hasFocus());
        capture->cbCaptureCategory->setEditText(category);
        QTest::keyClicks(capture->edCaptureDescription, description);
        QTest::keyClick(capture->edCaptureDescription, Qt::Key_Return);

        // After an add, the window closes and its description is emptied. After a refusal, it
        // stays open with the text as typed, ready to be fixed.
        const bool added = !storedCategory.isEmpty();
        QCOMPARE(m_dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m_page->taskList().recordCount(), before + (added ? 1 : 0));
        QCOMPARE(capture->isVisible(), !added);
        QCOMPARE(capture->edCaptureDescription->text(), added ? QString() : description);
        QVERIFY(m_window->isHidden());
        // The page's own new-entry strip is not touched.
        QCOMPARE(m_page->edDescription->text(), stripText);
        if (added) {
            // The list's filter stays ("All"), and the new task is shown and selected in it.
            const int row = m_page->TasksDbListView1->selectedRow();
            QCOMPARE(m_page->taskList().valueAt(row, "description"), description);
            QCOMPARE(m_page->taskList().valueAt(row, "category"), storedCategory);
            QCOMPARE(m_page->cbCategories->currentText(), QStringLiteral("All"));
        }
    }

    // The words at the end of the description are read as the task page's description box reads them,
    // with the same preview line under the box.
    void fieldsTypedInTheCapture()
    {
        // The preview line stays hidden until text is typed, then it must match what the page's
        // entryPreview gives for the same text.
        m_window->hideToTray();
        m_window->findChild<QAction*>("miTrayNewTask")->trigger();
        CaptureWindow* capture = m_window->captureWindow();
        QVERIFY(capture && capture->isVisible());
        auto* preview = capture->findChild<QLabel*>("lblCapturePreview");
        QVERIFY(preview);
        QVERIFY(!preview->isVisibleTo(capture));
        QTest::keyClicks(capture->edCaptureDescription, "Call Bob due:tomorrow 18:00 remind:17:30 #Family");
        QVERIFY(preview->isVisibleTo(capture));
        QCOMPARE(preview->text(), m_page->entryPreview(capture->edCaptureDescription->text()));
        QVERIFY2(preview->text().contains(" 18:00 \u00B7 Remind ") &&
                     preview->text().contains("#Family is not a category yet"),
                 qPrintable(preview->text()));
        QTest::keyClick(capture->edCaptureDescription, Qt::Key_Return);

        QVERIFY(!capture->isVisible());
        QCOMPARE(m_dialogs.texts(), QStringList());
        const int row = m_page->TasksDbListView1->selectedRow();
        // The trailing words are removed from the description. "#Family" becomes the category even
        // though it was not one yet.
        QCOMPARE(m_page->taskList().valueAt(row, "description"), QString("Call Bob"));
        QCOMPARE(m_page->taskList().valueAt(row, "category"), QString("Family"));
        const int id = m_page->taskList().valueAt(row, "id").toInt();
        // Due date and reminder are read straight from the database by the new id. right(5) takes
        // the time from WhenText, which should be 18:00 (not all-day) and 17:30.
        const TaskExtras extras = LoadTaskExtras(m_window->database().db().handle(), id);
        QVERIFY(extras.due && !extras.dueAllDay);
        QCOMPARE(WhenText(*extras.due, false).right(5), QString("18:00"));
        QVERIFY(extras.remindAt);
        QCOMPARE(WhenText(*extras.remindAt, false).right(5), QString("17:30"));
    }

    // "Hom" with "Home" offered: Tab (or Enter) takes "Home"; a name no task has yet is marked "new";
    // and the main list keeps the category it was filtered by.
    void categoryCompletionAndNewMark()
    {
        // Creates the Home and Work categories, then filters the main list by Work and records its
        // ids to compare after the capture.
        QVERIFY(m_page->addTaskFrom("Home", "water plants"));
        QVERIFY(m_page->addTaskFrom("Work", "call the bank"));
        m_page->cbCategories->setCurrentText("Work");
        const QList<int> workRows = m_page->filteredIds();
        const int homeTasks =
            m_window->database().db().scalar("select count(*) from tasks where category = 'Home'").toInt();

        m_window->openTaskCapture();
        CaptureWindow* capture = m_window->captureWindow();
        QLineEdit* categoryBox = capture->cbCaptureCategory->lineEdit();
        QAbstractItemView* popup = capture->cbCaptureCategory->completer()->popup();
        // Both keys take the completion. Lowercase "hom" still offers "Home", and the "new" mark
        // shows while the typed text matches no category.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            categoryBox->clear();
            categoryBox->setFocus();
            QTest::keyClicks(categoryBox, "hom");
            QVERIFY(capture->lblCaptureNewCategory->isVisibleTo(capture));
            QTRY_VERIFY(popup->isVisible());
            QTest::keyClick(popup, key);
            QCOMPARE(capture->cbCaptureCategory->currentText(), QStringLiteral("Home"));
            QVERIFY(!capture->lblCaptureNewCategory->isVisibleTo(capture));
            QVERIFY(!popup->isVisible());
            if (key == Qt::Key_Tab) {
                // (The offscreen platform leaves the closed list as the active window: the
                // application's focus widget tells where the focus went.)
                QTRY_COMPARE(QApplication::focusWidget(), capture->edCaptureDescription);
            }
        }
        QTest::keyClicks(capture->edCaptureDescription, "buy soil");
        QTest::keyClick(capture->edCaptureDescription, Qt::Key_Return);
        QVERIFY(!capture->isVisible());
        QCOMPARE(m_window->database().db().scalar("select count(*) from tasks where category = 'Home'").toInt(),
                 homeTasks + 1);
        // The main list keeps its Work filter and the same ids, even though the new task went
        // under Home.
        QCOMPARE(m_page->cbCategories->currentText(), QStringLiteral("Work"));
        QCOMPARE(m_page->filteredIds(), workRows);

        // A name nobody uses yet, typed to the end (the list closed with Esc), stays as typed, marked.
        m_window->openTaskCapture();
        categoryBox->clear();
        QTest::keyClicks(categoryBox, "Garden");
        QVERIFY(capture->lblCaptureNewCategory->isVisibleTo(capture));
        // Lowercase "home" hides the mark, so an existing name counts whatever its case.
        capture->cbCaptureCategory->setEditText("home"); // another spelling of an existing one
        QVERIFY(!capture->lblCaptureNewCategory->isVisibleTo(capture));
        // Closes without adding, so the test leaves no Garden task behind.
        capture->cancel();
    }

    void escapeCancelsWithoutAdding()
    {
        const int before = m_page->taskList().recordCount();
        m_window->openTaskCapture();
        CaptureWindow* capture = m_window->captureWindow();
        // In front of the shown main window, too.
        QTRY_VERIFY(capture->edCaptureDescription->hasFocus());
        QTest::keyClicks(capture->edCaptureDescription, "never mind");
        // Escape closes the window and adds nothing. The next opening shows an empty description
        // with the focus back in it.
        QTest::keyClick(capture->edCaptureDescription, Qt::Key_Escape);
        QVERIFY(!capture->isVisible());
        QCOMPARE(m_page->taskList().recordCount(), before);
        m_window->openTaskCapture();
        QCOMPARE(capture->edCaptureDescription->text(), QString());
        QTRY_VERIFY(capture->edCaptureDescription->hasFocus());
    }

    // The lines go to the end of the draft pad and are on disk at once, through the pad's own save;
    // the user's cursor in the pad stays where it was.
    void appendToDraftPad()
    {
        auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        editor->setPlainText("first\nsecond");
        QTextCursor cursor = editor->textCursor();
        // A cursor at position 2, inside "first", must still be there after the append.
        cursor.setPosition(2);
        editor->setTextCursor(cursor);

        m_window->hideToTray();
        m_window->findChild<QAction*>("miTrayAppendDraft")->trigger();
        CaptureWindow* capture = m_window->captureWindow();
        QVERIFY(capture->isVisible());
        QTRY_VERIFY(capture->edCaptureDraft->hasFocus());
        QTest::keyClicks(capture->edCaptureDraft, "third");
        // Shift+Return starts a new line inside the capture; the plain Return that follows submits
        // both lines.
        QTest::keyClick(capture->edCaptureDraft, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(capture->edCaptureDraft, "fourth");
        QTest::keyClick(capture->edCaptureDraft, Qt::Key_Return);

        QVERIFY(m_dialogs.shown().isEmpty());
        QVERIFY(!capture->isVisible());
        QVERIFY(m_window->isHidden());
        QCOMPARE(editor->toPlainText(), QString("first\nsecond\nthird\nfourth\n"));
        QCOMPARE(editor->textCursor().position(), 2);
        // Unmodified after the append shows the pad was saved; the file check that follows
        // confirms the four lines.
        QVERIFY(!editor->document()->isModified());
        QCOMPARE(LoadLines(m_env->dataFolder() + "draftpad.txt"), (QStringList{"first", "second", "third", "fourth"}));
    }

    // A draft pad that could not be loaded takes nothing: saving it would put the captured lines in
    // place of the user's file. The text stays in the capture window.
    void draftPadNotLoadedKeepsTheText()
    {
        if (geteuid() == 0) {
            QSKIP("root reads every file: the draft pad cannot be made unreadable");
        }
        // The window is rebuilt after draftpad.txt is made unreadable, so the pad's load fails
        // when it starts.
        m_window->requestExit();
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        SaveLines({"the user's draft"}, folder + "draftpad.txt");
        QVERIFY(QFile::setPermissions(folder + "draftpad.txt", QFileDevice::Permissions()));
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        m_dialogs.clear();

        m_window->openDraftCapture();
        CaptureWindow* capture = m_window->captureWindow();
        QTest::keyClicks(capture->edCaptureDraft, "keep me");
        QTest::keyClick(capture->edCaptureDraft, Qt::Key_Return);
        // A single message explains the refusal. The capture text stays and the pad's editor stays
        // empty, so nothing could be saved over the file.
        QCOMPARE(m_dialogs.shown().size(), 1);
        QVERIFY2(m_dialogs.lastText().startsWith("The draft pad could not be loaded"),
                 qPrintable(m_dialogs.lastText()));
        QVERIFY(capture->isVisible());
        QCOMPARE(capture->edCaptureDraft->toPlainText(), QString("keep me"));
        QCOMPARE(m_window->findChild<QPlainTextEdit*>("DraftPadEditor")->toPlainText(), QString());
        // Read and write are given back so the file's unchanged content can be checked and later
        // tests can use it.
        QVERIFY(QFile::setPermissions(folder + "draftpad.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(LoadLines(folder + "draftpad.txt"), QStringList{"the user's draft"});
    }

    void exportMessageNamesTheFileAndOpensItsFolder_data()
    {
        // The answer to the export message: true picks the "Open folder" button, false just closes
        // the message.
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("Open folder") << true;
        QTest::newRow("OK") << false;
    }
    void exportMessageNamesTheFileAndOpensItsFolder()
    {
        QFETCH(bool, openFolder);
        RecordingLauncher launcher;
        m_page->addTaskFrom("Work", "one");
        m_page->addTaskFrom("Work", "two");
        m_dialogs.clear();
        m_dialogs.queueAnswer(openFolder);
        QTest::mouseClick(m_window->maintenancePage()->bExportEntireDatabase, Qt::LeftButton);

        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.lastButtonCaption, QString("Open folder"));
        // The message has two lines joined by CRLF: a timing line ending in the record count, then
        // "Saved to " followed by the file path.
        const QStringList lines = m_dialogs.lastText().split("\r\n");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].startsWith("Saved to "));
        const QString path = lines[1].mid(QString("Saved to ").size());
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(QFileInfo(path).absolutePath() + '/', m_env->dataFolder());
        // The record count in the message must equal the exported file's line count.
        const QString records = " ms - records: " + QString::number(LoadLines(path).size());
        QVERIFY2(lines[0].endsWith(records), qPrintable(lines[0]));
        // The folder's URL is opened only when the user answered "Open folder".
        QCOMPARE(launcher.opened,
                 openFolder ? QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())} : QList<QUrl>{});
    }

    // "Renumber tasks" from the maintenance page: asked first, the list keeps its order under ids 1..N,
    // the undo history is gone (its steps name old ids) and the message names the copy; Cancel changes
    // nothing.
    void renumberTasksKeepsTheListOrder()
    {
        TaskDatabase& db = m_window->database();
        // Raw SQL bypasses the page, so readHighestId and reloadFromDatabase bring the page back
        // in step. Here the empty table makes the three tasks get ids 1 to 3.
        db.db().execute("delete from tasks");
        db.readHighestId();
        m_page->reloadFromDatabase();
        for (const char* text : {"one", "two", "three"}) {
            QVERIFY(m_page->addTaskFrom("Work", text));
        }
        // Shifts the ids to 30001–30003, and the priorities along with them so the order is kept.
        // After "two" is deleted and the highest id is read again, "four" gets 30004.
        db.db().execute("update tasks set id = id + 30000, priority = priority + 30000");
        db.db().execute("delete from tasks where description = 'two'");
        db.readHighestId();
        m_page->reloadFromDatabase();
        QVERIFY(m_page->addTaskFrom("Work", "four"));
        const QList<int> before = m_page->filteredIds();
        QCOMPARE(before.size(), 3);
        QCOMPARE(before.last(), 30004);
        QVERIFY(m_page->undoHistory().canUndo());

        m_dialogs.clear();
        m_dialogs.queueAnswer(false);
        // Answering no changes neither the ids nor the undo history.
        QTest::mouseClick(m_window->maintenancePage()->bRenumberTasks, Qt::LeftButton);
        QCOMPARE(m_page->filteredIds(), before);
        QVERIFY(m_page->undoHistory().canUndo());

        m_dialogs.clear();
        m_dialogs.queueAnswer(true);
        QTest::mouseClick(m_window->maintenancePage()->bRenumberTasks, Qt::LeftButton);
        // Two messages: the question, then the report naming the range of numbers.
        QCOMPARE(m_dialogs.shown().size(), 2);
        QVERIFY2(m_dialogs.lastText().contains("numbered 1 to 3"), qPrintable(m_dialogs.lastText()));
        QCOMPARE(m_page->filteredIds(), (QList<int>{1, 2, 3}));
        QCOMPARE(db.db()
                     .scalar("select group_concat(description, ',') from (select description from tasks "
                             "order by priority)")
                     .toString(),
                 QString("one,three,four"));
        // The undo history is emptied, and the next task takes id 4, one past the new highest id.
        QVERIFY(!m_page->undoHistory().canUndo());
        QVERIFY(m_page->addTaskFrom("Work", "five"));
        QCOMPARE(db.highestId(), 4);
    }

    // A full disk: the export says it failed, and nothing claims a file was written.
    void exportOnFullDiskSaysSo()
    {
        FullDisk disk(1024);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        m_window->requestExit();
        m_window.reset();
        // The window is rebuilt with its settings folder on the small disk, and one task is added
        // before the disk is filled.
        SetAppSettingsFolder(disk.path());
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        m_window->findChild<TasksPage*>()->addTaskFrom("Work", "one");
        m_dialogs.clear();
        disk.fill();
        QTest::mouseClick(m_window->maintenancePage()->bExportEntireDatabase, Qt::LeftButton);
        QCOMPARE(m_dialogs.shown().size(), 1);
        // One Error message, and no tasks_*.tsv file is left in the folder.
        QCOMPARE(m_dialogs.shown().first().kind, ScriptedDialogs::Kind::Error);
        QVERIFY2(m_dialogs.lastText().startsWith("The tasks were not exported.\r\n"), qPrintable(m_dialogs.lastText()));
        QVERIFY(QDir(disk.path()).entryList({"tasks_*.tsv"}, QDir::Files).isEmpty());
        // The window is destroyed before the disk is released, and the data folder is reset so
        // later tests get a usable one.
        m_window->requestExit();
        m_window.reset();
        disk.release();
        m_env->resetDataFolder();
    }

private:
    std::unique_ptr<TestEnv> m_env;
    // Lives across tests and is cleared in init, or by a test itself before it queues answers.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    // Points into m_window and is looked up again in init for each new window.
    TasksPage* m_page = nullptr;
};

// Needs a full QApplication, because the tests show real widgets.
QTEST_MAIN(TestCapture)
#include "tst_gui_capture.moc"
