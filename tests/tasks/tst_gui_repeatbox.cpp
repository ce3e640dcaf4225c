// The repeat box in the window: rules shown in words, rules typed in words, "Custom…" and its rule
// window, and rules of other programs kept as they are.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/taskextras.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/repeatruledialog.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// Each test writes a fresh data folder and opens a new window through start(); init() and
// cleanup() swap the scripted dialogs and drop the window around every test, while the environment
// and the fake clock are made once and shared by all tests.
class TestGuiRepeatBox : public QObject
{
    Q_OBJECT

private:
    // Owns the test environment; its resetDataFolder() is called by every start().
    std::unique_ptr<TestEnv> m_env;
    // Fixed at Wednesday 2024-03-13 10:30 for the whole run, so any date the window derives from
    // "now" is the same in every test.
    std::unique_ptr<FakeClock> m_clock;
    // Recreated in init(), so texts() starts empty in each test; an empty texts() is how the tests
    // show that no message box appeared.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Replaced by each start() and destroyed in cleanup(); m_page and m_list point into it and
    // must not be used once it is reset.
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // Task 1 with this rule stored as it stands (as the sync stores a server's), task 2 without one.
    void start(const QString& rule = {})
    {
        // A fresh folder on each call lets a second start() in the same test begin again from just
        // tasks 1 and 2, so a task added next is always id 3.
        const QString folder = m_env->resetDataFolder();
        WriteTestTasks(folder, {TestTask(1, "work", 1), TestTask(2, "home", 2)});
        OpenTaskWindow(m_window, m_page, m_list);
        // An empty rule means no extras are saved, so task 1 has no repeat at all.
        if (!rule.isEmpty()) {
            TaskExtras extras;
            extras.repeat = rule;
            // Written straight through the database handle, not through the repeat box, so no
            // parsing or rewriting touches the text before the UI reads it.
            SaveTaskExtras(m_window->database().db().handle(), 1, extras, ReminderMove::AsGiven);
            // Reading the rule back proves the store kept it unchanged, so a later mismatch can
            // only come from the UI.
            QCOMPARE(this->extras(1).repeat, rule);
        }
    }
    // qFatal is used because QVERIFY only returns from the current function, and this helper must
    // return a pointer; a missing control stops the whole run instead of handing null to the test.
    template <typename T> T* child(QObject* parent, const QString& name) const
    {
        T* found = parent->findChild<T*>(name);
        if (!found) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }
    // Reads from the database, so the assertions check what was stored rather than what a control
    // shows.
    TaskExtras extras(int id) const { return LoadTaskExtras(m_window->database().db().handle(), id); }
    // Null when no rule window exists; cleanup() and the QTRY_VERIFY checks use that to tell that
    // the window has closed.
    RepeatRuleDialog* ruleDialog() const { return m_window->findChild<RepeatRuleDialog*>("dlgRepeatRule"); }
    // Picks "Custom…" in the box as its list does, and waits for the rule window.
    RepeatRuleDialog* chooseCustom(DueFieldsEditor* fields)
    {
        QComboBox* box = fields->cbRepeat;
        // Without a "Custom…" entry the helper returns null, so the caller's QVERIFY fails instead
        // of picking a wrong item.
        const int index = box->findText(DueFieldsEditor::CustomRepeatText());
        if (index < 0) {
            return nullptr;
        }
        // setCurrentIndex() emits only currentIndexChanged; QComboBox emits activated only on a
        // user's pick, so it is emitted by hand to reach the code that opens the rule window.
        box->setCurrentIndex(index);
        emit box->activated(index);
        // The window has to exist once emit returns; a window run with its own exec() would block
        // the emit and never get here.
        RepeatRuleDialog* dialog = ruleDialog();
        if (!dialog) {
            return nullptr;
        }
        dialog->activateWindow();
        // The offscreen platform leaves the main window active: make the window the keyboard's, as a
        // window manager does.
        QApplication::setActiveWindow(dialog);
        // Both conditions must hold so that keys sent later go to the rule window and not to the
        // main window; on failure the caller's QVERIFY fails.
        if (!QTest::qWaitForWindowActive(dialog) || !dialog->isActiveWindow()) {
            return nullptr;
        }
        return dialog;
    }
    // Sets the rule window's controls from "name=value" pairs: freq (0 daily .. 3 yearly), interval,
    // days (ISO numbers), monthday (0 = last), nth + nthday, month, count, until.
    static void setControls(RepeatRuleDialog* d, const QString& settings)
    {
        // Pairs are applied in the order given; SkipEmptyParts lets a trailing ';' or an empty
        // settings string pass without an empty key reaching qFatal.
        for (const QString& pair : settings.split(u';', Qt::SkipEmptyParts)) {
            const QString key = pair.section(u'=', 0, 0);
            // section(u'=', 1) keeps everything after the first '=', e.g. "until=2024-12-31" gives
            // the key "until" and the value "2024-12-31".
            const QString value = pair.section(u'=', 1);
            if (key == "freq") {
                d->cbFrequency->setCurrentIndex(value.toInt());
            } else if (key == "interval") {
                d->sbInterval->setValue(value.toInt());
            } else if (key == "days") {
                // Boxes are only checked, never unchecked: "days=4,2" checks chkRuleDay4 and
                // chkRuleDay2 and leaves any box that was already checked as it is.
                for (const QString& day : value.split(u',')) {
                    d->findChild<QCheckBox*>("chkRuleDay" + day)->setChecked(true);
                }
            } else if (key == "monthday") {
                d->sbMonthDay->setValue(value.toInt());
            } else if (key == "nth") {
                // Found by item data, not by index, because values such as -1 (the last) are not
                // positions; checking rbOnNth makes the nth choice the one that counts.
                d->cbNth->setCurrentIndex(d->cbNth->findData(value.toInt()));
                d->rbOnNth->setChecked(true);
            } else if (key == "nthday") {
                // Also matched by data, as an ISO weekday number: the "last friday" row passes 5
                // for Friday.
                d->cbNthWeekday->setCurrentIndex(d->cbNthWeekday->findData(value.toInt()));
            } else if (key == "month") {
                // Matched by data, so month=3 selects March whatever the list's position of it.
                d->cbMonth->setCurrentIndex(d->cbMonth->findData(value.toInt()));
            } else if (key == "count") {
                d->sbCount->setValue(value.toInt());
            } else if (key == "until") {
                // An unparsable value gives an invalid QDate, so rows must use the yyyy-MM-dd
                // form.
                d->deUntil->setDate(QDate::fromString(value, Qt::ISODate));
            } else {
                // A misspelled key in a data row stops the run instead of silently leaving a
                // control unset.
                qFatal("unknown setting %s", qPrintable(key));
            }
        }
    }
    void openEditPanel(int id)
    {
        // The row must be selected first, since the panel opens on the list's current selection.
        m_list->SetSelecterByPK("id", QString::number(id));
        m_page->openEditPanel();
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // Set once here rather than in init(), so every test sees the same Wednesday.
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 3, 13), QTime(10, 30))); // a Wednesday
    }
    void init()
    {
        SetExitRequested(false);
        // A new scripted-dialog object per test keeps messages from one test out of another's
        // checks.
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // A test that fails halfway can leave the rule window open; it is rejected before the
        // window that holds it is destroyed.
        if (RepeatRuleDialog* dialog = ruleDialog()) {
            dialog->reject();
        }
        // Invalidates m_page and m_list until the next start().
        m_window.reset();
        m_dialogs.reset();
    }

    // A stored rule shows in words in the edit panel and the Repeat… window, and editing the task's text
    // keeps the rule byte for byte: rules of other programs, readable or not, are never rewritten.
    void storedRulesShowInWordsAndStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("words");
        QTest::newRow("days of the week") << "FREQ=WEEKLY;BYDAY=MO,WE"
                                          << "every Monday and Wednesday";
        // Another program's spelling, with a redundant INTERVAL=1, a WKST and days in reverse
        // order, reads as the same words, yet the stored text must stay exactly as given.
        QTest::newRow("written by another program") << "FREQ=WEEKLY;INTERVAL=1;WKST=SU;BYDAY=WE,MO"
                                                    << "every Monday and Wednesday";
        QTest::newRow("last friday") << "FREQ=MONTHLY;BYDAY=-1FR"
                                     << "on the last Friday of every month";
        // Rules with parts the window cannot say, such as BYSETPOS or BYWEEKNO, are shown only as
        // "custom rule".
        QTest::newRow("set position") << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"
                                      << "custom rule";
        QTest::newRow("week numbers") << "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO;X-OTHER=a b"
                                      << "custom rule";
    }
    void storedRulesShowInWordsAndStayAsTheyAre()
    {
        QFETCH(QString, rule);
        QFETCH(QString, words);
        start(rule);

        openEditPanel(1);
        auto* panel = child<EditTaskPanel>(m_window.get(), "panel_EditTask");
        QCOMPARE(panel->dueFields->cbRepeat->currentText(), words);
        QCOMPARE(panel->dueFields->lblUnderstood->text(), "Repeat " + words);
        // Only the text changes, so any rewriting of the rule on save would show up in the stored
        // bytes.
        panel->Memo1->setPlainText("task one, reworded");
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        // If the panel stays open, the message shows the last dialog text, usually the reason the
        // save was refused.
        QVERIFY2(!panel->isVisible(), qPrintable(m_dialogs->lastText()));
        // Compared as UTF-8 bytes so that any change to the characters of the rule counts, not
        // just a change of meaning.
        QCOMPARE(extras(1).repeat.toUtf8(), rule.toUtf8());

        // The second path: the Repeat action's own window, closed with OK and no change, must also
        // keep the rule.
        child<QAction>(m_window.get(), "ActionTaskRepeat")->trigger();
        auto* dialog = m_window->findChild<DueFieldDialog*>("DueFieldDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->fields->cbRepeat->currentText(), words);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bDueFieldOK"), Qt::LeftButton);
        // Polled, because the window may only disappear after the event loop has run.
        QTRY_VERIFY(!m_window->findChild<DueFieldDialog*>("DueFieldDialog"));
        QCOMPARE(extras(1).repeat.toUtf8(), rule.toUtf8());
        // Neither save path may show any message.
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // Rules typed in words in the repeat box are stored as the RRULE they name and previewed in words.
    void rulesTypedInWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("preview");
        // Abbreviated day names are accepted: "mon,wed" becomes BYDAY=MO,WE.
        QTest::newRow("day list") << "every mon,wed"
                                  << "FREQ=WEEKLY;BYDAY=MO,WE"
                                  << "Repeat every Monday and Wednesday";
        QTest::newRow("nth weekday") << "last fri monthly"
                                     << "FREQ=MONTHLY;BYDAY=-1FR"
                                     << "Repeat on the last Friday of every month";
        // A leading "RRULE:" is dropped from the stored text.
        QTest::newRow("rrule") << "RRULE:FREQ=DAILY;COUNT=3"
                               << "FREQ=DAILY;COUNT=3"
                               << "Repeat every day, 3 times";
        // Words are matched without regard to case: "Every 2 Weeks" becomes INTERVAL=2.
        QTest::newRow("words rule") << "Every 2 Weeks"
                                    << "FREQ=WEEKLY;INTERVAL=2"
                                    << "Repeat every 2 weeks";
    }
    void rulesTypedInWords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, preview);
        start();
        // The add-task fields of the window, not the edit panel's.
        auto* fields = child<DueFieldsEditor>(m_window.get(), "newDueFields");
        // Typing alone updates the preview; no item has to be activated.
        fields->cbRepeat->setEditText(typed);
        QCOMPARE(fields->lblUnderstood->text(), preview);
        auto* description = child<QLineEdit>(m_window.get(), "edDescription");
        description->setText("new task");
        description->setFocus();
        // Ctrl+Return in the description adds the task.
        QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->lastText()));
        // Tasks 1 and 2 already exist, so the new task is id 3.
        QCOMPARE(extras(3).repeat, stored);
    }

    // "Custom…" opens the rule window; its line says the rule in words as the controls change, and OK
    // (Enter) puts the rule in the box, in words, for the task to store.
    void customRuleFromTheWindow_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("rule");
        QTest::newRow("every 3 days") << "freq=0;interval=3"
                                      << "every 3 days"
                                      << "FREQ=DAILY;INTERVAL=3";
        // Days given as "4,2" come out in ISO order, Tuesday then Thursday, both in the words and
        // in BYDAY=TU,TH.
        QTest::newRow("weekly days, count") << "freq=1;interval=2;days=4,2;count=5"
                                            << "every 2 weeks on Tuesday and Thursday, 5 times"
                                            << "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;COUNT=5";
        QTest::newRow("last friday") << "freq=2;nth=-1;nthday=5"
                                     << "on the last Friday of every month"
                                     << "FREQ=MONTHLY;BYDAY=-1FR";
        // The until date is stored in the compact form 20241231.
        QTest::newRow("day of month, until") << "freq=2;monthday=15;until=2024-12-31"
                                             << "on day 15 of every month, until 2024-12-31"
                                             << "FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20241231";
        // monthday=0 stands for the last day and is stored as BYMONTHDAY=-1.
        QTest::newRow("last day of month") << "freq=2;monthday=0"
                                           << "on the last day of every month"
                                           << "FREQ=MONTHLY;BYMONTHDAY=-1";
        QTest::newRow("yearly second tuesday of march") << "freq=3;month=3;nth=2;nthday=2"
                                                        << "on the second Tuesday of March, every year"
                                                        << "FREQ=YEARLY;BYMONTH=3;BYDAY=2TU";
    }
    void customRuleFromTheWindow()
    {
        QFETCH(QString, settings);
        QFETCH(QString, words);
        QFETCH(QString, rule);
        start();
        auto* fields = child<DueFieldsEditor>(m_window.get(), "newDueFields");
        RepeatRuleDialog* dialog = chooseCustom(fields);
        QVERIFY(dialog);
        // While the window is open the box keeps what it said.
        QCOMPARE(fields->cbRepeat->currentText(), QString());
        setControls(dialog, settings);
        QCOMPARE(dialog->lblRuleWords->text(), "Repeats " + words);
        // Return goes to whichever control has focus and triggers the window's default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!ruleDialog());
        QCOMPARE(fields->cbRepeat->currentText(), words);
        QCOMPARE(fields->lblUnderstood->text(), "Repeat " + words);

        child<QLineEdit>(m_window.get(), "edDescription")->setText("new task");
        // This time the task is added with the button rather than Ctrl+Return.
        QTest::mouseClick(child<QPushButton>(m_window.get(), "bAddEntry"), Qt::LeftButton);
        QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->lastText()));
        QCOMPARE(extras(3).repeat, rule);

        // Opened on a stored rule, the window shows its parts; OK without a change keeps its text.
        start("FREQ=WEEKLY;BYDAY=FR,MO;INTERVAL=2");
        // start() above replaced the window, so the panel is opened on the new one.
        openEditPanel(1);
        auto* panel = child<EditTaskPanel>(m_window.get(), "panel_EditTask");
        dialog = chooseCustom(panel->dueFields);
        QVERIFY(dialog);
        // Index 1 is weekly; chkDays holds the days by ISO number minus one, so Monday is at 0,
        // Friday at 4, and Wednesday at 2.
        QCOMPARE(dialog->cbFrequency->currentIndex(), 1);
        QCOMPARE(dialog->sbInterval->value(), 2);
        QVERIFY(dialog->chkDays.at(0)->isChecked() && dialog->chkDays.at(4)->isChecked());
        QVERIFY(!dialog->chkDays.at(2)->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton*>("bRepeatRuleOK"), Qt::LeftButton);
        QTRY_VERIFY(!ruleDialog());
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        // The window itself writes INTERVAL before BYDAY, so an unchanged OK must keep the stored
        // order FR,MO with INTERVAL last instead of rebuilding the text.
        QCOMPARE(extras(1).repeat, QString("FREQ=WEEKLY;BYDAY=FR,MO;INTERVAL=2"));
    }

    // Cancel and Esc leave the box and the stored rule as they were, whatever was set in the window.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, escape);
        const QString rule = "FREQ=MONTHLY;BYDAY=-1FR";
        start(rule);
        openEditPanel(1);
        auto* panel = child<EditTaskPanel>(m_window.get(), "panel_EditTask");
        RepeatRuleDialog* dialog = chooseCustom(panel->dueFields);
        QVERIFY(dialog);
        // Settings unlike the stored rule in every part, so any leak into the box or the store
        // would be visible.
        setControls(dialog, "freq=0;interval=4;count=2");
        if (escape) {
            // Escape is sent to the focused control and rejects the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton*>("bRepeatRuleCancel"), Qt::LeftButton);
        }
        QTRY_VERIFY(!ruleDialog());
        // The box still shows the stored rule's words, not those of the discarded settings.
        QCOMPARE(panel->dueFields->cbRepeat->currentText(), QString("on the last Friday of every month"));
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        QCOMPARE(extras(1).repeat, rule);
    }

    // A rule the window cannot take apart is shown as its text, read only, and kept; the user may
    // replace it with one made in the window.
    void customRuleIsShownAndKeptUnlessReplaced()
    {
        // BYSETPOS is a part the window cannot take apart, so it opens in custom mode.
        const QString rule = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1";
        start(rule);
        openEditPanel(1);
        auto* panel = child<EditTaskPanel>(m_window.get(), "panel_EditTask");
        RepeatRuleDialog* dialog = chooseCustom(panel->dueFields);
        QVERIFY(dialog);
        QVERIFY(dialog->isCustom());
        QVERIFY(dialog->edCustomRule->isVisible() && dialog->edCustomRule->isReadOnly());
        QCOMPARE(dialog->edCustomRule->text(), "custom rule: " + rule);
        // In custom mode the frequency controls are disabled until the user chooses to replace the
        // rule.
        QVERIFY(!dialog->cbFrequency->isEnabled());
        // Accepting without a change must keep the text as it is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!ruleDialog());
        QCOMPARE(panel->dueFields->cbRepeat->currentText(), QString("custom rule"));
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        QCOMPARE(extras(1).repeat.toUtf8(), rule.toUtf8());

        // Reopened on the same task after the save, to check that the rule can now be replaced.
        openEditPanel(1);
        dialog = chooseCustom(panel->dueFields);
        QVERIFY(dialog);
        // Checking the replace box enables the controls that build a new rule.
        dialog->chkReplaceCustom->setChecked(true);
        QVERIFY(dialog->cbFrequency->isEnabled());
        setControls(dialog, "freq=2;monthday=0");
        QCOMPARE(dialog->lblRuleWords->text(), QString("Repeats on the last day of every month"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("bRepeatRuleOK"), Qt::LeftButton);
        QTRY_VERIFY(!ruleDialog());
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        QCOMPARE(extras(1).repeat, QString("FREQ=MONTHLY;BYMONTHDAY=-1"));
    }

    // The due column's tooltip says a task's rule in words, from the load and after each change.
    void dueColumnToolTipSaysTheRule()
    {
        start();
        TaskExtras stored;
        // A due value is needed so the due column has something for the tooltip to describe.
        stored.due = 45000;
        stored.repeat = "FREQ=WEEKLY;BYDAY=MO,WE";
        SaveTaskExtras(m_window->database().db().handle(), 1, stored);
        // The extras were saved behind the list's back, so it is refreshed to load them.
        m_page->taskList().refresh();
        const auto toolTip = [this](int id) {
            // The row is looked up by id on every call, because rows can move after each edit.
            const int row = m_page->taskList().rowOfId(id);
            return m_list->model()->index(row, m_list->GetColumnId("due")).data(Qt::ToolTipRole).toString();
        };
        // Without this a missing column gives an invalid index, whose empty tooltip would let the
        // empty-tooltip checks pass for the wrong reason.
        QVERIFY(m_list->GetColumnId("due") >= 0);
        QCOMPARE(toolTip(1), QString("Repeats every Monday and Wednesday"));
        // Task 2 has no rule, so its tooltip is empty.
        QCOMPARE(toolTip(2), QString());

        openEditPanel(2);
        auto* panel = child<EditTaskPanel>(m_window.get(), "panel_EditTask");
        panel->dueFields->edDue->setText("2024-03-29");
        panel->dueFields->cbRepeat->setEditText("last fri monthly");
        QTest::mouseClick(panel->bEditTask_OK, Qt::LeftButton);
        QCOMPARE(toolTip(2), QString("Repeats on the last Friday of every month"));

        m_list->SetSelecterByPK("id", "1");
        child<QAction>(m_window.get(), "ActionTaskRepeat")->trigger();
        auto* dialog = m_window->findChild<DueFieldDialog*>("DueFieldDialog");
        QVERIFY(dialog);
        // An empty box removes the rule, so both the stored rule and the tooltip must be empty
        // afterwards.
        dialog->fields->cbRepeat->setEditText(QString());
        QTest::mouseClick(dialog->findChild<QPushButton*>("bDueFieldOK"), Qt::LeftButton);
        QTRY_VERIFY(!m_window->findChild<DueFieldDialog*>("DueFieldDialog"));
        QCOMPARE(extras(1).repeat, QString());
        QCOMPARE(toolTip(1), QString());
    }

    // Every control of the window is reached by Tab, its mnemonics go to their controls, and the day
    // boxes follow the locale's first day of the week.
    void windowByKeyboard_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QStringList>("controls");
        // Weekly shows the seven day boxes; the yearly row has the month-day, nth and month
        // controls instead.
        QTest::newRow("weekly") << 1 << QStringList{"cbRuleFrequency", "sbRuleInterval",   "chkRuleDay1", "chkRuleDay2",
                                                    "chkRuleDay3",     "chkRuleDay4",      "chkRuleDay5", "chkRuleDay6",
                                                    "chkRuleDay7",     "rbRuleEndNever",   "sbRuleCount", "deRuleUntil",
                                                    "bRepeatRuleOK",   "bRepeatRuleCancel"};
        QTest::newRow("yearly") << 3 << QStringList{"cbRuleFrequency", "sbRuleInterval", "rbRuleSameDay",
                                                    "sbRuleMonthDay",  "cbRuleNth",      "cbRuleNthWeekday",
                                                    "cbRuleMonth",     "rbRuleEndNever", "sbRuleCount",
                                                    "deRuleUntil",     "bRepeatRuleOK",  "bRepeatRuleCancel"};
    }
    void windowByKeyboard()
    {
        QFETCH(int, frequency);
        QFETCH(QStringList, controls);
        start();
        RepeatRuleDialog* dialog = chooseCustom(child<DueFieldsEditor>(m_window.get(), "newDueFields"));
        QVERIFY(dialog);
        // The frequency is set before tabbing so that only the controls of that frequency are
        // visible and reachable.
        dialog->cbFrequency->setCurrentIndex(frequency);
        dialog->cbFrequency->setFocus();
        QSet<QString> reached;
        // Forty presses exceed both lists (14 and 12 names), so focus wraps round the whole chain;
        // the set counts a control once, and only reaching it is checked, not the order.
        for (int i = 0; i < 40; ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const QString& name : controls) {
            QVERIFY2(reached.contains(name), qPrintable(name));
        }

        const QList<std::pair<char, const char*>> mnemonics{
            {'r', "cbRuleFrequency"}, {'v', "sbRuleInterval"}, {'n', "rbRuleEndNever"}, {'a', "rbRuleEndCount"}};
        for (const auto& [key, name] : mnemonics) {
            // Alt plus the letter is sent to the dialog, which moves focus to the labelled
            // control.
            QTest::keyClick(dialog, key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(name));
        }
        // A mnemonic clicks its radio button a moment later, as a click shows.
        QTRY_VERIFY(dialog->rbEndCount->isChecked());

        // The days in the locale's order: the first box is the locale's first day.
        const QLocale before;
        // The default locale is read when a dialog is built, so it is set before each construction
        // and restored afterwards to keep other tests unaffected.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::unique_ptr<RepeatRuleDialog> us(new RepeatRuleDialog({}, {}, nullptr));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::unique_ptr<RepeatRuleDialog> de(new RepeatRuleDialog({}, {}, nullptr));
        QLocale::setDefault(before);
        const auto firstBox = [](RepeatRuleDialog* d) {
            // Direct children come in creation order, so the first box is the one laid out first.
            return d->gbWeekdays->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly).first()->objectName();
        };
        // The US week starts on Sunday (ISO 7) and the German week on Monday (ISO 1).
        QCOMPARE(firstBox(us.get()), QString("chkRuleDay7"));
        QCOMPARE(firstBox(de.get()), QString("chkRuleDay1"));
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test, feeding each _data
// slot's rows to the test of the same name.
QTEST_MAIN(TestGuiRepeatBox)
#include "tst_gui_repeatbox.moc"
