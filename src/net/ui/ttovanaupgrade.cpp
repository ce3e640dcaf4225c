/*
 * Connects the main window to the update machinery: one background TThreadCheckUpdates per program
 * start, and TFormUpgrade windows opened through Execute(). When the thread finds a newer build,
 * it hands the server's answer back into Execute(), so that window shows the answer without asking
 * the server again.
 */
#include "ttovanaupgrade.h"

#include "common/dialogservice.h"
#include "common/files.h"
#include "formupgrade.h"
#include "net/updatecheck.h"
#include "net/upgrade.h"
#include "settings/vendorserver.h"

#include <QWidget>

TTovanaUpgrade::TTovanaUpgrade(QWidget* ownerForm) : QObject(ownerForm), m_owner(ownerForm)
{
    setObjectName(QStringLiteral("TovanaUpgrade1"));
}

TTovanaUpgrade::~TTovanaUpgrade()
{
    delete m_thread; // cancels and waits for the check
}

QString TTovanaUpgrade::UpgradeUrl()
{
    return VendorServerAddress(kUpgradePathAndQuery);
}

void TTovanaUpgrade::startAutomaticCheck(int delayMs)
{
    // A call made while a thread already exists is ignored.
    if (m_thread) {
        return;
    }
    m_thread = new TThreadCheckUpdates;
    m_thread->startDelayMs = delayMs;
    m_thread->versionText = FileVersionText();
    m_thread->waitForSettings();
    m_thread->showInfo = [](const QString& text) { ShowInfo(text); };
    m_thread->onNewVersion = [this](const QString& answer) { Execute(true, answer); };
    m_thread->start();
}

void TTovanaUpgrade::settingsLoaded()
{
    if (m_thread) {
        m_thread->settingsArrived(UpgradeUrl());
    }
}

void TTovanaUpgrade::Execute(bool forceShow, const QString& responseStr)
{
    NewVersionFound = false;
    // Held through QPointer because the window frees itself when it is closed, which can already
    // happen inside start().
    QPointer<TFormUpgrade> window = new TFormUpgrade(m_owner, UpgradeUrl(), WindowTitle, forceShow, responseStr);
    m_lastWindow = window;
    connect(window, &TFormUpgrade::installStarted, this, &TTovanaUpgrade::installStarted);
    window->start();
    if (!window) {
        return;
    }
    if (window->errorCode == 0) {
        NewVersionFound = window->newVersionFound;
        // A check without forceShow that finds nothing newer closes its window silently.
        if (forceShow || NewVersionFound) {
            window->show();
            window->raise();
            window->activateWindow();
        } else {
            window->close();
        }
    } else {
        window->close();
    }
}
