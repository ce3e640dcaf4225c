/*
 * Builds the window's tray icon and its right-click menu, where every entry forwards
 * QAction::triggered to one of the class's request signals, so the window alone decides what each
 * one does. A single click or a double click on the icon also asks for the window. firstHideNotice
 * reads and sets a stored flag, so the hide notice text is handed out once and comes back empty
 * after that.
 */
#include "traymenu.h"

#include "appicon.h"
#include "settings/ui/storedvalue.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayMenu::TrayMenu(const QString& toolTip, QWidget* window)
    : QObject(window), m_noticeShown(new StoredValue(QStringLiteral("trayNoticeShown"), this))
{
    m_tray = new QSystemTrayIcon(AppIcon(), window);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(toolTip);
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("PopupMenuTray"));
    // One helper serves all seven entries: it names the action and connects its triggered signal
    // straight to the given signal of this object.
    auto addEntry = [this](const char* name, const QString& caption, void (TrayMenu::*signal)()) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, signal);
    };
    addEntry("miTrayShowForm", tr("Show form"), &TrayMenu::showRequested);
    addEntry("miTrayTasks", tr("Rizoz", "the task page: the program's name"), &TrayMenu::tasksRequested);
    addEntry("miTrayDraftPad", tr("Draft Pad"), &TrayMenu::draftPadRequested);
    addEntry("miTrayPads", tr("Notes"), &TrayMenu::notesRequested);
    m_menu->addSeparator();
    addEntry("miTrayNewTask", tr("New task…"), &TrayMenu::newTaskRequested);
    addEntry("miTrayAppendDraft", tr("Append to draft pad…"), &TrayMenu::appendDraftRequested);
    m_menu->addSeparator();
    addEntry("miTrayExit", tr("Exit"), &TrayMenu::exitRequested);
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a single click. A context-menu click and a middle click fall through and
        // leave the window as it is.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
            emit showRequested();
        }
    });
}

QString TrayMenu::firstHideNotice()
{
    if (m_noticeShown->isChecked()) {
        return QString();
    }
    // The flag is set before the text is returned, so the notice counts as given even if the
    // caller never shows it.
    m_noticeShown->setChecked(true);
    return tr("Rizoz Manager is still running here. Click the icon to bring the window back, or choose "
              "Exit from its menu to end the program.");
}
