#include "syncworker.h"

#include "listview/tdblistmodel.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasklist.h"

#include <QMetaObject>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    m_undoSteps.clear();
    m_thread = QThread::create([this, dataFolder, account] {
        SyncReport report;
        QList<TaskUndo::Step> undoSteps;
        QStringList categories;
        try {
            // A connection of its own: the window's connection belongs to the window's thread.
            TaskDatabase database(dataFolder);
            // Tasks the server deleted are recorded here, with every column and side-table field, for
            // the window's undo history.
            TDBListModel model;
            TaskList list(database, model);
            TaskUndo undo(database, list);
            SyncEngine engine(database, account);
            engine.undo = &undo;
            engine.categoryAdded = [&categories](const QString& category) {
                if (!categories.contains(category)) {
                    categories << category;
                }
            };
            engine.cancel = &m_cancel;
            engine.progress = [this](const QString& text) {
                QMetaObject::invokeMethod(
                    this, [this, text] { emit progress(text); }, Qt::QueuedConnection);
            };
            report = engine.run();
            undoSteps = undo.takeSteps();
        } catch (const AppError& e) {
            report.failure = SyncFailure{SyncFailure::Data, e.message()};
        }
#ifdef __GLIBC__
        // A sync reads every task, the server's list and what was synced into memory and frees it all
        // here. The allocator keeps those pages for this thread's arena, and the next sync, over a table
        // grown meanwhile, rarely fits into the holes: give the freed pages back to the system each time.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            this,
            [this, report, undoSteps, categories] {
                wait();
                m_undoSteps = undoSteps;
                m_newCategories = categories;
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
