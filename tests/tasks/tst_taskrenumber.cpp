// Renumbering tasks: ids 1..N in list order, the order and every field kept, due dates moved with their
// task, a copy of the database first, and all or nothing.
#include "support/scripteddialogs.h"
#include "tasks/sqlengine.h"
#include "tasks/taskextras.h"
#include "tasks/taskrenumber.h"
#include "taskworld.h"

#include <QDir>
#include <QTest>

namespace {
// Every task as "id|category|description|completed|deleted|priority", in list order (position, id).
QStringList tasksInListOrder(TaskWorld& w, bool withIds)
{
    QStringList rows;
    SqlStatement s = w.db.db().prepare(QStringLiteral(
        "select id, category, description, completion_date, deletion_date, priority from tasks order by priority, id"));
    while (s.step()) {
        QStringList values;
        for (int column = withIds ? 0 : 1; column < 5; ++column) {
            const QVariant value = s.rawValue(column);
            values << (value.isValid() ? value.toString() : QStringLiteral("NULL"));
        }
        rows << values.join(u'|');
    }
    return rows;
}
} // namespace

class TestTaskRenumber : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        m_dialogs.reset();
        m_env.reset();
    }

    void ceilingWarning_data()
    {
        QTest::addColumn<int>("highestId");
        QTest::addColumn<bool>("warn");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("below 95 %") << 31127 << false;
        QTest::newRow("at 95 %") << 31128 << true;
        QTest::newRow("last id") << 32767 << true;
    }
    void ceilingWarning()
    {
        QFETCH(int, highestId);
        QFETCH(bool, warn);
        QCOMPARE(TaskIdsNearCeiling(highestId), warn);
    }

    // Sparse ids near the ceiling, positions out of id order, a negative id, a deleted and a completed
    // task, due dates on some: afterwards ids are 1..N in the same list order with the same fields,
    // the due dates follow their tasks, and the next task gets N + 1 at the top position.
    void compactsInListOrder()
    {
        TaskWorld w(*m_env);
        w.insert(32760, "Work", "near the ceiling", 5);
        w.insert(-3, "Home", "negative id", 1);
        w.insert(17, "Home", "Résumé à écrire", 3, true);
        w.insert(30000, "Work", "deleted one", 4);
        w.db.db().execute(QStringLiteral("update tasks set deletion_date = 45000 where id = 30000"));
        w.insert(9, "Other", "no position", std::nullopt);
        w.db.db().execute(QStringLiteral("update tasks set priority = null where id = 9"));
        TaskExtras due;
        due.due = 46000;
        due.uid = QStringLiteral("uid-a");
        SaveTaskExtras(w.db.db().handle(), 32760, due);
        due.uid = QStringLiteral("uid-b");
        SaveTaskExtras(w.db.db().handle(), -3, due);
        const QStringList before = tasksInListOrder(w, false);

        const RenumberResult result = RenumberTasks(w.db);
        QCOMPARE(result.tasks, 5);
        QCOMPARE(result.highestIdBefore, 32760);
        QCOMPARE(result.highestIdAfter, 5);
        QVERIFY(QFileInfo(result.backupPath).isFile());
        QVERIFY(QFileInfo(result.backupPath).fileName().startsWith(QStringLiteral("tasks.mdb.before-renumber-")));

        QCOMPARE(tasksInListOrder(w, false), before);
        QCOMPARE(tasksInListOrder(w, true).first().section(u'|', 0, 0), QStringLiteral("1"));
        QCOMPARE(w.db.db().scalar("select group_concat(id) from (select id from tasks order by id)").toString(),
                 QStringLiteral("1,2,3,4,5"));
        // Positions are the new ids (an empty one stays empty), so the order reads the same.
        QCOMPARE(w.db.db().scalar("select count(*) from tasks where priority is not null and priority <> id").toInt(),
                 0);
        QCOMPARE(FindTaskByUid(w.db.db().handle(), QStringLiteral("uid-a")), std::optional<int>(5));
        QCOMPARE(w.db.db()
                     .scalar("select description from tasks where id = ?",
                             {*FindTaskByUid(w.db.db().handle(), QStringLiteral("uid-b"))})
                     .toString(),
                 QStringLiteral("negative id"));
        QCOMPARE(w.db.db().scalar("select count(*) from task_extras").toInt(), 2);

        // The copy holds the table as it was.
        {
            SqlDatabase copy;
            copy.open(result.backupPath);
            QCOMPARE(copy.scalar("select max(id) from tasks").toInt(), 32760);
        }

        w.start();
        const TaskChange added = w.ops.add(QStringLiteral("Work"), QStringLiteral("after renumbering"));
        QCOMPARE(added.selectId, 6);
    }

    // A failure in the middle (here: a row the table refuses on the way back) changes nothing.
    void allOrNothing()
    {
        TaskWorld w(*m_env);
        w.insert(100, "Work", "one", 1);
        w.insert(200, "Work", "two", 2);
        const QStringList before = tasksInListOrder(w, true);
        // The copy goes back through the table's checks; a trigger stands in for a refusal half way.
        w.db.db().execute(QStringLiteral("create trigger refuse_second before insert on tasks when new.id = 2 "
                                         "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(AppError, RenumberTasks(w.db));
        QCOMPARE(tasksInListOrder(w, true), before);
        QCOMPARE(w.db.readHighestId(), 200);
    }
};

QTEST_MAIN(TestTaskRenumber)
#include "tst_taskrenumber.moc"
