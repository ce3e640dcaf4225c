#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

// Calls a function once, at least ms milliseconds later, on the application's (user-interface)
// thread, after the running event handler has returned (also for 0 ms). The call is bound to a
// context object: when the context is destroyed first, nothing is called. The object frees itself
// after the call, also when the call raises (the error goes on to the application's handler).
class TLateExecute : public QObject
{
    Q_OBJECT

public:
    TLateExecute(int ms, QObject* context, std::function<void()> callable);

private:
    void tick();

    std::function<void()> m_callable;
    QPointer<QObject> m_context;
    bool m_hasContext;
    QTimer* _t;
};

// Create a TLateExecute and forget it; it frees itself.
void LateExecute(int ms, QObject* context, std::function<void()> callable);

// A method of receiver without arguments; skipped when receiver is destroyed first.
template <typename T> void LateExecute(int ms, T* receiver, void (T::*method)())
{
    LateExecute(ms, receiver, [receiver, method] { (receiver->*method)(); });
}
