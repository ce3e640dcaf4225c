#include "dbusnotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

DBusReminderNotifier::DBusReminderNotifier(QObject* parent) : ReminderNotifier(parent)
{}

void DBusReminderNotifier::listen(QDBusConnection& bus)
{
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
    const int taskId = reminders.size() == 1 ? reminders.first().id : 0;
    if (taskId > 0) {
        actions << QStringLiteral("complete") << QStringLiteral("Mark completed") << QStringLiteral("snooze")
                << QStringLiteral("Snooze 10 min") << QStringLiteral("default") << QStringLiteral("Open");
    } else {
        actions << QStringLiteral("default") << QStringLiteral("Open");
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
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << escapedBody << actions << hints
         << int(0);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, taskId, title, body] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            showFallback(title, body);
            return;
        }
        m_tasks.insert(reply.value(), taskId);
    });
}

void DBusReminderNotifier::showFallback(const QString& title, const QString& body)
{
    if (fallback) {
        fallback(title, body);
    }
}

void DBusReminderNotifier::onActionInvoked(uint notificationId, const QString& actionKey)
{
    const auto found = m_tasks.constFind(notificationId);
    if (found == m_tasks.constEnd()) {
        return; // another program's notification
    }
    const int taskId = found.value();
    const QString action = actionKey == u"default" ? QStringLiteral("open") : actionKey;
    if (action == u"complete" || action == u"snooze" || action == u"open") {
        emit actionInvoked(taskId, action);
    }
}

void DBusReminderNotifier::onClosed(uint notificationId, uint)
{
    m_tasks.remove(notificationId);
}

// Compiled here rather than with the module's other meta-object code, so a program that uses the task
// table without reminders does not pull in the desktop bus library.
#include "moc_dbusnotifier.cpp"
