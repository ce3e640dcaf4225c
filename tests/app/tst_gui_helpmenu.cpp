/*
 * Tests the task window's Help menu and its keyboard commands, each against a freshly built
 * TFormTasks inside a TestEnv that is made once for the whole run. init clears the global exit
 * flag, then builds and shows the window and waits until it is exposed. cleanup closes any dialogs
 * still open, destroys the window and clears the command-line parameters, so a server set by one
 * test does not reach the next. RecordingLauncher stands in for the shell while it lives and
 * records the URLs it is asked to open. topLevel finds the visible forms that menu commands open,
 * by their object names.
 */
#include "app/ui/formtasks.h"
#include "common/apperror.h"
#include "common/appstate.h"
#include "common/cmdline.h"
#include "common/shell.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTreeWidget>

namespace {
class RecordingLauncher : public ShellLauncher
{
public:
    // Registering in the constructor and clearing in the destructor ties the override to the
    // object's scope; URLs opened while it lives go into opened, and openUrl reports success.
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    // Returns false without starting anything.
    bool startDetached(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
    QList<QUrl> opened;
};

// Returns the first visible top-level widget with this object name, or nullptr; hidden widgets
// with the name are skipped, so a closed form is not found.
QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}
} // namespace

class TestHelpMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void init()
    {
        // The exit flag is global; clearing it keeps a value left by an earlier test from reaching
        // the new window.
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // Forms such as the shortcuts window stay open after a test; closing every dialog keeps
        // topLevel from finding one that an earlier test left behind.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w)) {
                w->close();
            }
        }
        m_window.reset();
        // Drops the server that supportForumWithServer sets, so later tests run without one.
        SetCommandLineParameters({});
    }

    void entries()
    {
        auto* help = m_window->findChild<QMenu*>("miHelp");
        QVERIFY(help);
        QCOMPARE(help->title(), QString("&Help"));
        QStringList captions;
        for (QAction* a : help->actions()) {
            captions.append(a->text());
        }
        // The empty caption is an entry with no text, such as a separator.
        QCOMPARE(captions, (QStringList{"Keyboard shortcuts", "", "Feedback", "Support forums", "Check for Updates...",
                                        "About"}));
    }

    // Every keyboard command of the window sits in a menu that shows its keys, and the shortcuts
    // window lists each of them; it does not block.
    void everyCommandIsInAMenuWithItsKeys()
    {
        // Direct children only: these are the actions the window itself owns.
        const QList<QAction*> commands = m_window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList listed;
        for (const auto& [keys, command] : m_window->keyboardShortcuts()) {
            // Each row reads keys=command, for example "F2=" followed by the command's name.
            listed << keys + u'=' + command;
        }
        int checked = 0;
        for (QAction* action : commands) {
            if (action->shortcuts().isEmpty()) {
                continue;
            }
            ++checked;
            bool inMenu = false;
            for (QObject* owner : action->associatedObjects()) {
                // The action counts as in a menu if any object it is associated with is a QMenu.
                inMenu = inMenu || qobject_cast<QMenu*>(owner);
            }
            QVERIFY2(inMenu, qPrintable(action->objectName()));
            // A caption beginning with "Action" is rejected, so each command must show a real
            // name.
            QVERIFY2(!action->text().startsWith("Action"), qPrintable(action->objectName()));
            const QString keys = action->shortcut().toString(QKeySequence::NativeText);
            // filter matches substrings, so the keys need only appear somewhere in a row,
            // including a row that lists several keys.
            QVERIFY2(listed.filter(keys).size() > 0, qPrintable(keys));
        }
        // Requiring at least 20 keyed actions stops the loop from passing because it found none.
        QVERIFY(checked >= 20);
        for (const char* key : {"Ctrl+P", "Ctrl+N", "Ctrl+M", "Ctrl+Up", "Ctrl+Down", "Ctrl+W", "Ctrl+E",
                                "Ctrl+Shift+F", "Ctrl+Shift+N", "F2"}) {
            // The key must be followed by '=' (the row's last key) or ',' (one of several keys),
            // so for example "Ctrl+N" does not pass on "Ctrl+Shift+N=" alone.
            QVERIFY2(!listed.filter(QString(key) + u'=').isEmpty() || !listed.filter(QString(key) + u',').isEmpty(),
                     key);
        }

        m_window->findChild<QAction*>("miKeyboardShortcuts")->trigger();
        QWidget* shortcuts = topLevel("FormKeyboardShortcuts");
        QVERIFY(shortcuts);
        // No active modal widget means the shortcuts window leaves the main window usable.
        QVERIFY(!QApplication::activeModalWidget());
        auto* list = shortcuts->findChild<QTreeWidget*>("lvKeyboardShortcuts");
        // The dialog lists one row per shortcut, in the order keyboardShortcuts returns them; the
        // first row is compared to confirm the order.
        QCOMPARE(list->topLevelItemCount(), int(listed.size()));
        QCOMPARE(list->topLevelItem(0)->text(0) + u'=' + list->topLevelItem(0)->text(1), listed.first());
        // A second call brings the same window forward.
        QCOMPARE(m_window->showKeyboardShortcuts(), shortcuts);
    }

    // The task's date commands sit in the Tasks menu with keys of their own, and no two commands of the
    // window share a key.
    void dateCommandsHaveKeysOfTheirOwn()
    {
        auto* tasks = m_window->findChild<QMenu*>("miTasks");
        QVERIFY(tasks);
        QStringList captions;
        for (QAction* a : tasks->actions()) {
            // PortableText gives the same key text on every platform, for example "F6".
            captions << a->text() + u'=' + a->shortcut().toString(QKeySequence::PortableText);
        }
        for (const char* entry : {"Due date...=F6", "Reminder...=F7", "Repeat...=F8"}) {
            QVERIFY2(captions.contains(entry), qPrintable(captions.join(" | ")));
        }
        QHash<QString, QString> owners;
        // All descendants this time, so the key check also covers actions that belong to menus and
        // pages.
        for (QAction* action : m_window->findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts()) {
                const QString text = key.toString(QKeySequence::PortableText);
                // owners maps each key text to the first action that used it; a key may repeat
                // only within one action's own shortcut list.
                QVERIFY2(!owners.contains(text) || owners.value(text) == action->objectName(),
                         qPrintable(text + ": " + owners.value(text) + ", " + action->objectName()));
                owners.insert(text, action->objectName());
            }
        }
    }

    // Ctrl+E reaches the notes from a one-line box too (the box would take it as "end of line").
    void ctrlEFromAOneLineBox()
    {
        auto* box = m_window->findChild<QLineEdit*>("edDescription");
        QVERIFY(box);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // The key goes to the box rather than the window, so it has to get past the box's own key
        // handling to switch to the notes page.
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_window->currentPage(), TFormTasks::Page::Pads);
        // Other keys still edit the text.
        m_window->showPage(TFormTasks::Page::Tasks);
        box->setFocus();
        box->setText("abc");
        box->setCursorPosition(0);
        // End moves the cursor from 0 to 3, the length of "abc".
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(box->cursorPosition(), 3);
    }

    // F1 shows the About box with the version text and the update button.
    void f1ShowsAbout()
    {
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        QWidget* about = topLevel("FormAbout");
        QVERIFY(about);
        QVERIFY(about->findChild<QLabel*>("labelVersion")->text().contains("build:"));
        QVERIFY(about->findChild<QPushButton*>("bCheckForUpdates"));

        // Ctrl+B runs the exception report's whole path on demand.
        auto* shortcut = about->findChild<QShortcut*>("shortcutBugReportTest");
        QVERIFY(shortcut);
        QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QString raised;
        // Emitting activated runs the handler at once, so the AppError it throws reaches this
        // catch.
        try {
            emit shortcut->activated();
        } catch (const AppError& e) {
            raised = e.message();
        }
        // raised stays empty when nothing is thrown, so the compare fails in that case too.
        QCOMPARE(raised, "bug report test");
    }

    // Without a server every entry that would send something says so instead.
    void noServerSendsNothing()
    {
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        m_window->findChild<QAction*>("miSupportForums")->trigger();
        QCOMPARE(dialogs.texts(), QStringList{"No vendor server is configured, so there is no support forum to open."});
        // The forum entry only shows the message; no URL is handed to the launcher.
        QVERIFY(launcher.opened.isEmpty());
        m_window->findChild<QAction*>("miCheckForUpdates")->trigger();
        QWidget* upgrade = topLevel("FormUpgrade");
        QVERIFY(upgrade);
        QCOMPARE(upgrade->findChild<QLabel*>("labelStatus")->text(),
                 QString("No update server is configured, so nothing was checked."));
        m_window->findChild<QAction*>("miFeedback")->trigger();
        QWidget* feedback = topLevel("FormFeedback");
        // The feedback form still opens, modal, and shows its no-server label.
        QVERIFY(feedback && feedback->isModal());
        QVERIFY(feedback->findChild<QLabel*>("labelNoServer")->isVisible());
    }

    void supportForumWithServer()
    {
        // With a server set, the forum URL is the server followed by ForumThreads.aspx?AppId=4.
        SetCommandLineParameters({"server=https://vendor.example.org/"});
        RecordingLauncher launcher;
        m_window->findChild<QAction*>("miSupportForums")->trigger();
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl("https://vendor.example.org/ForumThreads.aspx?AppId=4")});
    }

private:
    // Declared before m_window, so it is destroyed after the window.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TFormTasks> m_window;
};

QTEST_MAIN(TestHelpMenu)
#include "tst_gui_helpmenu.moc"
