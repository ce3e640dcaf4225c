#include "wakewatcher.h"

WakeWatcher::WakeWatcher(QObject* parent) : WakeWatcher(QDBusConnection::systemBus(), parent)
{}

WakeWatcher::WakeWatcher(QDBusConnection bus, QObject* parent) : QObject(parent)
{
    if (!bus.isConnected()) {
        return;
    }
    // Only the owner of the logind name is heard: another program cannot fake a wake.
    m_listening = bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                              SLOT(onPrepareForSleep(bool)));
}

void WakeWatcher::onPrepareForSleep(bool goingToSleep)
{
    // True just before the suspend, false after the wake.
    if (!goingToSleep) {
        emit woke();
    }
}

// Compiled here rather than with the module's other meta-object code, so a program that uses the task
// table without reminders does not pull in the desktop bus library.
#include "moc_wakewatcher.cpp"
