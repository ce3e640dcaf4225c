// Tasks coming from outside the window: "Import tasks..." and changes committed by tasks-cli.
#include "common/dialogservice.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "sync/syncscheduler.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskrenumber.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/taskspage.h"

#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Often enough that a change made on the command line shows within a second; the check is one
// cheap query on the open connection.
constexpr int kExternalChangeCheckMs = 500;
} // namespace

void TFormTasks::setUpTaskTransfer()
{
    connect(m_maintenance->bImportTasks, &QPushButton::clicked, this, &TFormTasks::importTasks);
    m_timerExternalChanges = new QTimer(this);
    m_timerExternalChanges->setObjectName(QStringLiteral("timerExternalChanges"));
    m_timerExternalChanges->setInterval(kExternalChangeCheckMs);
    connect(m_timerExternalChanges, &QTimer::timeout, this, &TFormTasks::checkExternalTaskChanges);
    m_timerExternalChanges->start();
}

void TFormTasks::checkExternalTaskChanges()
{
    // Only an open connection is asked: a database that could not be opened is not retried here.
    if (!m_tasksPage || !database().isOpen()) {
        return;
    }
    // A sync's own writes are followed when it ends (with the undo history kept).
    if (m_sync && m_sync->running()) {
        return;
    }
    qint64 version = -1;
    try {
        version = database().db().scalar(QStringLiteral("pragma data_version")).toLongLong();
    } catch (...) {
        return; // the database cannot be read now; the task page says why when it is used
    }
    const bool changed = m_taskDataVersion >= 0 && version != m_taskDataVersion;
    m_taskDataVersion = version;
    if (changed) {
        try {
            database().readHighestId();
        } catch (...) {
            return;
        }
        m_tasksPage->reloadFromDatabase();
    }
}

void TFormTasks::importTasks()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import tasks"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Tasks (*.tsv *.txt *.csv *.json *.ics);;All files (*)"));
    if (!path.isEmpty()) {
        importTasksFrom(path);
    }
}

ImportTasksDialog* TFormTasks::importTasksFrom(const QString& path)
{
    auto* dialog = new ImportTasksDialog(database(), m_tasksPage->categories(), path, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->load()) {
        delete dialog;
        return nullptr;
    }
    connect(dialog, &ImportTasksDialog::imported, this, [this, dialog](const ImportResult& result) {
        database().readHighestId();
        m_tasksPage->reloadFromDatabase(QStringLiteral("the tasks were imported"));
        m_tasksPage->showImportedTasks(dialog->importedIds());
        writeTaskBackupSnapshot();
        showOperationMessage(ImportResultText(result, dialog->unchangedCount(), dialog->skippedCount()));
        if (!result.categoriesProblem.isEmpty()) {
            ShowError(QStringLiteral("Category was not added: ") + result.categoriesProblem);
        }
    });
    dialog->open();
    return dialog;
}

void TFormTasks::renumberTasks()
{
    const int highest = database().highestId();
    if (!AskOkCancel(QStringLiteral("Number the tasks 1, 2, 3, … again, in list order? The highest number now is "
                                    "%1.\n\nA copy of the database is made first. Undo history is cleared: "
                                    "its steps name the old numbers.")
                         .arg(highest))) {
        return;
    }
    try {
        const RenumberResult result = RenumberTasks(database());
        m_tasksPage->undoHistory().clear();
        m_tasksPage->reloadFromDatabase();
        writeTaskBackupSnapshot();
        ShowInfo(QStringLiteral("%1 tasks were numbered 1 to %2 (the highest number was %3).\nThe database as it "
                                "was is kept as %4.")
                     .arg(result.tasks)
                     .arg(result.highestIdAfter)
                     .arg(result.highestIdBefore)
                     .arg(result.backupPath));
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}
