/*
 * Tests TLateExecute and LateExecute, which run a callable once after a delay in milliseconds and
 * then delete the helper object. The tests check that a zero delay never runs at once, that a call
 * set up from a worker thread runs on the application's main thread, that deleting the context or
 * receiver cancels the call, and that the helper is freed even when the callable throws.
 */
#include "common/lateexecute.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

// A receiver for the member-function form; hits counts how often it was called.
class Receiver : public QObject
{
    Q_OBJECT

public:
    void hit() { ++hits; }
    int hits = 0;
};

class TestLateExecute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void zeroDelayRunsAfterTheCurrentHandler()
    {
        int calls = 0;
        // The QPointer becomes null when the helper deletes itself, which is how the test sees it
        // freed.
        QPointer<TLateExecute> execute = new TLateExecute(0, this, [&] { ++calls; });
        // Even with delay 0 nothing runs while the constructor is still on the stack.
        QCOMPARE(calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
        // Once only, and the object is gone after its call.
        QTRY_VERIFY_WITH_TIMEOUT(execute.isNull(), 5000);
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    void runsOnTheUiThreadAndFreesItself()
    {
        QThread* calledOn = nullptr;
        auto worker = std::unique_ptr<QThread>(
            QThread::create([&] { LateExecute(10, this, [&] { calledOn = QThread::currentThread(); }); }));
        worker->start();
        // The worker has already finished, so the call cannot run on it.
        QVERIFY(worker->wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(calledOn != nullptr, 5000);
        QCOMPARE(calledOn, QCoreApplication::instance()->thread());
    }

    void methodFormAndDestroyedReceiver()
    {
        auto* receiver = new Receiver;
        LateExecute(0, receiver, &Receiver::hit);
        QTRY_COMPARE_WITH_TIMEOUT(receiver->hits, 1, 5000);

        bool called = false;
        auto* context = new QObject;
        LateExecute(0, context, [&] { called = true; });
        // Deleting the context before the event loop turns must cancel its call, and the same
        // holds for the receiver below.
        delete context;
        LateExecute(0, receiver, &Receiver::hit);
        delete receiver; // must not be called on a dead receiver
        QTest::qWait(100);
        QVERIFY(!called);
    }

    void throwingCallStillFreesTheObject()
    {
        auto* execute = new TLateExecute(0, this, [] { throw std::runtime_error("deferred failure"); });
        QPointer<TLateExecute> watch(execute);
        // Tick by hand, as the event loop would, catching what the application's handler would.
        QTimer* timer = execute->findChild<QTimer*>();
        QVERIFY(timer);
        try {
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        } catch (const std::runtime_error&) {
        }
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 5000);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestLateExecute)
#include "tst_lateexecute.moc"
