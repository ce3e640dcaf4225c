/*
 * The Sync page of the options: account fields, a task list box, an interval box and buttons, plus
 * two helpers the status bar also uses to word conflicts and the status line. save checks the
 * fields, stores them through storeSettings before the scheduler gets them, then gives a typed
 * password to the scheduler and writes it to the desktop's secret store in the background.
 * findTaskLists asks the server for its task lists on a thread of its own (m_lister), one request
 * at a time, and fills the list box back on this thread; the destructor raises m_stopLister and
 * waits for that thread. m_password and m_passwordAccount track whether a password is known for
 * the account shown, so that a late reply from the secret store about another account is ignored.
 */
#include "syncpage.h"

#include "sync/caldavclient.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// One day: 24 × 60 = 1440 minutes.
constexpr int kMaxIntervalMinutes = 24 * 60;
}

QString SyncConflictsText(const QStringList& copies, int total)
{
    // At most two copies are named, each cut to 50 characters: a 60-character text keeps its first
    // 49 characters and gets an ellipsis, 50 in all.
    constexpr int kNamed = 2;
    constexpr int kLongest = 50;
    const QString mark = SyncEngine::kConflictMark;
    QStringList named;
    for (const QString& copy : copies.mid(0, kNamed)) {
        // The mark is removed and inner whitespace collapsed before cutting, so the length limit
        // applies to the visible words only.
        QString text = copy.endsWith(mark) ? copy.chopped(mark.size()) : copy;
        text = text.simplified();
        if (text.size() > kLongest) {
            text = text.left(kLongest - 1) + QChar(0x2026);
        }
        // The mark is part of the copy's stored description, so it stays as it is.
        named << QCoreApplication::translate("SyncPage", "\"%1\" kept as \"%1%2\"").arg(text, mark);
    }
    // The total is never below the number of copies read. Example: total 5 and two named copies
    // give "5 conflicts: ... and 3 more".
    total = std::max<int>(total, int(copies.size()));
    // One conflict has a sentence of its own, so the English text reads right without a translation; the
    // others take the translation's plural forms.
    const QString list = named.join(QStringLiteral(", "));
    // No names when no copies were read (the query failed or found none): only the count is given.
    if (named.isEmpty()) {
        return total == 1 ? QCoreApplication::translate("SyncPage", "1 conflict")
                          : QCoreApplication::translate("SyncPage", "%n conflicts", nullptr, total);
    }
    if (total > named.size()) {
        return QCoreApplication::translate("SyncPage", "%n conflicts: %1 and %2 more", nullptr, total)
            .arg(list, QString::number(total - named.size()));
    }
    return total == 1 ? QCoreApplication::translate("SyncPage", "1 conflict: %1").arg(list)
                      : QCoreApplication::translate("SyncPage", "%n conflicts: %1", nullptr, total).arg(list);
}

QString SyncStatusLine(const SyncScheduler& scheduler, const QString& statusText)
{
    const std::optional<SyncFailure>& failure = scheduler.lastReport().failure;
    // "Canceled" replaces the scheduler's text only once the run has ended; while a sync runs, its
    // own status shows.
    if (!scheduler.running() && failure && failure->kind == SyncFailure::Canceled) {
        return QCoreApplication::translate("SyncPage", "Sync canceled");
    }
    return statusText;
}

SyncPage::SyncPage(SyncScheduler& scheduler, QWidget* parent) : QWidget(parent), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("SyncPage"));
    auto* outer = new QVBoxLayout(this);
    auto* intro =
        new QLabel(tr("Sync the tasks with a CalDAV task list (Nextcloud, Radicale, ...), both ways. Changes made "
                      "offline go with the next sync."),
                   this);
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* form = new QFormLayout;
    edSyncUrl = new QLineEdit(this);
    edSyncUrl->setObjectName(QStringLiteral("edSyncUrl"));
    edSyncUrl->setPlaceholderText(tr("for example https://example.org/dav/"));
    form->addRow(tr("&Server address:"), edSyncUrl);
    edSyncUser = new QLineEdit(this);
    edSyncUser->setObjectName(QStringLiteral("edSyncUser"));
    form->addRow(tr("&User name:"), edSyncUser);
    edSyncPassword = new QLineEdit(this);
    edSyncPassword->setObjectName(QStringLiteral("edSyncPassword"));
    edSyncPassword->setEchoMode(QLineEdit::Password);
    edSyncPassword->setPlaceholderText(tr("no password stored"));
    form->addRow(tr("&Password:"), edSyncPassword);

    auto* lists = new QHBoxLayout;
    cbSyncCollection = new QComboBox(this);
    cbSyncCollection->setObjectName(QStringLiteral("cbSyncCollection"));
    cbSyncCollection->setEditable(true);
    // Typed names are not added to the list, so it holds only the names the server reported.
    cbSyncCollection->setInsertPolicy(QComboBox::NoInsert);
    cbSyncCollection->lineEdit()->setPlaceholderText(tr("the first one, or a new \"Tasks\""));
    cbSyncCollection->setToolTip(tr("A name the server does not have yet creates that task list."));
    lists->addWidget(cbSyncCollection, 1);
    bSyncFindLists = new QPushButton(tr("&Find task lists"), this);
    bSyncFindLists->setObjectName(QStringLiteral("bSyncFindLists"));
    lists->addWidget(bSyncFindLists);
    // A row whose field is a layout gets a label without a buddy, which would show the "&": the label is
    // made here, with the list box as its buddy.
    auto* listsLabel = new QLabel(tr("&Task list:"), this);
    listsLabel->setBuddy(cbSyncCollection);
    form->addRow(listsLabel, lists);

    sbSyncInterval = new QSpinBox(this);
    sbSyncInterval->setObjectName(QStringLiteral("sbSyncInterval"));
    // 0 shows the special text in place of "0 min".
    sbSyncInterval->setRange(0, kMaxIntervalMinutes);
    sbSyncInterval->setSuffix(tr(" min"));
    sbSyncInterval->setSpecialValueText(tr("Only with \"Sync now\""));
    // A default until showSettings fills in the saved value.
    sbSyncInterval->setValue(SyncSettings::kDefaultIntervalMinutes);
    sbSyncInterval->setToolTip(tr("Also syncs at the start and shortly after a change; 0: only on demand."));
    form->addRow(tr("Sync &every:"), sbSyncInterval);
    outer->addLayout(form);

    auto* buttons = new QHBoxLayout;
    bSyncSave = new QPushButton(tr("Sa&ve"), this);
    bSyncSave->setObjectName(QStringLiteral("bSyncSave"));
    bSyncNow = new QPushButton(tr("Sync &now"), this);
    bSyncNow->setObjectName(QStringLiteral("bSyncNow"));
    buttons->addWidget(bSyncSave);
    buttons->addWidget(bSyncNow);
    buttons->addStretch();
    outer->addLayout(buttons);

    lblSyncMessage = new QLabel(this);
    lblSyncMessage->setObjectName(QStringLiteral("lblSyncMessage"));
    lblSyncMessage->setTextFormat(Qt::PlainText);
    lblSyncMessage->setWordWrap(true);
    outer->addWidget(lblSyncMessage);
    lblSyncLast = new QLabel(tr("Last sync: none yet"), this);
    lblSyncLast->setObjectName(QStringLiteral("lblSyncLast"));
    lblSyncLast->setTextFormat(Qt::PlainText);
    lblSyncLast->setWordWrap(true);
    outer->addWidget(lblSyncLast);
    outer->addStretch();

    connect(bSyncSave, &QPushButton::clicked, this, &SyncPage::save);
    connect(bSyncFindLists, &QPushButton::clicked, this, &SyncPage::findTaskLists);
    connect(bSyncNow, &QPushButton::clicked, &m_scheduler, &SyncScheduler::syncNow);
    connect(&m_scheduler, &SyncScheduler::statusChanged, this, [this](const QString& status) {
        const QString text = SyncStatusLine(m_scheduler, status);
        // An empty status keeps the previous "Last sync" line.
        if (!text.isEmpty()) {
            lblSyncLast->setText(tr("Last sync: %1").arg(text));
        }
        updateButtons();
    });
    updateButtons();
}

SyncPage::~SyncPage()
{
    // The flag is the one handed to the lister's client; it is raised before the wait. Once the
    // page is deleted, Qt drops the lister's queued reply, because the page was its context
    // object.
    m_stopLister = true;
    if (m_lister) {
        m_lister->wait();
        delete m_lister;
    }
}

void SyncPage::showSettings()
{
    const SyncSettings& s = m_scheduler.settings();
    edSyncUrl->setText(s.url);
    edSyncUser->setText(s.user);
    // The password box never shows a stored password; the placeholder says whether one is known.
    edSyncPassword->clear();
    cbSyncCollection->setEditText(s.collection);
    sbSyncInterval->setValue(s.intervalMinutes);
    updateButtons();
    lookForPassword();
}

void SyncPage::setPasswordState(Password state)
{
    m_password = state;
    switch (state) {
    case Password::Stored:
        edSyncPassword->setPlaceholderText(tr("unchanged"));
        break;
    case Password::ThisSession:
        edSyncPassword->setPlaceholderText(tr("unchanged (not stored: kept until the program ends)"));
        break;
    case Password::Unknown:
        // Unknown while the secret store is being asked: the box shows no hint.
        edSyncPassword->setPlaceholderText(QString());
        break;
    case Password::None:
        edSyncPassword->setPlaceholderText(tr("no password stored"));
        break;
    }
}

void SyncPage::lookForPassword()
{
    const SyncSettings& s = m_scheduler.settings();
    const QString account = s.user + u'@' + s.url;
    if (!s.configured()) {
        m_passwordAccount.clear();
        setPasswordState(Password::None);
        return;
    }
    // The same account with a password already known: the secret store is not asked again.
    if (account == m_passwordAccount && (m_password == Password::Stored || m_password == Password::ThisSession)) {
        return;
    }
    m_passwordAccount = account;
    setPasswordState(Password::Unknown);
    ReadSyncPasswordLater(s.url, s.user, this, [this, account](const SecretResult& secret) {
        // A reply is used only while it still concerns the account shown and nothing has been
        // decided since.
        if (account != m_passwordAccount || m_password != Password::Unknown) {
            return; // another account by now, or a password was saved meanwhile
        }
        setPasswordState(secret.problem.isEmpty() && !secret.password.isEmpty() ? Password::Stored : Password::None);
    });
}

void SyncPage::say(const QString& text)
{
    lblSyncMessage->setText(text);
}

void SyncPage::updateButtons()
{
    // "Sync now" needs an account and no running sync; "Find task lists" needs no lister running.
    bSyncNow->setEnabled(m_scheduler.configured() && !m_scheduler.running());
    bSyncFindLists->setEnabled(m_lister == nullptr);
}

void SyncPage::save()
{
    SyncSettings s;
    s.url = edSyncUrl->text().trimmed();
    s.user = edSyncUser->text().trimmed();
    s.collection = cbSyncCollection->currentText().trimmed();
    s.intervalMinutes = sbSyncInterval->value();
    // An empty address is allowed and turns syncing off; the address and user checks apply only
    // when an address is given.
    if (!s.url.isEmpty()) {
        if (const QString problem = SyncUrlProblem(s.url); !problem.isEmpty()) {
            say(problem);
            edSyncUrl->setFocus();
            return;
        }
        if (s.user.isEmpty()) {
            say(tr("Give the user name of the account."));
            edSyncUser->setFocus();
            return;
        }
    }
    // When storing fails, the scheduler keeps its old settings, so what runs matches what is
    // stored.
    if (storeSettings) {
        if (const QString problem = storeSettings(s); !problem.isEmpty()) {
            say(tr("The sync settings were not saved: %1").arg(problem));
            return;
        }
    }
    m_scheduler.setSettings(s);
    updateButtons();
    if (s.url.isEmpty()) {
        say(tr("Saved: the tasks are not synced."));
        return;
    }
    // An empty box keeps whatever password the account already has, and the secret store is asked
    // again.
    const QString password = edSyncPassword->text();
    edSyncPassword->clear();
    if (password.isEmpty()) {
        say(tr("Saved."));
        lookForPassword();
        return;
    }
    // The scheduler gets the password first, so syncs can use it even if storing it fails; the
    // state is "this session" until the write succeeds.
    m_scheduler.setPassword(password);
    m_passwordAccount = s.user + u'@' + s.url;
    setPasswordState(Password::ThisSession);
    say(tr("Saved; storing the password in the desktop's secret store..."));
    // If another account was saved meanwhile, the state is left alone, but the message is still
    // shown.
    WriteSyncPasswordLater(s.url, s.user, password, this, [this, account = m_passwordAccount](const QString& problem) {
        if (problem.isEmpty()) {
            if (account == m_passwordAccount) {
                setPasswordState(Password::Stored);
            }
            say(tr("Saved; the password is in the desktop's secret store."));
        } else {
            say(tr("Saved, but the password was not stored: %1. It is used until the program ends; enter it again "
                   "after the next start.")
                    .arg(problem));
        }
    });
}

void SyncPage::findTaskLists()
{
    if (m_lister) {
        return;
    }
    SyncAccount account;
    // The lists are looked up with the fields as typed, not the saved settings, so a list can be
    // picked before saving.
    const QString url = edSyncUrl->text().trimmed();
    if (const QString problem = SyncUrlProblem(url); !problem.isEmpty()) {
        say(problem);
        edSyncUrl->setFocus();
        return;
    }
    account.url = QUrl(url);
    account.user = edSyncUser->text().trimmed();
    account.password = edSyncPassword->text();
    // A typed password wins; otherwise the secret store is asked, with the button disabled until
    // it answers.
    if (!account.password.isEmpty()) {
        listWith(account);
        return;
    }
    say(tr("Asking the desktop's secret store for the password..."));
    bSyncFindLists->setEnabled(false);
    ReadSyncPasswordLater(url, account.user, this, [this, account](const SecretResult& secret) mutable {
        // m_lister is still null here, so this enables the button again whatever the answer.
        updateButtons();
        if (!secret.problem.isEmpty()) {
            say(tr("No password: %1. Enter it above.").arg(secret.problem));
            return;
        }
        account.password = secret.password;
        listWith(account);
    });
}

void SyncPage::listWith(const SyncAccount& account)
{
    say(tr("Asking %1 for its task lists...").arg(account.url.host()));
    // Cleared for this run; only the destructor raises it.
    m_stopLister = false;
    m_lister = QThread::create([this, account] {
        QStringList names;
        QString problem;
        try {
            CalDavClient client(account, &m_stopLister);
            client.findCollection(&names);
        } catch (const SyncFailure& failure) {
            problem = failure.message;
            // An authentication failure also points at the user name and password fields.
            if (failure.kind == SyncFailure::Auth) {
                problem = tr("%1 Check them above.").arg(problem);
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, names, problem] {
                // Runs on the page's thread once the lister has finished its work: the thread is
                // joined and deleted, and m_lister is cleared before updateButtons, so the button
                // comes back enabled.
                m_lister->wait();
                delete m_lister;
                m_lister = nullptr;
                updateButtons();
                if (!problem.isEmpty()) {
                    say(problem);
                    return;
                }
                const QString current = cbSyncCollection->currentText();
                cbSyncCollection->clear();
                cbSyncCollection->addItems(names);
                // Whatever the user typed is kept; an empty box takes the first list. Example: an
                // empty box and ["Work", "Home"] show "Work".
                cbSyncCollection->setEditText(current.isEmpty() && !names.isEmpty() ? names.first() : current);
                if (names.isEmpty()) {
                    say(tr("The server has no task list yet: the first sync creates one named as above (\"Tasks\" "
                           "when empty)."));
                } else {
                    say(tr("%n task lists found; pick one, or type a new name to create that list.", nullptr,
                           int(names.size())));
                }
            },
            Qt::QueuedConnection);
    });
    // m_lister is set by now, so this disables "Find task lists" until the reply arrives.
    updateButtons();
    m_lister->start();
}
