#pragma once

#include "sync/syncaccount.h"

#include <QWidget>

#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThread;
class SyncScheduler;

// The status-bar line after a sync that kept descriptions of both sides: copies are the descriptions of
// the "(conflict)" copies the sync made (the first ones; total counts all of them). The first two are
// named: 1 conflict: "Call Bob" kept as "Call Bob (conflict)".
QString SyncConflictsText(const QStringList& copies, int total);
// The scheduler's status line as the window shows it: a sync the user stopped is "Sync canceled", not
// a failure.
QString SyncStatusLine(const SyncScheduler& scheduler, const QString& statusText);

// Options → "Sync": the CalDAV account (server address, user name, password, task list), how often the
// tasks are synced, "Sync now" and how the last sync went. The password goes to the desktop's secret
// store; where there is none, it serves this session only and is asked for again at the next start.
class SyncPage : public QWidget
{
    Q_OBJECT

public:
    SyncPage(SyncScheduler& scheduler, QWidget* parent);
    ~SyncPage() override;

    // Stores the account with the tasks; returns "" or why it could not.
    std::function<QString(const SyncSettings&)> storeSettings;

    // Shows the account the scheduler holds.
    void showSettings();
    // "Save": checks the fields, stores them and hands the password to the secret store.
    void save();
    // "Find task lists": the server's task lists in the drop-down, asked for in the background.
    void findTaskLists();

    QLineEdit* edSyncUrl;
    QLineEdit* edSyncUser;
    QLineEdit* edSyncPassword;
    QComboBox* cbSyncCollection;
    QPushButton* bSyncFindLists;
    QSpinBox* sbSyncInterval;
    QPushButton* bSyncSave;
    QPushButton* bSyncNow;
    QLabel* lblSyncMessage;
    QLabel* lblSyncLast;

private:
    void say(const QString& text);
    void listWith(const SyncAccount& account);
    void updateButtons();
    // The password box's placeholder says whether a password is kept for the account shown: "unchanged"
    // when one is, "no password stored" when none is.
    enum class Password
    {
        Unknown,
        Stored,
        ThisSession,
        None
    };
    void setPasswordState(Password state);
    // Asks the secret store whether it holds the shown account's password (not while one is known).
    void lookForPassword();
    Password m_password = Password::Unknown;
    // The account (address and user) m_password is about.
    QString m_passwordAccount;

    SyncScheduler& m_scheduler;
    QThread* m_lister = nullptr;
    std::atomic_bool m_stopLister{false};
};
