// The window's CalDAV sync against a real server (Radicale on a loopback port): the account set in
// Options → Sync, "Sync now", the status bar, the list following the server, undo of a server deletion.

#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "listview/ui/tdblistview.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "sync/caldavclient.h"
#include "sync/radicaleserver.h"
#include "sync/syncscheduler.h"
#include "sync/ui/syncpage.h"
#include "sync/vtodo.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/taskspage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {
// Credentials the Radicale server is started with and that every account in these tests uses. The
// password has a space in it, so it is carried intact through the Sync page and the client.
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("s3cret pass");
// Upper bound for each wait on a sync or a server lookup. The QTRY macros poll the event loop
// until their condition holds, and fail only if this time runs out.
constexpr int kSyncWaitMs = 30000;
} // namespace

// One Radicale server is started for the whole run in initTestCase. Before each test, init empties
// the server's collection and builds a new window over a reset data folder, and cleanup destroys
// that window. The helpers below act on the server directly with their own CalDavClient, apart
// from the window, so a test can check or change what the window syncs against.
class TestSyncWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
    // Storage directory for the server. It is declared before m_server, so it is built first and
    // destroyed after the server has stopped; QTemporaryDir deletes the directory when it is
    // destroyed.
    QTemporaryDir m_serverDir;
    Radicale m_server{kUser, kPassword};
    // Filled in initTestCase with the same URL, user, password and collection name the tests type
    // into the Sync page. The test's own clients use it.
    SyncAccount m_account;
    // URL of the "Tasks" collection, resolved once by findCollection. Every list, fetch, put and
    // remove in these tests targets it.
    QUrl m_collection;
    // Set in init and reset in cleanup. The accessors below dereference it, so they are only
    // usable while a test runs.
    std::unique_ptr<TFormTasks> m_window;

    TasksPage* page() const { return m_window->findChild<TasksPage*>(); }
    SyncPage* syncPage() const { return m_window->findChild<SyncPage*>(); }
    SyncScheduler* scheduler() const { return m_window->syncScheduler(); }
    QLabel* statusLabel() const { return m_window->findChild<QLabel*>(QStringLiteral("lblSyncStatus")); }

    // The server's tasks by uid: description.
    std::map<QString, QString> serverTasks()
    {
        // Lists the collection and skips entries whose status is 404. It fetches the rest in one
        // request and maps each parsed uid to its description. Two resources with the same uid
        // would collapse into one key, so size() counts distinct uids.
        CalDavClient client(m_account);
        QStringList hrefs;
        for (const DavResource& r : client.list(m_collection, QString()).items) {
            if (r.status != 404) {
                hrefs << r.href;
            }
        }
        std::map<QString, QString> tasks;
        for (const DavResource& r : client.fetch(m_collection, hrefs)) {
            const ParsedTodo parsed = ParseTodo(r.data);
            tasks[parsed.uid] = parsed.fields.description;
        }
        return tasks;
    }
    // Returns the first href that contains the uid anywhere in it, or an empty string if none
    // does. serverAdd names resources uid + ".ics", so "phone-1" matches ".../phone-1.ics".
    QString hrefOf(const QString& uid)
    {
        CalDavClient client(m_account);
        for (const DavResource& r : client.list(m_collection, QString()).items) {
            if (r.href.contains(uid)) {
                return r.href;
            }
        }
        return {};
    }
    QUrl urlOf(const QString& href) const
    {
        // Hrefs from the server are paths. Copying the collection URL and replacing only its path
        // keeps the scheme, host and port of the loopback server.
        QUrl url = m_collection;
        url.setPath(href);
        return url;
    }
    // Creates a task on the server as another client would, in category "Home". The window learns
    // of it only by syncing.
    void serverAdd(const QString& uid, const QString& description)
    {
        SyncFields fields;
        fields.description = description;
        fields.category = QStringLiteral("Home");
        fields.created = QDateTime::currentDateTime().addSecs(-60);
        CalDavClient client(m_account);
        // The put must answer 201 Created, meaning a new resource was made rather than an existing
        // one replaced.
        QCOMPARE(client
                     .put(urlOf(m_collection.path() + uid + QStringLiteral(".ics")),
                          NewTodo(uid, fields, QDateTime::currentDateTime()), QString())
                     .status,
                 201);
    }

    // Options → Sync filled in and saved as a user does.
    void setAccount(const QString& password)
    {
        // miSync opens Options → Sync. The fields are then filled as a user types them, and the
        // account is saved with the button.
        m_window->findChild<QAction*>(QStringLiteral("miSync"))->trigger();
        SyncPage* p = syncPage();
        QVERIFY(p->isVisible());
        p->edSyncUrl->setText(m_server.url().toString());
        p->edSyncUser->setText(kUser);
        p->edSyncPassword->setText(password);
        // The collection name is typed into the editable combo, not picked from a found list.
        p->cbSyncCollection->setEditText(QStringLiteral("Tasks"));
        QTest::mouseClick(p->bSyncSave, Qt::LeftButton);
        // Without a secret store the password serves this session; the page says so.
        QTRY_VERIFY_WITH_TIMEOUT(!p->lblSyncMessage->text().contains(QStringLiteral("storing")), 15000);
        QVERIFY2(p->lblSyncMessage->text().startsWith(QStringLiteral("Saved")), qPrintable(p->lblSyncMessage->text()));
        // After a save the password field is emptied; the password is not left visible in the box.
        QVERIFY(p->edSyncPassword->text().isEmpty());
        // No secret store here: the password is kept for the session only, and the box says so.
        QVERIFY2(p->edSyncPassword->placeholderText().contains(QStringLiteral("not stored")),
                 qPrintable(p->edSyncPassword->placeholderText()));
    }

    // F5, and the sync's end.
    void syncNow()
    {
        // The wait needs lastTime to change and the scheduler to be idle. An earlier sync's time
        // therefore cannot end it. A failed sync ends it as well, because syncsBothWays waits on a
        // sync that fails.
        const QDateTime before = scheduler()->lastTime();
        QAction* action = m_window->findChild<QAction*>(QStringLiteral("ActionSyncNow"));
        // The action is enabled only once an account is configured; withoutAccountSyncIsOff checks
        // the disabled case.
        QVERIFY(action->isEnabled());
        action->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(scheduler()->lastTime() != before && !scheduler()->running(), kSyncWaitMs);
    }

    int idOf(const QString& description)
    {
        // Reads the first matching id from the window's own database. Callers take a value not
        // above zero to mean no such task.
        return m_window->database()
            .db()
            .scalar(QStringLiteral("select id from tasks where description = ?"), {description})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // QSKIP in initTestCase skips every test of the class. Without the server there is nothing
        // to sync against.
        if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty()) {
            QSKIP("Radicale is not installed (Debian package radicale): the window's sync tests are skipped");
        }
        QVERIFY(m_server.start(m_serverDir.path()));
        m_account.url = m_server.url();
        m_account.user = kUser;
        m_account.password = kPassword;
        m_account.collection = QStringLiteral("Tasks");
        CalDavClient client(m_account);
        // Resolves the collection named "Tasks" to its URL on the server.
        m_collection = client.findCollection();
    }

    void init()
    {
        CalDavClient client(m_account);
        // Empties the collection so each test starts with no server tasks. Dividing the status by
        // 100 accepts any 2xx answer; for example 204 gives 2.
        for (const DavResource& r : client.list(m_collection, QString()).items) {
            if (r.status != 404) {
                QCOMPARE(client.remove(urlOf(r.href), QString()) / 100, 2);
            }
        }
        m_env->resetDataFolder();
        // closeDuringSync sets the flag to true, so it is cleared before each new window is built.
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        // The window only has to be exposed, not active; the tests trigger actions and set widgets
        // directly.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    // No account: nothing to sync, and the command says so by being off.
    void withoutAccountSyncIsOff()
    {
        // A fresh data folder has no account, so no password is held and the placeholder says so.
        QCOMPARE(syncPage()->edSyncPassword->placeholderText(), QStringLiteral("no password stored"));
        QVERIFY(!m_window->findChild<QAction*>(QStringLiteral("ActionSyncNow"))->isEnabled());
        QVERIFY(!syncPage()->bSyncNow->isEnabled());
        // A URL and user saved without a password leave the scheduler unconfigured. The message
        // names the server's host.
        syncPage()->edSyncUrl->setText(QStringLiteral("http://example.org/dav/"));
        syncPage()->edSyncUser->setText(kUser);
        QTest::mouseClick(syncPage()->bSyncSave, Qt::LeftButton);
        QVERIFY2(syncPage()->lblSyncMessage->text().contains(QStringLiteral("example.org")),
                 qPrintable(syncPage()->lblSyncMessage->text()));
        QVERIFY(!scheduler()->configured());
    }

    // A wrong password fails with the reason shown and nothing lost; with the right one the tasks go
    // both ways, the list keeps its selection, and the status bar tells the result.
    void syncsBothWays()
    {
        // One task exists only here and one only on the server, so a good sync must move one each
        // way.
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Written here")));
        const int here = idOf(QStringLiteral("Written here"));
        serverAdd(QStringLiteral("phone-1"), QStringLiteral("From the phone"));

        // A wrong password first: the sync fails, the status bar reports it, and the local list
        // keeps its single task.
        setAccount(QStringLiteral("guess"));
        syncNow();
        QVERIFY(!scheduler()->lastReport().ok());
        QVERIFY2(statusLabel()->text().startsWith(QStringLiteral("Sync failed")), qPrintable(statusLabel()->text()));
        QCOMPARE(page()->filteredIds(), QList<int>{here});

        setAccount(kPassword);
        QCOMPARE(page()->filteredIds(), QList<int>{here}); // selected by the add
        syncNow();
        QVERIFY2(scheduler()->lastReport().ok(), qPrintable(statusLabel()->text()));
        // "1 received, 1 sent" is phone-1 coming in and "Written here" going out. The same text
        // appears on the Sync page's last-sync line.
        QVERIFY2(statusLabel()->text().contains(QStringLiteral("1 received, 1 sent")),
                 qPrintable(statusLabel()->text()));
        QVERIFY(syncPage()->lblSyncLast->text().contains(QStringLiteral("1 received, 1 sent")));
        const int arrived = idOf(QStringLiteral("From the phone"));
        QVERIFY(arrived > 0);
        QCOMPARE(page()->filteredIds(), (QList<int>{here, arrived}));
        // The list is refreshed with the arrived task, but the current row stays on the task
        // selected before the sync.
        QCOMPARE(page()->taskList().idAt(page()->TasksDbListView1->currentIndex().row()), std::optional<int>(here));
        // The arrived task's category "Home" is new to this side and now appears in the category
        // filter.
        QVERIFY(page()->cbCategories->findText(QStringLiteral("Home")) >= 0);
        const auto server = serverTasks();
        QCOMPARE(server.size(), 2u);
        // The local task's stored uid is its key on the server, so the task went up under that
        // uid.
        QCOMPARE(server.at(LoadTaskExtras(m_window->database().db().handle(), here).uid),
                 QStringLiteral("Written here"));

        // A change here goes by itself shortly after.
        scheduler()->setAfterChangeDelay(100);
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Added later")));
        QTRY_COMPARE_WITH_TIMEOUT(serverTasks().size(), 3u, kSyncWaitMs);
    }

    // A task the server deleted leaves the list; undo brings it back whole, and it returns to the server
    // under its own uid (not as a second task).
    void serverDeletionUndone()
    {
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Keep me")));
        const int id = idOf(QStringLiteral("Keep me"));
        setAccount(kPassword);
        syncNow();
        const QString uid = LoadTaskExtras(m_window->database().db().handle(), id).uid;
        QVERIFY(!uid.isEmpty());
        {
            CalDavClient client(m_account);
            // The task is removed from the server apart from the window, as another device would
            // do.
            QCOMPARE(client.remove(urlOf(hrefOf(uid)), QString()) / 100, 2);
        }
        syncNow();
        // The sync removes it locally and records the removal as one undoable delete.
        QCOMPARE(scheduler()->lastReport().removed, 1);
        QVERIFY(page()->filteredIds().isEmpty());
        QCOMPARE(page()->undoHistory().undoText(), QStringLiteral("Undo Delete"));

        // Undo restores the same row id and the same uid. After the next sync the server holds
        // exactly one resource with that uid, and no second task.
        page()->undo();
        QCOMPARE(page()->filteredIds(), QList<int>{id});
        QCOMPARE(LoadTaskExtras(m_window->database().db().handle(), id).uid, uid);
        syncNow();
        const auto server = serverTasks();
        QCOMPARE(server.size(), 1u);
        QCOMPARE(server.count(uid), 1u);
    }

    // An edit open on a task the server changed keeps the user's text; saved, it goes with the next sync.
    void openEditSurvivesSync()
    {
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Call Bob")));
        const int id = idOf(QStringLiteral("Call Bob"));
        setAccount(kPassword);
        syncNow();
        const QString uid = LoadTaskExtras(m_window->database().db().handle(), id).uid;

        // The edit panel is opened in the table view and the text is changed without saving, so
        // the edit is still pending during the sync.
        m_window->findChild<QAction*>(QStringLiteral("ActionGoToTableView"))->trigger();
        page()->openEditPanel();
        QVERIFY(page()->panel_EditTask->isVisible());
        page()->panel_EditTask->Memo1->setPlainText(QStringLiteral("Call Bob about the roof"));
        {
            CalDavClient client(m_account);
            // The server copy is fetched and only its description is changed. It is put back with
            // the fetched etag, so the put applies to that version.
            const QList<DavResource> found = client.fetch(m_collection, {hrefOf(uid)});
            QCOMPARE(found.size(), 1);
            ParsedTodo parsed = ParseTodo(found.first().data);
            parsed.fields.description = QStringLiteral("Call Bob today");
            QCOMPARE(client.put(urlOf(found.first().href),
                                UpdateTodo(found.first().data, parsed.fields, SyncFields::Description,
                                           QDateTime::currentDateTime()),
                                found.first().etag)
                             .status /
                         100,
                     2);
        }
        syncNow();
        // The sync updates the task locally, but the open panel keeps the user's unsaved text.
        // Saving it and syncing again puts that text on the server.
        QCOMPARE(scheduler()->lastReport().updated, 1);
        QVERIFY(page()->panel_EditTask->isVisible());
        QCOMPARE(page()->panel_EditTask->text(), QStringLiteral("Call Bob about the roof"));
        page()->saveEdit();
        syncNow();
        QCOMPARE(serverTasks().at(uid), QStringLiteral("Call Bob about the roof"));
    }

    // Both sides changed a description: the status bar names the copy the sync made, and one click shows
    // it in the list.
    void conflictCopyNamedAndShown()
    {
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Call Bob")));
        const int id = idOf(QStringLiteral("Call Bob"));
        setAccount(kPassword);
        syncNow();
        const QString uid = LoadTaskExtras(m_window->database().db().handle(), id).uid;
        {
            CalDavClient client(m_account);
            const QList<DavResource> found = client.fetch(m_collection, {hrefOf(uid)});
            QCOMPARE(found.size(), 1);
            ParsedTodo parsed = ParseTodo(found.first().data);
            parsed.fields.description = QStringLiteral("Call Bob there");
            // The server's version is stamped 60 seconds ahead, while the description is also
            // changed locally straight in the database. Both sides now differ from the last synced
            // state, and the sync makes one conflict copy.
            QCOMPARE(client.put(urlOf(found.first().href),
                                UpdateTodo(found.first().data, parsed.fields, SyncFields::Description,
                                           QDateTime::currentDateTime().addSecs(60)),
                                found.first().etag)
                             .status /
                         100,
                     2);
        }
        m_window->database().setField(id, "description", QStringLiteral("Call Bob here"));
        syncNow();
        QCOMPARE(scheduler()->lastReport().conflictCopies, 1);
        // The copy is the newest row whose description ends in " (conflict)"; the "%" in LIKE
        // matches any prefix.
        const int copy = m_window->database()
                             .db()
                             .scalar(QStringLiteral("select max(id) from tasks where description like ?"),
                                     {QStringLiteral("% (conflict)")})
                             .toInt();
        const QString copyText = m_window->database()
                                     .db()
                                     .scalar(QStringLiteral("select description from tasks where id = ?"), {copy})
                                     .toString();
        // Removes the 11 characters of " (conflict)"; for example "Call Bob here (conflict)" gives
        // "Call Bob here". The status message must name both forms.
        const QString summary = copyText.chopped(QStringLiteral(" (conflict)").size());
        QCOMPARE(m_window->statusBar()->currentMessage(),
                 QStringLiteral("1 conflict: \"%1\" kept as \"%2\"").arg(summary, copyText));
        auto* show = m_window->findChild<QToolButton*>(QStringLiteral("bSyncShowConflict"));
        QVERIFY(show && show->isVisible());
        m_window->findChild<QAction*>(QStringLiteral("ActionGoToTableView"))->trigger();
        // The category is set to "Work", the one the task was added under, before the button is
        // clicked.
        page()->cbCategories->setCurrentText(QStringLiteral("Work"));
        QTest::mouseClick(show, Qt::LeftButton);
        // The click moves the current row to the copy and hides the button.
        QCOMPARE(page()->taskList().idAt(page()->TasksDbListView1->currentIndex().row()), std::optional<int>(copy));
        QVERIFY(!show->isVisible());
    }

    void conflictsText_data()
    {
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        // Each row gives the copies' descriptions, the total count and the expected status text of
        // SyncConflictsText.
        QTest::newRow("one") << QStringList{"Call Bob (conflict)"} << 1
                             << "1 conflict: \"Call Bob\" kept as \"Call Bob (conflict)\"";
        QTest::newRow("two") << QStringList{"A (conflict)", "B (conflict)"} << 2
                             << "2 conflicts: \"A\" kept as \"A (conflict)\", \"B\" kept as \"B (conflict)\"";
        // Three copies but a total of 40: only two are named, and the rest is counted as 40 − 2 =
        // 38 more.
        QTest::newRow("many: two named")
            << QStringList{"A (conflict)", "B (conflict)", "C (conflict)"} << 40
            << "40 conflicts: \"A\" kept as \"A (conflict)\", \"B\" kept as \"B (conflict)\" and 38 more";
        // The copy's text is cut to its first line, and that line of 80 characters to 49 plus an
        // ellipsis. " (conflict)" is added back after the cut.
        QTest::newRow("long and multi-line text cut")
            << QStringList{QString(80, 'x') + "\nsecond line (conflict)"} << 1
            << "1 conflict: \"" + QString(49, 'x') + QChar(0x2026) + "\" kept as \"" + QString(49, 'x') +
                   QChar(0x2026) + " (conflict)\"";
        // With no copies found, only the count is given.
        QTest::newRow("copies not found") << QStringList{} << 2 << "2 conflicts";
        // A description is put in whole: a "%2" in it is not taken for the count.
        QTest::newRow("description with a place marker")
            << QStringList{"Save 50%2 (conflict)", "B (conflict)"} << 3
            << "3 conflicts: \"Save 50%2\" kept as \"Save 50%2 (conflict)\", \"B\" kept as \"B (conflict)\" and 1 "
               "more";
    }
    void conflictsText()
    {
        QFETCH(QStringList, copies);
        QFETCH(int, total);
        QFETCH(QString, text);
        // Checks the text function alone, with no server or window state involved.
        QCOMPARE(SyncConflictsText(copies, total), text);
    }

    // Every label of the Sync page takes its key from its "&": none shows it.
    void syncPageLabelsHaveBuddies()
    {
        for (QLabel* label : syncPage()->findChildren<QLabel*>()) {
            // Labels set to plain text are left out. Any other label whose text contains "&" must
            // have a buddy, and the failure names the label.
            if (label->text().contains(u'&') && label->textFormat() != Qt::PlainText) {
                QVERIFY2(label->buddy(), qPrintable(label->text()));
            }
        }
    }

    // "Find task lists" asks the server in the background and offers its lists.
    void findsTaskLists()
    {
        // The fields are filled but not saved; the search uses what is typed.
        m_window->findChild<QAction*>(QStringLiteral("miSync"))->trigger();
        SyncPage* p = syncPage();
        p->edSyncUrl->setText(m_server.url().toString());
        p->edSyncUser->setText(kUser);
        p->edSyncPassword->setText(kPassword);
        QTest::mouseClick(p->bSyncFindLists, Qt::LeftButton);
        QVERIFY(!p->bSyncFindLists->isEnabled()); // asked once at a time, the window going on meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(p->bSyncFindLists->isEnabled(), kSyncWaitMs);
        // MatchFixedString without MatchCaseSensitive compares case-insensitively, so a list named
        // "tasks" or "Tasks" is accepted.
        QVERIFY2(p->cbSyncCollection->findText(QStringLiteral("tasks"), Qt::MatchFixedString) >= 0,
                 qPrintable(p->lblSyncMessage->text()));
        QVERIFY(p->lblSyncMessage->text().startsWith(QStringLiteral("1 task lists found")));

        // With a wrong password the search still ends and re-enables the button, and the message
        // says the server refused.
        p->edSyncPassword->setText(QStringLiteral("guess"));
        QTest::mouseClick(p->bSyncFindLists, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(p->bSyncFindLists->isEnabled(), kSyncWaitMs);
        QVERIFY2(p->lblSyncMessage->text().contains(QStringLiteral("refused")), qPrintable(p->lblSyncMessage->text()));
    }

    // The last sync's time and result are shown again at the next start, before any sync of it.
    void lastSyncShownAfterRestart()
    {
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Before the restart")));
        // The interval is set before setAccount saves the page.
        syncPage()->sbSyncInterval->setValue(0); // no sync on start: the text seen is the stored one
        setAccount(kPassword);
        syncNow();
        const QString shown = statusLabel()->text();
        QVERIFY2(shown.startsWith(QStringLiteral("Synced at")) && shown.contains(QStringLiteral("1 sent")),
                 qPrintable(shown));

        // The new window reads the same data folder, because only init resets it. The texts it
        // shows come from what the last run stored.
        m_window.reset();
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(statusLabel()->text(), shown);
        QCOMPARE(syncPage()->lblSyncLast->text(), QStringLiteral("Last sync: ") + shown);
        // The session's password is gone with the restart and no store holds it.
        QTRY_COMPARE(syncPage()->edSyncPassword->placeholderText(), QStringLiteral("no password stored"));
        // No sync has started, so the text compared above is the stored one.
        QVERIFY(!scheduler()->running());
    }

    // "Sync now" while a sync runs is remembered and runs right after it.
    void requestDuringSyncFollows()
    {
        QVERIFY(page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("One")));
        setAccount(kPassword);
        // Counting finished signals shows whether the second request ran or was dropped.
        QSignalSpy finished(scheduler(), &SyncScheduler::finished);
        QAction* now = m_window->findChild<QAction*>(QStringLiteral("ActionSyncNow"));
        now->trigger();
        QVERIFY(scheduler()->running());
        // Triggered while the first sync is still running; two finished signals mean it ran
        // afterwards.
        now->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kSyncWaitMs);
        QVERIFY(scheduler()->lastReport().ok());
        // The second run finds nothing new to send, so the server holds the one task.
        QCOMPARE(serverTasks().size(), 1u);
    }

    // Closing the window while a sync runs ends it cleanly.
    void closeDuringSync()
    {
        // Fifty tasks make the sync long enough to still be running when the window closes.
        for (int i = 0; i < 50; ++i) {
            page()->addTaskFrom(QStringLiteral("Work"), QStringLiteral("Task %1").arg(i));
        }
        setAccount(kPassword);
        m_window->findChild<QAction*>(QStringLiteral("ActionSyncNow"))->trigger();
        QVERIFY(scheduler()->running());
        // The flag is set before close, so the close is treated as a real exit. Right after close
        // returns, the window has closed and the scheduler is idle.
        SetExitRequested(true);
        m_window->close();
        QVERIFY(m_window->hasClosed());
        QVERIFY(!scheduler()->running());
        m_window.reset();
    }
};

// A custom main instead of QTEST_MAIN, so the environment can be set before the QApplication
// exists.
int main(int argc, char** argv)
{
    // No desktop secret store in the tests (nor the user's real one): the password serves the session.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/test-bus");
    QApplication app(argc, argv);
    TestSyncWindow test;
    // qExec runs the private slots in their declared order: initTestCase, then each test with init
    // before it and cleanup after.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_sync.moc"
