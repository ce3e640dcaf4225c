// Task operations change the shown list in place; what they show must equal the refresh that reloads
// every row (the list query reopened, the lines loaded, filtered and sorted again).
#include "operationsfixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// How the list is shown before the operation: the filters, then how the user left the shown lines.
struct Shown
{
    const char* name;
    QString category;
    TaskStatus status;
    QString keyword;
    // The header's quick filter on category "work", or "Clear filter" (every line, load order).
    enum Rebuild
    {
        None,
        QuickFilter,
        ClearFilter
    } rebuild = None;
};

} // namespace

class TestTaskListInPlace : public QObject, private OperationsFixture
{
    Q_OBJECT

private:
    // Ties on purpose: equal priorities, equal entry dates, descriptions equal but for letter case or
    // equal altogether, categories that differ in case only; open and completed tasks; a task without
    // a priority, one without an entry date.
    static void fill(TaskWorld& w)
    {
        // Nothing here needs to survive a crash: spare the disk a sync per write.
        w.db.db().execute(QStringLiteral("pragma synchronous = off"));
        struct Row
        {
            int id;
            const char* category;
            const char* description;
            std::optional<int> priority;
            int minute;
            bool completed;
        };
        const QList<Row> rows = {
            {1, "work", "Alpha report", 1, 0, false},   {2, "Work", "alpha report", 2, 0, false},
            {3, "home", "Buy milk", 3, 5, true},        {4, "work", "beta", 4, 5, false},
            {5, ">>general", "Alpha", 6, 7, false},     {6, "home", "gamma alpha", 6, 7, false},
            {7, "work", "delta", 7, 9, true},           {8, "work", "Alpha report", 8, 9, false},
            {9, "home", "epsilon", {}, 11, false},      {10, "work", "zeta", 10, 11, false},
            {12, "home", "Alpha omega", 12, 12, false}, {11, "work", "eta ALPHA", 11, 3, true},
            {14, "work", "theta", 14, 14, false},       {13, "home", "iota", 6, -1, false},
        };
        for (const Row& r : rows) {
            TaskRecord task;
            task.id = r.id;
            task.category = QString::fromUtf8(r.category);
            task.description = QString::fromUtf8(r.description);
            // A minute of -1: no entry date.
            task.inputDate =
                r.minute < 0 ? QDateTime() : QDateTime(QDate(2024, 1, 1), QTime(9, 0)).addSecs(r.minute * 60);
            if (r.id == 6) {
                // A second's last millisecond: shown to the second, it must not round up.
                task.inputDate = task.inputDate.addMSecs(59999);
            }
            task.completionDate = r.completed ? QDateTime(QDate(2024, 1, 2), QTime(9, 0)) : QDateTime();
            task.priority = r.priority;
            w.db.insertTask(task);
        }
    }

    static void show(TaskWorld& w, const Shown& shown, const QString& sortColumn, bool sortDefault)
    {
        w.start();
        w.list.setCheckAgainstReload(false);
        w.list.setCategoryFilter(shown.category);
        w.list.setStatusFilter(shown.status);
        w.list.setKeyword(shown.keyword);
        w.list.filterChange();
        w.model.ColumnClick(w.model.GetColumnId(sortColumn));
        if (!sortDefault) {
            w.model.ColumnClick(w.model.GetColumnId(sortColumn));
        }
        if (shown.rebuild == Shown::QuickFilter) {
            w.model.applyValueFilter(QStringLiteral("category"), QStringLiteral("work"));
        } else if (shown.rebuild == Shown::ClearFilter) {
            w.model.FillListView();
        }
    }

    // True when the operation changed a task (and so refreshed the list).
    static bool run(TaskWorld& w, TaskOp op)
    {
        TaskChange change;
        const int row = std::min(2, w.list.rowCount() - 1);
        const std::optional<int> id = w.list.idAt(row);
        try {
            switch (op) {
            case TaskOp::Add:
                change = w.ops.add(QStringLiteral("work"), QStringLiteral("new alpha task"));
                break;
            case TaskOp::Edit:
                if (id) {
                    change = w.ops.saveEdit(*id, QStringLiteral("omega"));
                }
                break;
            case TaskOp::Complete:
                change = w.ops.markCompleted(row);
                break;
            case TaskOp::Delete:
                change = w.ops.deleteTask(row);
                break;
            case TaskOp::ChangeCategory:
                if (id) {
                    const QString old = w.list.valueAt(row, QStringLiteral("category"));
                    change = w.ops.changeCategory(*id, old, old == QLatin1String("home") ? "work" : "home");
                }
                break;
            case TaskOp::MoveUp:
            case TaskOp::MoveDown:
                change = w.ops.move(id, op == TaskOp::MoveUp ? MoveDirection::Up : MoveDirection::Down);
                break;
            }
        } catch (const AppError&) {
            // The task without a priority cannot move.
        }
        return change.done;
    }

private slots:
    void initTestCase() { startTestCase(); }
    void init() { startFunction(); }
    void cleanup() { endFunction(); }

    void operationEqualsReload_data()
    {
        QTest::addColumn<TaskOp>("op");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<QString>("sortColumn");
        QTest::addColumn<bool>("sortDefault");
        QTest::addColumn<bool>("inPlace");

        const QList<std::pair<TaskOp, const char*>> ops = {
            {TaskOp::Add, "add"},
            {TaskOp::Edit, "edit"},
            {TaskOp::Complete, "complete"},
            {TaskOp::Delete, "delete"},
            {TaskOp::ChangeCategory, "change category"},
            {TaskOp::MoveUp, "move up"},
            {TaskOp::MoveDown, "move down"},
        };
        const QStringList columns = {"id", "category", "description", "input_date", "priority"};
        const QList<Shown> states = shownStates();
        for (const auto& [op, opName] : ops) {
            for (int s = 0; s < states.size(); ++s) {
                const Shown& state = states.at(s);
                for (const QString& column : columns) {
                    for (bool sortDefault : {true, false}) {
                        // Only an add that keeps the filter and finds the list sorted by priority needs no
                        // new filter run; the others need one only after a quick filter or "Clear filter".
                        bool inPlace = state.rebuild == Shown::None;
                        if (op == TaskOp::Add) {
                            inPlace = inPlace && state.category == QLatin1String("work") && state.keyword.isEmpty() &&
                                      column == QLatin1String("priority") && sortDefault;
                        }
                        QTest::addRow("%s / %s / %s %s", opName, state.name, qPrintable(column),
                                      sortDefault ? "default" : "reversed")
                            << op << s << column << sortDefault << inPlace;
                    }
                }
            }
        }
    }
    void operationEqualsReload()
    {
        QFETCH(TaskOp, op);
        QFETCH(int, shownIndex);
        QFETCH(QString, sortColumn);
        QFETCH(bool, sortDefault);
        QFETCH(bool, inPlace);

        TaskWorld w(*m_env);
        fill(w);
        show(w, shownStates().at(shownIndex), sortColumn, sortDefault);
        QSignalSpy resets(&w.model, &QAbstractItemModel::modelReset);
        if (!run(w, op)) {
            // Refused (a closed task completed again, no neighbour to move to): nothing to refresh.
            return;
        }
        const QString difference = w.list.differenceFromReload();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The backup snapshot taken from the lines is the one read from the table.
        const std::optional<BackupSnapshot> fromList = w.list.backupSnapshot();
        QVERIFY(fromList);
        QCOMPARE(fromList->lines(), w.db.readBackupSnapshot().lines());
        if (inPlace) {
            QCOMPARE(resets.count(), 0);
        }
    }

    // The debug check notices a list that no longer mirrors the table (here: a row changed behind the
    // list's back) and reloads.
    void checkAgainstReloadRepairs()
    {
        TaskWorld w(*m_env);
        fill(w);
        w.start();
        w.list.setCheckAgainstReload(true);
        w.db.db().execute(QStringLiteral("update tasks set description = 'changed elsewhere' where id = 10"));
        QVERIFY(!w.list.differenceFromReload().isEmpty());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("differs from a reload"));
        w.ops.saveEdit(4, QStringLiteral("edited"));
        QCOMPARE(w.list.differenceFromReload(), QString());
        QCOMPARE(w.model.GetValueXYByPK(10, QStringLiteral("description")), QStringLiteral("changed elsewhere"));
    }

    // A move finds its partner from the task's row when the lines are in priority order, and through
    // every line otherwise: both ways agree on random lists with equal priorities, tasks without one
    // (their empty cells sort as 0), the ends of the range and tasks the filter hides.
    void movePartnerFromTheSortedRows()
    {
        const QList<QVariant> priorities = {-2, -1, 0, 0, 1, 2, 2, 3, 7, QVariant(), 32767, -32768};
        QRandomGenerator random(20261214);
        for (int round = 0; round < 60; ++round) {
            TaskWorld w(*m_env);
            const int count = random.bounded(1, 14);
            for (int id = 1; id <= count; ++id) {
                w.insert(id, random.bounded(4) == 0 ? QStringLiteral("home") : QStringLiteral("work"));
                w.db.setField(id, QStringLiteral("priority"), priorities.at(random.bounded(int(priorities.size()))));
            }
            w.start();
            w.list.setCheckAgainstReload(false);
            w.list.setCategoryFilter(QStringLiteral("work"));
            w.list.filterChange();
            const auto partners = [&w, count] {
                QStringList found;
                for (int id = 1; id <= count; ++id) {
                    for (const MoveDirection direction : {MoveDirection::Up, MoveDirection::Down}) {
                        try {
                            const std::optional<MovePartner> partner = w.list.findMovePartner(id, direction);
                            found << (partner ? QString::number(partner->id) : QStringLiteral("-"));
                        } catch (const AppError&) {
                            found << QStringLiteral("no number");
                        }
                    }
                }
                return found;
            };
            QVERIFY(w.model.visibleSortedBy(TaskList::kPriorityColumn, true));
            const QStringList sorted = partners();
            // The same lines in load order.
            const QList<int> shown = w.visibleIds();
            w.model.FillListView([&shown](const TLineData& line) { return shown.contains(line.key()); });
            QCOMPARE(w.visibleIds().size(), shown.size());
            QVERIFY(!w.model.visibleSortedBy(TaskList::kPriorityColumn, true));
            QCOMPARE(sorted, partners());
        }
    }

    // Move sorts by priority first unless the shown lines are in that order: after a quick filter or
    // "Clear filter" they are in load order although the last sort was by priority. With no neighbour to
    // swap with, the sort is all that happens.
    void moveSortsAfterFilterRebuild_data()
    {
        QTest::addColumn<bool>("quickFilter");
        QTest::newRow("quick filter") << true;
        QTest::newRow("clear filter") << false;
    }
    void moveSortsAfterFilterRebuild()
    {
        QFETCH(bool, quickFilter);
        TaskWorld w(*m_env);
        w.insert(1, "work");
        w.insert(2, "work");
        w.insert(3, "work");
        w.start();
        QCOMPARE(w.visibleIds(), (QList<int>{3, 2, 1}));
        if (quickFilter) {
            // A quick filter keeps the sort: the move's own sort has nothing to do.
            w.model.applyValueFilter(QStringLiteral("category"), QStringLiteral("work"));
            QCOMPARE(w.visibleIds(), (QList<int>{3, 2, 1}));
        } else {
            w.model.FillListView();
            QCOMPARE(w.visibleIds(), (QList<int>{1, 2, 3}));
        }
        const TaskChange change = w.ops.move(3, MoveDirection::Up);
        QVERIFY(!change.done);
        QCOMPARE(w.visibleIds(), (QList<int>{3, 2, 1}));
    }

    // Lines edited many times keep their texts (the cell store is compacted as edits pile up) and the
    // list still equals a reload.
    void manyEditsKeepTexts()
    {
        TaskWorld w(*m_env);
        fill(w);
        w.start();
        w.list.setCheckAgainstReload(false);
        for (int i = 0; i < 300; ++i) {
            w.ops.saveEdit(4 + i % 3, QStringLiteral("edit %1 ").arg(i) + QString(150, u'x'));
        }
        QCOMPARE(w.list.differenceFromReload(), QString());
        QCOMPARE(w.model.GetValueXYByPK(4, QStringLiteral("description")),
                 QStringLiteral("edit 297 ") + QString(150, u'x'));
    }

private:
    static QList<Shown> shownStates()
    {
        return {
            {"All, Open", QStringLiteral("All"), TaskStatus::Open, {}},
            {"All, Both", QStringLiteral("All"), TaskStatus::Both, {}},
            {"All, Closed", QStringLiteral("All"), TaskStatus::Closed, {}},
            {"work, Open", QStringLiteral("work"), TaskStatus::Open, {}},
            {"WORK, Both, alpha", QStringLiteral("WORK"), TaskStatus::Both, QStringLiteral("alpha")},
            {"All, Open, ALPHA", QStringLiteral("All"), TaskStatus::Open, QStringLiteral("ALPHA")},
            {"quick filter", QStringLiteral("All"), TaskStatus::Open, {}, Shown::QuickFilter},
            {"clear filter", QStringLiteral("All"), TaskStatus::Both, {}, Shown::ClearFilter},
        };
    }
};

QTEST_MAIN(TestTaskListInPlace)
#include "tst_tasklistinplace.moc"
