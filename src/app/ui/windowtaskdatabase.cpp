#include "windowtaskdatabase.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasklist.h"
#include "tasks/tasksnapshotwriter.h"
#include "tasks/ui/databaseproblempanel.h"
#include "tasks/ui/taskspage.h"

#include <QLocale>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDatabase, "rizoz.app.database")
} // namespace

TaskBackups::TaskBackups(TaskDatabase& db, QObject* parent)
    : QObject(parent), m_writer(new TaskSnapshotWriter(db, this))
{
    connect(&db, &TaskDatabase::afterPost, this, &TaskBackups::write);
    connect(m_writer, &TaskSnapshotWriter::written, this, [this](const BackupSnapshotResult& result) {
        if (showSaveNote) {
            showSaveNote(tr("Saved (%1 ms)").arg(QLocale().toString(result.elapsedMs)));
        }
    });
    connect(m_writer, &TaskSnapshotWriter::failed, this, [](const QString&, const QString& reason) {
        ShowError(tr("The backup snapshot of the tasks was not saved.\n%1").arg(reason));
    });
}

void TaskBackups::write()
{
    if (isWanted()) {
        m_writer->write();
    }
}

void TaskBackups::writeOfList(const TaskList& list)
{
    if (!isWanted()) {
        return;
    }
    if (std::optional<BackupSnapshot> snapshot = list.backupSnapshot()) {
        m_writer->write(std::move(*snapshot));
    } else {
        m_writer->write();
    }
}

void TaskBackups::finish()
{
    m_writer->finish();
}

QString OpenTaskDatabase(TaskDatabase& db, TasksPage& page)
{
    QString text;
    try {
        // A file moved away since the last try is created anew (an empty task list).
        db.createIfMissing();
        db.readHighestId();
    } catch (const AppError& error) {
        text = DatabaseProblemPanel::DatabaseProblemText(db.path(), error.message());
    }
    if (text.isEmpty()) {
        try {
            page.firstShowLoad();
            // The list holds the tasks now: the pages cached while reading them make room for the
            // notes, which load next.
            db.db().releaseCachedPages();
        } catch (const SqlError& error) {
            text = DatabaseProblemPanel::DatabaseProblemText(db.path(), error.message());
        } catch (const AppError& error) {
            text = DatabaseProblemPanel::TaskPageFileProblemText(error.message());
        }
    }
    if (!text.isEmpty()) {
        // A connection left half-open would answer the next try from its cache.
        db.close();
        qCWarning(lcDatabase).noquote() << text;
    }
    return text;
}
