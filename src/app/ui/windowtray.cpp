/*
 * Decides when the main window's tray icon shows, and hides the window to the tray. When available
 * is unset or reports no notification area, the window is minimised instead. With "Minimize to
 * tray", a minimise starts a 100 ms repeating timer.
 */
#include "windowtray.h"

#include "settingspanel.h"
#include "traymenu.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

WindowTray::WindowTray(const QString& title, QWidget* window, SettingsPanel& settings)
    : QObject(window), m_window(window), m_settings(settings), m_menu(new TrayMenu(title, window))
{
    m_timerHideWhenIconic = new QTimer(this);
    m_timerHideWhenIconic->setObjectName(QStringLiteral("timerHideWhenIconic"));
    m_timerHideWhenIconic->setInterval(100);
    // The timer keeps firing until hideWhenIconic sees the window minimised; it then stops the
    // timer and hides the window.
    connect(m_timerHideWhenIconic, &QTimer::timeout, this, &WindowTray::hideWhenIconic);
    connect(&settings, &SettingsPanel::alwaysShowTrayIconChanged, this, &WindowTray::update);
}

QSystemTrayIcon* WindowTray::icon() const
{
    return m_menu->icon();
}

bool WindowTray::usable() const
{
    return available && available();
}

void WindowTray::update()
{
    const bool closed = windowClosed && windowClosed();
    // Example: a shown window with "Always show" off hides the icon, and a hidden window shows it,
    // unless windowClosed reports true.
    icon()->setVisible(!closed && usable() && (m_window->isHidden() || m_settings.alwaysShowTrayIcon()));
}

void WindowTray::hideWindow()
{
    if (!usable()) {
        if (!m_window->isMinimized()) {
            m_window->showMinimized();
        }
        return;
    }
    // The icon is shown before the window hides, so the hidden window can be reached again.
    icon()->show();
    m_window->hide();
    // A window that vanishes looks like a program that ended: say once where it went.
    const QString text = m_menu->firstHideNotice();
    if (!text.isEmpty() && notice) {
        notice(text);
    }
}

void WindowTray::showMessage(const QString& title, const QString& body)
{
    // A hidden icon drops the balloon rather than showing it.
    if (icon()->isVisible()) {
        icon()->showMessage(title, body, QSystemTrayIcon::Information);
    }
}

void WindowTray::windowMinimized()
{
    if (m_settings.minimizeToTray() && usable()) {
        m_timerHideWhenIconic->start();
    }
}

void WindowTray::hideWhenIconic()
{
    if (m_window->isMinimized()) {
        m_timerHideWhenIconic->stop();
        hideWindow();
    }
}
