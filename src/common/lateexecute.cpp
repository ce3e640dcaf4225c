/*
 * Runs a callable once from a single-shot timer on the application's thread. The object owns its
 * timer as a child and deletes itself when the timer fires or when its context object is destroyed
 * first.
 */
#include "lateexecute.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

TLateExecute::TLateExecute(int ms, QObject* context, std::function<void()> callable)
    : m_callable(std::move(callable)), m_context(context), m_hasContext(context != nullptr), _t(new QTimer(this))
{
    _t->setSingleShot(true);
    _t->setInterval(std::max(0, ms));
    connect(_t, &QTimer::timeout, this, &TLateExecute::tick);
    if (context) {
        // Destroying the context frees this object and its timer with it, so a pending call never
        // runs.
        connect(context, &QObject::destroyed, this, &QObject::deleteLater);
    }
    QThread* uiThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    if (uiThread && QThread::currentThread() != uiThread) {
        // Asked from another thread: the timer has to run where the user interface runs.
        moveToThread(uiThread);
        // The timer is this object's child and moves with it. Started through the queue, it starts
        // on the user-interface thread.
        QMetaObject::invokeMethod(_t, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    } else {
        _t->start();
    }
}

void TLateExecute::tick()
{
    _t->stop();
    // Freed in any case, even when the call raises.
    deleteLater();
    // A context was given and the QPointer has since gone null: the context died after the timer
    // fired, so nothing is called.
    if (m_hasContext && !m_context) {
        return;
    }
    const std::function<void()> callable = std::move(m_callable);
    if (callable) {
        callable();
    }
}

void LateExecute(int ms, QObject* context, std::function<void()> callable)
{
    new TLateExecute(ms, context, std::move(callable));
}
