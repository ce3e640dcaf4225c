// tasks-cli done on repeating tasks, killed with SIGKILL at a spread of moments: afterwards the
// database is sound, and every task is either completed with its next occurrence added, or open with
// its rule, never half of it.
#include "cli/taskscli.h"
#include "common/dates.h"
#include "support/testenv.h"
#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <csignal>
#include <thread>

namespace {
constexpr int kTasks = 2000;
constexpr int kRounds = 30;

// Run as a child: tasks-cli with the arguments after the first, its output flushed line by line.
int cliChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliConsole console{out, err};
    return RunTasksCli(QCoreApplication::arguments().mid(2), console);
}

// Reads the child's output until a line starts with prefix; false when it ends or stalls first.
bool waitForLine(QProcess& child, const QByteArray& prefix)
{
    for (;;) {
        while (child.canReadLine()) {
            if (child.readLine().startsWith(prefix)) {
                return true;
            }
        }
        if (!child.waitForReadyRead(30000)) {
            return false;
        }
    }
}
} // namespace

class TestCliDoneKilled : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_template;

    // Checks the database the child left.
    static void checkBothOrNeither(const QString& folder)
    {
        // Opened bare: the program's own opening would tidy away rows of the side table left behind.
        SqlDatabase db;
        db.open(folder + TaskDatabase::kFileName);
        QCOMPARE(db.scalar("pragma integrity_check").toString(), QString("ok"));
        QCOMPARE(db.scalar("select count(*) from task_extras where task_id not in (select id from tasks)").toInt(), 0);
        QCOMPARE(db.scalar("select count(distinct description) from tasks").toInt(), kTasks);
        // Per task: one open row with the rule, or the completed row without it and one open row with it.
        const int broken = db.scalar("select count(*) from (select description, count(*) as n, "
                                     "count(completion_date) as done, "
                                     "sum(completion_date is null and repeat is not null) as open_rule, "
                                     "sum(completion_date is not null and repeat is not null) as done_rule "
                                     "from tasks left join task_extras on task_id = id group by description) "
                                     "where not ((n = 1 and done = 0 and open_rule = 1) or "
                                     "(n = 2 and done = 1 and open_rule = 1 and done_rule = 0))")
                               .toInt();
        QCOMPARE(broken, 0);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_template = m_env->resetDataFolder();
        TaskDatabase db(m_template);
        db.createIfMissing();
        const QStringList rules = {"daily", "weekdays", "every 2 weeks", "monthly", "yearly"};
        const double first = ToDayNumber(QDateTime(QDate(2027, 1, 31), QTime(17, 0)));
        SqlTransaction transaction(db.db());
        for (int i = 0; i < kTasks; ++i) {
            TaskExtras extras;
            extras.due = first + i % 40;
            extras.dueAllDay = false;
            extras.remindAt = *extras.due - 0.25;
            extras.repeat = rules[i % rules.size()];
            db.addTaskInTransaction("work", QStringLiteral("task %1").arg(i), QDateTime::currentDateTime(), extras);
        }
        transaction.commit();
    }

    void killedAtAnyMomentLeavesBothOrNeither()
    {
        QStringList ids;
        for (int id = 1; id <= kTasks; ++id) {
            ids << QString::number(id);
        }
        int midTransaction = 0;
        for (int round = 0; round < kRounds; ++round) {
            const QString folder = m_env->resetDataFolder();
            const QString file = folder + TaskDatabase::kFileName;
            QVERIFY(QFile::copy(m_template + TaskDatabase::kFileName, file));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        QStringList{"--cli-child", "--data", folder, "done"} + ids);
            // One task's time, measured in this round (the disk sets it); the kill falls at the round's
            // share of the time after the second task: the rounds spread over every moment of a task.
            QVERIFY(waitForLine(child, "Completed task"));
            QElapsedTimer timer;
            timer.start();
            QVERIFY(waitForLine(child, "Completed task"));
            const qint64 taskNs = timer.nsecsElapsed();
            std::this_thread::sleep_for(std::chrono::nanoseconds(taskNs * round / kRounds));
            QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
            QVERIFY(child.waitForFinished(30000));
            QVERIFY2(child.exitStatus() == QProcess::CrashExit, "the child finished before it was killed");

            // A journal left behind: killed inside a transaction, which the next opening rolls back.
            midTransaction += QFile::exists(file + "-journal") ? 1 : 0;
            checkBothOrNeither(folder);
            if (QTest::currentTestFailed()) {
                QFAIL(qPrintable(QStringLiteral("round %1 of %2, killed %3 us after the second task of %4 us")
                                     .arg(round)
                                     .arg(kRounds)
                                     .arg(taskNs * round / kRounds / 1000)
                                     .arg(taskNs / 1000)));
            }
        }
        // Some kills fell inside a transaction, not all between two.
        QVERIFY2(midTransaction >= 3, qPrintable(QStringLiteral("%1 of %2 rounds").arg(midTransaction).arg(kRounds)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--cli-child") == 0) {
        return cliChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestCliDoneKilled test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clidonekilled.moc"
