#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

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

    void pageButtonsSwitchPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("filtersVisible");
        QTest::newRow("draft pad") << "bMain_Draftpad"
                                   << "tsDraftPad" << true;
        QTest::newRow("notes") << "bMain_Pads"
                               << "tsPads" << true;
        QTest::newRow("statistics") << "bMain_Statistics"
                                    << "tsTasksStatistics" << false;
        QTest::newRow("tasks") << "bMain_Tasks"
                               << "tsTasks" << true;
    }
    void pageButtonsSwitchPages()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(bool, filtersVisible);
        m_window->showPage(TFormTasks::Page::Statistics);
        auto* b = m_window->findChild<QAbstractButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(this->page(), page);
        QVERIFY(b->isChecked());
        QCOMPARE(m_window->findChild<QWidget*>("panelTopFilters")->isVisible(), filtersVisible);
    }

    void shortcutsReachPages()
    {
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(page(), QStringLiteral("tsDraftPad"));
        QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), QStringLiteral("tsSettings"));
        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(page(), QStringLiteral("tsTasks"));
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

    void closeToTrayKeepsRunningExitCloses()
    {
        QVERIFY(m_window->cbCloseToTray()->isChecked());
        QVERIFY(!m_window->close());
        QVERIFY(!ExitRequested());
        m_window->showNormal();
        m_window->cbCloseToTray()->setChecked(false);
        QVERIFY(m_window->close());

        m_window->show();
        m_window->cbCloseToTray()->setChecked(true);
        m_window->requestExit();
        QVERIFY(ExitRequested());
        QVERIFY(!m_window->isVisible());
    }

    void optionsSurviveRestart()
    {
        m_window->cbMinimizeToTray()->setChecked(true);
        m_window->cbCloseToTray()->setChecked(false);
        m_window->requestExit();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(m_window->cbMinimizeToTray()->isChecked());
        QVERIFY(!m_window->cbCloseToTray()->isChecked());
        m_window->cbMinimizeToTray()->setChecked(false);
        m_window->cbCloseToTray()->setChecked(true);
        m_window->requestExit();
    }

    void garbageDatabaseIsReportedAndKept()
    {
        m_window.reset();
        const QString folder = m_env->resetDataFolder();
        const QByteArray garbage("this is not a database, just some text\r\n");
        {
            QFile f(folder + "tasks.mdb");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        m_dialogs.clear();
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->flagApplicationInitialized);
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown().first().kind, ScriptedDialogs::Kind::Error);
        QFile f(folder + "tasks.mdb");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
        m_env->resetDataFolder();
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
        QTRY_COMPARE_WITH_TIMEOUT(note->text(), QString(), 10000);
    }

private:
    QString page() const { return m_window->findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(); }

    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
};

QTEST_MAIN(TestMainWindow)
#include "tst_gui_mainwindow.moc"
