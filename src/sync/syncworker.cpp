#include "syncworker.h"

#include "tasks/taskdatabase.h"

#include <QMetaObject>
#include <QThread>

SyncWorker::SyncWorker(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<SyncReport>("SyncReport");
}

SyncWorker::~SyncWorker()
{
    cancel();
    wait();
}

bool SyncWorker::start(const QString& dataFolder, const SyncAccount& account)
{
    if (m_thread) {
        return false;
    }
    m_cancel = false;
    m_thread = QThread::create([this, dataFolder, account] {
        SyncReport report;
        try {
            // A connection of its own: the window's connection belongs to the window's thread.
            TaskDatabase database(dataFolder);
            SyncEngine engine(database, account);
            engine.cancel = &m_cancel;
            engine.progress = [this](const QString& text) {
                QMetaObject::invokeMethod(
                    this, [this, text] { emit progress(text); }, Qt::QueuedConnection);
            };
            report = engine.run();
        } catch (const AppError& e) {
            report.failure = SyncFailure{SyncFailure::Data, e.message()};
        }
        QMetaObject::invokeMethod(
            this,
            [this, report] {
                wait();
                emit finished(report);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void SyncWorker::wait()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
