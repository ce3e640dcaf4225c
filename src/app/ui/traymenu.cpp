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
    auto addEntry = [this](const char* name, const QString& caption, void (TrayMenu::*signal)()) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, signal);
    };
    addEntry("miTrayShowForm", QStringLiteral("Show form"), &TrayMenu::showRequested);
    addEntry("miTrayTasks", QStringLiteral("Rizoz"), &TrayMenu::tasksRequested);
    addEntry("miTrayDraftPad", QStringLiteral("Draft Pad"), &TrayMenu::draftPadRequested);
    addEntry("miTrayPads", QStringLiteral("Notes"), &TrayMenu::notesRequested);
    m_menu->addSeparator();
    addEntry("miTrayNewTask", QStringLiteral("New task\u2026"), &TrayMenu::newTaskRequested);
    addEntry("miTrayAppendDraft", QStringLiteral("Append to draft pad\u2026"), &TrayMenu::appendDraftRequested);
    m_menu->addSeparator();
    addEntry("miTrayExit", QStringLiteral("Exit"), &TrayMenu::exitRequested);
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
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
    m_noticeShown->setChecked(true);
    return QStringLiteral("Rizoz Manager is still running here. Click the icon to bring the window back, or choose "
                          "Exit from its menu to end the program.");
}
