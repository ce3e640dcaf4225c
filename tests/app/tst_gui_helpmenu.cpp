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
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTest>

namespace {
class RecordingLauncher : public ShellLauncher
{
public:
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool startDetached(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
    QList<QUrl> opened;
};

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
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w)) {
                w->close();
            }
        }
        m_window.reset();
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
        QCOMPARE(captions, (QStringList{"Feedback", "Support forums", "Check for Updates...", "About"}));
    }

    // F1 shows the About box with the version text and the update link.
    void f1ShowsAbout()
    {
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        QWidget* about = topLevel("FormAbout");
        QVERIFY(about);
        QVERIFY(about->findChild<QLabel*>("labelVersion")->text().contains("build:"));
        QVERIFY(about->findChild<QLabel*>("linkCheckForUpdates"));

        // Ctrl+B runs the exception report's whole path on demand.
        auto* shortcut = about->findChild<QShortcut*>("shortcutBugReportTest");
        QVERIFY(shortcut);
        QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QString raised;
        try {
            emit shortcut->activated();
        } catch (const AppError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, "bug report test");
    }

    // Without a server every entry that would send something says so instead.
    void noServerSendsNothing()
    {
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        m_window->findChild<QAction*>("miSupportForums")->trigger();
        QCOMPARE(dialogs.texts(), QStringList{"No vendor server is configured, so there is no support forum to open."});
        QVERIFY(launcher.opened.isEmpty());
        m_window->findChild<QAction*>("miCheckForUpdates")->trigger();
        QWidget* upgrade = topLevel("FormUpgrade");
        QVERIFY(upgrade);
        QCOMPARE(upgrade->findChild<QLabel*>("labelStatus")->text(),
                 QString("No update server is configured, so nothing was checked."));
        m_window->findChild<QAction*>("miFeedback")->trigger();
        QWidget* feedback = topLevel("FormFeedback");
        QVERIFY(feedback && feedback->isModal());
        QVERIFY(feedback->findChild<QLabel*>("labelNoServer")->isVisible());
    }

    void supportForumWithServer()
    {
        SetCommandLineParameters({"server=https://vendor.example.org/"});
        RecordingLauncher launcher;
        m_window->findChild<QAction*>("miSupportForums")->trigger();
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl("https://vendor.example.org/ForumThreads.aspx?AppId=4")});
    }

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TFormTasks> m_window;
};

QTEST_MAIN(TestHelpMenu)
#include "tst_gui_helpmenu.moc"
