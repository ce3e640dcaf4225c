#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "notes/padstore.h"
#include "notes/ui/padspage.h"
#include "settings/settingsfilenames.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void init()
    {
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void firstShowRunsOnce()
    {
        QVERIFY2(m_dialogs.shown().isEmpty(), qPrintable(m_dialogs.texts().join('\n')));
        int runs = 0;
        m_window->hide();
        m_window->onFirstShowDone = [&runs] { ++runs; };
        m_window->show();
        QVERIFY(m_window->flagApplicationInitialized);
        QCOMPARE(runs, 0);
        QCOMPARE(page(), QStringLiteral("tsTasks"));
    }

    // By the mouse, and as a screen reader presses a page button (it toggles it).
    void pageButtonsSwitchPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("filtersVisible");
        QTest::addColumn<bool>("screenReader");
        for (const bool reader : {false, true}) {
            const QString by = reader ? " (screen reader)" : "";
            QTest::newRow(qPrintable("draft pad" + by)) << "bMain_Draftpad"
                                                        << "tsDraftPad" << false << reader;
            QTest::newRow(qPrintable("notes" + by)) << "bMain_Pads"
                                                    << "tsPads" << false << reader;
            QTest::newRow(qPrintable("tasks" + by)) << "bMain_Tasks"
                                                    << "tsTasks" << true << reader;
        }
        QTest::newRow("statistics") << "bMain_Statistics"
                                    << "tsTasksStatistics" << false << false;
    }
    void pageButtonsSwitchPages()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(bool, filtersVisible);
        QFETCH(bool, screenReader);
        m_window->showPage(TFormTasks::Page::Statistics);
        auto* b = m_window->findChild<QAbstractButton*>(button);
        QVERIFY(b);
        if (screenReader) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(b);
            QVERIFY(read && read->actionInterface());
            read->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(this->page(), page);
        QVERIFY(b->isChecked());
        // The task filters and the record counts show with the task list only.
        QCOMPARE(m_window->findChild<QWidget*>("panelTopFilters")->isVisible(), filtersVisible);
        QCOMPARE(m_window->findChild<QWidget*>("StatusPanel2")->isVisible(), filtersVisible);
    }

    void shortcutsReachPages()
    {
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(page(), QStringLiteral("tsDraftPad"));
        QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), QStringLiteral("tsSettings"));
        // The maintenance page has no button: the one of the page left does not stay lit.
        for (const char* name : {"bMain_Tasks", "bMain_Draftpad", "bMain_Pads", "bMain_Statistics"}) {
            QVERIFY2(!m_window->findChild<QAbstractButton*>(name)->isChecked(), name);
        }
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), QStringLiteral("tsTasksStatistics"));
        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(page(), QStringLiteral("tsTasks"));
    }

    // A page reached by its key is shown once: the statistics are worked out once, not again when the page
    // button it checks reports the change.
    void keyShowsThePageOnce()
    {
        m_window->showPage(TFormTasks::Page::Tasks);
        auto* reports = m_window->findChild<QListWidget*>("lbReportStats");
        QVERIFY(reports);
        QSignalSpy built(reports->model(), &QAbstractItemModel::modelReset);
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), QStringLiteral("tsTasksStatistics"));
        QCOMPARE(built.count(), 1);
    }

    void escapeClosesPanelThenMinimises()
    {
        m_window->openSettingsPanel(0);
        auto* panel = m_window->findChild<QWidget*>("panel_settings");
        QVERIFY(panel->isVisible());
        m_window->escape();
        QVERIFY(!panel->isVisible());
        QVERIFY(!m_window->isMinimized());
        m_window->escape();
        QTRY_VERIFY(m_window->isMinimized() || !m_window->isVisible());
    }

    // Close to the tray only hides the window where a tray can bring it back; without a tray host the
    // close is a real one (a hidden or minimised process nobody can reach would only keep running).
    void closeToTrayKeepsRunningExitCloses_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("hides to the tray") << true;
        QTest::newRow("no tray: closes for real") << false;
    }
    void closeToTrayKeepsRunningExitCloses()
    {
        QFETCH(bool, tray);
        m_window->trayAvailable = [tray] { return tray; };
        QVERIFY(m_window->findChild<QCheckBox*>("cbCloseToTray")->isChecked());
        if (!tray) {
            auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
            editor->insertPlainText("typed before closing");
            QVERIFY(m_window->close());
            QVERIFY(m_window->hasClosed());
            QVERIFY(!m_window->trayIcon()->isVisible());
            QCOMPARE(LoadLines(m_env->dataFolder() + "draftpad.txt"), QStringList{"typed before closing"});
            m_window.reset();
            m_env->resetDataFolder();
            return;
        }
        QVERIFY(!m_window->close());
        QVERIFY(!ExitRequested());
        QVERIFY(m_window->isHidden());
        QVERIFY(m_window->trayIcon()->isVisible());
        m_window->showFromTray();
        QVERIFY(!m_window->trayIcon()->isVisible());
        QVERIFY(!m_window->hasClosed());
        m_window->showNormal();
        m_window->findChild<QCheckBox*>("cbCloseToTray")->setChecked(false);
        QVERIFY(m_window->close());
        QVERIFY(m_window->hasClosed());
        m_window = std::make_unique<TFormTasks>();
        m_window->show();

        m_window->findChild<QCheckBox*>("cbCloseToTray")->setChecked(true);
        m_window->requestExit();
        QVERIFY(ExitRequested());
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_window->hasClosed());
    }

    // The first hide to the tray says once where the window went; not again, not after a restart.
    void firstHideToTrayNoticeComesOnce()
    {
        m_window.reset();
        m_env->resetDataFolder();
        SetExitRequested(false);
        QStringList notices;
        auto start = [this, &notices] {
            m_window = std::make_unique<TFormTasks>();
            m_window->trayAvailable = [] { return true; };
            m_window->trayNotice = [&notices](const QString& text) { notices << text; };
            m_window->show();
        };
        start();
        m_window->hideToTray();
        m_window->showFromTray();
        QVERIFY(!m_window->close());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains("still running") && notices.first().contains("Exit"),
                 qPrintable(notices.first()));
        m_window->requestExit();
        SetExitRequested(false);
        start();
        m_window->hideToTray();
        QCOMPARE(notices.size(), 1);
        m_window->requestExit();
        m_window.reset();
        m_env->resetDataFolder();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
    }

    // "Always show the tray icon" keeps the icon (and its "New task...") while the window shows.
    void alwaysShowTrayIconOption()
    {
        m_window->trayAvailable = [] { return true; };
        QCheckBox* always = m_window->findChild<QCheckBox*>("cbAlwaysShowTrayIcon");
        QVERIFY(always && !always->isChecked());
        QVERIFY(!m_window->trayIcon()->isVisible());
        always->setChecked(true);
        QVERIFY(m_window->trayIcon()->isVisible());
        m_window->hideToTray();
        m_window->showFromTray();
        QVERIFY(m_window->trayIcon()->isVisible());
        always->setChecked(false);
        QVERIFY(!m_window->trayIcon()->isVisible());
        // Without a tray host there is nothing to show.
        m_window->trayAvailable = [] { return false; };
        always->setChecked(true);
        QVERIFY(!m_window->trayIcon()->isVisible());
        always->setChecked(false);
    }

    // Esc in the search box takes the search back first (text, results and the task list's keyword);
    // only the next Esc goes on to the window's own rules.
    void escapeInSearchBoxClearsTheSearchFirst()
    {
        auto* box = m_window->findChild<QLineEdit*>("edSearchPads");
        QVERIFY(box);
        box->setFocus();
        QTest::keyClicks(box, "milk");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_window->findChild<QLineEdit*>("edKeyword")->text(), QStringLiteral("milk"));
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QCOMPARE(m_window->findChild<QLineEdit*>("edKeyword")->text(), QString());
        QVERIFY(!m_window->isMinimized() && m_window->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(m_window->isMinimized() || !m_window->isVisible());
    }

    void optionsSurviveRestart()
    {
        m_window->findChild<QCheckBox*>("cbMinimizeToTray")->setChecked(true);
        m_window->findChild<QCheckBox*>("cbCloseToTray")->setChecked(false);
        m_window->requestExit();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(m_window->findChild<QCheckBox*>("cbMinimizeToTray")->isChecked());
        QVERIFY(!m_window->findChild<QCheckBox*>("cbCloseToTray")->isChecked());
        m_window->findChild<QCheckBox*>("cbMinimizeToTray")->setChecked(false);
        m_window->findChild<QCheckBox*>("cbCloseToTray")->setChecked(true);
        m_window->requestExit();
    }

    // An unreadable categories file is reported as what it is: the file, the reason, what to do, and not
    // as a task database to be moved away.
    void unreadableCategoriesFileIsNamed()
    {
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        QVERIFY(QDir().mkpath(folder + "DoderAzudezidar.ini"));
        m_dialogs.clear();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(!m_window->taskDatabaseReady());
        QCOMPARE(m_dialogs.shown().size(), 1);
        const QString message = m_dialogs.lastText();
        QVERIFY2(message.contains(folder + "DoderAzudezidar.ini (Is a directory)") &&
                     message.contains("Move it away") && !message.contains("tasks.mdb") && !message.contains("_5x"),
                 qPrintable(message));
        m_window.reset();
        m_env->resetDataFolder();
    }

    // The first frame does not wait for the notes: they load right after it, or at once when something
    // needs them first (the notes page, a search, recovered text), with every note in its order.
    void notesLoadAfterFirstFrameOrWhenNeeded_data()
    {
        QTest::addColumn<QString>("firstUse");
        QTest::newRow("none: after the first frame") << "";
        QTest::newRow("notes page") << "page";
        QTest::newRow("search") << "search";
    }
    void notesLoadAfterFirstFrameOrWhenNeeded()
    {
        QFETCH(QString, firstUse);
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        SaveLines({"[pads list]", "Shopping", "Ideas", "[Ideas]", "name=Ideas",
                   "filename=" + folder + "ReradAzev/notepad_Ideas.txt", "[Shopping]", "name=Shopping",
                   "filename=" + folder + "ReradAzev/notepad_Shopping.txt"},
                  folder + "ReradAzev.ini");
        SaveLines({"an idea"}, folder + "ReradAzev/notepad_Ideas.txt");
        SaveLines({"milk and eggs"}, folder + "ReradAzev/notepad_Shopping.txt");
        m_dialogs.clear();
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(m_window->flagApplicationInitialized);
        QVERIFY(!m_window->notesLoadDone());
        auto* tree = m_window->findChild<QTreeWidget*>("tvPads");
        QVERIFY(!tree->isEnabled());

        if (firstUse == "page") {
            m_window->showPage(TFormTasks::Page::Pads);
            QVERIFY(m_window->notesLoadDone());
        } else if (firstUse == "search") {
            m_window->findChild<QLineEdit*>("edSearchPads")->setText("eggs");
            m_window->findChild<QPushButton*>("bSearchPads")->click();
            QVERIFY(m_window->notesLoadDone());
            const QString found = m_window->findChild<QWidget*>("label_result_pads")->property("text").toString();
            QVERIFY2(found.contains("results in 1 pads"), qPrintable(found));
        } else {
            QTRY_VERIFY(m_window->notesLoadDone());
        }
        QVERIFY(tree->isEnabled());
        QStringList names;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            names << (*it)->text(0);
        }
        QCOMPARE(names, (QStringList{"Shopping", "Ideas"}));
        QVERIFY2(m_dialogs.shown().isEmpty(), qPrintable(m_dialogs.texts().join('\n')));
    }

    // Keys typed as soon as the window shows reach its focused box, also when another window of the
    // program (the splash) had the keyboard until then, and while the notes still load.
    void keysTypedAtOnceReachTheFocusedBox()
    {
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        SaveLines({"[pads list]", "Ideas", "[Ideas]", "name=Ideas", "visible=1",
                   "filename=" + folder + "ReradAzev/notepad_Ideas.txt"},
                  folder + "ReradAzev.ini");
        SaveLines({"an idea"}, folder + "ReradAzev/notepad_Ideas.txt");
        QWidget splash;
        splash.show();
        splash.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), splash.windowHandle());
        m_window = std::make_unique<TFormTasks>();
        m_window->onFirstShowDone = [&splash] { splash.close(); };
        m_window->show();
        QVERIFY(!m_window->notesLoadDone());
        QCoreApplication::processEvents();
        QWindow* keyboard = QGuiApplication::focusWindow();
        QCOMPARE(keyboard, m_window->windowHandle());
        QTest::keyClicks(QApplication::focusWidget(), "ab");
        QTRY_VERIFY(m_window->notesLoadDone());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C);
        QCOMPARE(m_window->findChild<QLineEdit*>("edDescription")->text(), QString("abc"));
    }

    // A task database that cannot be opened costs neither the draft pad nor the notes: both load and
    // stay usable, nothing is written over their files, the task page says what is wrong (which file,
    // what to do) with its controls off, and the start-up finishes (splash closed, later copies
    // answered). Once the file is mended, "Try again" opens it.
    void databaseProblemLeavesNotesAndDraftPadWhole()
    {
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        const QByteArray garbage("junk\r\n");
        writeBytes(folder + "tasks.mdb", garbage);
        const QStringList draft{"first line", "second line"};
        SaveLines(draft, folder + "draftpad.txt");
        const QStringList pads{"[pads list]", "Ideas",         "Shopping",
                               "[Ideas]",     "name=Ideas",    "filename=" + folder + "ReradAzev/notepad_Ideas.txt",
                               "[Shopping]",  "name=Shopping", "filename=" + folder + "ReradAzev/notepad_Shopping.txt"};
        SaveLines(pads, folder + "ReradAzev.ini");
        SaveLines({"an idea"}, folder + "ReradAzev/notepad_Ideas.txt");
        SaveLines({"milk"}, folder + "ReradAzev/notepad_Shopping.txt");
        SaveLines({"[cb_InsaneBackup_Draftpad.Checked]", "1", "[cbCloseToTray.Checked]", "0"}, settingsFile());

        m_dialogs.clear();
        int firstShowsDone = 0;
        m_window = std::make_unique<TFormTasks>();
        m_window->onFirstShowDone = [&firstShowsDone] { ++firstShowsDone; };
        m_window->show();
        QVERIFY(!m_window->taskDatabaseReady());
        QCOMPARE(firstShowsDone, 1);
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown().first().kind, ScriptedDialogs::Kind::Error);
        const QString message = m_dialogs.lastText();
        QVERIFY2(message.startsWith("The task database " + folder + "tasks.mdb cannot be opened:\r\n"),
                 qPrintable(message));
        QVERIFY(message.contains("Try again"));

        auto* problem = m_window->findChild<QWidget*>("panelDatabaseProblem");
        QVERIFY(problem->isVisible());
        QCOMPARE(m_window->findChild<QLabel*>("lblDatabaseProblem")->text(), message);
        QVERIFY(!m_window->findChild<QWidget*>("TasksPage")->isEnabled());
        QVERIFY(!m_window->findChild<QAction*>("ActionTasksAddEntry")->isEnabled());
        QVERIFY(!m_window->findChild<QAbstractButton*>("bSaveCategories")->isEnabled());

        auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        QCOMPARE(editor->toPlainText(), draft.join('\n'));
        QVERIFY(!editor->isReadOnly());
        QTRY_VERIFY(m_window->notesLoadDone());
        auto* tree = m_window->findChild<QTreeWidget*>("tvPads");
        QVERIFY(tree->isEnabled());
        QStringList names;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            names << (*it)->text(0);
        }
        QVERIFY2(names.contains("Ideas") && names.contains("Shopping"), qPrintable(names.join(',')));

        // A later show tries again; no second box.
        m_window->hide();
        m_window->show();
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(firstShowsDone, 1);

        // Typing in the draft pad and exiting keeps the loaded text and adds to it.
        m_window->showPage(TFormTasks::Page::DraftPad);
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, "x");
        m_window->requestExit();
        m_window.reset();
        QCOMPARE(LoadLines(folder + "draftpad.txt"), (QStringList{"first line", "second linex"}));
        QCOMPARE(LoadLines(folder + "ReradAzev/notepad_Ideas.txt"), QStringList{"an idea"});
        const QStringList padsAfter = LoadLines(folder + "ReradAzev.ini");
        QVERIFY2(padsAfter.contains("Ideas") && padsAfter.contains("Shopping"), qPrintable(padsAfter.join('|')));
        QFile db(folder + "tasks.mdb");
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.readAll(), garbage);
        db.close();

        // Mended (moved away): "Try again" opens a fresh database and the page comes back.
        SetExitRequested(false);
        m_dialogs.clear();
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(!m_window->taskDatabaseReady());
        QVERIFY(QFile::rename(folder + "tasks.mdb", folder + "tasks.mdb.broken"));
        QTest::mouseClick(m_window->findChild<QAbstractButton*>("bRetryDatabase"), Qt::LeftButton);
        QVERIFY2(m_window->taskDatabaseReady(), qPrintable(m_dialogs.texts().join('\n')));
        QVERIFY(!m_window->findChild<QWidget*>("panelDatabaseProblem")->isVisible());
        QVERIFY(m_window->findChild<QWidget*>("TasksPage")->isEnabled());
        QVERIFY(m_window->findChild<QAction*>("ActionTasksAddEntry")->isEnabled());
        m_window.reset();
        m_env->resetDataFolder();
    }

    // The backup folder may hold the only copies of the user's work: it is cleared only when the
    // settings file was read and said both backups are off.
    void backupFolderClearedOnlyOnStoredChoice_data()
    {
        QTest::addColumn<QByteArray>("settings"); // "missing", "folder" (unreadable) or the file's bytes
        QTest::addColumn<bool>("cleared");
        QTest::newRow("no settings file") << QByteArray("missing") << false;
        QTest::newRow("empty file (full disk at exit)") << QByteArray() << false;
        QTest::newRow("unreadable file") << QByteArray("folder") << false;
        QTest::newRow("both off, stored") << QByteArray("[cb_InsaneBackup_Tasks.Checked]\r\n0\r\n"
                                                        "[cb_InsaneBackup_Draftpad.Checked]\r\n0")
                                          << true;
        QTest::newRow("one on, stored") << QByteArray("[cb_InsaneBackup_Tasks.Checked]\r\n1\r\n"
                                                      "[cb_InsaneBackup_Draftpad.Checked]\r\n0")
                                        << false;
    }
    void backupFolderClearedOnlyOnStoredChoice()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, cleared);
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        if (settings == "folder") {
            QVERIFY(QDir().mkpath(settingsFile()));
        } else if (settings != "missing") {
            writeBytes(settingsFile(), settings);
        }
        const QString snapshot = folder + "RecycledTasks/tasks_20240101_120000_000.txt";
        SaveLines({"id\tcategory"}, snapshot);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QCOMPARE(!QFile::exists(snapshot), cleared);
        m_window.reset();
        m_env->resetDataFolder();
    }

    // The session manager's checkpoint saves everything and the program goes on; the real end is a
    // quit.
    void sessionCheckpointSavesAndKeepsRunning()
    {
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::ControlModifier);
        auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        QTRY_VERIFY(editor->hasFocus());
        editor->clear();
        QTest::keyClicks(editor, "checkpoint");
        QFile::remove(settingsFile());
        QFile::remove(m_env->dataFolder() + SessionFileName(exeName()));
        m_window->commitSessionData();
        QCOMPARE(LoadLines(m_env->dataFolder() + "draftpad.txt"), QStringList{"checkpoint"});
        QVERIFY(!editor->document()->isModified());
        QVERIFY(QFile::exists(settingsFile()));
        QVERIFY(QFile::exists(m_env->dataFolder() + SessionFileName(exeName())));
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->hasClosed());
        QVERIFY(!ExitRequested());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete); // leaves an empty draft pad for the next test
        m_window->requestExit();
    }

    void resetColumnsTakesEffectAtNextStart()
    {
        const QString file = m_env->dataFolder() + "columns_TasksDbListView1.ini";
        m_window->requestExit(); // the list writes its layout when the window goes
        m_window.reset();
        QVERIFY(QFile::exists(file));
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QTest::mouseClick(m_window->findChild<QAbstractButton*>("bResetColumns"), Qt::LeftButton);
        QCOMPARE(m_dialogs.lastText(), QStringLiteral("Please restart the program for the operation to complete."));
        m_window->requestExit();
        m_window.reset();
        QVERIFY(QFile::exists(file));

        // The next start discards the stored layout before the list reads it.
        SetExitRequested(false);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("garbage that would be read\r\n");
        }
        m_window = std::make_unique<TFormTasks>();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(m_env->dataFolder() + "columns_reset.request"));
        m_window->show();
    }

    void exitSavesTheDraftPadAndSnapshots()
    {
        m_window->findChild<QCheckBox*>("cb_InsaneBackup_Tasks")->setChecked(true);
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::ControlModifier);
        auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, "typed before exit");
        m_window->requestExit();

        QCOMPARE(LoadLines(m_env->dataFolder() + "draftpad.txt"), QStringList{"typed before exit"});
        const QStringList snapshots = QDir(m_env->dataFolder() + "RecycledTasks").entryList({"tasks_*.txt"});
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(LoadLines(m_env->dataFolder() + "RecycledTasks/" + snapshots.first()),
                 QStringList{"id\tcategory\tdescription\tinput_date\tpriority"});
        m_window.reset();
        m_env->resetDataFolder();
    }

    void idleTimerWritesReadyUntilExit()
    {
        QTRY_COMPARE(m_window->statusText(TFormTasks::StatusState), QStringLiteral("Ready"));
        m_window->showSaveNote("Saved (3 ms)");
        auto* note = m_window->findChild<QLabel*>("StatusPanel1");
        QCOMPARE(note->width(), 100);
        // A longer note (another language's) is not cut.
        m_window->showSaveNote("Gespeichert (12345 ms)");
        QVERIFY(note->width() > note->fontMetrics().horizontalAdvance(note->text()));
        QTRY_COMPARE_WITH_TIMEOUT(note->text(), QString(), 10000);
    }

    // Quitting on a full disk: the text that could not be saved goes to the recovery folder (or the
    // message says that even that failed), the close shows one message naming every failed file and
    // where the text went, and the next start puts the text back where it was typed, unsaved.
    void fullDiskCloseKeepsTextAndOffersIt_data()
    {
        QTest::addColumn<bool>("recoveryRoom");
        QTest::newRow("recovery folder has room") << true;
        QTest::newRow("no room even for that") << false;
    }
    void fullDiskCloseKeepsTextAndOffersIt()
    {
        QFETCH(bool, recoveryRoom);
        FullDisk disk(512);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        // The recovery folder on a disk of its own, so the data disk can be full while it has room.
        FullDisk recoveryDisk(256);
        RIZOZ_REQUIRE_FULL_DISK(recoveryDisk);
        m_window.reset();
        const QString data = disk.path() + "data/";
        SetAppSettingsFolder(data);
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::link(ExcludeTrailingSlash(recoveryDisk.path()), data + "Recovered"));
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QTRY_VERIFY(m_window->notesLoadDone());
        auto* pads = m_window->findChild<PadsPage*>();
        pads->bAddPadClick();
        TPadEntry* note = pads->store().FindPadByName("note_1");
        QVERIFY(note);
        pads->store().waitForWrites();
        QPlainTextEdit* noteEditor = pads->editorOf(note);
        auto* draft = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        m_dialogs.clear();

        disk.fill();
        if (!recoveryRoom) {
            recoveryDisk.fill();
        }
        QTest::keyClicks(draft, "typed into the draft");
        QTest::keyClicks(noteEditor, "typed into the note");
        m_window->requestExit();
        QVERIFY(m_window->hasClosed());

        // One message, naming the files, the reason, and where the text went.
        QVERIFY2(m_dialogs.shown().size() == 1, qPrintable(m_dialogs.texts().join("\n---\n")));
        const QString message = m_dialogs.lastText();
        for (const QString& part :
             QStringList{data + "draftpad.txt", note->fn, QStringLiteral("No space left on device"),
                         QStringLiteral("The draft pad: "), QStringLiteral("The note \"note_1\": ")}) {
            QVERIFY2(message.contains(part), qPrintable(part + "\n---\n" + message));
        }
        QCOMPARE(message.count(data + "draftpad.txt ("), 1);
        if (!recoveryRoom) {
            QCOMPARE(message.count("could not be kept either"), 2);
            QVERIFY(PendingRecoveryFiles(data).isEmpty());
            m_window.reset();
            m_env->resetDataFolder();
            return;
        }
        QCOMPARE(message.count("kept in " + RecoveryFolder(data)), 2);
        QCOMPARE(PendingRecoveryFiles(data).size(), 2);
        m_window.reset();

        // The next start offers both and puts them back, as unsaved text.
        disk.release();
        m_dialogs.clear();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        RecoveredTextDialog* offer = nullptr;
        QTRY_VERIFY((offer = recoveredTextDialog()) != nullptr);
        QCOMPARE(offer->list()->topLevelItemCount(), 2);
        QTest::mouseClick(offer->findChild<QPushButton*>("bRestoreRecovered"), Qt::LeftButton);
        QVERIFY2(m_dialogs.shown().isEmpty(), qPrintable(m_dialogs.texts().join('\n')));
        draft = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        QCOMPARE(draft->toPlainText(), QStringLiteral("typed into the draft"));
        QVERIFY(draft->document()->isModified());
        pads = m_window->findChild<PadsPage*>();
        note = pads->store().FindPadByName("note_1");
        QCOMPARE(pads->editorOf(note)->toPlainText(), QStringLiteral("typed into the note"));
        QVERIFY(pads->editorOf(note)->document()->isModified());
        // Not written over the files until saved.
        QCOMPARE(LoadLines(data + "draftpad.txt"), QStringList{});
        QVERIFY(PendingRecoveryFiles(data).isEmpty());
        m_window->requestExit();
        QCOMPARE(LoadLines(data + "draftpad.txt"), QStringList{"typed into the draft"});
        m_window.reset();
        m_env->resetDataFolder();
    }

    // The session manager's "die" (a quit of the application) ends the program with the full close
    // work, even when closing the window only hides it to the tray.
    void sessionQuitClosesDespiteCloseToTray()
    {
        m_window->trayAvailable = [] { return true; };
        QVERIFY(m_window->findChild<QCheckBox*>("cbCloseToTray")->isChecked());
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isHidden());
        auto* editor = m_window->findChild<QPlainTextEdit*>("DraftPadEditor");
        editor->insertPlainText("typed before logout");
        QFile::remove(settingsFile());
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        QVERIFY(m_window->hasClosed());
        QCOMPARE(LoadLines(m_env->dataFolder() + "draftpad.txt"), QStringList{"typed before logout"});
        QVERIFY(QFile::exists(settingsFile()));
        m_window.reset();
        m_env->resetDataFolder();
    }

private:
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The settings files are named after the running executable (this test program).
    static QString exeName() { return QFileInfo(ExePath()).fileName(); }
    QString settingsFile() const { return m_env->dataFolder() + SettingsFileName(exeName()); }
    static RecoveredTextDialog* recoveredTextDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<RecoveredTextDialog*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    QString page() const { return m_window->findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(); }

    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
};

QTEST_MAIN(TestMainWindow)
#include "tst_gui_mainwindow.moc"
