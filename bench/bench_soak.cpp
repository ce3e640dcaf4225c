// A soak run of the real main window: (--minutes, default 30) of scripted use at 5,000 realistic tasks (a
// fifteenth of them repeating, a third with due dates, some with reminders) and 2,000 realistic notes, with
// the tasks synced against a local Radicale (127.0.0.1) once a minute. The script is seeded (--seed) and
// drives the window as a user does, through its buttons, boxes and commands found by objectName: adds,
// completions of repeating tasks, description edits, deletions of the tasks it added, searches (the search
// box, over the tasks and the notes), notes opened, typed into, left to save and closed, page switches.
//
// Every minute one row: memory (VmRSS and its peak VmHWM from /proc/self/status, and the heap malloc has
// handed out), open file descriptors (/proc/self/fd), threads, the worst frame of the minute and the
// actions done. The worst frame is the longest gap between two turns of a 10 ms heartbeat timer: the
// longest time the window's thread did not get back to its event loop (what a user sees as a frozen
// window), whatever held it (an action's handling and painting, or work that came back from a background
// thread); the action that ran in that gap is named. The machine's load average stands beside it.
//
// After a warm-up and at the end the script pauses and the window is brought to rest the same way (the
// note closed, the search cleared, the sync and the note writes finished); the file descriptors and
// threads of the two rests are compared, and the descriptors new since the warm-up are listed. The last
// line is PASS or FAIL against the goals: RSS grows by at most 1 MB over the last 10 minutes (the last
// third of a shorter run), and the descriptors and threads are back to the warm-up figures.
//
// Not a Google Benchmark program (one long run reporting as it goes) and not part of the tests:
//   build/bench/bench_soak --minutes 2           (offscreen unless DISPLAY or QT_QPA_PLATFORM is set)
//   xvfb-run -a build/bench/bench_soak           (frames on an X display)
// BENCH_SYNC_STORAGE puts Radicale's storage in that folder (e.g. /dev/shm) instead of the temporary one. The
// first sync of 5,000 tasks takes Radicale minutes; BENCH_DATA_FOLDER keeps the data folder and the server's
// storage after it for the next runs (whose first sync then only matches the server's tasks to these).

#include "app/ui/formtasks.h"
#include "benchhome.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "listview/ui/tdblistview.h"
#include "notes/padentry.h"
#include "notes/padstore.h"
#include "notes/ui/notepanel.h"
#include "notes/ui/padspage.h"
#include "realisticnotes.h"
#include "search/ui/searchpanel.h"
#include "sync/radicaleserver.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "sync/ui/syncpage.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <malloc.h>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kTasks = 5000;
constexpr int kNotes = 2000;
constexpr int kNoteBytes = 4096;
// A repeating task every fifteenth, a due date every third, a reminder every thirtieth.
const QStringList kRules = {"FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=DAILY;INTERVAL=3"};
constexpr int kHeartbeatMs = 10;
const QString kUser = QStringLiteral("soak");
const QString kPassword = QStringLiteral("soak pass");

// ---- what /proc says about this process

struct Sample
{
    double rssMb = 0;
    double peakMb = 0;
    double anonMb = 0;   // of the RSS: memory of this process (heap, stacks), not mapped files
    double fileMb = 0;   // of the RSS: mapped files (libraries, the databases' mapped pages)
    double heapMb = 0;   // malloc's bytes in use, large blocks (mapped on their own) included
    double sqliteMb = 0; // of the heap: SQLite's (its connections' page caches, bounded by their cache sizes)
    int fds = 0;
    int threads = 0;
};

// The fields of /proc/self/status in kB (VmRSS, VmHWM) or as counts (Threads).
qint64 statusField(const QByteArray& status, const char* name)
{
    const QByteArray key = QByteArray(name) + ':';
    const qsizetype at = status.indexOf(key);
    if (at < 0) {
        return -1;
    }
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + key.size(), end - at - key.size()).trimmed().split(' ').value(0).toLongLong();
}

// The open descriptors and what each points at, without the one the listing itself opens.
std::multiset<std::string> openFiles()
{
    std::multiset<std::string> targets;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) {
        return targets;
    }
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) {
            continue;
        }
        char target[4096];
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        targets.insert(length > 0 ? std::string(target, size_t(length)) : std::string("?"));
    }
    ::closedir(dir);
    return targets;
}

Sample sample()
{
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    const QByteArray status = file.readAll();
    Sample s;
    s.rssMb = double(statusField(status, "VmRSS")) / 1024;
    s.peakMb = double(statusField(status, "VmHWM")) / 1024;
    s.threads = int(statusField(status, "Threads"));
    s.anonMb = double(statusField(status, "RssAnon")) / 1024;
    s.fileMb = double(statusField(status, "RssFile") + statusField(status, "RssShmem")) / 1024;
    const struct mallinfo2 heap = mallinfo2();
    s.heapMb = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
    s.sqliteMb = double(sqlite3_memory_used()) / (1024 * 1024);
    s.fds = int(openFiles().size());
    return s;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0);
}

// ---- the data

// Every question answered Yes, nothing shown; every message the window gives is counted and printed.
class YesDialogs : public DialogService
{
public:
    void showInfo(const QString& text) override { note("info", text); }
    void showError(const QString& text) override
    {
        ++errors;
        note("error", text);
    }
    void showWarning(const QString& text) override
    {
        ++errors;
        note("warning", text);
    }
    bool askYesNoCancel(const QString&) override { return true; }
    bool askOkCancel(const QString&) override { return true; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
    int errors = 0;

private:
    static void note(const char* kind, const QString& text)
    {
        std::fprintf(stderr, "soak: the window showed an %s: %s\n", kind, qPrintable(text.simplified()));
    }
};

// kTasks tasks entered over the last years, about half completed; every fifteenth an open repeating task
// due around today, every third with a due date, every thirtieth with a reminder (shown already when in
// the past, at least two days ahead otherwise: none fires during the run).
void writeTasks(const QString& folder)
{
    TaskDatabase db(folder);
    db.createIfMissing();
    QRandomGenerator random(7);
    const QDate today = QDate::currentDate();
    const double now = ToDayNumber(QDateTime::currentDateTime());
    SqlTransaction transaction(db.db());
    for (int id = 1; id <= kTasks; ++id) {
        const RealisticData::Task task = RealisticData::MakeTask(random, id, kTasks);
        TaskRecord record;
        record.id = task.id;
        record.category = task.category;
        record.description = task.description;
        record.inputDate = task.input;
        record.completionDate = id % 15 == 0 ? QDateTime() : task.completion;
        record.priority = task.priority;
        db.insertTask(record);
        if (id % 3 != 0) {
            continue;
        }
        TaskExtras extras;
        extras.due = ToDayNumber(QDateTime(today.addDays(qint64(random.bounded(90)) - 30), QTime(9, 0)));
        if (id % 15 == 0) {
            extras.repeat = kRules.at((id / 15) % kRules.size());
        }
        if (id % 30 == 0) {
            extras.remindAt = *extras.due - 0.5;
            extras.remindDone = *extras.remindAt < now + 2;
        }
        SaveTaskExtras(db.db().handle(), id, extras);
    }
    transaction.commit();
}

// Copies the files of folder `from` into `to` (made when missing), sub-folders and hidden files too.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            copyFolder(entry.filePath(), target);
        } else {
            QFile::copy(entry.filePath(), target);
        }
    }
}

// ---- the window and the script

class Soak : public QObject
{
public:
    // base: the temporary home (UseBenchHome) the window's data folder is in.
    // only: the actions the script draws (all when empty), to find which one makes memory grow.
    Soak(QString base, int minutes, quint32 seed, QStringList only)
        : m_base(std::move(base)), m_minutes(minutes), m_random(seed), m_only(std::move(only))
    {
        m_warmUpMinutes = std::max(1, minutes / 10);
        m_growthMinutes = minutes >= 30 ? 10 : std::max(1, (minutes + 2) / 3);
    }

    bool setUp()
    {
        const QString& base = m_base;
        // No desktop bus: the sync password serves this session and never reaches the user's secret store.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (base + "/runtime/no-session-bus").toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (base + "/runtime/no-system-bus").toUtf8());
        const QString folder = base + "/appdata/";
        setDialogService(&m_dialogs);

        QElapsedTimer timer;
        timer.start();
        // BENCH_DATA_FOLDER keeps the data and the server's storage after the first sync for later runs.
        const QString kept = qEnvironmentVariable("BENCH_DATA_FOLDER");
        const QString cache = kept.isEmpty() ? QString() : kept + QStringLiteral("/soak/");
        const bool cached = !cache.isEmpty() && QFileInfo::exists(cache + QStringLiteral("ready"));
        const QString storage = qEnvironmentVariable("BENCH_SYNC_STORAGE");
        m_serverDir = std::make_unique<QTemporaryDir>((storage.isEmpty() ? QDir::tempPath() : storage) +
                                                      QStringLiteral("/bench_soak-XXXXXX"));
        if (cached) {
            copyFolder(cache + QStringLiteral("appdata"), folder);
            copyFolder(cache + QStringLiteral("storage"), m_serverDir->path() + QStringLiteral("/storage"));
            std::printf("# data and server storage copied from %s\n", qPrintable(cache));
        } else {
            writeTasks(folder);
            RealisticData::WriteNotes(folder, kNotes, kNoteBytes);
            std::printf("# data: %d tasks, %d notes of %d bytes written in %.1f s\n", kTasks, kNotes, kNoteBytes,
                        double(timer.elapsed()) / 1000);
        }
        if (!m_server.start(m_serverDir->path())) {
            std::fprintf(stderr, "soak: Radicale did not start (Debian package radicale)\n");
            return false;
        }
        if (!cached) {
            // The first sync sends every task (minutes at 5,000): setting up, not soaking; done before the
            // window opens, as the window would do it.
            TaskDatabase db(folder);
            db.createIfMissing();
            SyncEngine engine(db, SyncAccount{m_server.url(), kUser, kPassword, QStringLiteral("Tasks"), {}});
            const SyncReport report = engine.run();
            if (!report.ok()) {
                std::fprintf(stderr, "soak: the first sync failed\n");
                return false;
            }
            std::printf("# first sync done after %.1f s\n", double(timer.elapsed()) / 1000);
        }
        if (!cache.isEmpty() && !cached) {
            QDir().mkpath(cache);
            copyFolder(folder, cache + QStringLiteral("appdata"));
            copyFolder(m_serverDir->path() + QStringLiteral("/storage"), cache + QStringLiteral("storage"));
            QFile ready(cache + QStringLiteral("ready"));
            ready.open(QIODevice::WriteOnly);
        }

        m_before = openFiles();
        m_window = std::make_unique<TFormTasks>();
        m_window->resize(1200, 800);
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowExposed(m_window.get())) {
            std::fprintf(stderr, "soak: the window was not shown\n");
            return false;
        }
        m_window->ensureNotesLoaded();
        QApplication::processEvents();
        m_page = m_window->findChild<TasksPage*>();
        m_pads = m_window->findChild<PadsPage*>();
        m_search = m_window->findChild<SearchPanel*>();
        m_list = m_window->findChild<TDBListView*>(QStringLiteral("TasksDbListView1"));
        if (!m_page || !m_pads || !m_search || !m_list || m_page->taskList().rowCount() == 0 ||
            m_pads->tvPads->topLevelItemCount() != kNotes) {
            std::fprintf(stderr, "soak: the window did not show the tasks and the notes\n");
            return false;
        }
        for (const auto& [id, extras] : LoadAllTaskExtras(m_window->database().db().handle())) {
            if (!extras.repeat.isEmpty()) {
                m_repeating.push_back(id);
            }
        }
        std::sort(m_repeating.begin(), m_repeating.end());
        std::printf("# window shown after %.1f s; %d open repeating tasks\n", double(timer.elapsed()) / 1000,
                    int(m_repeating.size()));

        if (!setSyncAccount()) {
            return false;
        }
        connect(scheduler(), &SyncScheduler::finished, this, [this](const SyncReport& report) {
            if (report.ok()) {
                ++m_syncsOk;
            } else {
                ++m_syncsFailed;
                m_lastSyncFailure = report.summary();
            }
        });
        // The window's first sync: nothing to send when this run made the data, the server's tasks matched
        // by their uids when they were copied (Radicale's address changed).
        if (!syncAndWait(1800000)) {
            std::fprintf(stderr, "soak: the window's first sync failed: %s\n", qPrintable(syncStatus()));
            return false;
        }
        std::printf("# the window's first sync done after %.1f s: %s\n", double(timer.elapsed()) / 1000,
                    qPrintable(syncStatus()));
        return true;
    }

    // Runs the script for the minutes asked, a row a minute; true when every goal is met.
    bool run()
    {
        std::printf("# platform %s, %d minutes, warm-up %d, growth over the last %d; worst frame = longest "
                    "gap between turns of a %d ms heartbeat (the action that ran in it)\n",
                    qPrintable(QGuiApplication::platformName()), m_minutes, m_warmUpMinutes, m_growthMinutes,
                    kHeartbeatMs);
        std::printf("%4s %7s %7s %7s %7s %7s %6s %4s %7s %8s %-13s %7s %5s %5s %5s\n", "min", "rss_MB", "anon", "file",
                    "peak_MB", "heap_MB", "sqlite", "fds", "threads", "worst_ms", "(action)", "actions", "syncs",
                    "tasks", "load");
        printRow(0, sample());

        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(kHeartbeatMs);
        QElapsedTimer sinceBeat;
        sinceBeat.start();
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            const qint64 gap = sinceBeat.nsecsElapsed();
            sinceBeat.restart();
            if (gap > m_worstGapNs) {
                m_worstGapNs = gap;
                // The action that started within the gap, else work the window did on its own.
                m_worstAction =
                    m_actionClock.isValid() && m_actionClock.nsecsElapsed() < gap ? m_action : QStringLiteral("-");
            }
        });
        heartbeat.start();

        QTimer step;
        step.setSingleShot(true);
        connect(&step, &QTimer::timeout, this, [&] {
            if (!m_paused) {
                act();
            }
            step.start(150 + int(m_random.bounded(300)));
        });
        step.start(0);

        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer minute;
        int done = 0;
        connect(&minute, &QTimer::timeout, this, [&] {
            ++done;
            const Sample now = sample();
            printRow(done, now);
            m_rows[done] = now;
            if (done == m_warmUpMinutes) {
                m_warm = rest();
                m_warmFiles = openFiles();
                std::printf("# at rest after the warm-up: %d fds, %d threads, rss %.1f MB, heap %.1f MB\n", m_warm.fds,
                            m_warm.threads, m_warm.rssMb, m_warm.heapMb);
            }
            if (done >= m_minutes) {
                loop.quit();
                return;
            }
            // Once a minute, as "Sync now" (F5).
            syncNow();
            resetMinute();
        });
        minute.start(60000);
        resetMinute();
        loop.exec();
        step.stop();
        heartbeat.stop();

        const Sample end = rest();
        const std::multiset<std::string> endFiles = openFiles();
        return report(end, endFiles);
    }

    // Closes the window and compares the descriptors with those before it was made.
    void tearDown()
    {
        m_window.reset();
        QApplication::processEvents();
        std::vector<std::string> left;
        const std::multiset<std::string> after = openFiles();
        std::set_difference(after.begin(), after.end(), m_before.begin(), m_before.end(), std::back_inserter(left));
        std::printf("# after the window closed: %d fds (%d before it was made)%s\n", int(after.size()),
                    int(m_before.size()), left.empty() ? "" : "; still open:");
        for (const std::string& target : left) {
            std::printf("#   %s\n", target.c_str());
        }
        m_server.stop();
        setDialogService(nullptr);
    }

private:
    // ---- sync

    SyncScheduler* scheduler() const { return m_window->syncScheduler(); }
    QString syncStatus() const
    {
        const auto* label = m_window->findChild<QLabel*>(QStringLiteral("lblSyncStatus"));
        return label ? label->text() : QString();
    }

    // Options → Sync filled in as a user does: the server, the user, the password, the task list, syncing
    // only with "Sync now" (the script asks once a minute).
    bool setSyncAccount()
    {
        m_window->findChild<QAction*>(QStringLiteral("miSync"))->trigger();
        auto* page = m_window->findChild<SyncPage*>();
        if (!page) {
            return false;
        }
        page->edSyncUrl->setText(m_server.url().toString());
        page->edSyncUser->setText(kUser);
        page->edSyncPassword->setText(kPassword);
        page->cbSyncCollection->setEditText(QStringLiteral("Tasks"));
        page->sbSyncInterval->setValue(0);
        QTest::mouseClick(page->bSyncSave, Qt::LeftButton);
        waitUntil([&] { return !page->lblSyncMessage->text().contains(QStringLiteral("storing")); }, 15000);
        if (!page->lblSyncMessage->text().startsWith(QStringLiteral("Saved")) || !scheduler()->configured()) {
            std::fprintf(stderr, "soak: the sync account was not saved: %s\n",
                         qPrintable(page->lblSyncMessage->text()));
            return false;
        }
        m_window->escape();
        QApplication::processEvents();
        return true;
    }

    void syncNow()
    {
        QAction* action = m_window->findChild<QAction*>(QStringLiteral("ActionSyncNow"));
        if (action && action->isEnabled()) {
            action->trigger();
            ++m_syncsAsked;
        }
    }

    bool syncAndWait(int timeoutMs)
    {
        const QDateTime before = scheduler()->lastTime();
        syncNow();
        waitUntil([&] { return scheduler()->lastTime() != before && !scheduler()->running(); }, timeoutMs);
        return scheduler()->lastTime() != before && scheduler()->lastReport().ok();
    }

    // ---- the script's actions

    struct Action
    {
        const char* name;
        int weight;
        std::function<bool()> run; // false: nothing to do now (another action is drawn)
    };

    void act()
    {
        static const std::vector<Action> actions = {
            {"add", 14, [this] { return addTask(); }},          {"complete", 8, [this] { return completeRepeating(); }},
            {"edit", 12, [this] { return editDescription(); }}, {"delete", 12, [this] { return deleteAdded(); }},
            {"search", 10, [this] { return search(); }},        {"clear-search", 6, [this] { return clearSearch(); }},
            {"note-edit", 16, [this] { return editNote(); }},   {"note-close", 6, [this] { return closeNote(); }},
            {"page", 16, [this] { return switchPage(); }},
        };
        static const int total = [] {
            int sum = 0;
            for (const Action& a : actions) {
                sum += a.weight;
            }
            return sum;
        }();
        for (int attempt = 0; attempt < 10; ++attempt) {
            int draw = int(m_random.bounded(total));
            const Action* chosen = &actions.front();
            for (const Action& a : actions) {
                if (draw < a.weight) {
                    chosen = &a;
                    break;
                }
                draw -= a.weight;
            }
            if (!m_only.isEmpty() && !m_only.contains(QLatin1String(chosen->name))) {
                continue;
            }
            m_action = QLatin1String(chosen->name);
            m_actionClock.start();
            if (chosen->run()) {
                ++m_actions;
                ++m_actionCounts[chosen->name];
                return;
            }
        }
    }

    // Types text as key presses (QTest::keyClicks takes ASCII only): each character a key with its text.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(widget, char(c.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(widget, &press);
                QApplication::sendEvent(widget, &release);
            }
        }
    }
    template <typename T> T* child(const char* name) const { return m_window->findChild<T*>(QLatin1String(name)); }
    void click(const char* button) const { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    TaskList& tasks() const { return m_page->taskList(); }

    void showTasksPage()
    {
        if (m_window->currentPage() != TFormTasks::Page::Tasks) {
            click("bMain_Tasks");
        }
    }
    // The task selected in the list as a click on it does; shown first when the filters hide it.
    bool selectTask(int id)
    {
        showTasksPage();
        int row = tasks().rowOfId(id);
        if (row < 0) {
            m_page->revealTask(id);
            row = tasks().rowOfId(id);
        }
        if (row < 0) {
            return false;
        }
        m_list->setFocus();
        const QModelIndex index = m_list->listModel()->index(row, 0);
        m_list->scrollTo(index);
        m_list->selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return tasks().idAt(m_list->currentIndex().row()) == id;
    }

    // A task typed into the new-entry strip and "Add entry"; some with a due date at the end.
    bool addTask()
    {
        showTasksPage();
        const QStringList& categories = RealisticData::Categories();
        child<QComboBox>("cbNewCategory")->setEditText(categories.at(int(m_random.bounded(categories.size()))));
        auto* description = child<QLineEdit>("edDescription");
        description->clear();
        QString text = RealisticData::Sentence(m_random, 3, 9);
        if (m_random.bounded(4) == 0) {
            text += QStringLiteral(" due:fri");
        }
        type(description, text);
        const int before = tasks().recordCount();
        click("bAddEntry");
        if (tasks().recordCount() != before + 1) {
            return false;
        }
        m_added.push_back(m_window->database().readHighestId());
        return true;
    }

    // "Mark completed" on an open repeating task: its next occurrence takes its place in the series.
    bool completeRepeating()
    {
        if (m_repeating.empty()) {
            return false;
        }
        const size_t at = m_random.bounded(quint32(m_repeating.size()));
        if (!selectTask(m_repeating[at])) {
            m_repeating.erase(m_repeating.begin() + qsizetype(at));
            return false;
        }
        const int id = m_repeating[at];
        const int before = tasks().recordCount();
        click("bMarkCompleted");
        // A synced task moves on under its id and the occurrence done is the new task; one known only here
        // is the other way round.
        const int added = tasks().recordCount() == before + 1 ? m_window->database().readHighestId() : 0;
        const auto open = [this](int task) {
            return m_window->database()
                .db()
                .scalar(QStringLiteral("select completion_date is null from tasks where id = ?"), {task})
                .toBool();
        };
        if (open(id)) {
            m_repeating[at] = id;
        } else if (added > 0 && open(added)) {
            m_repeating[at] = added;
        } else {
            m_repeating.erase(m_repeating.begin() + qsizetype(at)); // the series ended
        }
        return true;
    }

    // The edit panel on a task of the list, " (edited)" put at the end of its description or taken off.
    bool editDescription()
    {
        showTasksPage();
        const int rows = tasks().rowCount();
        if (rows == 0) {
            return false;
        }
        const int id = tasks().idAt(int(m_random.bounded(std::min(rows, 200)))).value_or(-1);
        if (!selectTask(id)) {
            return false;
        }
        m_page->openEditPanel();
        QPlainTextEdit* memo = m_page->panel_EditTask->Memo1;
        const QString suffix = QStringLiteral(" (edited)");
        QString text = memo->toPlainText();
        if (text.endsWith(suffix)) {
            text.chop(suffix.size());
            memo->setPlainText(text);
        } else {
            memo->moveCursor(QTextCursor::End);
            type(memo, suffix);
        }
        click("bEditTask_OK");
        return true;
    }

    // "Delete" on a task the script added: the table stays near its size.
    bool deleteAdded()
    {
        if (m_added.empty()) {
            return false;
        }
        const size_t at = m_random.bounded(quint32(m_added.size()));
        const int id = m_added[at];
        m_added.erase(m_added.begin() + qsizetype(at));
        if (!selectTask(id)) {
            return false;
        }
        click("bDeleteEntry");
        return true;
    }

    // A word typed into the search box and "Search": the task list filtered, the notes searched in the
    // background (a search started while one runs replaces it).
    bool search()
    {
        auto* box = child<QLineEdit>("edSearchPads");
        box->clear();
        const QStringList& words = RealisticData::Words();
        type(box, words.at(int(m_random.bounded(words.size()))));
        click("bSearchPads");
        return true;
    }

    bool clearSearch()
    {
        if (child<QLineEdit>("edSearchPads")->text().isEmpty()) {
            return false;
        }
        m_search->bClearFilterClick();
        return true;
    }

    // A note opened from the tree (Enter), a sentence typed at its end; it saves itself after its countdown
    // when it stays open long enough, or when it is closed. One note is open at a time.
    bool editNote()
    {
        if (m_window->currentPage() != TFormTasks::Page::Pads) {
            click("bMain_Pads");
        }
        closeNote();
        QTreeWidgetItem* item = m_pads->tvPads->topLevelItem(int(m_random.bounded(kNotes)));
        m_pads->tvPads->setFocus();
        m_pads->tvPads->setCurrentItem(item);
        m_pads->tvPads->scrollToItem(item);
        QTest::keyClick(m_pads->tvPads, Qt::Key_Return);
        TPadEntry* pad = m_pads->store().FindPadByName(item->text(0));
        if (!pad || !pad->visible) {
            return false;
        }
        m_openNote = pad->Name;
        QPlainTextEdit* editor = m_pads->editorOf(pad);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        type(editor, RealisticData::Sentence(m_random, 4, 10) + u'.');
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }

    // The open note's close button: what was typed is saved.
    bool closeNote()
    {
        if (m_openNote.isEmpty()) {
            return false;
        }
        TPadEntry* pad = m_pads->store().FindPadByName(m_openNote);
        m_openNote.clear();
        if (!pad || !pad->visible) {
            return false;
        }
        if (m_window->currentPage() != TFormTasks::Page::Pads) {
            click("bMain_Pads");
        }
        QTest::mouseClick(m_pads->panelOf(pad)->closeButton(), Qt::LeftButton);
        return true;
    }

    bool switchPage()
    {
        static const char* const buttons[] = {"bMain_Tasks", "bMain_Draftpad", "bMain_Pads", "bMain_Statistics"};
        click(buttons[m_random.bounded(4)]);
        return true;
    }

    // ---- measuring

    void resetMinute()
    {
        m_worstGapNs = 0;
        m_worstAction = QStringLiteral("-");
        m_actions = 0;
    }

    void printRow(int minute, const Sample& s)
    {
        std::printf("%4d %7.1f %7.1f %7.1f %7.1f %7.1f %6.1f %4d %7d %8.1f %-13s %7d %5d %5d %5s\n", minute, s.rssMb,
                    s.anonMb, s.fileMb, s.peakMb, s.heapMb, s.sqliteMb, s.fds, s.threads, double(m_worstGapNs) / 1e6,
                    qPrintable(u'(' + m_worstAction + u')'), m_actions, m_syncsAsked,
                    m_window ? tasks().recordCount() : 0, qPrintable(loadAverage()));
        std::fflush(stdout);
    }

    // Turns the event loop (without spinning: Radicale shares the processors) until done or the timeout.
    static void waitUntil(const std::function<bool()>& done, int timeoutMs)
    {
        if (done()) {
            return;
        }
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done() || timer.elapsed() >= timeoutMs) {
                loop.quit();
            }
        });
        poll.start();
        loop.exec();
    }

    // The script paused and the window brought to rest: the note closed and written, the search cleared,
    // the task page shown, the sync and the notes search finished, the events of all that handled.
    Sample rest()
    {
        m_paused = true;
        closeNote();
        if (!child<QLineEdit>("edSearchPads")->text().isEmpty()) {
            m_search->bClearFilterClick();
        }
        showTasksPage();
        waitUntil([&] { return !scheduler()->running() && !m_search->searchingNotes(); }, 300000);
        m_pads->store().waitForWrites();
        // What those left queued (repaints, the list's layout, a save note's timer).
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() >= 2000; }, 2000);
        const Sample s = sample();
        m_paused = false;
        return s;
    }

    bool report(const Sample& end, const std::multiset<std::string>& endFiles)
    {
        std::printf("# actions done:");
        for (const auto& [name, count] : m_actionCounts) {
            std::printf(" %s %d", name.c_str(), count);
        }
        std::printf("; syncs asked %d, done %d, failed %d%s%s; messages the window showed: %d\n", m_syncsAsked,
                    m_syncsOk, m_syncsFailed, m_syncsFailed ? " (the last: " : "",
                    m_syncsFailed ? qPrintable(m_lastSyncFailure + u')') : "", m_dialogs.errors);

        const int from = m_minutes - m_growthMinutes;
        const double growth =
            m_rows.count(from) && m_rows.count(m_minutes) ? m_rows[m_minutes].rssMb - m_rows[from].rssMb : 0;
        const double heapGrowth =
            m_rows.count(from) && m_rows.count(m_minutes) ? m_rows[m_minutes].heapMb - m_rows[from].heapMb : 0;
        const double anonGrowth =
            m_rows.count(from) && m_rows.count(m_minutes) ? m_rows[m_minutes].anonMb - m_rows[from].anonMb : 0;
        std::printf("# RSS growth over the last %d minutes (minute %d to %d): %+.2f MB (anonymous %+.2f MB, heap "
                    "%+.2f MB)\n",
                    m_growthMinutes, from, m_minutes, growth, anonGrowth, heapGrowth);
        std::printf("# at rest: after the warm-up %d fds, %d threads; at the end %d fds, %d threads\n", m_warm.fds,
                    m_warm.threads, end.fds, end.threads);
        std::vector<std::string> added;
        std::set_difference(endFiles.begin(), endFiles.end(), m_warmFiles.begin(), m_warmFiles.end(),
                            std::back_inserter(added));
        std::printf("# descriptors open at the end that were not after the warm-up: %s\n", added.empty() ? "none" : "");
        for (const std::string& target : added) {
            std::printf("#   %s\n", target.c_str());
        }
        const bool memory = growth <= 1.0;
        const bool fds = end.fds <= m_warm.fds && added.empty();
        const bool threads = end.threads <= m_warm.threads;
        const bool pass = memory && fds && threads && m_dialogs.errors == 0;
        std::printf("%s: memory %s (%+.2f MB <= 1 MB), descriptors %s (%d -> %d), threads %s (%d -> %d), "
                    "error messages %d\n",
                    pass ? "PASS" : "FAIL", memory ? "levels off" : "grows", growth, fds ? "back" : "left open",
                    m_warm.fds, end.fds, threads ? "back" : "left running", m_warm.threads, end.threads,
                    m_dialogs.errors);
        std::fflush(stdout);
        return pass;
    }

    const QString m_base;
    const int m_minutes;
    int m_warmUpMinutes = 1;
    int m_growthMinutes = 1;
    QRandomGenerator m_random;
    const QStringList m_only;
    std::unique_ptr<QTemporaryDir> m_serverDir;
    Radicale m_server{kUser, kPassword};
    YesDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    PadsPage* m_pads = nullptr;
    SearchPanel* m_search = nullptr;
    TDBListView* m_list = nullptr;

    std::vector<int> m_repeating; // open tasks of each series
    std::vector<int> m_added;     // tasks the script added and has not deleted
    QString m_openNote;
    bool m_paused = false;

    QString m_action;
    QElapsedTimer m_actionClock;
    qint64 m_worstGapNs = 0;
    QString m_worstAction;
    int m_actions = 0;
    int m_syncsAsked = 0;
    int m_syncsOk = 0; // the window's first sync among them
    int m_syncsFailed = 0;
    QString m_lastSyncFailure;
    std::map<std::string, int> m_actionCounts;
    std::map<int, Sample> m_rows;
    Sample m_warm;
    std::multiset<std::string> m_warmFiles;
    std::multiset<std::string> m_before;
};
} // namespace

int main(int argc, char** argv)
{
    // On the X display when there is one (xvfb-run), else offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    // The private home before the application object, which looks for the runtime folder.
    QTemporaryDir home;
    UseBenchHome(home.path());
    QApplication app(argc, argv);
    // A row at a time, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int minutes = 30;
    quint32 seed = 1;
    QStringList only;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--minutes" && i + 1 < args.size()) {
            minutes = args.at(++i).toInt();
        } else if (args.at(i) == u"--seed" && i + 1 < args.size()) {
            seed = args.at(++i).toUInt();
        } else if (args.at(i) == u"--only" && i + 1 < args.size()) {
            only = args.at(++i).split(u',');
        } else {
            std::fprintf(stderr,
                         "usage: %s [--minutes N (30)] [--seed N (1)] [--only add,complete,edit,delete,search,"
                         "clear-search,note-edit,note-close,page]\n",
                         argv[0]);
            return 2;
        }
    }
    if (minutes < 2) {
        std::fprintf(stderr, "bench_soak: at least 2 minutes (a warm-up and a minute to compare)\n");
        return 2;
    }
    bool pass = false;
    {
        Soak soak(home.path(), minutes, seed, only);
        if (!soak.setUp()) {
            return 1;
        }
        pass = soak.run();
        soak.tearDown();
    }
    return pass ? 0 : 1;
}
