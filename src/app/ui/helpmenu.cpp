/*
 * Builds the main window's Help menu and the F1 About action, and owns the update component. The
 * constructor first clears what an earlier upgrade left, then creates TTovanaUpgrade and ties its
 * install start to exitRequested. It then adds the menu entries in order and lastly starts the
 * automatic check, which gets the loaded settings through projectLoad. Feedback and About open as
 * application-modal windows parented to the main window, shown without waiting for them to close.
 */
#include "helpmenu.h"

#include "common/dialogservice.h"
#include "common/shell.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "net/ui/formabout.h"
#include "net/ui/formfeedback.h"
#include "net/ui/ttovanaupgrade.h"
#include "net/upgrade.h"
#include "settings/ui/ttovanaproject.h"
#include "settings/vendorserver.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {
// Appended to the configured vendor server address to form the forum's address.
const QString kSupportForumPath = QStringLiteral("/ForumThreads.aspx?AppId=4");
} // namespace

HelpMenu::HelpMenu(QMainWindow* window, TTovanaProject* settings) : QObject(window), m_window(window)
{
    // A build downloaded by an earlier run has done its work by now.
    CleanUpAfterUpgrade();

    m_upgrade = new TTovanaUpgrade(window);
    // Once an installer starts, the program is asked to end the same way "Exit" ends it, so the
    // installer can replace it.
    connect(m_upgrade, &TTovanaUpgrade::installStarted, this, &HelpMenu::exitRequested);
    QMenu* help = window->menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("miHelp"));
    m_menu = help;
    // Each entry gets an object name and is connected with this HelpMenu as context, so the lambda
    // is dropped with it.
    auto addEntry = [this, help](const char* name, const QString& caption, const std::function<void()>& run) {
        QAction* action = help->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, run);
    };
    addEntry("miKeyboardShortcuts", tr("Keyboard shortcuts"), [this] { emit keyboardShortcutsRequested(); });
    help->addSeparator();
    addEntry("miFeedback", tr("Feedback"), [this] { showFeedback(); });
    addEntry("miSupportForums", tr("Support forums"), [] {
        const QString url = VendorServerAddress(kSupportForumPath);
        // An empty address means no vendor server is configured; the user is told instead of an
        // empty link being opened.
        if (url.isEmpty()) {
            ShowInfo(tr("No vendor server is configured, so there is no support forum to open."));
            return;
        }
        OpenDocument(url);
    });
    addEntry("miCheckForUpdates", tr("Check for Updates..."), [this] { m_upgrade->Execute(true); });
    // About is owned by the window and added to it as well as to the menu, so F1 works anywhere in
    // that window while the menu is closed.
    m_about = new QAction(tr("About"), window);
    m_about->setObjectName(QStringLiteral("ActionHelp"));
    m_about->setShortcut(QKeySequence(Qt::Key_F1));
    m_about->setShortcutContext(Qt::WindowShortcut);
    connect(m_about, &QAction::triggered, this, &HelpMenu::showAbout);
    window->addAction(m_about);
    help->addAction(m_about);

    // The automatic check asks once per start; it waits for the settings (and the server address).
    connect(settings, &TTovanaProject::projectLoad, m_upgrade, &TTovanaUpgrade::settingsLoaded);
    // Called after the projectLoad connection so the check can receive the settings when they
    // arrive.
    m_upgrade->startAutomaticCheck();
}

void HelpMenu::showFeedback()
{
    auto* form = new TFormFeedback(m_window);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}

void HelpMenu::showAbout()
{
    auto* about = new TFormAbout(QStringLiteral("tasks"), m_window);
    about->setWindowModality(Qt::ApplicationModal);
    InstallBugReportShortcut(about); // Ctrl+B raises "bug report test"
    about->show();
}
