// Due date, reminder and repeat entered in the window: the new-entry row (boxes and fields typed at the
// end of the description) and the edit panel.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/datephrases.h"
#include "tasks/taskextras.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

// Qt Test runs each private slot as one test, with initTestCase once before all of them and init
// and cleanup around each one. Each test calls start() itself, so it begins with a fresh data
// folder and a newly opened window.
class TestGuiTaskDue : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept for every test. start() uses it to get an emptied data
    // folder.
    std::unique_ptr<TestEnv> m_env;
    // Holds the clock at Wednesday 2024-03-13 10:30 for every test. Relative words are read
    // against this time, so "fri" gives 2024-03-15 and "tomorrow" gives 2024-03-14.
    std::unique_ptr<FakeClock> m_clock;
    // Rebuilt in init, so texts() holds only the messages shown during the current test. An empty
    // texts() is how the tests prove that no question or error appeared.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Opened by start() and destroyed in cleanup, before m_dialogs is reset.
    std::unique_ptr<TFormTasks> m_window;
    // Filled by OpenTaskWindow and pointing into the window. These pointers are only usable while
    // m_window lives.
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // Seeds tasks 1 and 2 with the descriptions "task 1" and "task 2", so the first task a test
    // adds gets id 3. That is the id the tests read back.
    void start()
    {
        WriteTestTasks(m_env->resetDataFolder(), {TestTask(1, "work", 1), TestTask(2, "home chores", 2)});
        OpenTaskWindow(m_window, m_page, m_list);
    }

    template <typename T> T* child(const char* name) const
    {
        // Searches every descendant of the window by object name. A missing control stops the run
        // with qFatal instead of handing a null pointer to the test.
        T* found = m_window->findChild<T*>(QLatin1String(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }

    // Reads the due, reminder and repeat fields through the window's own database handle, so it
    // sees exactly what the window has written.
    TaskExtras extras(int id) const { return LoadTaskExtras(m_window->database().db().handle(), id); }
    QVariant stored(int id, const QString& column) const
    {
        // The column name is pasted into the SQL, so only fixed names are passed; the id is bound.
        // When no row exists the result is an invalid QVariant, which the "Too old" check relies
        // on.
        return m_window->database().db().scalar("select " + column + " from tasks where id = ?", {id});
    }
    static QString when(const std::optional<double>& day, bool allDay)
    {
        // Gives an empty string for an unset value, so comparing with "" means "not stored".
        // allDay chooses the form: "2024-03-15" for a date alone, "2024-03-15 09:00" with a time.
        return day ? WhenText(*day, allDay) : QString();
    }
    // Returns null once the dialog is gone, which is why the tests poll it with QTRY_VERIFY after
    // closing.
    DueFieldDialog* fieldDialog() const { return m_window->findChild<DueFieldDialog*>("DueFieldDialog"); }
    // Opens the one-field window of the selected task by the menu command, its key or the list's menu.
    void openFieldEditor(const QString& how, const char* action, const char* menuItem, Qt::Key key)
    {
        // "menu" triggers the Tasks menu action and "key" presses the shortcut on the focused
        // list. Any other value uses the list's context menu, which the unique_ptr deletes on
        // return.
        if (how == "menu") {
            child<QAction>(action)->trigger();
        } else if (how == "key") {
            m_list->setFocus();
            QTest::keyClick(m_list, key);
        } else {
            std::unique_ptr<QMenu> menu(m_page->createListContextMenu(m_list));
            menu->findChild<QAction*>(menuItem)->trigger();
        }
    }
    // Whether a one-line box shows this text whole at its present width.
    void addFromDescription(const QString& text)
    {
        // Types the text key by key, so it takes the same path as a user's typing, preview
        // included. Ctrl+Return then adds the task.
        auto* description = child<QLineEdit>("edDescription");
        description->setFocus();
        QTest::keyClicks(description, text);
        QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 3, 13), QTime(10, 30))); // a Wednesday
    }
    void init()
    {
        // Clears the exit flag before every test so that one test ending the window cannot affect
        // the next.
        SetExitRequested(false);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // The window goes first, so nothing it tears down can reach the dialog script after that
        // script is deleted.
        m_window.reset();
        m_dialogs.reset();
    }

    // The preview says what the words at the end mean before the add; the add takes them as fields, and
    // Ctrl+Z in the box brings back the text as typed.
    void fieldsTypedInTheDescription()
    {
        // The typed fields are read as follows: "fri" from Wednesday gives Friday 2024-03-15, and
        // remind:9:00 takes the due date's day. #Home_Chores matches the existing category "home
        // chores", with the underscore read as a blank and case ignored.
        start();
        auto* description = child<QLineEdit>("edDescription");
        auto* preview = child<QLabel>("lblUnderstood");
        description->setFocus();
        QTest::keyClicks(description, "Call Bob due:fri remind:9:00 #Home_Chores");
        QVERIFY(preview->isVisibleTo(m_window.get()));
        QVERIFY2(preview->text().contains("Due Fri 2024-03-15") && preview->text().contains("home chores"),
                 qPrintable(preview->text()));
        QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);

        // Task 3 is the new one; the description keeps only the words before the fields.
        QCOMPARE(stored(3, "description").toString(), QString("Call Bob"));
        QCOMPARE(stored(3, "category").toString(), QString("home chores"));
        QCOMPARE(when(extras(3).due, extras(3).dueAllDay), QString("2024-03-15"));
        QCOMPARE(when(extras(3).remindAt, false), QString("2024-03-15 09:00"));
        QVERIFY(description->text().isEmpty());
        QVERIFY(!preview->isVisibleTo(m_window.get()));

        // Ctrl+Z in the emptied box restores the text exactly as it was typed, fields included.
        QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(description->text(), QString("Call Bob due:fri remind:9:00 #Home_Chores"));
        QCOMPARE(stored(3, "description").toString(), QString("Call Bob")); // the task stays
        // Only that: the keys typed before the add are not kept, so the box's history does not grow with
        // every task added.
        QVERIFY(!description->isUndoAvailable());

        // Switched off, the words are the description.
        child<QCheckBox>("cbEntryFields")->setChecked(false);
        // Cleared first, because the box still holds the text that the undo restored.
        description->clear();
        addFromDescription("Read due:fri");
        QCOMPARE(stored(4, "description").toString(), QString("Read due:fri"));
        // A default TaskExtras means no due date, reminder or repeat was stored.
        QCOMPARE(extras(4), TaskExtras());
    }

    // The forms a newcomer types: each is previewed before the add and stored as previewed; a word that
    // cannot be read is named in the preview and stays in the text; an unknown #Name creates the category.
    void typedFormsAddAsPreviewed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("remind");
        // "tomorrow" from Wednesday 13th gives Thursday 14th, and 18:00 after a blank belongs to
        // it. With no #Name typed, the category is ">>general".
        QTest::newRow("time after a blank") << "Call Bob due:tomorrow 18:00"
                                            << "From the text: Due Thu 2024-03-14 18:00"
                                            << "Call Bob"
                                            << ">>general"
                                            << "2024-03-14 18:00"
                                            << "";
        // A reminder given only as a time, with no due date, takes today's date: 2024-03-13 17:30.
        QTest::newRow("reminder time") << "Stretch remind:17:30"
                                       << "From the text: Remind Wed 2024-03-13 17:30"
                                       << "Stretch"
                                       << ">>general"
                                       << ""
                                       << "2024-03-13 17:30";
        // Quotes let a phrase with a blank be one value; "next friday" from the 13th gives the
        // 15th.
        QTest::newRow("quoted phrase") << "Report due:\"next friday\""
                                       << "From the text: Due Fri 2024-03-15"
                                       << "Report"
                                       << ">>general"
                                       << "2024-03-15"
                                       << "";
        QTest::newRow("new category") << "Plan trip #Family"
                                      << "From the text: #Family is not a category yet \u2014 it will be created"
                                      << "Plan trip"
                                      << "Family"
                                      << ""
                                      << "";
        // An unreadable value stays in the description word for word, and no date is stored.
        QTest::newRow("word not read") << "Ship due:fortnight"
                                       << "Not read, kept as text: due:fortnight is not a date"
                                       << "Ship due:fortnight"
                                       << ">>general"
                                       << ""
                                       << "";
    }
    void typedFormsAddAsPreviewed()
    {
        QFETCH(QString, text);
        QFETCH(QString, preview);
        QFETCH(QString, description);
        QFETCH(QString, category);
        QFETCH(QString, due);
        QFETCH(QString, remind);
        start();
        auto* box = child<QLineEdit>("edDescription");
        auto* line = child<QLabel>("lblUnderstood");
        box->setFocus();
        QTest::keyClicks(box, text);
        QVERIFY(line->isVisibleTo(m_window.get()));
        // startsWith is used because the preview may say more after the expected part.
        QVERIFY2(line->text().startsWith(preview), qPrintable(line->text()));
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);

        QCOMPARE(stored(3, "description").toString(), description);
        QCOMPARE(stored(3, "category").toString(), category);
        QCOMPARE(when(extras(3).due, extras(3).dueAllDay), due);
        QCOMPARE(when(extras(3).remindAt, false), remind);
        QVERIFY(m_dialogs->texts().isEmpty());
        QVERIFY(child<QComboBox>("cbNewCategory")->findText(category) >= 0);
    }

    // Enter and Ctrl+Enter in a date box add the task (and save in the edit panel), as Ctrl+Enter does in
    // the description box.
    void enterInTheDateBoxes_data()
    {
        // The key and modifiers are carried as ints in the data table and cast back when the key
        // is pressed.
        QTest::addColumn<bool>("remindBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("due, Enter") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("due, Ctrl+Enter") << false << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("remind, keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("remind, Ctrl+Enter") << true << int(Qt::Key_Return) << int(Qt::ControlModifier);
    }
    void enterInTheDateBoxes()
    {
        QFETCH(bool, remindBox);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        start();
        auto* fields = child<DueFieldsEditor>("newDueFields");
        QLineEdit* box = remindBox ? fields->edRemind : fields->edDue;
        child<QLineEdit>("edDescription")->setText("Water plants");
        // "fri 9:00" from Wednesday 13th is Friday 2024-03-15 09:00, in whichever box is tested.
        box->setText("fri 9:00");
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(stored(3, "description").toString(), QString("Water plants"));
        QCOMPARE(when(remindBox ? extras(3).remindAt : extras(3).due, false), QString("2024-03-15 09:00"));
        // After the add the date box empties and focus returns to the description, ready for the
        // next entry.
        QVERIFY(box->text().isEmpty());
        QVERIFY(child<QLineEdit>("edDescription")->hasFocus());

        // The panel opens on task 3 because adding it left it selected.
        m_page->openEditPanel();
        auto* panel = child<EditTaskPanel>("panel_EditTask");
        QCOMPARE(panel->editingId(), 3);
        QLineEdit* panelBox = remindBox ? panel->dueFields->edRemind : panel->dueFields->edDue;
        panelBox->setText("2024-04-01 8:00");
        panelBox->setFocus();
        QTest::keyClick(panelBox, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key saved the panel, and the panel closed without showing any message.
        QVERIFY(!panel->isVisible());
        QCOMPARE(when(remindBox ? extras(3).remindAt : extras(3).due, false), QString("2024-04-01 08:00"));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    void boxesOfTheNewEntryRow()
    {
        start();
        auto* fields = child<DueFieldsEditor>("newDueFields");
        // "+3d 14:00" from the 13th gives 2024-03-16 14:00, and "Every 2 Weeks" is stored as
        // FREQ=WEEKLY;INTERVAL=2.
        fields->edDue->setText("+3d 14:00");
        fields->cbRepeat->setEditText("Every 2 Weeks");
        addFromDescription("Water plants");
        QCOMPARE(when(extras(3).due, extras(3).dueAllDay), QString("2024-03-16 14:00"));
        QCOMPARE(extras(3).repeat, QString("FREQ=WEEKLY;INTERVAL=2"));
        QVERIFY(fields->edDue->text().isEmpty());

        // A date that cannot be stored is said and nothing is added or lost.
        fields->edDue->setText("1850-01-01");
        addFromDescription("Too old");
        // The refusal is reported through a message that names 1900.
        QVERIFY2(m_dialogs->lastText().contains("1900"), qPrintable(m_dialogs->lastText()));
        // There is no row 4, so nothing was added. The description box and the date box both keep
        // what was typed.
        QCOMPARE(stored(4, "id"), QVariant());
        QCOMPARE(child<QLineEdit>("edDescription")->text(), QString("Too old"));
        QCOMPARE(fields->edDue->text(), QString("1850-01-01"));
    }

    void editPanelSavesDatesWithTheText()
    {
        start();
        m_list->SetSelecterByPK("id", "1");
        m_page->openEditPanel();
        auto* panel = child<EditTaskPanel>("panel_EditTask");
        QVERIFY(panel->isVisible());
        // Task 1 has no stored due date, so its box opens empty.
        QVERIFY(panel->dueFields->edDue->text().isEmpty());
        panel->dueFields->edDue->setText("2024-04-01");
        // A reminder given only as a time takes the due date's day, giving 2024-04-01 08:15.
        panel->dueFields->edRemind->setText("8:15");
        panel->Memo1->setPlainText("task one, dated");
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(stored(1, "description").toString(), QString("task one, dated"));
        QCOMPARE(when(extras(1).due, extras(1).dueAllDay), QString("2024-04-01"));
        QCOMPARE(when(extras(1).remindAt, false), QString("2024-04-01 08:15"));

        // Reopened, the panel shows what is stored; one undo takes back text and dates together.
        m_page->openEditPanel();
        QCOMPARE(panel->dueFields->edDue->text(), QString("2024-04-01"));
        QCOMPARE(panel->dueFields->edRemind->text(), QString("2024-04-01 08:15"));
        m_page->closeEditPanel();
        // The undo comes after the panel closes. One step restores both the text "task 1" and the
        // empty dates.
        m_page->undo();
        QCOMPARE(stored(1, "description").toString(), QString("task 1"));
        QCOMPARE(extras(1), TaskExtras());
    }

    // "Due date…", "Reminder…" and "Repeat…" of a listed task, from the Tasks menu, their keys and the
    // list's menu: the window shows that field alone with the stored value, previews what is typed as
    // the new-entry row does, saves only that field (one undo step) and the status bar says what the
    // task has now.
    void oneFieldEditors_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("stored");
        // The arrays below are indexed by these Field values, with slot 0 unused, so each field
        // picks its own action, menu item and key.
        const int due = int(DueFieldsEditor::Field::Due);
        const int remind = int(DueFieldsEditor::Field::Remind);
        const int repeat = int(DueFieldsEditor::Field::Repeat);
        QTest::newRow("due, menu") << "menu" << due << "fri 17:00"
                                   << "Due Fri 2024-03-15 17:00"
                                   << "due 2024-03-15 17:00|remind 2024-03-14 08:00|repeat ";
        // "+1w" from Wednesday 13th is Wednesday 20th, stored as a date alone.
        QTest::newRow("due, key") << "key" << due << "+1w"
                                  << "Due Wed 2024-03-20"
                                  << "due 2024-03-20|remind 2024-03-14 08:00|repeat ";
        QTest::newRow("reminder, list menu") << "list" << remind << "tomorrow 18:30"
                                             << "Remind Thu 2024-03-14 18:30"
                                             << "due |remind 2024-03-14 18:30|repeat ";
        // An empty box clears the stored reminder, and the preview is then empty too.
        QTest::newRow("reminder, key") << "key" << remind << ""
                                       << ""
                                       << "due |remind |repeat ";
        QTest::newRow("repeat, menu") << "menu" << repeat << "Every 3 Days"
                                      << "Repeat every 3 days"
                                      << "due |remind 2024-03-14 08:00|repeat FREQ=DAILY;INTERVAL=3";
        QTest::newRow("repeat, list menu") << "list" << repeat << "weekdays"
                                           << "Repeat every weekday"
                                           << "due |remind 2024-03-14 08:00|repeat FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
    }
    void oneFieldEditors()
    {
        QFETCH(QString, how);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, preview);
        QFETCH(QString, stored);
        start();
        TaskExtras before;
        // Task 2 is given a reminder of 2024-03-14 08:00 first. The rows that edit due or repeat
        // prove the save leaves this reminder untouched.
        before.remindAt = ToDayNumber(QDateTime(QDate(2024, 3, 14), QTime(8, 0)));
        SaveTaskExtras(m_window->database().db().handle(), 2, before);
        m_list->SetSelecterByPK("id", "2");

        const auto kind = DueFieldsEditor::Field(field);
        const char* actions[] = {"", "ActionTaskDueDate", "ActionTaskReminder", "ActionTaskRepeat"};
        const char* items[] = {"", "piDueDate", "piReminder", "piRepeat"};
        // F6, F7 and F8 open due, reminder and repeat; Key_unknown only fills slot 0.
        const Qt::Key keys[] = {Qt::Key_unknown, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
        openFieldEditor(how, actions[field], items[field], keys[field]);
        DueFieldDialog* dialog = fieldDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->field(), kind);
        // Only the field's own box shows, and it holds what is stored.
        DueFieldsEditor* fields = dialog->fields;
        QCOMPARE(fields->edDue->isVisibleTo(dialog), kind == DueFieldsEditor::Field::Due);
        QCOMPARE(fields->edRemind->isVisibleTo(dialog), kind == DueFieldsEditor::Field::Remind);
        QCOMPARE(fields->cbRepeat->isVisibleTo(dialog), kind == DueFieldsEditor::Field::Repeat);
        if (kind == DueFieldsEditor::Field::Remind) {
            QCOMPARE(fields->edRemind->text(), QString("2024-03-14 08:00"));
        }

        if (kind == DueFieldsEditor::Field::Repeat) {
            fields->cbRepeat->setEditText(typed);
        } else {
            (kind == DueFieldsEditor::Field::Due ? fields->edDue : fields->edRemind)->setText(typed);
        }
        QCOMPARE(fields->lblUnderstood->text(), preview);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bDueFieldOK"), Qt::LeftButton);
        // Polls until the dialog is gone rather than checking once, since closing may finish after
        // the click returns.
        QTRY_VERIFY(!fieldDialog());

        const TaskExtras after = extras(2);
        QCOMPARE(QString("due %1|remind %2|repeat %3")
                     .arg(when(after.due, after.dueAllDay), when(after.remindAt, false), after.repeat),
                 stored);
        QVERIFY(m_dialogs->texts().isEmpty());
        const QString message = m_window->operationMessage();
        // The status message starts with the quoted task description and then describes its dates
        // as now stored.
        QVERIFY2(message.startsWith("\"task 2\": ") && message.contains(DescribeTaskDates(after)), qPrintable(message));
        QCOMPARE(SelectedId(m_list), 2);

        // One undo restores the reminder and due date saved before the dialog opened.
        m_page->undo();
        QCOMPARE(extras(2).remindAt, before.remindAt);
        QCOMPARE(extras(2).due, before.due);
    }

    // A value that cannot be stored is named under the box as in the new-entry row, and OK says it and
    // keeps the window with the text; Cancel writes nothing.
    void oneFieldEditorRefusesWhatCannotBeStored()
    {
        start();
        m_list->SetSelecterByPK("id", "1");
        child<QAction>("ActionTaskDueDate")->trigger();
        DueFieldDialog* dialog = fieldDialog();
        QVERIFY(dialog);
        dialog->fields->edDue->setText("1850-01-01");
        auto* entry = child<DueFieldsEditor>("newDueFields");
        // The same value is typed into the new-entry row to compare the two previews. It is
        // cleared afterwards so it cannot affect what follows.
        entry->edDue->setText("1850-01-01");
        QVERIFY(dialog->fields->lblUnderstood->text().contains("1900"));
        QCOMPARE(dialog->fields->lblUnderstood->text(), entry->lblUnderstood->text());
        entry->edDue->clear();

        QTest::mouseClick(dialog->findChild<QPushButton*>("bDueFieldOK"), Qt::LeftButton);
        // OK with a refused value leaves the same dialog open, holding the typed text, and stores
        // nothing.
        QCOMPARE(fieldDialog(), dialog);
        QVERIFY2(m_dialogs->lastText().contains("1900"), qPrintable(m_dialogs->lastText()));
        QCOMPARE(dialog->fields->edDue->text(), QString("1850-01-01"));
        QCOMPARE(extras(1), TaskExtras());

        dialog->fields->edDue->setText("tomorrow");
        // Cancel closes the dialog and discards "tomorrow".
        QTest::mouseClick(dialog->findChild<QPushButton*>("bDueFieldCancel"), Qt::LeftButton);
        QTRY_VERIFY(!fieldDialog());
        QCOMPARE(extras(1), TaskExtras());

        // Without a selected task the commands do nothing.
        m_list->selectionModel()->clear();
        child<QAction>("ActionTaskReminder")->trigger();
        QTRY_VERIFY(!fieldDialog());
    }

    // The date boxes show their longest values whole, in the new-entry row, the edit panel and the
    // one-field window alike, in a window of the default width (a narrower one may cut them down to a
    // date).
    void dateBoxesShowTheirLongestValues()
    {
        start();
        // The width is polled because the resize may take effect only after events are processed.
        m_window->resize(1000, 700);
        QTRY_COMPARE(m_window->width(), 1000);
        m_list->SetSelecterByPK("id", "1");
        m_page->openEditPanel();
        QList<DueFieldsEditor*> editors{child<DueFieldsEditor>("newDueFields"),
                                        child<DueFieldsEditor>("editDueFields")};
        for (DueFieldsEditor* editor : editors) {
            for (const QString& text : DueFieldsEditor::LongestDueTexts()) {
                QVERIFY2(ShowsWhole(editor->edDue, text), qPrintable(editor->objectName() + ": " + text));
            }
            for (const QString& text : DueFieldsEditor::LongestRemindTexts()) {
                QVERIFY2(ShowsWhole(editor->edRemind, text), qPrintable(editor->objectName() + ": " + text));
            }
            for (const QString& text : DueFieldsEditor::LongestRepeatTexts()) {
                QVERIFY2(ShowsWhole(editor->cbRepeat->lineEdit(), text),
                         qPrintable(editor->objectName() + ": " + text));
            }
        }
        m_page->closeEditPanel();
        // Each command opens the dialog for its own field, and the box chosen here is the visible
        // one for that field.
        for (const char* action : {"ActionTaskDueDate", "ActionTaskReminder", "ActionTaskRepeat"}) {
            child<QAction>(action)->trigger();
            DueFieldDialog* dialog = fieldDialog();
            QVERIFY(dialog);
            QLineEdit* box = dialog->field() == DueFieldsEditor::Field::Due      ? dialog->fields->edDue
                             : dialog->field() == DueFieldsEditor::Field::Remind ? dialog->fields->edRemind
                                                                                 : dialog->fields->cbRepeat->lineEdit();
            // One long date and time stands in for the widest value each box must show, the repeat
            // box included.
            QVERIFY2(ShowsWhole(box, "2027-12-28 23:58"), action);
            dialog->reject();
            QTRY_VERIFY(!fieldDialog());
        }
    }

    // A reminder's "Mark completed" and "Open": no question, the next occurrence added; a task the
    // filter hides is shown.
    void reminderActions()
    {
        start();
        TaskExtras weekly;
        // Task 1 is due Wednesday 2024-03-13, all day, repeating weekly. Completing it adds task
        // 3, due one week later on 2024-03-20.
        weekly.due = ToDayNumber(QDateTime(QDate(2024, 3, 13), QTime(0, 0)));
        weekly.repeat = "weekly";
        SaveTaskExtras(m_window->database().db().handle(), 1, weekly);
        m_page->completeTask(1);
        QVERIFY(m_dialogs->texts().isEmpty());
        QVERIFY(stored(1, "completion_date").isValid());
        QCOMPARE(when(extras(3).due, true), QString("2024-03-20"));
        // The completed task leaves the list under the current filter, and the new occurrence is
        // selected.
        QCOMPARE(ShownIds(m_list).contains(1), false);
        QCOMPARE(SelectedId(m_list), 3);

        // A second completion only shows a message; the task count stays at 3, so no further
        // occurrence is added.
        m_page->completeTask(1);
        QCOMPARE(m_dialogs->lastText(), QString("This record is already closed"));
        QCOMPARE(m_window->database().db().scalar("select count(*) from tasks").toInt(), 3);

        // revealTask selects task 1 even though the filter hides completed tasks.
        m_page->revealTask(1);
        QCOMPARE(SelectedId(m_list), 1);
    }
};

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestGuiTaskDue)
#include "tst_gui_taskdue.moc"
