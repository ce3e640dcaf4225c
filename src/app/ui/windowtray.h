#pragma once

#include <QObject>

#include <functional>

class QSystemTrayIcon;
class QTimer;
class QWidget;
class SettingsPanel;
class TrayMenu;

// The main window's place in the tray: its icon and menu (TrayMenu), when the icon shows, hiding the
// window there (minimising it when the desktop has no notification area), and "Minimize to tray".
class WindowTray : public QObject
{
    Q_OBJECT

public:
    WindowTray(const QString& title, QWidget* window, SettingsPanel& settings);

    // Whether the desktop has a notification area.
    std::function<bool()> available;
    // The one notice of the first hide to the tray.
    std::function<void(const QString& text)> notice;
    // The window closed for good: the icon stays hidden.
    std::function<bool()> windowClosed;

    TrayMenu& menu() const { return *m_menu; }
    QSystemTrayIcon* icon() const;
    bool usable() const;
    // The icon shows while the window is hidden, and always with "Always show the tray icon".
    void update();
    // Hides the window to the tray; without a tray the window would become unreachable: it minimises.
    void hideWindow();
    // A balloon at the icon, while it shows.
    void showMessage(const QString& title, const QString& body);
    // The window was minimised: with "Minimize to tray" it goes to the tray once it is iconic.
    void windowMinimized();

private:
    void hideWhenIconic();

    QWidget* m_window;
    SettingsPanel& m_settings;
    TrayMenu* m_menu;
    QTimer* m_timerHideWhenIconic;
};
