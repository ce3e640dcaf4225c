#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

// Runs real copies of the program (copied into a temporary folder, so their data stays there).
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_exe = m_env->root() + "/portable/tasks";
        QDir().mkpath(m_env->root() + "/portable");
        QVERIFY(QFile::copy(QStringLiteral(TASKS_EXE), m_exe));
        m_runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    }

    void cleanup()
    {
        for (QProcess* p : std::as_const(m_processes)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        m_processes.clear();
        // Outputs are keyed by process: a later process may get a deleted one's address.
        m_output.clear();
    }

    void secondCopyHandsOverAndEnds()
    {
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        // The lock is in the data folder; beside it, the path of the socket in the per-user folder.
        const QString data = m_env->root() + "/portable/";
        QVERIFY(QFile::exists(data + "TASKS.lock"));
        QFile note(data + "TASKS.instance");
        QVERIFY(note.open(QIODevice::ReadOnly));
        const QString socket = QString::fromUtf8(note.readAll());
        QVERIFY2(socket.startsWith(m_runtime + "/TASKS-") && QFileInfo::exists(socket), qPrintable(socket));

        QProcess* second = start({});
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(!m_output[second].contains("main window ready"));
        QCOMPARE(first->state(), QProcess::Running);
        // The first copy acted on the hand-over.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_output[first].contains("brought to the front on request of another copy, visible: true"), 20000);

        // "nomutex" runs beside the first copy.
        QProcess* third = start({"nomutex"});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[third].contains("main window ready"), 20000);
        QCOMPARE(third->state(), QProcess::Running);

        // SIGTERM takes the real exit path: the close work stores the options and the position.
        QFile::remove(data + "tasks.ini");
        QFile::remove(data + "tasks.Session.ini");
        first->terminate();
        QVERIFY(first->waitForFinished(20000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(QFile::exists(data + "tasks.ini"));
        QVERIFY(QFile::exists(data + "tasks.Session.ini"));
    }

    // A task database that cannot be opened: the start-up still ends (later copies hand over to the
    // first, even while its error box is open). SIGTERM (or the session's end) while that box is
    // open runs the close work and ends the process, taking its lock with it, so the next start is
    // a normal one.
    void terminateDuringStartupErrorEndsTheProcess()
    {
        const QString data = m_env->root() + "/portable/";
        {
            QFile db(data + "tasks.mdb");
            QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
            db.write("junk\r\n");
        }
        QFile::remove(data + "tasks.ini");
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        QVERIFY(m_output[first].contains("cannot be opened"));
        QProcess* second = start({});
        QVERIFY(second->waitForFinished(20000));
        QVERIFY(!m_output[second].contains("main window ready"));
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("brought to the front on request of another copy"), 20000);
        first->terminate();
        QVERIFY2(first->waitForFinished(20000), m_output[first].constData());
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(QFile::exists(data + "tasks.ini"));

        QVERIFY(QFile::remove(data + "tasks.mdb"));
        QProcess* next = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[next].contains("main window ready"), 20000);
    }

    // A close whose work partly fails would report it in a box that waits for an answer. On a signal
    // nothing waits: the report goes to the log and the process ends, and a second signal ends it too.
    void terminateEndsEvenWhenTheCloseCannotSaveEverything()
    {
        const QString data = m_env->root() + "/portable/";
        // A first run leaves the column layout files; folders in their place make their save fail.
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        first->terminate();
        QVERIFY(first->waitForFinished(20000));
        const QStringList layouts = QDir(data).entryList({"columns_*.ini"}, QDir::Files);
        QVERIFY(!layouts.isEmpty());
        for (const QString& name : layouts) {
            QVERIFY(QFile::remove(data + name));
            QVERIFY(QDir().mkpath(data + name + "/blocked"));
        }

        QProcess* second = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[second].contains("main window ready"), 20000);
        second->terminate();
        QVERIFY2(second->waitForFinished(20000), m_output[second].constData());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QVERIFY2(m_output[second].contains("Not everything could be saved"), m_output[second].constData());
        for (const QString& name : layouts) {
            QVERIFY(QDir(data + name).removeRecursively());
        }
    }

    // "newtask" / "appenddraft" open the capture window of the running copy (its main window stays
    // as it is), or, with no copy running, of this one once it has started.
    void captureSwitchesHandOver()
    {
        QProcess* first = start({"appenddraft"});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("capture window opened at start: \"appenddraft\""), 20000);
        for (const char* request : {"newtask", "appenddraft"}) {
            QProcess* later = start({request});
            QVERIFY(later->waitForFinished(20000));
            QCOMPARE(later->exitCode(), 0);
            QVERIFY(!m_output[later].contains("main window ready"));
            const QByteArray opened =
                "capture window opened on request of another copy: \"" + QByteArray(request) + '"';
            QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains(opened), 20000);
        }
        QVERIFY(!m_output[first].contains("brought to the front"));
    }

    void copyStartedWhileFirstLoadsEndsSilently()
    {
        // A held lock without a listening socket is a first copy that is still loading.
        QLockFile lock(m_env->root() + "/portable/TASKS.lock");
        QVERIFY(lock.tryLock(0));
        QProcess* copy = start({});
        QVERIFY(copy->waitForFinished(20000));
        QCOMPARE(copy->exitCode(), 0);
        QVERIFY(!m_output[copy].contains("main window ready"));
    }

    // The lock lives in the data folder: two copies on one data folder meet whatever their environment
    // (one with XDG_RUNTIME_DIR, one without), and the later one still brings the first to the front;
    // a copy on another data folder runs beside them.
    void copiesMeetByDataFolder()
    {
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        QProcessEnvironment noRuntime = environment();
        noRuntime.remove("XDG_RUNTIME_DIR");
        QProcess* second = start({}, noRuntime);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(!m_output[second].contains("main window ready"), m_output[second].constData());
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("brought to the front on request of another copy"), 20000);

        const QString otherExe = m_env->root() + "/other/tasks";
        QDir().mkpath(m_env->root() + "/other");
        QVERIFY(QFile::exists(otherExe) || QFile::copy(QStringLiteral(TASKS_EXE), otherExe));
        QProcess* other = start({}, environment(), otherExe);
        QTRY_VERIFY_WITH_TIMEOUT(m_output[other].contains("main window ready"), 20000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // SIGHUP and SIGINT (the terminal or the session went away) run the close work as SIGTERM does, and
    // the lock goes with the process.
    void hangUpAndInterruptRunTheCloseWork_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void hangUpAndInterruptRunTheCloseWork()
    {
        QFETCH(int, signal);
        const QString data = m_env->root() + "/portable/";
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        QFile::remove(data + "tasks.ini");
        QFile::remove(data + "tasks.Session.ini");
        QCOMPARE(::kill(pid_t(first->processId()), signal), 0);
        QVERIFY(first->waitForFinished(20000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(QFile::exists(data + "tasks.ini"));
        QVERIFY(QFile::exists(data + "tasks.Session.ini"));
        QProcess* next = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[next].contains("main window ready"), 20000);
    }

    // The X server going away ends the process from inside Qt; the close work runs before that.
    void lostDisplayRunsTheCloseWork()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
            QSKIP("Xvfb is not installed");
        }
        QProcess xserver;
        // -displayfd 1: the server picks a free display and prints its number on standard output; what it
        // says on standard error (a display in use by another server, say) stays apart from it.
        xserver.setReadChannel(QProcess::StandardOutput);
        xserver.setStandardErrorFile(QProcess::nullDevice());
        xserver.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
        QVERIFY(xserver.waitForStarted(10000));
        QByteArray number;
        QTRY_VERIFY_WITH_TIMEOUT((number += xserver.readAllStandardOutput()).contains('\n'), 20000);
        const QString display = ":" + QString::fromLatin1(number.left(number.indexOf('\n')).trimmed());

        const QString data = m_env->root() + "/portable/";
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        QProcess* first = start({}, env);
        QTRY_VERIFY_WITH_TIMEOUT(m_output[first].contains("main window ready"), 20000);
        QFile::remove(data + "tasks.ini");
        QFile::remove(data + "tasks.Session.ini");
        xserver.terminate();
        QVERIFY(xserver.waitForFinished(20000));
        QVERIFY(first->waitForFinished(20000));
        QVERIFY2(m_output[first].contains("the display connection is lost"), m_output[first].constData());
        QVERIFY(QFile::exists(data + "tasks.ini"));
        QVERIFY(QFile::exists(data + "tasks.Session.ini"));
        QProcess* next = start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_output[next].contains("main window ready"), 20000);
    }

private:
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "rizoz.app.info=true");
        return env;
    }

    QProcess* start(const QStringList& args, const QProcessEnvironment& env = environment(),
                    const QString& exe = QString())
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        connect(p, &QProcess::readyRead, this, [this, p] { m_output[p] += p->readAll(); });
        p->start(exe.isEmpty() ? m_exe : exe, args);
        m_processes.append(p);
        return p;
    }

    std::unique_ptr<TestEnv> m_env;
    QString m_exe;
    QString m_runtime;
    QList<QProcess*> m_processes;
    QHash<QProcess*, QByteArray> m_output;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
