// Speed of the task page's operations over 32,767 tasks (the ceiling), driven through the real main window on the
// offscreen platform: each operation as its button or command runs it (database write, list update,
// selection, status bar), followed by the events the shown list has queued (layout, repaint). Add is
// also timed with the backup snapshot switched on. Filter changes and the category recount for
// comparison. A third of the tasks have a due date and some a reminder: adding with a due date and the
// minute's look for reminders are timed too. The window and its temporary data folder are gone before
// the program ends.

#include "app/ui/formtasks.h"
#include "benchhome.h"
#include "common/appstate.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "listview/ui/tdblistview.h"
#include "realisticdata.h"
#include "tasks/categoryoperations.h"
#include "tasks/reminders.h"
#include "tasks/repeatrule.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"
#include "tasks/tasksnapshotwriter.h"
#include "tasks/tasktransfer.h"
#include "tasks/ui/changecategorypanel.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/taskspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTaskCount = 32767; // the ceiling: task ids are 16-bit
const QStringList kCategories = {">>general", "work", "home", "shopping", "reading", "garden", "car", "Bob's"};
// The shapes of rule a repeating task has: weekly on days, monthly on a day, a given number of times.
const QStringList kRules = {"FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=WEEKLY;COUNT=10"};

// Every question answered Yes, nothing shown.
class YesDialogs : public DialogService
{
public:
    void showInfo(const QString&) override {}
    void showError(const QString& text) override { lastError = text; }
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return true; }
    bool askOkCancel(const QString&) override { return true; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
    QString lastError;
};

// A private home and data folder holding kTaskCount tasks over two years (every fourth completed),
// and the main window shown on them: "All" / "Open", sorted by priority, as after the first show.
class World
{
public:
    World()
    {
        const QString base = m_dir.path();
        UseBenchHome(base);
        setDialogService(&m_dialogs);
        fillDatabase(base + "/appdata/");

        window = std::make_unique<TFormTasks>();
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        page = window->findChild<TasksPage*>();
        list = window->findChild<TDBListView*>("TasksDbListView1");
        snapshotOption = window->findChild<QCheckBox*>("cb_InsaneBackup_Tasks");
        snapshots = window->findChild<TaskSnapshotWriter*>();
    }
    ~World()
    {
        if (snapshots) {
            snapshots->finish();
        }
        window.reset();
        setDialogService(nullptr);
    }

    bool ready() const { return page && list && snapshotOption && snapshots && list->listModel()->rowCount() > 0; }
    TaskList& tasks() const { return page->taskList(); }
    TaskDatabase& db() const { return window->database(); }

    void select(int row)
    {
        list->setFocus();
        list->selectionModel()->setCurrentIndex(list->listModel()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The events an operation leaves behind: the list's layout and repaint, the status bar.
    static void settle() { QApplication::processEvents(); }

    std::unique_ptr<TFormTasks> window;
    TasksPage* page = nullptr;
    TDBListView* list = nullptr;
    QCheckBox* snapshotOption = nullptr;
    TaskSnapshotWriter* snapshots = nullptr;

private:
    static void fillDatabase(const QString& folder)
    {
        TaskDatabase db(folder);
        db.createIfMissing();
        QRandomGenerator random(20240315);
        const QDateTime start(QDate(2022, 3, 15), QTime(8, 0));
        const QDate today = QDate::currentDate();
        SqlTransaction transaction(db.db());
        SqlStatement insert = db.db().prepare("insert into tasks (id, category, description, input_date, "
                                              "completion_date, deletion_date, priority) values (?, ?, ?, ?, ?, "
                                              "null, ?)");
        for (int id = 1; id <= kTaskCount; ++id) {
            const QDateTime input = start.addSecs(id * 2100LL + random.bounded(600));
            const QDateTime completed = id % 4 == 0 ? input.addSecs(random.bounded(30 * 86400)) : QDateTime();
            insert.bindAll({id, kCategories.at(random.bounded(int(kCategories.size()))),
                            RealisticData::Sentence(random, 3, 12), input,
                            completed.isValid() ? QVariant(completed) : QVariant(), id});
            insert.execute();
            insert.reset();
            if (id % 3 == 0) {
                TaskExtras extras;
                extras.due = ToDayNumber(input.addDays(random.bounded(60)));
                if (id % 15 == 0) {
                    // Series under way: due from three weeks ago to six weeks ahead, a rule of each shape.
                    extras.due = ToDayNumber(QDateTime(today.addDays(qint64(random.bounded(63)) - 21), QTime(9, 0)));
                    extras.repeat = kRules.at((id / 15) % kRules.size());
                }
                if (id % 30 == 0) {
                    // Reminders: those in the past were shown, the rest are to come.
                    extras.remindAt = *extras.due - 0.5;
                    extras.remindDone = extras.remindAt < ToDayNumber(QDateTime::currentDateTime());
                }
                SaveTaskExtras(db.db().handle(), id, extras);
            }
        }
        transaction.commit();
    }

    QTemporaryDir m_dir;
    YesDialogs m_dialogs;
};

World* g_world = nullptr;

World* world(benchmark::State& state)
{
    if (!g_world || !g_world->ready()) {
        state.SkipWithError("the main window did not show the task list");
        return nullptr;
    }
    return g_world;
}

void setFilter(World& w, const QString& category)
{
    w.page->cbCategories->setEditText(category);
    World::settle();
}

void addEntries(benchmark::State& state, bool snapshot, const QString& text = "a new task for the benchmark")
{
    World* w = world(state);
    if (!w) {
        return;
    }
    // The user adds to the category the list shows: the filter stays, the new task goes on top.
    setFilter(*w, "work");
    w->snapshotOption->setChecked(snapshot);
    for (auto _ : state) {
        w->page->cbNewCategory->setEditText("work");
        w->page->edDescription->setText(text);
        w->page->addEntry(false);
        World::settle();
        state.PauseTiming();
        const int id = w->tasks().idAt(0).value_or(-1);
        w->snapshots->finish();
        w->db().deleteTask(id);
        w->tasks().taskChanged(id);
        World::settle();
        state.ResumeTiming();
    }
    w->snapshotOption->setChecked(false);
    setFilter(*w, kAllCategories);
}

void BM_Add(benchmark::State& state)
{
    addEntries(state, false);
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);

void BM_AddWithSnapshot(benchmark::State& state)
{
    addEntries(state, true);
}
BENCHMARK(BM_AddWithSnapshot)->Unit(benchmark::kMillisecond);

// A due date and a reminder typed at the end of the description: read, stored with the task.
void BM_AddWithDue(benchmark::State& state)
{
    addEntries(state, false, "a new task for the benchmark due:fri remind:9:00");
}
BENCHMARK(BM_AddWithDue)->Unit(benchmark::kMillisecond);

// The look for reminders every minute makes: nothing is due (the usual case).
void BM_ReminderCheck(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    sqlite3* db = w->db().db().handle();
    const double now = ToDayNumber(QDateTime::currentDateTime());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DueReminders(db, now).size());
    }
}
BENCHMARK(BM_ReminderCheck)->Unit(benchmark::kMicrosecond);

// The category filter on "All": adding switches it to the new task's category (a filter change).
void BM_AddSwitchingFilter(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        w->page->cbNewCategory->setEditText("work");
        w->page->edDescription->setText("a new task for the benchmark");
        w->page->addEntry(false);
        World::settle();
        state.PauseTiming();
        const int id = w->tasks().idAt(0).value_or(-1);
        w->db().deleteTask(id);
        w->tasks().taskChanged(id);
        setFilter(*w, kAllCategories);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddSwitchingFilter)->Unit(benchmark::kMillisecond);

void BM_MarkCompleted(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w->select(3);
        const int id = w->tasks().idAt(3).value_or(-1);
        state.ResumeTiming();
        w->page->markCompleted();
        World::settle();
        state.PauseTiming();
        w->db().setField(id, "completion_date", QVariant());
        w->tasks().taskChanged(id);
        World::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkCompleted)->Unit(benchmark::kMillisecond);

// A repeating task's completion ticked in the window at the ceiling: the task completed, its next occurrence
// added (the rule stepped, the reminder moved) and shown, the list updated and the selection kept. The table is
// full, so one task is deleted first, outside the timing, leaving the id the next occurrence takes; Ctrl+Z
// (not timed) takes the completion back. The three rule shapes take turns. Goal: at most 8 ms.
void BM_CompleteRepeating(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    // One open series of each shape, as the list shows them.
    QList<int> series;
    const std::unordered_map<int, TaskExtras> extras = LoadAllTaskExtras(w->db().db().handle());
    for (const QString& rule : kRules) {
        for (int row = 0; row < w->tasks().rowCount(); ++row) {
            const int id = w->tasks().idAt(row).value_or(-1);
            const auto it = extras.find(id);
            if (it != extras.end() && it->second.repeat == rule &&
                w->tasks().valueAt(row, "completion_date").isEmpty()) {
                series << id;
                break;
            }
        }
    }
    if (series.size() != kRules.size()) {
        state.SkipWithError("no open task of each rule shape");
        return;
    }
    // The last task gives up its id; it comes back at the end.
    const TaskRecord lastTask = ReadAllTasks(w->db()).last();
    const int last = lastTask.id;
    const TaskExtras lastExtras = LoadTaskExtras(w->db().db().handle(), last);
    w->db().deleteTask(last);
    w->tasks().taskChanged(last);
    World::settle();
    qsizetype turn = 0;
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = series.at(turn++ % series.size());
        w->db().readHighestId();
        w->select(w->tasks().rowOfId(id));
        const int before = w->tasks().recordCount();
        state.ResumeTiming();
        w->page->markCompleted();
        World::settle();
        state.PauseTiming();
        added += w->tasks().recordCount() - before;
        w->page->undo();
        World::settle();
        state.ResumeTiming();
    }
    state.counters["next_shown"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
    w->db().insertTask(lastTask);
    SaveTaskExtras(w->db().db().handle(), last, lastExtras);
    w->db().readHighestId();
    w->tasks().taskChanged(last);
    World::settle();
    if (added == 0) {
        state.SkipWithError("completing added no next occurrence");
    }
}
BENCHMARK(BM_CompleteRepeating)->Unit(benchmark::kMillisecond);

// The database write alone (one column changed and committed), which every operation below includes: on
// a busy disk its sync is most of an operation's time. (The value alternates: SQLite skips a write that
// changes nothing.)
void BM_DatabaseWriteOnly(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    const int id = w->tasks().idAt(3).value_or(-1);
    const QString description = w->tasks().valueAt(3, "description");
    bool flip = false;
    for (auto _ : state) {
        w->db().setField(id, "description", flip ? description : description + " (edited)");
        flip = !flip;
    }
    w->db().setField(id, "description", description);
}
BENCHMARK(BM_DatabaseWriteOnly)->Unit(benchmark::kMillisecond);

void BM_Delete(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w->select(3);
        TaskList& list = w->tasks();
        TaskRecord task{list.idAt(3).value_or(-1),
                        list.valueAt(3, "category"),
                        list.valueAt(3, "description"),
                        QDateTime::currentDateTime(),
                        {},
                        {},
                        list.valueAt(3, "priority").toInt()};
        state.ResumeTiming();
        w->page->deleteEntry();
        World::settle();
        state.PauseTiming();
        w->db().insertTask(task);
        list.taskChanged(task.id);
        World::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

// Ctrl+Z after an action on a row of the list: only the undo is timed, with the settling after it.
void timeUndo(benchmark::State& state, int row, void (TasksPage::*action)())
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w->select(row);
        (w->page->*action)();
        World::settle();
        state.ResumeTiming();
        w->page->undo();
        World::settle();
    }
}

// Ctrl+Z after a delete: the task written back and shown again at its place, selected, with the
// counts and the repaint.
void BM_UndoDelete(benchmark::State& state)
{
    timeUndo(state, 3, &TasksPage::deleteEntry);
}
BENCHMARK(BM_UndoDelete)->Unit(benchmark::kMillisecond);

// Ctrl+Z after a move: both priorities restored in one transaction, the two lines back in place.
void BM_UndoMove(benchmark::State& state)
{
    timeUndo(state, 10, &TasksPage::moveUp);
}
BENCHMARK(BM_UndoMove)->Unit(benchmark::kMillisecond);

void BM_Edit(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        w->select(5);
        w->page->openEditPanel();
        w->page->panel_EditTask->Memo1->setPlainText(flip ? "edited once more" : "edited");
        flip = !flip;
        state.ResumeTiming();
        w->page->saveEdit();
        World::settle();
    }
}
BENCHMARK(BM_Edit)->Unit(benchmark::kMillisecond);

void BM_ChangeCategory(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        w->select(5);
        w->page->openChangeCategory();
        w->page->cpanelChangeCategory->cbNewCategoryChange->setEditText(flip ? "home" : "garden");
        flip = !flip;
        state.ResumeTiming();
        w->page->changeCategory();
        World::settle();
    }
}
BENCHMARK(BM_ChangeCategory)->Unit(benchmark::kMillisecond);

void BM_Move(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    w->select(10);
    if (!w->list->hasFocus()) {
        state.SkipWithError("the task list has no focus: move does nothing");
        return;
    }
    bool up = true;
    for (auto _ : state) {
        if (up) {
            w->page->moveUp();
        } else {
            w->page->moveDown();
        }
        World::settle();
        up = !up;
    }
}
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond);

// For comparison: what every operation cost before the changed lines were updated in place, the whole
// refresh (list query reopened, every line loaded, filtered and sorted) and the list laid out again.
void BM_FullRefresh(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        w->tasks().refresh();
        World::settle();
    }
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond);

// The list repainted, nothing changed: the floor under every operation above.
void BM_RepaintOnly(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        w->list->viewport()->update();
        World::settle();
    }
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond);

void BM_FilterCategory(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        setFilter(*w, i++ % 2 ? kAllCategories : QStringLiteral("WORK"));
    }
    setFilter(*w, kAllCategories);
}
BENCHMARK(BM_FilterCategory)->Unit(benchmark::kMillisecond);

void BM_FilterStatus(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        w->page->cbTaskStatus->setCurrentIndex(i++ % 3);
        World::settle();
    }
    w->page->cbTaskStatus->setCurrentIndex(0);
    World::settle();
}
BENCHMARK(BM_FilterStatus)->Unit(benchmark::kMillisecond);

// Stepping a repeat rule to its next occurrence, as completing a repeating task does: the rule read by
// the calendar library and walked from the current occurrence. Goal: at most 0.05 ms a step.
void BM_StepRule(benchmark::State& state)
{
    static const QStringList rules = {"FREQ=WEEKLY;BYDAY=MO,WE", "FREQ=MONTHLY;BYDAY=-1FR",
                                      "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=100", "monthly"};
    const QString rule = rules.at(state.range(0));
    state.SetLabel(rule.toStdString());
    QDate day(2027, 1, 29);
    for (auto _ : state) {
        const RuleStep step = StepRule(rule, day, QTime(18, 0), false);
        benchmark::DoNotOptimize(step.day);
        day = step.day.isValid() && step.day.year() < 2900 ? step.day : QDate(2027, 1, 29);
    }
}
BENCHMARK(BM_StepRule)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_RecountAndRefillDropDowns(benchmark::State& state)
{
    World* w = world(state);
    if (!w) {
        return;
    }
    for (auto _ : state) {
        w->page->recountCategories();
        World::settle();
    }
}
BENCHMARK(BM_RecountAndRefillDropDowns)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    {
        // Created after the application object and gone before it: no widget outlives it, and the
        // temporary folder goes with the world.
        World world;
        g_world = &world;
        benchmark::RunSpecifiedBenchmarks();
        g_world = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
