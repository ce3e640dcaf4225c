/*
 * Shows reminders as desktop notifications over the session bus and reports the user's answers.
 * show sends an asynchronous Notify call and records the reminder's tasks in m_shown under a local
 * serial, because the server's notification id arrives only with the reply. withdraw, and the bus
 * signals ActionInvoked and NotificationClosed, later find entries by task or by id. When no bus
 * is connected, or the call fails, the text goes to the fallback callback instead.
 */
#include "dbusnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

DBusReminderNotifier::DBusReminderNotifier(QObject* parent) : ReminderNotifier(parent)
{}

void DBusReminderNotifier::listen(QDBusConnection& bus)
{
    // The signal connections are made only once, by the first show call that finds a connected
    // bus.
    if (m_connected) {
        return;
    }
    m_connected = true;
    bus.connect(QString(), kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void DBusReminderNotifier::show(const QList<DueReminder>& reminders, bool missed)
{
    if (reminders.isEmpty()) {
        return;
    }
    const QString title = ReminderTitle(reminders, missed);
    const QString body = ReminderBody(reminders);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showFallback(title, body);
        return;
    }
    listen(bus);
    QStringList actions;
    // Only a single reminder with a positive id gets the complete and snooze buttons. A group
    // offers only open, and its answer carries task 0.
    const int taskId = reminders.size() == 1 ? reminders.first().id : 0;
    if (taskId > 0) {
        actions << QStringLiteral("complete") << tr("Mark completed") << QStringLiteral("snooze") << tr("Snooze 10 min")
                << QStringLiteral("default") << tr("Open");
    } else {
        actions << QStringLiteral("default") << tr("Open");
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The body is plain text: servers that read markup would take a "<" of the description as a tag.
    QString escapedBody = body;
    escapedBody.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-rizoz.reminder"));
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    // Timeout 0: a reminder stays until it is answered or withdrawn (both close it).
    call << kAppName << uint(0) << kDesktopEntry << title << escapedBody << actions << hints << int(0);
    // The entry is recorded before the call is sent, so that a withdraw arriving while the reply
    // is pending can mark it.
    const quint64 serial = m_nextSerial++;
    Shown shown;
    shown.actionTask = taskId;
    for (const DueReminder& r : reminders) {
        shown.tasks << r.id;
    }
    m_shown.insert(serial, shown);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, serial, title, body] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        const auto found = m_shown.find(serial);
        // A failed call still shows the text through the fallback, unless all its tasks were
        // withdrawn in the meantime.
        if (reply.isError()) {
            const bool stillWanted = found != m_shown.end() && !found->closeWhenKnown;
            m_shown.remove(serial);
            if (stillWanted) {
                showFallback(title, body);
            }
            return;
        }
        if (found == m_shown.end()) {
            return;
        }
        // The notification was withdrawn before its id was known; now that the id has arrived, it
        // is closed.
        if (found->closeWhenKnown) {
            m_shown.erase(found);
            close(reply.value());
            return;
        }
        found->notificationId = reply.value();
    });
}

void DBusReminderNotifier::withdraw(int taskId)
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // A notification covering several tasks stays open while any of them is still listed. When
        // its last task goes, it is closed, or marked to be closed once its id arrives.
        it->tasks.removeAll(taskId);
        if (!it->tasks.isEmpty()) {
            ++it;
            continue;
        }
        if (it->notificationId == 0) {
            it->closeWhenKnown = true;
            ++it;
            continue;
        }
        close(it->notificationId);
        it = m_shown.erase(it);
    }
}

void DBusReminderNotifier::close(uint notificationId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
    call << notificationId;
    // Nothing waits for the answer: a notification the user closed already is no error worth a word.
    bus.asyncCall(call, 10000);
}

void DBusReminderNotifier::showFallback(const QString& title, const QString& body)
{
    if (fallback) {
        fallback(title, body);
    }
}

void DBusReminderNotifier::onActionInvoked(uint notificationId, const QString& actionKey)
{
    auto found = m_shown.begin();
    // Entries still waiting for their id hold 0 and are skipped, so an id of 0 from the bus
    // matches none of them.
    while (found != m_shown.end() && (found->notificationId == 0 || found->notificationId != notificationId)) {
        ++found;
    }
    if (found == m_shown.end()) {
        return; // another program's notification
    }
    const int taskId = found->actionTask;
    // The "default" key is reported as "open". Any key other than the three known ones is ignored,
    // and the entry is kept.
    const QString action = actionKey == u"default" ? QStringLiteral("open") : actionKey;
    if (action != u"complete" && action != u"snooze" && action != u"open") {
        return;
    }
    // Answered: it goes, also on servers that keep a notification after its action.
    m_shown.erase(found);
    close(notificationId);
    emit actionInvoked(taskId, action);
}

void DBusReminderNotifier::onClosed(uint notificationId, uint)
{
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->notificationId == notificationId) {
            // The close reason is not used; however the notification was closed, its entry is
            // removed.
            m_shown.erase(it);
            return;
        }
    }
}

// Compiled here rather than with the module's other meta-object code, so a program that uses the task
// table without reminders does not pull in the desktop bus library.
#include "moc_dbusnotifier.cpp"
