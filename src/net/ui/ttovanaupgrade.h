#pragma once

#include "net/ui/formupgrade.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TThreadCheckUpdates;

// The update component of the main window: the automatic check once per start, and the "Live
// Update" window on request. The service's URL is the configured vendor server's; without one the
// automatic check sends nothing and the window says that no server is configured.
class TTovanaUpgrade : public QObject
{
    Q_OBJECT

public:
    explicit TTovanaUpgrade(QWidget* ownerForm);
    ~TTovanaUpgrade() override;

    // The vendor server's update service, or empty when no server is configured.
    static QString UpgradeUrl();
    QString WindowTitle = QStringLiteral("Tovana Rizoz Manager");
    bool NewVersionFound = false;

    // Starts the background check; it waits for settingsLoaded() before it asks anything.
    void startAutomaticCheck(int delayMs = 5000);
    // Call when the settings file has been read (the server address is known then).
    void settingsLoaded();
    // Check and show the window: always with forceShow, else only when a higher build is offered.
    void Execute(bool forceShow, const QString& responseStr = QString());
    TFormUpgrade* lastWindow() const { return m_lastWindow; }
    TThreadCheckUpdates* checkThread() const { return m_thread; }

signals:
    // A downloaded build is installing itself: the program should end so it can be replaced.
    void installStarted();

private:
    QWidget* m_owner;
    TThreadCheckUpdates* m_thread = nullptr;
    QPointer<TFormUpgrade> m_lastWindow;
};
