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

    SyncScheduler& m_scheduler;
    QThread* m_lister = nullptr;
    std::atomic_bool m_stopLister{false};
};
