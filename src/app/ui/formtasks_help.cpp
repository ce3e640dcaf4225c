// The "&Help" menu, F1 and the update component of the main window.
#include "common/dialogservice.h"
#include "common/shell.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formtasks.h"
#include "net/ui/formabout.h"
#include "net/ui/formfeedback.h"
#include "net/ui/ttovanaupgrade.h"
#include "net/upgrade.h"
#include "settings/ui/ttovanaproject.h"
#include "settings/vendorserver.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
const QString kSupportForumPath = QStringLiteral("/ForumThreads.aspx?AppId=4");
} // namespace

void TFormTasks::setUpHelpMenu()
{
    // A build downloaded by an earlier run has done its work by now.
    CleanUpAfterUpgrade();

    TovanaUpgrade1 = new TTovanaUpgrade(this);
    // The new build's installer replaces this program: it ends as at "Exit".
    connect(TovanaUpgrade1, &TTovanaUpgrade::installStarted, this, &TFormTasks::requestExit);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("miHelp"));
    m_helpMenu = help;
    auto addEntry = [this, help](const char* name, const QString& caption, const std::function<void()>& run) {
        QAction* action = help->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, run);
    };
    addEntry("miKeyboardShortcuts", QStringLiteral("Keyboard shortcuts"), [this] { showKeyboardShortcuts(); });
    help->addSeparator();
    addEntry("miFeedback", QStringLiteral("Feedback"), [this] { showFeedback(); });
    addEntry("miSupportForums", QStringLiteral("Support forums"), [] {
        const QString url = VendorServerAddress(kSupportForumPath);
        if (url.isEmpty()) {
            ShowInfo(QStringLiteral("No vendor server is configured, so there is no support forum to open."));
            return;
        }
        OpenDocument(url);
    });
    addEntry("miCheckForUpdates", QStringLiteral("Check for Updates..."), [this] { TovanaUpgrade1->Execute(true); });
    m_actionHelp = new QAction(QStringLiteral("About"), this);
    m_actionHelp->setObjectName(QStringLiteral("ActionHelp"));
    m_actionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    m_actionHelp->setShortcutContext(Qt::WindowShortcut);
    connect(m_actionHelp, &QAction::triggered, this, &TFormTasks::showAbout);
    addAction(m_actionHelp);
    help->addAction(m_actionHelp);

    // The automatic check asks once per start; it waits for the settings (and the server address).
    connect(ApplicationSettings, &TTovanaProject::projectLoad, TovanaUpgrade1, &TTovanaUpgrade::settingsLoaded);
    TovanaUpgrade1->startAutomaticCheck();
}

void TFormTasks::showFeedback()
{
    auto* form = new TFormFeedback(this);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}

void TFormTasks::showAbout()
{
    auto* about = new TFormAbout(QStringLiteral("tasks"), this);
    about->setWindowModality(Qt::ApplicationModal);
    InstallBugReportShortcut(about); // Ctrl+B raises "bug report test"
    about->show();
}
